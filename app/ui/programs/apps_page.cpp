/*
 * Builds the programs page and redraws it from AppState. The constructor stacks the header (scan
 * and add-by-id buttons), the missing-winget bar, the tool row, the content and the install bar.
 * refresh() runs computeVisible first, because the header counters, the select-all box and the row
 * binding all read what it leaves in m_visible and the counters. Outside the installed view an
 * OnDemandList builds rows as they scroll in, and its bind callback turns a list index into a
 * position in `apps` through m_visible. The installed view keeps one AppRow per program key and
 * reorders or deletes rows as the set changes. A StateObserver calls refresh() on each state
 * change, and on a progress report it repaints only that program's row.
 */
#include "ui/programs/apps_page.h"

#include "state/app_state.h"
#include "ui/glyph.h"
#include "ui/on_demand_list.h"
#include "ui/page_header.h"
#include "ui/programs/add_manual_dialog.h"
#include "ui/programs/app_row.h"
#include "ui/programs/install_bar.h"
#include "ui/programs/others_section.h"
#include "ui/programs/programs_texts.h"
#include "ui/progress_ring.h"
#include "ui/set_shown.h"
#include "ui/state_observer.h"
#include "ui/text_label.h"
#include "ui/theme.h"
#include "ui/ui_texts.h"
#include "ui/winget_missing_bar.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

// Both views give the tool row this margin and the rows this margin less 8, so rows start 20
// pixels from each edge.
constexpr int kSideMargin = 28;

// The select-all box shows the state of the visible set; a click asks the page, which decides
// what to tick and draws the box again (it never steps through the three states itself).
class SelectAllBox : public QCheckBox
{
public:
    SelectAllBox()
        : QCheckBox(uitext::selectAll)
    {
        // The third state draws "some of the visible set ticked"; refresh() sets it, never the
        // user.
        setTristate(true);
    }

protected:
    // Because the box keeps its state on a click, selectAllClicked still reads the state drawn
    // before the click.
    void nextCheckState() override {}
};

} // namespace

// Only the key "@installed" selects the installed view; no key means the whole list, and any other
// key names a category.
AppsPage::AppsPage(AppState &state, std::optional<QString> categoryKey, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_categoryKey(std::move(categoryKey))
    , m_installedView(m_categoryKey == AppsPage::kInstalledKey)
{
    setObjectName(u"appsPage"_s);
    // Braced-list clauses run in order, so buildHeaderActions() sets m_addById before the next
    // clause reads it; swapping them would pass nullptr.
    m_header = new PageHeader(QString(), QString(), {buildHeaderActions(), m_addById});
    // A category's name (".NET", "כלים") is laid out in its own direction.
    m_header->titleLabel()->setDirectionByContent(true);
    m_header->titleLabel()->setAlignToInterface(true);

    m_empty = new TextLabel;
    m_empty->setObjectName(u"emptyText"_s);
    m_empty->setPixelFont(kBodySize);
    m_empty->setSecondary(true);
    m_empty->setAlignment(Qt::AlignCenter);

    m_content = new QStackedWidget;
    // The installed view puts every row, its empty text and the others section in one scrolling
    // column, with no stacked alternative.
    if (m_installedView) {
        auto *column = new QWidget;
        column->setObjectName(u"installedRows"_s);
        auto *layout = new QVBoxLayout(column);
        layout->setContentsMargins(kSideMargin - 8, 4, kSideMargin - 8, 12);
        layout->setSpacing(6);
        m_installedRows = new QVBoxLayout;
        m_installedRows->setSpacing(6);
        layout->addLayout(m_installedRows);
        m_installedEmpty = new TextLabel;
        m_installedEmpty->setObjectName(u"emptyText"_s);
        m_installedEmpty->setPixelFont(kBodySize);
        m_installedEmpty->setSecondary(true);
        m_installedEmpty->setAlignment(Qt::AlignCenter);
        layout->addWidget(m_installedEmpty);
        m_others = new OthersSection(state);
        layout->addWidget(m_others);
        // The stretch keeps a short set of rows at the top of the column.
        layout->addStretch(1);
        m_installedScroll = new QScrollArea;
        m_installedScroll->setObjectName(u"installedScroll"_s);
        m_installedScroll->setWidgetResizable(true);
        m_installedScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_installedScroll->setFrameShape(QFrame::NoFrame);
        m_installedScroll->viewport()->setAutoFillBackground(false);
        column->setAutoFillBackground(false);
        m_installedScroll->setWidget(column);
        m_content->addWidget(m_installedScroll);
    } else {
        // The bind callback reads m_visible, so m_visible must be current before each setCount
        // call.
        m_list = new OnDemandList(
            AppRow::kHeight, [&state] { return new AppRow(state); },
            [this](QWidget *row, int index) {
                static_cast<AppRow *>(row)->setEntry(m_state.apps[m_visible[index]]);
            });
        m_list->setObjectName(u"appRows"_s);
        m_list->setRowSpacing(6);
        m_list->setListMargins(QMargins(kSideMargin - 8, 4, kSideMargin - 8, 12));
        m_content->addWidget(m_list);
        // The list view switches between the rows and the empty text in the stack.
        m_content->addWidget(m_empty);
    }

    m_bar = new InstallBar(state);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(wingetMissingBar(state));
    layout->addWidget(buildToolRow());
    layout->addWidget(m_content, 1);
    layout->addWidget(m_bar);

    auto *observer = new StateObserver(state, this, [this] { refresh(); });
    // A running program's output and progress show only in its row's status pill.
    observer->setProgressRefresh([this](const AppEntry *entry) {
        if (AppRow *row = rowFor(entry))
            row->refresh();
    });
    refresh();
}

QWidget *AppsPage::buildHeaderActions()
{
    m_scan = new QPushButton;
    m_scan->setObjectName(u"scanButton"_s);
    m_scanRing = new ProgressRing(14);
    m_scanGlyph = new GlyphWidget(0xE72C, 14, GlyphTint::Text);
    m_scanLabel = new TextLabel;
    m_scanLabel->setPixelFont(kBodySize);
    auto *inside = new QHBoxLayout(m_scan);
    inside->setContentsMargins(12, 5, 12, 5);
    inside->setSpacing(8);
    inside->addWidget(m_scanRing);
    inside->addWidget(m_scanGlyph);
    inside->addWidget(m_scanLabel);
    // The ring, glyph and label let mouse events through, so a click on any of them reaches the
    // button.
    for (QWidget *part : {m_scanRing, m_scanGlyph, static_cast<QWidget *>(m_scanLabel)}) {
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    connect(m_scan, &QPushButton::clicked, this, [this] { m_state.installed.refresh(); });

    m_addById = new QPushButton(glyphIcon(0xE710), uitext::addById);
    m_addById->setObjectName(u"addByIdButton"_s);
    m_addById->setIconSize(QSize(14, 14));
    connect(m_addById, &QPushButton::clicked, this,
            [this] { addManual(this, m_state, m_categoryKey); });
    // Only the scan button is returned; PageHeader receives the add-by-id button as the second
    // action.
    return m_scan;
}

QWidget *AppsPage::buildToolRow()
{
    auto *toolRow = new QWidget;
    toolRow->setObjectName(u"toolRow"_s);
    auto *row = new QHBoxLayout(toolRow);
    row->setContentsMargins(kSideMargin, 4, kSideMargin, 8);
    row->setSpacing(16);

    m_selectAll = new SelectAllBox;
    m_selectAll->setObjectName(u"selectAllBox"_s);
    connect(m_selectAll, &QCheckBox::clicked, this, &AppsPage::selectAllClicked);
    row->addWidget(m_selectAll);

    // In the installed view these two controls are never made and their pointers stay nullptr.
    if (!m_installedView) {
        m_selectNotInstalled = new QPushButton(uitext::selectNotInstalled);
        m_selectNotInstalled->setObjectName(u"selectNotInstalledButton"_s);
        m_selectNotInstalled->setProperty("link", true);
        connect(m_selectNotInstalled, &QPushButton::clicked, this, [this] {
            // Ticks over the visible set with the extra flag set, then redraws so the box and the
            // bar follow.
            m_state.selectAll(true, visibleEntries(), true);
            refresh();
        });
        row->addWidget(m_selectNotInstalled);

        m_hideInstalled = new QCheckBox(uitext::hideInstalled);
        m_hideInstalled->setObjectName(u"hideInstalledToggle"_s);
        m_hideInstalled->setProperty("toggle", true);
        connect(m_hideInstalled, &QCheckBox::toggled, this, [this](bool on) {
            // computeVisible reads this flag at the next drawing.
            m_hideInstalledOn = on;
            refresh();
        });
        row->addWidget(m_hideInstalled);
    }
    row->addStretch(1);

    m_filter = new QLineEdit;
    m_filter->setObjectName(u"filterBox"_s);
    m_filter->setPlaceholderText(uitext::filterPlaceholder);
    m_filter->setFixedWidth(240);
    m_filter->addAction(glyphIcon(0xE71C, GlyphTint::Secondary), QLineEdit::LeadingPosition);
    // Each change of the text redraws the whole page.
    connect(m_filter, &QLineEdit::textChanged, this, [this] { refresh(); });
    row->addWidget(m_filter);
    return toolRow;
}

void AppsPage::selectAllClicked()
{
    // Ticks every visible program unless all of them were ticked; then unticks them all.
    m_state.selectAll(m_selectAll->checkState() != Qt::Checked, visibleEntries());
    refresh();
}

void AppsPage::computeVisible(const QString &filter)
{
    // The category is looked up again at each drawing; nullptr means the whole list (no key, or
    // the installed view).
    m_category = m_categoryKey && !m_installedView ? m_state.categoryById(*m_categoryKey) : nullptr;
    m_visible.clear();
    m_baseCount = 0;
    m_baseInstalled = 0;
    for (qsizetype position = 0; position < m_state.apps.size(); ++position) {
        const AppEntry *entry = m_state.apps[position].get();
        const bool installed = entry->installed.value_or(false);
        // An entry whose installed state is unknown counts as not installed here.
        const bool inBase
            = m_installedView ? installed : !m_category || entry->category == m_category->id;
        if (!inBase)
            continue;
        // The counters cover the base set before the hide toggle and the filter, so the header
        // keeps its totals while filtering.
        ++m_baseCount;
        if (installed)
            ++m_baseInstalled;
        // Hiding installed programs applies only outside the installed view.
        if (!m_installedView && m_hideInstalledOn && installed)
            continue;
        // Matched without regard to case: the same test as comparing the lower-case texts,
        // without a lower-case copy of every name at every drawing.
        if (!filter.isEmpty() && !entry->name.contains(filter, Qt::CaseInsensitive)
            && !entry->id.contains(filter, Qt::CaseInsensitive)) {
            continue;
        }
        // Only the position in `apps` is stored; visibleEntries() and the bind callback turn it
        // back into the entry.
        m_visible.append(position);
    }
}

void AppsPage::refresh()
{
    // Surrounding spaces are dropped, so "  Git " filters as "git"; an empty result keeps every
    // program of the base set.
    const QString filter = m_filter->text().trimmed().toLower();
    computeVisible(filter);
    refreshHeader();

    int ticked = 0;
    for (const qsizetype position : m_visible) {
        if (m_state.apps[position]->selected)
            ++ticked;
    }
    // Example: 0 ticked gives Unchecked (also with an empty visible set), 5 of 5 gives Checked,
    // and 3 of 5 gives PartiallyChecked.
    const Qt::CheckState all = ticked == 0                  ? Qt::Unchecked
                               : ticked == m_visible.size() ? Qt::Checked
                                                            : Qt::PartiallyChecked;
    // The box is set only when its state differs from the new one.
    if (m_selectAll->checkState() != all)
        m_selectAll->setCheckState(all);

    if (m_installedView) {
        refreshInstalledRows();
        m_others->refresh(filter);
    } else {
        m_empty->setText(uitext::noPrograms);
        // With nothing visible, the empty text takes the list's place in the stack.
        m_content->setCurrentWidget(m_visible.isEmpty() ? static_cast<QWidget *>(m_empty) : m_list);
        m_list->setCount(int(m_visible.size()));
    }
    // The bar counts every selected program in AppState, not just the visible ones.
    m_bar->refresh(m_state.selectedCount());
}

void AppsPage::refreshHeader()
{
    QString subtitle;
    if (m_installedView) {
        m_header->setTitle(uitext::navInstalled);
        // Example: 40 listed programs installed and 7 installed packages outside the list form the
        // two numbers.
        subtitle = QString::number(m_baseCount) + uitext::installedFromList
                   + QString::number(m_state.installedNotInList().size()) + uitext::othersInstalled;
    } else {
        m_header->setTitle(m_category ? m_category->name : uitext::navApps);
        // Example: 12 programs in the category, 5 of them installed, give both numbers joined by a
        // dot.
        subtitle = QString::number(m_baseCount) + uitext::programsInList
                   + (m_category ? uitext::inTheCategory : uitext::inTheList) + u" · "_s
                   + QString::number(m_baseInstalled) + uitext::installedOnComputer;
        if (m_category)
            subtitle += uitext::dragHint;
    }
    m_header->setSubtitle(subtitle);

    const bool scanning = m_state.installed.scanning;
    setShown(m_scanRing, scanning);
    setShown(m_scanGlyph, !scanning);
    m_scanLabel->setText(scanning ? uitext::scanning : uitext::scanInstalled);
    // The label switches between the scanning and scan texts, so the minimum size follows the
    // layout's hint for the current text.
    m_scan->setMinimumSize(m_scan->layout()->sizeHint());
    // Scanning needs winget and is refused while a scan runs.
    m_scan->setEnabled(!scanning && m_state.wingetFound);
}

void AppsPage::refreshInstalledRows()
{
    // Each row stays with its program (by key) while the set changes.
    QHash<QString, AppRow *> gone = m_rowsByKey;
    int index = 0;
    for (const auto &entry : visibleEntries()) {
        const QString key = entry->key();
        AppRow *row = m_rowsByKey.value(key);
        if (!row) {
            row = new AppRow(m_state);
            m_rowsByKey.insert(key, row);
        }
        gone.remove(key);
        row->setEntry(entry);
        // A row moves only when it is out of place; e.g. a row now at index 2 but found at 3 is
        // taken out and put back at 2.
        if (m_installedRows->indexOf(row) != index) {
            m_installedRows->removeWidget(row);
            m_installedRows->insertWidget(index, row);
        }
        ++index;
    }
    for (auto it = gone.cbegin(); it != gone.cend(); ++it) {
        m_rowsByKey.remove(it.key());
        // Deleting the widget also takes it out of m_installedRows.
        delete it.value();
    }
    const bool none = m_visible.isEmpty();
    if (none) {
        // While a scan runs, an empty set shows the scanning text instead of "no installed
        // programs".
        m_installedEmpty->setText(m_state.installed.scanning ? uitext::scanning
                                                             : uitext::noInstalledPrograms);
    }
    setShown(m_installedEmpty, none);
}

QList<std::shared_ptr<AppEntry>> AppsPage::visibleEntries() const
{
    QList<std::shared_ptr<AppEntry>> entries;
    entries.reserve(m_visible.size());
    // The list is built afresh from m_visible on each call.
    for (const qsizetype position : m_visible)
        entries.append(m_state.apps[position]);
    return entries;
}

AppRow *AppsPage::rowFor(const AppEntry *entry) const
{
    // Compared, never read: a progress report's entry may have left the list since.
    if (!entry)
        return nullptr;
    if (m_installedView) {
        // The installed view searches every row it keeps.
        for (AppRow *row : m_rowsByKey) {
            if (row->entry().get() == entry)
                return row;
        }
        return nullptr;
    }
    // The list view searches only the rows built now.
    for (QWidget *widget : m_list->liveRows()) {
        auto *row = static_cast<AppRow *>(widget);
        if (row->entry().get() == entry)
            return row;
    }
    return nullptr;
}

QString AppsPage::scanText() const
{
    return m_scanLabel->text();
}

bool AppsPage::isScanRingShown() const
{
    // isHidden tells the ring's own flag, so this holds even while the page itself is not on
    // screen.
    return !m_scanRing->isHidden();
}

QString AppsPage::emptyText() const
{
    // The installed view's empty text is hidden while rows show, and then an empty string is
    // returned.
    if (m_installedView)
        return m_installedEmpty->isHidden() ? QString() : m_installedEmpty->text();
    return m_content->currentWidget() == m_empty ? m_empty->text() : QString();
}

} // namespace tolvane
