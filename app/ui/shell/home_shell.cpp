/*
 * Builds the main window's body: a fixed-width navigation pane at the start side and, beside it,
 * the one page that is selected. The pane holds four page entries plus an installed-programs
 * entry, the category tiles (kept by id in m_tiles and ordered in m_tileList), two category
 * buttons and the winget chip. Selection lives in m_selectedPage (0 to 3) and m_selectedCategory.
 * Each select method sets them and calls refresh, which also runs on AppState changes other than
 * progress. refresh updates highlights, badges and tiles, and builds a new page only when
 * pageIdentity changes.
 */
#include "ui/shell/home_shell.h"

#include "state/app_state.h"
#include "ui/categories/edit_category_dialog.h"
#include "ui/categories/manage_categories_dialog.h"
#include "ui/glyph.h"
#include "ui/log/log_page.h"
#include "ui/page_header.h"
#include "ui/programs/apps_page.h"
#include "ui/queue/queue_page.h"
#include "ui/search/search_page.h"
#include "ui/shell/category_tile.h"
#include "ui/shell/nav_entry.h"
#include "ui/shell/winget_chip.h"
#include "ui/state_observer.h"
#include "ui/system_check_dialog.h"
#include "ui/text_label.h"
#include "ui/theme.h"
#include "ui/ui_texts.h"
#include "ui/winget_missing_bar.h"

#include <QBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

constexpr int kPaneWidth = 230;

// Fills itself with the pane colour and draws a 1 px divider at x = width − 1 in left-to-right, or
// at 0 in right-to-left.
class Pane : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), theme().pane);
        // The thin line at the pane's end side, between it and the page.
        const int x = layoutDirection() == Qt::RightToLeft ? 0 : width() - 1;
        painter.fillRect(QRect(x, 0, 1, height()), theme().divider);
    }
};

// The 38 × 38 accent square with the download glyph.
class AppMark : public QWidget
{
public:
    AppMark() { setFixedSize(38, 38); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A diagonal gradient runs from a lighter to a darker accent. The 20 px glyph is inset 9
        // px on each side, so 9 + 20 + 9 = 38 centres it.
        QLinearGradient gradient(0, 0, width(), height());
        gradient.setColorAt(0, theme().accent.lighter(135));
        gradient.setColorAt(1, theme().accent.darker(125));
        painter.setPen(Qt::NoPen);
        painter.setBrush(gradient);
        painter.drawRoundedRect(rect(), 10, 10);
        paintGlyph(painter, QRectF(9, 9, 20, 20), 0xE896, Qt::white);
    }
};

// The app mark comes first, then the title over the subtitle; the text column takes the rest of
// the width.
QWidget *paneHeading()
{
    auto *heading = new QWidget;
    heading->setObjectName(u"paneHeading"_s);
    auto *title = new TextLabel(uitext::appTitle);
    title->setObjectName(u"paneTitle"_s);
    title->setPixelFont(16, QFont::DemiBold);
    auto *subtitle = new TextLabel(uitext::appSubtitle);
    subtitle->setObjectName(u"paneSubtitle"_s);
    subtitle->setPixelFont(kCaptionSize);
    subtitle->setSecondary(true);
    auto *text = new QVBoxLayout;
    text->setSpacing(0);
    text->addWidget(title);
    text->addWidget(subtitle);
    auto *row = new QHBoxLayout(heading);
    row->setContentsMargins(14, 18, 14, 14);
    row->setSpacing(10);
    row->addWidget(new AppMark);
    row->addLayout(text, 1);
    return heading;
}

QToolButton *smallIconButton(Glyph glyph, const QString &tip, const QString &name)
{
    auto *button = new QToolButton;
    button->setObjectName(name);
    button->setIcon(glyphIcon(glyph));
    button->setIconSize(QSize(14, 14));
    button->setFixedSize(26, 26);
    button->setToolTip(tip);
    return button;
}

// Places the start-up error bar under the page's header, where the pages keep their bars.
void addStartupErrorBar(AppState &state, QWidget *page)
{
    // Finds the first PageHeader among the page's descendants and inserts the bar right after it
    // in its parent's box layout. If there is no header, that layout is not a box layout, or the
    // header is not directly in it, the bar goes first in the page's own layout, which is taken to
    // be a box layout.
    auto *bar = new StartupErrorBar(state);
    if (auto *header = page->findChild<PageHeader *>()) {
        if (auto *box = qobject_cast<QBoxLayout *>(header->parentWidget()->layout())) {
            const int index = box->indexOf(header);
            if (index >= 0) {
                box->insertWidget(index + 1, bar);
                return;
            }
        }
    }
    static_cast<QBoxLayout *>(page->layout())->insertWidget(0, bar);
}

} // namespace

// initialPage is clamped, so 7 becomes 3 (log) and −1 becomes 0.
HomeShell::HomeShell(AppState &state, int initialPage, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_selectedPage(qBound(0, initialPage, 3))
{
    setObjectName(u"homeShell"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(buildPane());
    m_pageHolder = new QVBoxLayout;
    m_pageHolder->setContentsMargins(0, 0, 0, 0);
    row->addLayout(m_pageHolder, 1);

    // The pane shows no program's output or progress (the pages follow them themselves).
    auto *observer = new StateObserver(state, this, [this] { refresh(); });
    observer->ignoreProgress();
    // The first refresh also builds the first page.
    refresh();
}

QWidget *HomeShell::buildPane()
{
    auto *pane = new Pane;
    pane->setObjectName(u"navPane"_s);
    pane->setFixedWidth(kPaneWidth);
    auto *column = new QVBoxLayout(pane);
    column->setContentsMargins(0, 0, 1, 10);
    column->setSpacing(2);
    column->addWidget(paneHeading());

    // An entry's array index is its page number: 0 programs, 1 search, 2 queue, 3 log. selectPage,
    // refresh, pageIdentity and showSelectedPage all use these numbers.
    const std::array<std::pair<Glyph, QString>, 4> pages = {{
        {0xE73A, uitext::navApps},
        {0xE721, uitext::navSearch},
        {0xE896, uitext::navQueue},
        {0xF029, uitext::navLog},
    }};
    const QString names[4] = {u"navApps"_s, u"navSearch"_s, u"navQueue"_s, u"navLog"_s};
    for (int i = 0; i < 4; ++i) {
        m_nav[i] = new NavEntry(pages[i].first, pages[i].second);
        m_nav[i]->setObjectName(names[i]);
        // i is captured by value, so each entry selects its own page.
        connect(m_nav[i], &NavEntry::clicked, this, [this, i] { selectPage(i); });
    }
    m_installed = new NavEntry(0xE930, uitext::navInstalled);
    m_installed->setObjectName(u"navInstalled"_s);
    connect(m_installed, &NavEntry::clicked, this, &HomeShell::selectInstalled);

    // The installed entry sits between programs and search in the pane but is not in m_nav; it
    // selects page 0 with the installed key.
    column->addWidget(m_nav[0]);
    column->addWidget(m_installed);
    column->addWidget(m_nav[1]);
    column->addWidget(m_nav[2]);
    column->addWidget(m_nav[3]);

    auto *heading = new QHBoxLayout;
    heading->setContentsMargins(16, 14, 8, 2);
    auto *label = new TextLabel(uitext::categoriesHeading);
    label->setObjectName(u"categoriesHeading"_s);
    label->setPixelFont(kCaptionSize, QFont::DemiBold);
    label->setSecondary(true);
    m_newCategory = smallIconButton(0xE710, uitext::newCategory, u"newCategoryButton"_s);
    m_manageCategories
        = smallIconButton(0xE713, uitext::manageCategoriesTip, u"manageCategoriesButton"_s);
    // The new-category button opens the edit dialog with no category given.
    connect(m_newCategory, &QToolButton::clicked, this,
            [this] { editCategoryDialog(this, m_state, nullptr); });
    connect(m_manageCategories, &QToolButton::clicked, this,
            [this] { manageCategoriesDialog(this, m_state); });
    heading->addWidget(label, 1);
    heading->addWidget(m_newCategory);
    heading->addWidget(m_manageCategories);
    column->addLayout(heading);

    auto *tiles = new QWidget;
    tiles->setObjectName(u"categoryTiles"_s);
    auto *tilesColumn = new QVBoxLayout(tiles);
    tilesColumn->setContentsMargins(0, 0, 0, 0);
    tilesColumn->setSpacing(0);
    m_tileList = new QVBoxLayout;
    m_tileList->setSpacing(1);
    tilesColumn->addLayout(m_tileList);
    tilesColumn->addStretch(1);
    m_tileScroll = new QScrollArea;
    m_tileScroll->setObjectName(u"categoryScroll"_s);
    m_tileScroll->setWidget(tiles);
    // widgetResizable lets the tiles widget take the viewport's width, and its trailing stretch
    // keeps the tiles packed at the top.
    m_tileScroll->setWidgetResizable(true);
    m_tileScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tileScroll->setFrameShape(QFrame::NoFrame);
    // With both backgrounds off, the pane's own paint shows through behind the tiles.
    m_tileScroll->viewport()->setAutoFillBackground(false);
    tiles->setAutoFillBackground(false);
    column->addWidget(m_tileScroll, 1);

    m_chip = new WingetChip;
    connect(m_chip, &WingetChip::activated, this, [this] { systemCheckDialog(this, m_state); });
    auto *chipRow = new QHBoxLayout;
    chipRow->setContentsMargins(10, 6, 10, 0);
    chipRow->addWidget(m_chip);
    column->addLayout(chipRow);
    return pane;
}

// Gives a string that changes whenever a different page must be built. For page 0 it includes the
// category, as in "apps-all" for the whole list or "apps-" plus a category id or the installed
// key; the other pages have one identity each.
QString HomeShell::pageIdentity() const
{
    switch (m_selectedPage) {
    case 0:
        return u"apps-"_s + m_selectedCategory.value_or(u"all"_s);
    case 1:
        return u"search"_s;
    case 2:
        return u"queue"_s;
    default:
        return u"log"_s;
    }
}

void HomeShell::selectPage(int page)
{
    m_selectedPage = qBound(0, page, 3);
    // The my-programs entry always leads to the whole list; the others keep the category.
    if (m_selectedPage == 0)
        m_selectedCategory.reset();
    refresh();
}

void HomeShell::selectInstalled()
{
    m_selectedPage = 0;
    // The installed view is page 0 with a special key in place of a category id.
    m_selectedCategory = AppsPage::kInstalledKey;
    refresh();
}

void HomeShell::selectCategory(const QString &categoryId)
{
    m_selectedPage = 0;
    m_selectedCategory = categoryId;
    refresh();
}

// The badges show the total number of programs, the installed count, and during a queue run the
// index over the total, e.g. "2/5"; outside a run the queue entry has no badge.
void HomeShell::refresh()
{
    const bool apps = m_selectedPage == 0;
    m_nav[0]->setHighlighted(apps && !m_selectedCategory);
    m_nav[0]->setBadge(QString::number(m_state.apps.size()));
    m_installed->setHighlighted(apps && m_selectedCategory == AppsPage::kInstalledKey);
    m_installed->setBusy(m_state.installed.scanning);
    m_installed->setBadge(QString::number(m_state.installedCount()), QColor(0x107C10));
    m_nav[1]->setHighlighted(m_selectedPage == 1);
    m_nav[2]->setHighlighted(m_selectedPage == 2);
    m_nav[2]->setBadge(m_state.queue.running
                           ? std::optional(u"%1/%2"_s.arg(QString::number(m_state.queue.index),
                                                          QString::number(m_state.queue.total)))
                           : std::nullopt);
    m_nav[3]->setHighlighted(m_selectedPage == 3);
    // Tiles and chip are updated before the page, which may be rebuilt last.
    refreshTiles();
    m_chip->refresh(m_state);
    showSelectedPage();
}

void HomeShell::refreshTiles()
{
    // Tiles stay the same widgets while their category exists; only texts, counts and order
    // change, so the list keeps its scroll position.
    QHash<QString, CategoryTile *> gone = m_tiles;
    int index = 0;
    for (const auto &category : m_state.categories) {
        CategoryTile *tile = m_tiles.value(category->id);
        if (!tile) {
            tile = new CategoryTile(m_state);
            const QString id = category->id;
            connect(tile, &CategoryTile::clicked, this, [this, id] { selectCategory(id); });
            m_tiles.insert(id, tile);
        }
        gone.remove(category->id);
        tile->setCategory(*category, m_state.countIn(category->id));
        tile->setHighlighted(m_selectedPage == 0 && m_selectedCategory == category->id);
        // A tile moves only when its layout index differs from its category's position. For
        // example, order A,B,C becoming B,A,C moves B from 1 to 0, after which A and C are already
        // in place. A new tile has index -1, so it is always inserted.
        if (m_tileList->indexOf(tile) != index) {
            m_tileList->removeWidget(tile);
            m_tileList->insertWidget(index, tile);
        }
        ++index;
    }
    // Deleting a widget also takes it out of m_tileList.
    for (auto it = gone.cbegin(); it != gone.cend(); ++it) {
        m_tiles.remove(it.key());
        delete it.value();
    }
}

// A new page is built only when the identity changed, so the many refresh calls keep the current
// page with its scroll and input. Going from search to queue and back builds a new SearchPage,
// whose query survives through SearchValues.
void HomeShell::showSelectedPage()
{
    const QString identity = pageIdentity();
    if (m_page && identity == m_pageIdentity)
        return;
    // Only the selected page exists: the one left is discarded with all it held.
    delete m_page;
    m_pageIdentity = identity;
    if (m_selectedPage == 1)
        m_page = new SearchPage(m_state);
    else if (m_selectedPage == 2)
        m_page = new QueuePage(m_state);
    else if (m_selectedPage == 3)
        m_page = new LogPage(m_state);
    else
        m_page = new AppsPage(m_state, m_selectedCategory);
    // Each new page gets its own error bar, because the page that was deleted took its bar with
    // it.
    addStartupErrorBar(m_state, m_page);
    m_pageHolder->addWidget(m_page);
}

QList<CategoryTile *> HomeShell::tiles() const
{
    // Reads the tiles in layout order, which refreshTiles keeps equal to the category order;
    // m_tiles has no order.
    QList<CategoryTile *> ordered;
    for (int i = 0; i < m_tileList->count(); ++i) {
        ordered.append(static_cast<CategoryTile *>(m_tileList->itemAt(i)->widget()));
    }
    return ordered;
}

CategoryTile *HomeShell::tileFor(const QString &categoryId) const
{
    // Gives null for an id without a tile.
    return m_tiles.value(categoryId);
}

} // namespace tolvane
