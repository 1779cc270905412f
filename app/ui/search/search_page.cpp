/*
 * Builds the store search page and runs its searches. The query box and the source and category
 * combos write into SearchValues, and Enter or the search button starts runSearch, which asks
 * AppState for results per source, keeps at most 25 Store and 40 winget results, and stores them
 * back in SearchValues. refresh() is the one place that turns SearchValues and the searching flag
 * into what is shown: the button's enabled state, the busy bar, the list's row count, and whether
 * the stacked area shows results or centred text. It runs on AppState changes other than progress,
 * and each run may start a search handed over through pendingSearch.
 */
#include "ui/search/search_page.h"

#include "state/app_state.h"
#include "state/startup_switches.h"
#include "ui/category_combo.h"
#include "ui/combo_box.h"
#include "ui/glyph.h"
#include "ui/on_demand_list.h"
#include "ui/page_header.h"
#include "ui/progress_line.h"
#include "ui/search/result_card.h"
#include "ui/search/search_texts.h"
#include "ui/set_shown.h"
#include "ui/state_observer.h"
#include "ui/text_label.h"
#include "ui/theme.h"
#include "ui/ui_texts.h"
#include "ui/winget_missing_bar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

// How many results of each source are shown, the Store's first.
constexpr qsizetype kStoreLimit = 25;
// With "all" sources the list therefore holds at most 25 + 40 = 65 rows.
constexpr qsizetype kWingetLimit = 40;

// The box starts with the query kept in SearchValues, so a page built again after navigation shows
// the text typed before. The leading glyph is an action with nothing connected to it.
QLineEdit *makeQueryBox(const QString &text)
{
    auto *box = new QLineEdit(text);
    box->setObjectName(u"searchQuery"_s);
    box->setFont(uiFont(15));
    box->setPlaceholderText(uitext::searchPlaceholder);
    box->addAction(glyphIcon(0xE721, GlyphTint::Secondary), QLineEdit::LeadingPosition);
    box->setClearButtonEnabled(false);
    return box;
}

// Each item carries the value kept in SearchValues::source as its data. findData gives -1 for a
// stored value that matches no item, and qMax turns that into index 0, "all".
QComboBox *makeSourceCombo(const QString &source)
{
    auto *combo = new ComboBox;
    combo->setObjectName(u"sourceCombo"_s);
    combo->addItem(uitext::allSources, u"all"_s);
    combo->addItem(u"Microsoft Store"_s, u"msstore"_s);
    combo->addItem(u"winget"_s, u"winget"_s);
    combo->setCurrentIndex(qMax(0, combo->findData(source)));
    return combo;
}

// The magnifier and the text, centred, instead of results.
QWidget *emptyState(TextLabel *text)
{
    auto *holder = new QWidget;
    holder->setObjectName(u"searchEmptyState"_s);
    auto *glyph = new GlyphWidget(0xE721, 40, GlyphTint::Secondary);
    text->setObjectName(u"searchEmptyText"_s);
    text->setSecondary(true);
    text->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    auto *column = new QVBoxLayout(holder);
    column->addStretch(1);
    column->addWidget(glyph, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    column->addWidget(text);
    column->addStretch(1);
    return holder;
}

} // namespace

SearchPage::SearchPage(AppState &state, SearchValues &values, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_values(values)
    , m_query(makeQueryBox(values.query))
    , m_source(makeSourceCombo(values.source))
    , m_searchButton(new QPushButton(uitext::searchButton))
    , m_busy(new ProgressLine(4.5))
    , m_area(new QStackedWidget)
    , m_emptyText(new TextLabel)
{
    setObjectName(u"searchPage"_s);
    // The callback both stores the chosen id in SearchValues and sets it back into the combo.
    m_category = categoryCombo(state, values.category, [this](const QString &id) {
        m_values.category = id;
        m_category->setCategoryId(id);
    });
    m_category->setToolTip(uitext::categoryComboTip);
    m_searchButton->setObjectName(u"searchButton"_s);
    m_searchButton->setProperty("primary", true);
    m_busy->setObjectName(u"searchBusyBar"_s);
    m_busy->setFraction(std::nullopt);

    // The query is saved on every keystroke, not only on search, so it outlasts the page even when
    // no search runs.
    connect(m_query, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_values.query = text; });
    connect(m_query, &QLineEdit::returnPressed, this, &SearchPage::search);
    connect(m_searchButton, &QPushButton::clicked, this, &SearchPage::search);
    // activated fires only on a user's choice, so the setCurrentIndex in makeSourceCombo does not
    // write back. An item without data falls back to "all". A new source only refreshes; the
    // stored results stay until the next search.
    connect(m_source, &QComboBox::activated, this, [this](int index) {
        const QString value = m_source->itemData(index).toString();
        m_values.source = value.isEmpty() ? u"all"_s : value;
        refresh();
    });

    auto *row = new QHBoxLayout;
    row->setContentsMargins(28, 0, 28, 0);
    row->setSpacing(8);
    row->addWidget(m_query, 1);
    row->addWidget(m_source);
    row->addWidget(m_category);
    row->addWidget(m_searchButton);

    auto *busyRow = new QHBoxLayout;
    busyRow->setContentsMargins(28, 8, 28, 0);
    busyRow->addWidget(m_busy);
    // The bar's row keeps its height while hidden, so the results do not jump.
    auto *busyHolder = new QWidget;
    // The 8 is the row's top margin, so the holder is exactly margin plus bar.
    busyHolder->setFixedHeight(8 + m_busy->height());
    busyHolder->setLayout(busyRow);

    // Cards only for the results in view; the page's refresh rebinds them.
    m_list = new OnDemandList(
        ResultCard::kHeight,
        [this] {
            // Each card adds through the page, so the category choice and the refresh after adding
            // are handled in one place.
            return new ResultCard(m_state,
                                  [this](const WingetPackage &chosen) { addResult(chosen); });
        },
        [this](QWidget *row, int index) {
            // The index comes from the list and is below the count that refresh sets from
            // m_values.results, so the lookup stays in range only while every change of results is
            // followed by setCount.
            static_cast<ResultCard *>(row)->setPackage(m_values.results[index]);
        });
    m_list->setObjectName(u"resultList"_s);
    m_list->setRowSpacing(6);
    m_list->setListMargins(QMargins(28, 0, 28, 20));
    // Index 0 is the result list and index 1 the empty state; refresh and emptyText rely on this
    // order.
    m_area->addWidget(m_list);
    m_area->addWidget(emptyState(m_emptyText));

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(new PageHeader(uitext::navSearch, uitext::searchSubtitle));
    page->addWidget(wingetMissingBar(state));
    page->addLayout(row);
    page->addWidget(busyHolder);
    page->addSpacing(10);
    page->addWidget(m_area, 1);

    // The results show no program's output or progress.
    (new StateObserver(state, this, [this] { refresh(); }))->ignoreProgress();
    // The first refresh picks the area to show and may already schedule a pending search.
    refresh();
}

// takePendingSearch comes first but only schedules the search, so the rest of this refresh still
// shows the state from before it starts. The button is off while searching or when winget is
// missing.
void SearchPage::refresh()
{
    takePendingSearch();
    m_searchButton->setEnabled(!m_searching && m_state.wingetFound);
    setShown(m_busy, m_searching);
    m_list->setCount(int(m_values.results.size()));
    if (!m_values.results.isEmpty()) {
        m_area->setCurrentWidget(m_list);
        m_emptyText->clear();
        return;
    }
    // With no results the text says searching, prompts when no search has been stored yet, or
    // names the last stored query. For example, a finished search for "zzz" that found nothing
    // shows the no-results text with zzz.
    m_area->setCurrentIndex(1);
    if (m_searching)
        m_emptyText->setText(uitext::searching);
    else if (!m_values.lastQuery)
        m_emptyText->setText(uitext::searchPrompt);
    else
        m_emptyText->setText(uitext::noResultsFor.arg(*m_values.lastQuery));
}

// Uses up the command-line search once. While winget is not found or a search runs, it waits, and
// refresh calls it again on later changes. Setting the box's text also stores it in SearchValues
// through textChanged, which is where search reads it.
void SearchPage::takePendingSearch()
{
    if (!pendingSearch || !m_state.wingetFound || m_searching)
        return;
    m_query->setText(*pendingSearch);
    pendingSearch.reset();
    // After the frame that shows the query has been drawn.
    QTimer::singleShot(0, this, &SearchPage::search);
}

void SearchPage::search()
{
    runSearch(); // runs on by itself; AppState::search never throws
}

QCoro::Task<> SearchPage::runSearch()
{
    // Trimming makes "  vlc " and "vlc" the same search. An empty trimmed query returns before
    // anything changes, so `searching` keeps its value.
    const QString query = m_values.query.trimmed();
    if (query.isEmpty() || !m_state.wingetFound)
        co_return;
    m_searching = true;
    refresh();
    // With "all", both sources are asked in one call, and the Store's results are listed first.
    const QStringList sources = m_values.source == u"all" ? QStringList{u"msstore"_s, u"winget"_s}
                                                          : QStringList{m_values.source};
    // The page may be gone when the search ends: then nothing of it may be touched, and the
    // results are dropped.
    const QPointer<SearchPage> page(this);
    AppState &state = m_state;
    const SearchResults found = co_await state.search(query, sources);
    if (!page)
        co_return;
    // mid(0, n) keeps up to the first n. For example, 30 Store hits become 25, and 10 stay 10.
    QList<WingetPackage> results = found.value(u"msstore"_s).mid(0, kStoreLimit);
    results += found.value(u"winget"_s).mid(0, kWingetLimit);
    m_values.results = std::move(results);
    m_values.lastQuery = query;
    m_searching = false;
    m_list->setCount(0); // the new results start at the top
    refresh();
}

// As a coroutine, it takes the package by value so its own copy lives in the coroutine frame while
// the add is awaited, even if the card that passed it is rebound or deleted meanwhile. Only a page
// that still exists refreshes afterwards, which lets the cards show the program as in the list.
QCoro::Task<> SearchPage::addResult(WingetPackage package)
{
    // The category the combo box shows: the chosen one, or "general" when that one is gone.
    const QString category
        = m_state.categoryById(m_values.category) ? m_values.category : kGeneralCategoryId;
    const QPointer<SearchPage> page(this);
    co_await m_state.addApp(package.id, package.name, package.source, category);
    if (page)
        refresh();
}

QString SearchPage::emptyText() const
{
    // Index 1 is the empty state; while the list is shown the result is empty.
    return m_area->currentIndex() == 1 ? m_emptyText->text() : QString();
}

QList<ResultCard *> SearchPage::resultCards() const
{
    QList<ResultCard *> cards;
    // The list holds only the rows it has built for the current view, and its factory makes only
    // ResultCards, so the cast holds.
    for (QWidget *row : m_list->liveRows())
        cards.append(static_cast<ResultCard *>(row));
    return cards;
}

} // namespace tolvane
