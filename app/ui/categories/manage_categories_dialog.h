#pragma once

#include "ui/content_dialog.h"

#include <QHash>

class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace tolvane {

class AppState;
class GlyphWidget;
class TextLabel;
struct Category;

// One category in the manager: icon, name, count, and move up/down, edit, delete.
class CategoryManagerRow : public QWidget
{
    Q_OBJECT

public:
    explicit CategoryManagerRow(QWidget *parent = nullptr);

    void setCategory(const Category &category, int count, bool first, bool last);

    GlyphWidget *icon;
    TextLabel *name;
    TextLabel *count;
    QToolButton *moveUp;
    QToolButton *moveDown;
    QToolButton *edit;
    QToolButton *remove;
};

// The category manager: every category in order with its buttons; follows AppState, so moves,
// edits and deletions show at once. Rows stay the same widgets while their category exists
// (focus and scroll position survive a refresh). A click beside it closes it.
class ManageCategoriesDialog : public ContentDialog
{
    Q_OBJECT

public:
    ManageCategoriesDialog(QWidget *anchor, AppState &state);

    void refresh();
    // The rows in display order.
    QList<CategoryManagerRow *> rows() const;
    QPushButton *newCategoryButton() const { return m_new; }
    QPushButton *closeButton() const { return m_close; }

private:
    CategoryManagerRow *rowFor(Category *category);

    AppState &m_state;
    QScrollArea *m_scroll;
    QVBoxLayout *m_list;
    QHash<Category *, CategoryManagerRow *> m_rows;
    QPushButton *m_new;
    QPushButton *m_close;
};

ManageCategoriesDialog *manageCategoriesDialog(QWidget *anchor, AppState &state);

} // namespace tolvane
