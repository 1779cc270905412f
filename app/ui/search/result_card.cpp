/*
 * Shows one search result as a row of avatar, name, id and version, source pill and an add button,
 * and hands the package to a callback when the button is clicked. setPackage updates the texts
 * only when the package differs, and refresh updates the button only when the package's presence
 * in AppState's list changes, so repeated calls cost little.
 */
#include "ui/search/result_card.h"

#include "state/app_state.h"
#include "ui/app_avatar.h"
#include "ui/glyph.h"
#include "ui/pill.h"
#include "ui/search/search_texts.h"
#include "ui/text_label.h"
#include "ui/theme.h"
#include "ui/ui_texts.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

constexpr int kAvatarSize = 36;
constexpr int kButtonSlot = 130;

} // namespace

QString resultDetail(const WingetPackage &package)
{
    // An empty or "Unknown" version shows the id alone; otherwise idAndVersion formats both.
    if (package.version.isEmpty() || package.version == u"Unknown")
        return package.id;
    return uitext::idAndVersion.arg(package.id, package.version);
}

ResultCard::ResultCard(AppState &state, std::function<void(const WingetPackage &)> onAdd,
                       QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_onAdd(std::move(onAdd))
    , m_avatar(new AppAvatar(QString(), kAvatarSize))
    , m_name(new TextLabel)
    , m_detail(new TextLabel)
    , m_source(new Pill(QString(), QColor()))
    , m_button(new QPushButton)
{
    setObjectName(u"resultCard"_s);
    m_name->setObjectName(u"resultName"_s);
    m_name->setDirectionByContent(true);
    m_name->setAlignToInterface(true);
    m_name->setElided(true);
    m_detail->setObjectName(u"resultDetail"_s);
    m_detail->setTextDirection(Qt::LeftToRight);
    m_detail->setAlignToInterface(true);
    m_detail->setPixelFont(kCaptionSize);
    m_detail->setSecondary(true);
    m_detail->setElided(true);
    m_source->setObjectName(u"resultSource"_s);
    m_button->setObjectName(u"addResultButton"_s);
    m_button->setIconSize(QSize(12, 12));
    connect(m_button, &QPushButton::clicked, this, [this] {
        // The callback may be empty, and a click then does nothing; it receives the package set
        // last.
        if (m_onAdd)
            m_onAdd(m_package);
    });

    auto *text = new QVBoxLayout;
    text->setContentsMargins(0, 0, 0, 0);
    text->setSpacing(1);
    text->addWidget(m_name);
    text->addWidget(m_detail);

    auto *slot = new QHBoxLayout;
    slot->setContentsMargins(0, 0, 0, 0);
    slot->addStretch(1);
    slot->addWidget(m_button);
    auto *slotHolder = new QWidget;
    // A fixed-width slot keeps the button's column in the same place in every card, whatever its
    // text.
    slotHolder->setFixedWidth(kButtonSlot);
    slotHolder->setLayout(slot);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(12);
    row->addWidget(m_avatar);
    row->addLayout(text, 1);
    row->addWidget(m_source, 0, Qt::AlignVCenter);
    row->addWidget(slotHolder);
    setFixedHeight(kHeight);
}

void ResultCard::setPackage(const WingetPackage &package)
{
    // m_buttonSet is false before the first package, so the first call always fills the texts.
    if (!m_buttonSet || package.id != m_package.id || package.name != m_package.name
        || package.version != m_package.version || package.source != m_package.source) {
        m_package = package;
        m_avatar->setText(package.name);
        m_name->setText(package.name);
        m_detail->setText(resultDetail(package));
        setSourceLook(*m_source, package.source);
        // Clearing it makes refresh() below set the button even if membership is unchanged.
        m_buttonSet = false; // another package: its button is set afresh
    }
    refresh();
}

void ResultCard::refresh()
{
    const bool inList = m_state.contains(m_package.id, m_package.source);
    // Nothing to do when the button already shows this membership.
    if (m_buttonSet && inList == m_inList)
        return;
    m_buttonSet = true;
    m_inList = inList;
    if (inList) {
        m_button->setText(uitext::inList);
        m_button->setIcon(glyphIcon(0xE73E));
    } else {
        m_button->setText(uitext::addToList);
        m_button->setIcon(glyphIcon(0xE710, GlyphTint::OnAccent));
    }
    m_button->setEnabled(!inList);
    m_button->setProperty("primary", !inList);
    // Unpolished and polished again so style sheet rules keyed on the primary property apply anew.
    m_button->style()->unpolish(m_button);
    m_button->style()->polish(m_button);
}

void ResultCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintCard(painter, rect());
}

} // namespace tolvane
