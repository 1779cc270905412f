/*
 * Shows one program in the programs list and routes its buttons, clicks, drag and context menu to
 * the app state. The row paints the avatar, name, id and pills itself from cached looks, and gives
 * geometry only to its real child controls. layOut computes every part in logical left-to-right
 * coordinates, and visual mirrors them for a right-to-left row. setEntry binds an entry; refresh
 * then compares fresh looks with the cached ones, so only changed parts are re-measured, laid out
 * again and repainted. A left press on the avatar starts a drag carrying the entry, and a left
 * click elsewhere on the card toggles its selection.
 */
#include "ui/programs/app_row.h"

#include "state/app_state.h"
#include "ui/app_avatar.h"
#include "ui/app_drag.h"
#include "ui/glyph.h"
#include "ui/programs/confirm_remove_from_list.h"
#include "ui/programs/edit_tweaks_dialog.h"
#include "ui/programs/install_confirmations.h"
#include "ui/programs/programs_texts.h"
#include "ui/programs/unconfirmed_settings.h"
#include "ui/queue_status_pill.h"
#include "ui/set_shown.h"
#include "ui/short_ver.h"
#include "ui/text_label.h"
#include "ui/theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDrag>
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
constexpr int kButtonSide = 28;
const QColor kInstalledColor = QColor::fromRgba(0xFF107C10);
const QColor kGreyColor = QColor::fromRgba(0xFF8A8A8A);

// Built once on first use and shared by every row, like the fonts, heights and sizes below. They
// are fixed from the font at that first call.
const PillLook &unconfirmedLook()
{
    static const PillLook look{uitext::unconfirmed, QColor::fromRgba(0xFFC42B1C), Glyph(0xEA18)};
    return look;
}

QSize unconfirmedSize()
{
    static const QSize size = pillSize(unconfirmedLook());
    return size;
}

QFont nameFont()
{
    static const QFont font = uiFont(15, QFont::DemiBold);
    return font;
}

QFont idFont()
{
    static const QFont font = uiFont(kCaptionSize);
    return font;
}

// The height of a line of text in `font`, as a label of one line takes it.
int lineHeight(const QFont &font)
{
    // The rectangle is only a generous bound; the height of one letter's box is what a single line
    // needs, so the name and id rects match a one-line label.
    return QFontMetrics(font).boundingRect(QRect(0, 0, 2000, 2000), 0, u"X"_s).height();
}

int nameHeight()
{
    static const int height = lineHeight(nameFont());
    return height;
}

int idHeight()
{
    static const int height = lineHeight(idFont());
    return height;
}

// Buttons take strong focus so they can be reached by keyboard. The tip defaults to empty, and
// event() skips children with no tooltip.
QToolButton *iconButton(Glyph glyph, const QString &name, QWidget *parent, const QString &tip = {})
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(glyphIcon(glyph));
    button->setIconSize(QSize(14, 14));
    button->setFixedSize(kButtonSide, kButtonSide);
    button->setToolTip(tip);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

// The installed-state label's slot: 150 pixels, or as wide as the longest label (a version
// cut to 12 characters) where the font needs more, so that no row cuts its label and the
// columns of all rows stay aligned.
int installedSlotWidth()
{
    // Measured with the same colour and glyph that installedLookOf uses for a version, so the slot
    // fits the widest such pill.
    static const int width
        = qMax(150, pillSize(PillLook{uitext::installedVersionPrefix + shortVer(u"8888888888888"_s),
                                      kInstalledColor, Glyph(0xE73E)})
                        .width());
    return width;
}

// The label that travels with the pointer: the name in white on an accent box.
QPixmap dragLabel(const QString &name, qreal dpr)
{
    const QFont font = uiFont(13, QFont::DemiBold);
    const QFontMetrics metrics(font);
    // Pads the text by 28 pixels across and 14 down. For example, a name 100 pixels wide in a
    // 20-pixel line gives a 128 by 34 label.
    const QSize size(metrics.horizontalAdvance(name) + 28, metrics.height() + 14);
    // The pixmap is allocated in device pixels and tagged with the ratio, so it stays sharp on
    // dense screens while the painting below uses logical units.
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
    // The name is shaped right to left whatever the row's direction.
    option.setTextDirection(Qt::RightToLeft);
    painter.drawText(QRectF(QPointF(), size), name, option);
    return pixmap;
}

} // namespace

AppRow::AppRow(AppState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_check(new QCheckBox(this))
    , m_openProgram(iconButton(0xE8A7, u"openProgramButton"_s, this))
    , m_openLocation(iconButton(0xE838, u"openLocationButton"_s, this))
    , m_uninstall(new QPushButton(uitext::removeButton, this))
    , m_settings(iconButton(0xE713, u"settingsButton"_s, this, uitext::tweaksTip))
    , m_removeFromList(
          iconButton(0xE74D, u"removeFromListButton"_s, this, uitext::removeFromListTip))
    , m_sourceLook(tolvane::sourceLook(u"winget"_s))
    , m_sourceSize(pillSize(m_sourceLook))
{
    setObjectName(u"appRow"_s);
    setFixedHeight(kHeight);
    // For the hand cursor over the avatar.
    setMouseTracking(true);
    m_check->setObjectName(u"rowCheck"_s);
    m_uninstall->setObjectName(u"uninstallButton"_s);
    // The button may shrink below its text width; layOut caps its width at 70 pixels.
    m_uninstall->setMinimumWidth(0);
    // Read before any layout, because layOut places the tick box and the uninstall button with
    // these sizes.
    takeControlSizes();

    connect(m_check, &QCheckBox::clicked, this, [this](bool checked) {
        // Every control handler does nothing until an entry is bound.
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

void AppRow::setEntry(const std::shared_ptr<AppEntry> &entry)
{
    // refresh runs even for the same entry, so calling setEntry again picks up changes made to it.
    if (m_entry != entry)
        m_entry = entry;
    refresh();
}

Qt::LayoutDirection AppRow::nameDirection() const
{
    return dirOf(m_name);
}

QRect AppRow::avatarRect() const
{
    return visual(m_parts.avatar);
}

QRect AppRow::nameRect() const
{
    return visual(m_parts.name);
}

void AppRow::refresh()
{
    // An unbound row keeps whatever it last showed.
    if (!m_entry)
        return;
    const AppEntry &entry = *m_entry;
    const bool running = m_state.queue.running;
    const bool installed = entry.installed.value_or(false);

    // The handler above listens to clicked, which setChecked does not emit, so syncing the box
    // here does not call AppState::toggle again.
    if (m_check->isChecked() != entry.selected)
        m_check->setChecked(entry.selected);
    m_check->setEnabled(!running);

    // The painted parts: only those whose look or place changed are repainted.
    const Parts before = m_parts;
    const QString name = entry.name;
    const std::optional<QueueStatusLook> queueLook = queueStatusLook(entry, m_state.queue.mode);
    std::optional<PillLook> status;
    if (queueLook)
        status = PillLook{queueLook->text, queueLook->color, queueLook->glyph};
    const PillLook source = tolvane::sourceLook(entry.source);
    const std::optional<PillLook> installedLook = installedLookOf(entry);
    const bool nameChanged = name != m_name;
    const bool idChanged = entry.id != m_id;
    const bool statusChanged = status != m_statusLook;
    const bool sourceChanged = source != m_sourceLook;
    const bool installedChanged = installedLook != m_installedLook;
    const bool unconfirmed = !m_state.settingsConfirmed(entry);
    const bool unconfirmedChanged = unconfirmed != m_unconfirmed;
    m_unconfirmed = unconfirmed;
    m_name = name;
    m_id = entry.id;
    // The pills' sizes are measured only when their texts change.
    if (statusChanged) {
        m_statusLook = status;
        m_statusSize = status ? pillSize(*status) : QSize();
    }
    if (sourceChanged) {
        m_sourceLook = source;
        m_sourceSize = pillSize(source);
    }
    if (installedChanged) {
        m_installedLook = installedLook;
        m_installedSize = installedLook ? pillSize(*installedLook) : QSize();
    }
    // Name and id changes need no new layout, since their rects take whatever width is left and do
    // not depend on the texts.
    if (statusChanged || sourceChanged || installedChanged || unconfirmedChanged)
        m_parts = layOut();
    const Parts &after = m_parts;
    // Repaints the union of a part's old and new places, so a part that moved or shrank leaves no
    // trace. For example, a status pill growing from 60 to 80 pixels repaints the span covering
    // both.
    const auto repaint = [this](const QRect &was, const QRect &is, bool changed) {
        if (changed || was != is)
            update(visual(was).united(visual(is)));
    };
    // The avatar is drawn from the name, so it follows nameChanged.
    repaint(before.avatar, after.avatar, nameChanged);
    repaint(before.name, after.name, nameChanged);
    repaint(before.id, after.id, idChanged);
    repaint(before.status, after.status, statusChanged);
    repaint(before.source, after.source, sourceChanged);
    repaint(before.installed, after.installed, installedChanged);
    repaint(before.unconfirmed, after.unconfirmed, unconfirmedChanged);
    // The accessible texts are rebuilt only when one of their texts changed: the name, then the
    // id, status, installed and unconfirmed labels joined by commas.
    if (nameChanged || idChanged || statusChanged || installedChanged || unconfirmedChanged) {
        setAccessibleName(m_name);
        QStringList description{m_id};
        if (m_statusLook)
            description.append(m_statusLook->text);
        if (m_installedLook)
            description.append(m_installedLook->text);
        if (m_unconfirmed)
            description.append(uitext::unconfirmed);
        setAccessibleDescription(description.join(u", "_s));
    }

    setShown(m_openProgram, installed);
    setShown(m_openLocation, installed);
    // Launch info is asked for only on installed entries; hidden buttons keep their last state.
    if (installed)
        refreshOpenButtons();
    setShown(m_uninstall, installed);
    // A refusal is the reason the queue cannot start now. It disables uninstall and becomes its
    // tooltip, which event() still shows while the button is disabled.
    const std::optional<QString> refusal = m_state.queue.startRefusal();
    m_uninstall->setEnabled(!running && m_state.wingetFound && !refusal);
    // Set only when it differs, because refresh runs on every state change.
    if (const QString tip = refusal.value_or(QString()); m_uninstall->toolTip() != tip) {
        m_uninstall->setToolTip(tip);
        m_uninstall->setAccessibleDescription(tip);
    }

    // The settings icon is tinted with the accent when the entry has an override, install
    // arguments, an uninstall command or an effective override.
    const bool accent = entry.override || entry.installArgs || entry.uninstallCommand
                        || entry.effectiveOverride();
    if (accent != m_settingsAccent || m_settings->icon().isNull()) {
        m_settingsAccent = accent;
        m_settings->setIcon(glyphIcon(0xE713, accent ? GlyphTint::Accent : GlyphTint::Text));
    }
    m_settings->setEnabled(!running);
    m_removeFromList->setEnabled(!running);

    // The selection tint covers the whole card, so a change repaints the whole row.
    if (m_selectedLook != entry.selected) {
        m_selectedLook = entry.selected;
        update();
    }
}

// Needs a bound entry; refresh calls it only for an installed one. Without launch info, both
// buttons are disabled and carry the locating texts. Otherwise each button is enabled only when
// its target or location was found.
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

// Gives the heading text, then each shown setting's name and text on alternate lines. It is empty
// for a row with nothing unconfirmed or no entry.
QString AppRow::unconfirmedTip() const
{
    if (!m_unconfirmed || !m_entry)
        return {};
    // Each text on a line of its own that starts with a left-to-right mark: a command line
    // keeps its order in the right-to-left tip.
    QStringList lines{uitext::unconfirmedTip};
    for (const ShownSetting &setting : shownSettings(*m_entry))
        lines << setting.name << QChar(0x200E) + setting.text;
    return lines.join(u'\n');
}

// Installation not yet known gives a grey checking pill, or no pill when winget is not found. Not
// installed gives a grey pill. Installed gives the installed colour with the shortened version, or
// the plain installed text when the version is missing or "Unknown".
std::optional<PillLook> AppRow::installedLookOf(const AppEntry &entry) const
{
    if (!entry.installed) {
        if (!m_state.wingetFound)
            return std::nullopt;
        return PillLook{uitext::checking, kGreyColor, Glyph(0xE895)};
    }
    if (!*entry.installed)
        return PillLook{uitext::notInstalled, kGreyColor, Glyph(0xEA3A)};
    const std::optional<QString> &version = entry.installedVersion;
    const QString text = !version || *version == u"Unknown"
                             ? uitext::installedLabel
                             : uitext::installedVersionPrefix + shortVer(*version);
    return PillLook{text, kInstalledColor, Glyph(0xE73E)};
}

AppRow::Parts AppRow::layOut() const
{
    // From the start side: tick, avatar, the texts taking the rest; from the end side: the
    // remove and settings buttons, then the fixed slots of the installed label, "הסר" and the
    // open buttons (kept while empty, so that the columns of all rows stay aligned), the source
    // and the status label. Every part is centred in the height between the margins.
    // The margins are 12 pixels on the left and 10 on the right in both directions.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // inner is the height less 6 pixels above and below, and centred places a size in that band.
    // For example, with inner 56 a 28-pixel button gets y = 6 + 14 = 20.
    constexpr int top = 6;
    const int inner = height() - 2 * top;
    const auto centred = [&](int x, const QSize &size) {
        return QRect(x, top + (inner - size.height()) / 2, size.width(), size.height());
    };
    const QSize button(kButtonSide, kButtonSide);
    Parts parts;
    int start = rtl ? 10 : 12;
    parts.check = centred(start, m_checkSize);
    start += parts.check.width() + 8;
    parts.avatar = centred(start, AppAvatar::outerSize(kAvatarSize));
    start += parts.avatar.width() + 10;

    // end walks towards the start from the logical right edge. In a left-to-right row 800 wide:
    // remove at 762, settings at 732, the installed slot from 582, uninstall at 504, the open
    // buttons at 436 and 468.
    int end = width() - (rtl ? 12 : 10);
    parts.removeFromList = centred(end - kButtonSide, button);
    end -= kButtonSide + 2;
    parts.settings = centred(end - kButtonSide, button);
    // The installed slot always takes its full width, with or without a pill, and the pill sits at
    // the slot's start.
    end -= kButtonSide + installedSlotWidth();
    if (m_installedLook)
        parts.installed = centred(end, m_installedSize);
    end -= 8 + 70;
    parts.uninstall
        = centred(end, QSize(qMin(70, m_uninstallSize.width()), m_uninstallSize.height()));
    // The 64 pixels hold both open buttons and the 4-pixel gap between them; with the 4 subtracted
    // here they end 8 pixels before uninstall.
    end -= 4 + 64;
    parts.openProgram = centred(end, button);
    parts.openLocation = centred(end + kButtonSide + 4, button);
    end -= 8;
    // The source pill is always placed. The unconfirmed and status pills move further towards the
    // start only when shown, each with an 8-pixel gap.
    end -= m_sourceSize.width();
    parts.source = centred(end, m_sourceSize);
    if (m_unconfirmed) {
        end -= unconfirmedSize().width() + 8;
        parts.unconfirmed = centred(end, unconfirmedSize());
    }
    if (m_statusLook) {
        end -= m_statusSize.width() + 8;
        parts.status = centred(end, m_statusSize);
    }
    end -= 8;

    // The name above the id, the two together centred in the height.
    const int width = qMax(0, end - start);
    // A 2-pixel gap separates the name and id lines.
    const int nameTop = top + (inner - nameHeight() - 2 - idHeight()) / 2;
    parts.name = QRect(start, nameTop, width, nameHeight());
    parts.id = QRect(start, nameTop + nameHeight() + 2, width, idHeight());
    return parts;
}

// Mirrors a logical rect across the row in right-to-left. For example, in an 800-wide row x 12
// with width 20 becomes x 768. Null rects belong to parts not shown and stay null, so painting and
// repainting skip them.
QRect AppRow::visual(const QRect &logical) const
{
    if (layoutDirection() == Qt::LeftToRight || logical.isNull())
        return logical;
    return {width() - logical.x() - logical.width(), logical.y(), logical.width(),
            logical.height()};
}

// Only the real child widgets get geometry here; the painted parts stay in m_parts for paintEvent.
void AppRow::placeChildren()
{
    m_parts = layOut();
    const Parts &at = m_parts;
    m_check->setGeometry(visual(at.check));
    m_openProgram->setGeometry(visual(at.openProgram));
    m_openLocation->setGeometry(visual(at.openLocation));
    m_uninstall->setGeometry(visual(at.uninstall));
    m_settings->setGeometry(visual(at.settings));
    m_removeFromList->setGeometry(visual(at.removeFromList));
}

void AppRow::takeControlSizes()
{
    // The controls' sizes come from the style; they are read once, not at every refresh.
    m_checkSize = m_check->sizeHint();
    m_uninstallSize = m_uninstall->sizeHint();
}

void AppRow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A new style can change the control sizes and a new direction flips every place, so both are
    // read again and the whole row is repainted.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::LayoutDirectionChange) {
        takeControlSizes();
        placeChildren();
        update();
    }
}

// The end-side parts hang from the right edge, so every resize lays the row out again.
void AppRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

// The menu has no parent, and showMenu deletes it on close. Actions hold the entry's shared
// pointer and the window through a QPointer, so a dialog opens only if the window still exists
// when the action fires.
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
    // Installed entries get open, locate and uninstall actions, enabled by the same rules as the
    // row's buttons. Other entries get one action that ticks them for install.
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
        const std::optional<QString> refusal = state.queue.startRefusal();
        uninstall->setEnabled(!running && state.wingetFound && !refusal);
        // Menus hide action tooltips by default, so they are switched on only when a refusal needs
        // showing.
        if (refusal) {
            uninstall->setToolTip(*refusal);
            menu->setToolTipsVisible(true);
        }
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

// Row buttons anchor their dialogs to the row itself, while menu actions use the row's window.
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
    // are disabled, so the row shows it. The painted avatar's tooltip is the row's to show.
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        // Walks from the widget under the pointer up to the row, so the nearest widget with a
        // tooltip supplies the text.
        for (QWidget *child = childAt(help->pos()); child && child != this;
             child = child->parentWidget()) {
            if (!child->toolTip().isEmpty()) {
                QToolTip::showText(help->globalPos(), child->toolTip(), child);
                return true;
            }
        }
        const QRect avatar = avatarRect();
        if (avatar.contains(help->pos())) {
            QToolTip::showText(help->globalPos(), uitext::dragToCategory, this, avatar);
            return true;
        }
        if (const QRect pill = unconfirmedRect(); m_unconfirmed && pill.contains(help->pos())) {
            QToolTip::showText(help->globalPos(), unconfirmedTip(), this, pill);
            return true;
        }
        // Elsewhere on the row, any tip still showing is hidden.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

void AppRow::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // The card is drawn first. The selection tint and outline go over it, inset half a pixel so
    // the 1-pixel line falls on whole pixels.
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

    // Only the parts in the repainted area are drawn (a progress report repaints the status
    // label alone).
    const Qt::LayoutDirection direction = layoutDirection();
    const QRect dirty = event->rect();
    // Gives a part's visual place only when it is non-empty and meets the dirty area, and a null
    // rect otherwise, which skips its drawing.
    const auto due = [&](const QRect &logical) {
        const QRect place = visual(logical);
        return !place.isEmpty() && dirty.intersects(place) ? place : QRect();
    };
    if (const QRect place = due(m_parts.avatar); !place.isNull()) {
        // During a drag the avatar is faded to 0.4, and the opacity is restored for the parts
        // after it.
        if (m_dragging)
            painter.setOpacity(0.4);
        paintAvatar(painter, place.topLeft(), m_name, kAvatarSize);
        painter.setOpacity(1);
    }
    if (const QRect place = due(m_parts.name); !place.isNull()) {
        painter.setFont(nameFont());
        painter.setPen(palette().color(QPalette::WindowText));
        drawTextLine(painter, place, m_name, direction, dirOf(m_name));
    }
    if (const QRect place = due(m_parts.id); !place.isNull()) {
        painter.setFont(idFont());
        painter.setPen(theme().secondaryText);
        // Ids are drawn left to right whatever the row's direction, while the name keeps its own
        // direction.
        drawTextLine(painter, place, m_id, direction, Qt::LeftToRight);
    }
    if (const QRect place = due(m_parts.status); m_statusLook && !place.isNull())
        paintPill(painter, place, *m_statusLook, direction);
    if (const QRect place = due(m_parts.unconfirmed); m_unconfirmed && !place.isNull())
        paintPill(painter, place, unconfirmedLook(), direction);
    if (const QRect place = due(m_parts.source); !place.isNull())
        paintPill(painter, place, m_sourceLook, direction);
    if (const QRect place = due(m_parts.installed); m_installedLook && !place.isNull())
        paintPill(painter, place, *m_installedLook, direction);
}

void AppRow::mousePressEvent(QMouseEvent *event)
{
    // A press on the avatar is the drag's, not the card's: no tick on release.
    const bool left = event->button() == Qt::LeftButton;
    const bool onAvatar = avatarRect().contains(event->position().toPoint());
    // Resetting first means a press elsewhere drops any earlier avatar press.
    m_avatarPressAt.reset();
    if (left && onAvatar)
        m_avatarPressAt = event->position().toPoint();
    m_pressed = left && !onAvatar;
    // Accepting keeps the press from going to the parent, so the matching release comes back to
    // this row.
    event->accept();
}

void AppRow::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // With no button held, the move only sets the cursor: a closed hand over the avatar, the
    // default elsewhere.
    if (event->buttons() == Qt::NoButton) {
        if (avatarRect().contains(at))
            setCursor(Qt::ClosedHandCursor);
        else
            unsetCursor();
        return;
    }
    // A drag starts once the pointer is the platform's drag distance from the avatar press,
    // measured as a Manhattan length. With a distance of 10, a move of 6 right and 4 down starts
    // it. Dropping the press point lets each press start at most one drag.
    if (m_avatarPressAt && (event->buttons() & Qt::LeftButton)
        && (at - *m_avatarPressAt).manhattanLength() >= QApplication::startDragDistance()) {
        m_avatarPressAt.reset();
        startDrag();
    }
}

// exec blocks until the drop ends. For that time m_dragging fades the avatar, which is repainted
// before and after.
void AppRow::startDrag()
{
    if (!m_entry)
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(appEntryMimeData(*m_entry));
    drag->setPixmap(dragLabel(m_entry->name, devicePixelRatioF()));
    // The label's top-left corner sits at the pointer.
    drag->setHotSpot(QPoint(0, 0));
    const QRect avatar = avatarRect();
    m_dragging = true;
    update(avatar);
    drag->exec(Qt::MoveAction);
    m_dragging = false;
    update(avatar);
}

void AppRow::mouseReleaseEvent(QMouseEvent *event)
{
    // A click needs a left press that began off the avatar and a left release inside the row;
    // releasing outside cancels it.
    const bool click = m_pressed && event->button() == Qt::LeftButton
                       && rect().contains(event->position().toPoint());
    m_pressed = false;
    m_avatarPressAt.reset();
    // Nothing toggles while the queue runs, matching the disabled tick box.
    if (click && m_entry && !m_state.queue.running)
        m_state.toggle(m_entry.get(), !m_entry->selected);
}

void AppRow::contextMenuEvent(QContextMenuEvent *event)
{
    // A menu opened from the keyboard appears at the row's centre, and one opened by the mouse
    // appears at the pointer.
    const QPoint at = event->reason() == QContextMenuEvent::Mouse
                          ? event->globalPos()
                          : mapToGlobal(QPoint(width() / 2, height() / 2));
    showMenu(at);
    event->accept();
}

} // namespace tolvane
