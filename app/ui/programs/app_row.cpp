#include "ui/programs/app_row.h"

#include "state/app_state.h"
#include "ui/app_avatar.h"
#include "ui/app_drag.h"
#include "ui/glyph.h"
#include "ui/pill.h"
#include "ui/programs/confirm_remove_from_list.h"
#include "ui/programs/edit_tweaks_dialog.h"
#include "ui/programs/install_confirmations.h"
#include "ui/programs/programs_texts.h"
#include "ui/queue_status_pill.h"
#include "ui/set_shown.h"
#include "ui/short_ver.h"
#include "ui/text_label.h"
#include "ui/theme.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDrag>
#include <QGraphicsOpacityEffect>
#include <QHelpEvent>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTextOption>
#include <QToolButton>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

constexpr int kAvatarSize = 40;
const QColor kInstalledColor = QColor::fromRgba(0xFF107C10);
const QColor kGreyColor = QColor::fromRgba(0xFF8A8A8A);

QToolButton *iconButton(Glyph glyph, const QString &name, const QString &tip = {})
{
    auto *button = new QToolButton;
    button->setObjectName(name);
    button->setIcon(glyphIcon(glyph));
    button->setIconSize(QSize(14, 14));
    button->setFixedSize(28, 28);
    button->setToolTip(tip);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

// A slot of fixed width whose content may be hidden: the columns of all rows stay aligned.
QWidget *slotOf(int width, const QList<QWidget *> &content, Qt::Alignment alignment = {})
{
    auto *slot = new QWidget;
    slot->setFixedWidth(width);
    auto *layout = new QHBoxLayout(slot);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    for (QWidget *widget : content) {
        layout->addWidget(widget, 0, alignment);
    }
    layout->addStretch(1);
    return slot;
}

QWidget *gap(int width)
{
    auto *spacer = new QWidget;
    spacer->setFixedWidth(width);
    return spacer;
}

// The installed-state label's slot: 150 pixels, or as wide as the longest label (a version
// cut to 12 characters) where the font needs more, so that no row cuts its label and the
// columns of all rows stay aligned.
int installedSlotWidth()
{
    static const int width
        = qMax(150, Pill(uitext::installedVersionPrefix + shortVer(u"8888888888888"_s),
                         kInstalledColor, Glyph(0xE73E))
                        .sizeHint()
                        .width());
    return width;
}

// The label that travels with the pointer: the name in white on an accent box.
QPixmap dragLabel(const QString &name, qreal dpr)
{
    const QFont font = uiFont(13, QFont::DemiBold);
    const QFontMetrics metrics(font);
    const QSize size(metrics.horizontalAdvance(name) + 28, metrics.height() + 14);
    QPixmap pixmap(size * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme().accent);
    painter.drawRoundedRect(QRectF(QPointF(), size), 16, 16);
    painter.setPen(Qt::white);
    painter.setFont(font);
    QTextOption option(Qt::AlignCenter);
    option.setTextDirection(Qt::RightToLeft);
    painter.drawText(QRectF(QPointF(), size), name, option);
    return pixmap;
}

} // namespace

// The avatar as the handle by which the program is dragged onto a category tile.
class RowAvatar : public AppAvatar
{
public:
    explicit RowAvatar(AppRow *row)
        : AppAvatar(QString(), kAvatarSize)
        , m_row(row)
    {
        setObjectName(u"rowAvatar"_s);
        setToolTip(uitext::dragToCategory);
        setCursor(Qt::ClosedHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            m_pressAt = event->position().toPoint();
        else
            m_pressAt.reset();
        // The press is the drag's, not the card's: no tick on release.
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!m_pressAt || !(event->buttons() & Qt::LeftButton)
            || (event->position().toPoint() - *m_pressAt).manhattanLength()
                   < QApplication::startDragDistance()) {
            return;
        }
        m_pressAt.reset();
        const std::shared_ptr<AppEntry> entry = m_row->entry();
        if (!entry)
            return;
        auto *drag = new QDrag(this);
        drag->setMimeData(appEntryMimeData(*entry));
        drag->setPixmap(dragLabel(entry->name, devicePixelRatioF()));
        drag->setHotSpot(QPoint(0, 0));
        auto *faded = new QGraphicsOpacityEffect(this);
        faded->setOpacity(0.4);
        setGraphicsEffect(faded);
        drag->exec(Qt::MoveAction);
        setGraphicsEffect(nullptr);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        m_pressAt.reset();
        event->accept();
    }

private:
    AppRow *m_row;
    std::optional<QPoint> m_pressAt;
};

AppRow::AppRow(AppState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_check(new QCheckBox)
    , m_avatar(new RowAvatar(this))
    , m_name(new TextLabel)
    , m_id(new TextLabel)
    , m_status(new QueueStatusPill)
    , m_statusGap(gap(8))
    , m_source(sourcePill(u"winget"_s))
    , m_openProgram(iconButton(0xE8A7, u"openProgramButton"_s))
    , m_openLocation(iconButton(0xE838, u"openLocationButton"_s))
    , m_uninstall(new QPushButton(uitext::removeButton))
    , m_installedLabel(new Pill(QString(), kGreyColor))
    , m_settings(iconButton(0xE713, u"settingsButton"_s, uitext::tweaksTip))
    , m_removeFromList(iconButton(0xE74D, u"removeFromListButton"_s, uitext::removeFromListTip))
{
    setObjectName(u"appRow"_s);
    setFixedHeight(kHeight);
    m_check->setObjectName(u"rowCheck"_s);
    m_name->setObjectName(u"rowName"_s);
    m_name->setPixelFont(15, QFont::DemiBold);
    m_name->setDirectionByContent(true);
    m_name->setAlignToInterface(true);
    m_name->setElided(true);
    m_id->setObjectName(u"rowId"_s);
    m_id->setPixelFont(kCaptionSize);
    m_id->setSecondary(true);
    m_id->setTextDirection(Qt::LeftToRight);
    m_id->setAlignToInterface(true);
    m_id->setElided(true);
    m_source->setObjectName(u"sourcePill"_s);
    m_uninstall->setObjectName(u"uninstallButton"_s);
    m_uninstall->setMinimumWidth(0);
    m_installedLabel->setObjectName(u"installedLabel"_s);

    auto *text = new QVBoxLayout;
    text->setSpacing(2);
    text->addStretch(1);
    text->addWidget(m_name);
    text->addWidget(m_id);
    text->addStretch(1);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 10, 6);
    row->setSpacing(0);
    row->addWidget(m_check);
    row->addSpacing(8);
    row->addWidget(m_avatar);
    row->addSpacing(10);
    row->addLayout(text, 1);
    row->addSpacing(8);
    row->addWidget(m_status);
    row->addWidget(m_statusGap);
    row->addWidget(m_source);
    row->addSpacing(8);
    row->addWidget(slotOf(64, {m_openProgram, m_openLocation}));
    row->addSpacing(4);
    row->addWidget(slotOf(70, {m_uninstall}));
    row->addSpacing(8);
    row->addWidget(slotOf(installedSlotWidth(), {m_installedLabel}, Qt::AlignVCenter));
    row->addWidget(m_settings);
    row->addSpacing(2);
    row->addWidget(m_removeFromList);

    connect(m_check, &QCheckBox::clicked, this, [this](bool checked) {
        if (m_entry)
            m_state.toggle(m_entry.get(), checked);
    });
    connect(m_openProgram, &QToolButton::clicked, this, [this] {
        if (m_entry)
            m_state.openProgram(m_entry);
    });
    connect(m_openLocation, &QToolButton::clicked, this, [this] {
        if (m_entry)
            m_state.openFileLocation(m_entry);
    });
    connect(m_uninstall, &QPushButton::clicked, this, &AppRow::openUninstall);
    connect(m_settings, &QToolButton::clicked, this, &AppRow::openTweaks);
    connect(m_removeFromList, &QToolButton::clicked, this, &AppRow::openRemoveFromList);
}

QWidget *AppRow::avatar() const
{
    return m_avatar;
}

void AppRow::setEntry(const std::shared_ptr<AppEntry> &entry)
{
    if (m_entry != entry)
        m_entry = entry;
    refresh();
}

void AppRow::refresh()
{
    if (!m_entry)
        return;
    const AppEntry &entry = *m_entry;
    const bool running = m_state.queue.running;
    const bool installed = entry.installed.value_or(false);

    if (m_check->isChecked() != entry.selected)
        m_check->setChecked(entry.selected);
    m_check->setEnabled(!running);
    m_avatar->setText(entry.name);
    m_name->setText(entry.name);
    m_id->setText(entry.id);
    m_status->setEntry(entry, m_state.queue.mode);
    setShown(m_statusGap, !m_status->isHidden());
    setSourceLook(*m_source, entry.source);

    setShown(m_openProgram, installed);
    setShown(m_openLocation, installed);
    if (installed)
        refreshOpenButtons();
    setShown(m_uninstall, installed);
    m_uninstall->setEnabled(!running && m_state.wingetFound);
    refreshInstalledLabel();

    const bool accent = entry.override || entry.installArgs || entry.uninstallCommand
                        || entry.effectiveOverride();
    if (accent != m_settingsAccent || m_settings->icon().isNull()) {
        m_settingsAccent = accent;
        m_settings->setIcon(glyphIcon(0xE713, accent ? GlyphTint::Accent : GlyphTint::Text));
    }
    m_settings->setEnabled(!running);
    m_removeFromList->setEnabled(!running);

    if (m_selectedLook != entry.selected) {
        m_selectedLook = entry.selected;
        update();
    }
}

void AppRow::refreshOpenButtons()
{
    const std::optional<LaunchInfo> info = m_state.launchInfoOf(*m_entry);
    if (!info) {
        m_openProgram->setEnabled(false);
        m_openProgram->setToolTip(uitext::locatingExecutable);
        m_openLocation->setEnabled(false);
        m_openLocation->setToolTip(uitext::locatingLocation);
        return;
    }
    m_openProgram->setEnabled(info->target.has_value());
    m_openProgram->setToolTip(info->target ? uitext::openProgramVia.arg(info->via)
                                           : uitext::noExecutable);
    m_openLocation->setEnabled(info->location.has_value());
    m_openLocation->setToolTip(info->location ? uitext::openLocation : uitext::locationUnknown);
}

void AppRow::refreshInstalledLabel()
{
    const AppEntry &entry = *m_entry;
    if (!entry.installed) {
        if (m_state.wingetFound)
            m_installedLabel->set(uitext::checking, kGreyColor, Glyph(0xE895));
        setShown(m_installedLabel, m_state.wingetFound);
        return;
    }
    setShown(m_installedLabel, true);
    if (!*entry.installed) {
        m_installedLabel->set(uitext::notInstalled, kGreyColor, Glyph(0xEA3A));
        return;
    }
    const std::optional<QString> &version = entry.installedVersion;
    const QString text = !version || *version == u"Unknown"
                             ? uitext::installedLabel
                             : uitext::installedVersionPrefix + shortVer(*version);
    m_installedLabel->set(text, kInstalledColor, Glyph(0xE73E));
}

QMenu *AppRow::createMenu()
{
    auto *menu = new QMenu;
    menu->setObjectName(u"appRowMenu"_s);
    if (!m_entry)
        return menu;
    const std::shared_ptr<AppEntry> entry = m_entry;
    AppState &state = m_state;
    const QPointer<QWidget> anchor = window();
    const bool running = state.queue.running;
    if (entry->installed.value_or(false)) {
        const std::optional<LaunchInfo> info = state.launchInfoOf(*entry);
        QAction *open = menu->addAction(glyphIcon(0xE8A7), uitext::openProgram,
                                        [&state, entry] { state.openProgram(entry); });
        open->setEnabled(info && info->target);
        QAction *location = menu->addAction(glyphIcon(0xE838), uitext::openLocation,
                                            [&state, entry] { state.openFileLocation(entry); });
        location->setEnabled(info && info->location);
        menu->addSeparator();
        QAction *uninstall = menu->addAction(glyphIcon(0xE74D), uitext::removeFromComputer,
                                             [&state, entry, anchor] {
                                                 if (anchor)
                                                     confirmUninstall(anchor, state, {entry});
                                             });
        uninstall->setEnabled(!running && state.wingetFound);
    } else {
        menu->addAction(glyphIcon(0xE896), uitext::markForInstall,
                        [&state, entry] { state.toggle(entry.get(), true); });
    }
    QAction *tweaks
        = menu->addAction(glyphIcon(0xE713), uitext::settingsAndCategory, [&state, entry, anchor] {
              if (anchor)
                  editTweaks(anchor, state, entry);
          });
    tweaks->setEnabled(!running);
    QAction *remove
        = menu->addAction(glyphIcon(0xE711), uitext::removeFromListTip, [&state, entry, anchor] {
              if (anchor)
                  confirmRemoveFromList(anchor, state, entry);
          });
    remove->setEnabled(!running);
    return menu;
}

void AppRow::showMenu(const QPoint &globalPosition)
{
    QMenu *menu = createMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPosition);
}

void AppRow::openTweaks()
{
    if (m_entry)
        editTweaks(this, m_state, m_entry);
}

void AppRow::openUninstall()
{
    if (m_entry)
        confirmUninstall(this, m_state, {m_entry});
}

void AppRow::openRemoveFromList()
{
    if (m_entry)
        confirmRemoveFromList(this, m_state, m_entry);
}

bool AppRow::event(QEvent *event)
{
    // Disabled buttons pass their tooltip request on to the row: their tooltip says why they
    // are disabled, so the row shows it.
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        for (QWidget *child = childAt(help->pos()); child && child != this;
             child = child->parentWidget()) {
            if (!child->toolTip().isEmpty()) {
                QToolTip::showText(help->globalPos(), child->toolTip(), child);
                return true;
            }
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

void AppRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintCard(painter, rect());
    if (m_selectedLook) {
        QColor tint = theme().accent;
        tint.setAlphaF(0.07);
        QColor outline = theme().accent;
        outline.setAlphaF(0.6);
        painter.setPen(QPen(outline, 1));
        painter.setBrush(tint);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
}

void AppRow::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void AppRow::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton
                       && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click && m_entry && !m_state.queue.running)
        m_state.toggle(m_entry.get(), !m_entry->selected);
}

void AppRow::contextMenuEvent(QContextMenuEvent *event)
{
    const QPoint at = event->reason() == QContextMenuEvent::Mouse
                          ? event->globalPos()
                          : mapToGlobal(QPoint(width() / 2, height() / 2));
    showMenu(at);
    event->accept();
}

} // namespace tolvane
