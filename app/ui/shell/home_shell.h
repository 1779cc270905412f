#pragma once

#include <QHash>
#include <QWidget>

#include <array>
#include <optional>

class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace tolvane {

class AppState;
class CategoryTile;
class NavEntry;
class WingetChip;

// The frame of the main window: the navigation pane at the start side and the selected page
// beside it. The pane follows AppState (counts, badges, tiles, chip); only the selected page
// exists, and it is created afresh whenever the page's identity changes.
class HomeShell : public QWidget
{
    Q_OBJECT

public:
    HomeShell(AppState &state, int initialPage, QWidget *parent = nullptr);

    int selectedPage() const { return m_selectedPage; }
    std::optional<QString> selectedCategory() const { return m_selectedCategory; }
    // "apps-" and the category (or "all"), "search", "queue", "log".
    QString pageIdentity() const;
    QWidget *currentPage() const { return m_page; }

    // What the pane's entries and tiles do when clicked.
    void selectPage(int page);
    void selectInstalled();
    void selectCategory(const QString &categoryId);

    void refresh();

    NavEntry *navEntry(int page) const { return m_nav[page]; }
    NavEntry *installedEntry() const { return m_installed; }
    QList<CategoryTile *> tiles() const;
    CategoryTile *tileFor(const QString &categoryId) const;
    WingetChip *chip() const { return m_chip; }
    QScrollArea *tileScroll() const { return m_tileScroll; }
    QToolButton *newCategoryButton() const { return m_newCategory; }
    QToolButton *manageCategoriesButton() const { return m_manageCategories; }

private:
    QWidget *buildPane();
    void refreshTiles();
    void showSelectedPage();

    AppState &m_state;
    int m_selectedPage;
    std::optional<QString> m_selectedCategory;

    std::array<NavEntry *, 4> m_nav{};
    NavEntry *m_installed = nullptr;
    QToolButton *m_newCategory = nullptr;
    QToolButton *m_manageCategories = nullptr;
    QScrollArea *m_tileScroll = nullptr;
    QVBoxLayout *m_tileList = nullptr;
    QHash<QString, CategoryTile *> m_tiles;
    WingetChip *m_chip = nullptr;

    QVBoxLayout *m_pageHolder = nullptr;
    QWidget *m_page = nullptr;
    QString m_pageIdentity;
};

} // namespace tolvane
