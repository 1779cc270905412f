/*
 * Shows the installed packages that are absent from the user's list, each on a card with a button
 * that adds it to the list. OthersSection::refresh filters AppState's installedNotInList, updates
 * the heading's count and chevron, and rebuilds the cards only when the set of shown packages
 * changes. Clicking the heading toggles expansion and redraws with the last filter. Each card
 * keeps its own copy of the package and paints the package's initial in a rounded box, in space
 * its layout leaves empty.
 */
#include "ui/programs/others_section.h"

#include "state/app_state.h"
#include "ui/glyph.h"
#include "ui/pill.h"
#include "ui/programs/programs_texts.h"
#include "ui/set_shown.h"
#include "ui/short_ver.h"
#include "ui/text_label.h"
#include "ui/theme.h"

#include <QBoxLayout>
#include <QPainter>
#include <QTextBoundaryFinder>

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

// The box's side in pixels, used both for the reserved layout space and for the painted rectangle;
// the 12-pixel offset in paintEvent matches the row's side margin.
constexpr int kBoxSize = 30;

// An empty filter passes everything. Otherwise a case-insensitive substring of either the name or
// the id passes, so "chrome" matches the id "Google.Chrome".
bool passes(const InstalledPkg &package, const QString &filter)
{
    return filter.isEmpty() || package.name.contains(filter, Qt::CaseInsensitive)
           || package.id.contains(filter, Qt::CaseInsensitive);
}

// A push button laid out by its own layout (glyph and texts), sized by that layout.
void fitToLayout(QPushButton *button)
{
    // The button's contents are child widgets in a layout rather than button text, so this makes
    // the layout's hint the minimum size and keeps the heading from shrinking below its contents.
    button->setMinimumSize(button->layout()->sizeHint());
}

} // namespace

QString packageInitial(const QString &name)
{
    if (name.isEmpty())
        return u"?"_s;
    // Cutting at the first grapheme boundary keeps a letter together with its combining marks: a
    // name starting with "e" plus a combining accent yields both code units, upper-cased. If no
    // boundary is found, the first code unit is used.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    const qsizetype end = finder.toNextBoundary();
    return name.left(end > 0 ? end : 1).toUpper();
}

OtherPackageCard::OtherPackageCard(AppState &state, const InstalledPkg &package, QWidget *parent)
    : QWidget(parent)
    , m_package(package)
    , m_add(new QPushButton(glyphIcon(0xE710), uitext::addToList))
{
    setObjectName(u"otherPackageCard"_s);
    auto *name = new TextLabel(package.name);
    name->setObjectName(u"otherName"_s);
    name->setPixelFont(kBodySize, QFont::DemiBold);
    name->setDirectionByContent(true);
    name->setAlignToInterface(true);
    name->setElided(true);
    auto *id = new TextLabel(package.id);
    id->setObjectName(u"otherId"_s);
    id->setPixelFont(kCaptionSize);
    id->setSecondary(true);
    id->setTextDirection(Qt::LeftToRight);
    id->setAlignToInterface(true);
    id->setElided(true);
    auto *text = new QVBoxLayout;
    text->setSpacing(1);
    text->addWidget(name);
    text->addWidget(id);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(10);
    // Room for the initial's box, which paintEvent draws at the start side, and the gap after
    // it (a layout puts no spacing next to a spacer).
    row->addSpacing(kBoxSize + row->spacing());
    row->addLayout(text, 1);
    if (package.version) {
        auto *version = new TextLabel(shortVer(*package.version));
        version->setObjectName(u"otherVersion"_s);
        version->setPixelFont(kCaptionSize);
        version->setSecondary(true);
        version->setTextDirection(Qt::LeftToRight);
        row->addWidget(version);
    }
    // Only the source "msstore" gets the Store pill; every other source is labelled winget.
    const bool store = package.source == u"msstore";
    auto *source
        = new Pill(store ? u"Store"_s : u"winget"_s, store ? QColor(0x0078D4) : QColor(0x6B69D6));
    source->setObjectName(u"otherSource"_s);
    row->addWidget(source);
    m_add->setObjectName(u"addToListButton"_s);
    m_add->setIconSize(QSize(12, 12));
    row->addWidget(m_add);

    // The state is captured by reference, so it must outlive the card. The package is added to the
    // general category, with an empty string when its version is unknown.
    connect(m_add, &QPushButton::clicked, this, [&state, package = m_package] {
        state.addApp(package.id, package.name, package.source, kGeneralCategoryId,
                     package.version.value_or(QString()), false);
    });
}

void OtherPackageCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintCard(painter, rect());
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Left to right, the box starts 12 pixels in, matching the row margin. Right to left, it is
    // mirrored: in a 400-pixel-wide card, x is 400 - 12 - 30 = 358. It is centred vertically in
    // both cases.
    const QRectF initial(rtl ? width() - 12 - kBoxSize : 12, (height() - kBoxSize) / 2.0, kBoxSize,
                         kBoxSize);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme().subtleSelected);
    painter.drawRoundedRect(initial, 7, 7);
    painter.setPen(theme().text);
    painter.setFont(uiFont(14, QFont::DemiBold));
    painter.drawText(initial, Qt::AlignCenter, packageInitial(m_package.name));
}

OthersSection::OthersSection(AppState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_heading(new QPushButton)
    , m_chevron(new GlyphWidget(0xE70D, 12, GlyphTint::Text))
    , m_title(new TextLabel)
    , m_empty(new TextLabel)
    , m_cards(new QVBoxLayout)
{
    setObjectName(u"othersSection"_s);
    m_heading->setObjectName(u"othersHeading"_s);
    m_heading->setProperty("flat", true);
    m_title->setPixelFont(kBodySize, QFont::DemiBold);
    auto *note = new TextLabel(uitext::othersNote);
    note->setPixelFont(kCaptionSize);
    note->setSecondary(true);
    auto *line = new QHBoxLayout(m_heading);
    line->setContentsMargins(6, 4, 6, 4);
    line->setSpacing(8);
    line->addWidget(m_chevron);
    line->addWidget(m_title);
    line->addWidget(note);
    line->addStretch(1);
    // The chevron and the texts let clicks pass through to the heading button, so a click anywhere
    // on the heading toggles the section.
    for (QWidget *part : {static_cast<QWidget *>(m_chevron), static_cast<QWidget *>(m_title),
                          static_cast<QWidget *>(note)}) {
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    m_empty->setObjectName(u"othersEmpty"_s);
    m_empty->setPixelFont(kBodySize);
    m_empty->setSecondary(true);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 14, 0, 0);
    column->setSpacing(6);
    column->addWidget(m_heading);
    column->addWidget(m_empty);
    m_cards->setSpacing(6);
    column->addLayout(m_cards);

    // Refreshing with the stored filter keeps the current filtering when the section is collapsed
    // or expanded.
    connect(m_heading, &QPushButton::clicked, this, [this] {
        m_expanded = !m_expanded;
        refresh(m_filter);
    });
}

void OthersSection::refresh(const QString &filter)
{
    m_filter = filter;
    QList<InstalledPkg> packages;
    // The filter is applied before counting, so the heading shows the number of matching packages
    // even while the section is collapsed.
    for (const InstalledPkg &package : m_state.installedNotInList()) {
        if (passes(package, filter))
            packages.append(package);
    }
    m_chevron->setGlyph(m_expanded ? 0xE70D : 0xE76B);
    // othersHeading ends with an opening parenthesis; with three matches this appends "3)".
    m_title->setText(uitext::othersHeading + QString::number(packages.size()) + u")"_s);
    fitToLayout(m_heading);

    // When the section is collapsed or nothing matches, ids stays empty, which clears any shown
    // cards.
    const bool noneShown = !m_expanded || packages.isEmpty();
    QStringList ids;
    if (!noneShown) {
        for (const InstalledPkg &package : packages) {
            // The key joins source and id, so the same id from two sources gives two distinct
            // cards.
            ids.append(package.source + u'|' + package.id);
        }
    }
    // The comparison includes order. If the keys are unchanged, the existing cards stay even when
    // a package's name or version has changed since they were built.
    if (ids != m_shownIds) {
        // takeAt(0) returns null once the layout is empty; each card widget and its layout item
        // are deleted separately.
        while (QLayoutItem *item = m_cards->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        if (!noneShown) {
            for (const InstalledPkg &package : packages) {
                m_cards->addWidget(new OtherPackageCard(m_state, package));
            }
        }
        m_shownIds = ids;
    }
    // lastScan being set chooses othersNone; before any scan, the note asks the user to scan
    // instead.
    if (m_expanded && packages.isEmpty())
        m_empty->setText(m_state.installed.lastScan ? uitext::othersNone : uitext::othersPressScan);
    setShown(m_empty, m_expanded && packages.isEmpty());
}

QString OthersSection::headingText() const
{
    return m_title->text();
}

QString OthersSection::emptyText() const
{
    // While cards are shown, or while collapsed, the note is hidden and this returns an empty
    // string.
    return m_empty->isHidden() ? QString() : m_empty->text();
}

QList<OtherPackageCard *> OthersSection::cards() const
{
    QList<OtherPackageCard *> found;
    for (int i = 0; i < m_cards->count(); ++i) {
        // The cast holds because refresh adds only OtherPackageCard widgets to m_cards.
        found.append(static_cast<OtherPackageCard *>(m_cards->itemAt(i)->widget()));
    }
    return found;
}

} // namespace tolvane
