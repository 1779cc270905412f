/*
 * The category manager: a scrolling list of CategoryManagerRow widgets, one per category in
 * AppState order. refresh reconciles the list whenever the StateObserver reports a change. Rows
 * are cached in m_rows by Category pointer, so a surviving category keeps its widget and only its
 * contents and position change. Rows of vanished categories are deleted. Row buttons capture the
 * pointer and find the index at click time, so they stay correct after reordering. The edit, new
 * and delete buttons open their own dialogs, whose changes show here through the observer.
 */
#include "ui/categories/manage_categories_dialog.h"

#include "state/app_state.h"
#include "ui/categories/confirm_delete_category.h"
#include "ui/categories/edit_category_dialog.h"
#include "ui/category_icons.h"
#include "ui/glyph.h"
#include "ui/state_observer.h"
#include "ui/text_label.h"
#include "ui/theme.h"
#include "ui/ui_texts.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

int indexOf(const AppState &state, const Category *category)
{
    // Returns -1 once the category has left the list.
    for (qsizetype i = 0; i < state.categories.size(); ++i) {
        if (state.categories[i].get() == category)
            return int(i);
    }
    return -1;
}

QToolButton *iconButton(Glyph glyph, const QString &name)
{
    auto *button = new QToolButton;
    button->setObjectName(name);
    button->setIcon(glyphIcon(glyph));
    button->setIconSize(QSize(16, 16));
    button->setFixedSize(30, 30);
    return button;
}

} // namespace

CategoryManagerRow::CategoryManagerRow(QWidget *parent)
    : QWidget(parent)
    , icon(new GlyphWidget(0xE838, 16, GlyphTint::Text))
    , name(new TextLabel)
    , count(new TextLabel)
    , moveUp(iconButton(0xE70E, u"moveUpButton"_s))
    , moveDown(iconButton(0xE70D, u"moveDownButton"_s))
    , edit(iconButton(0xE70F, u"editButton"_s))
    , remove(iconButton(0xE74D, u"deleteButton"_s))
{
    name->setObjectName(u"categoryName"_s);
    name->setPixelFont(kBodySize);
    name->setElided(true);
    // ".NET" and "כלים" each in its own direction, at the interface's start side.
    name->setDirectionByContent(true);
    name->setAlignToInterface(true);
    count->setObjectName(u"categoryCount"_s);
    count->setPixelFont(kCaptionSize);
    count->setSecondary(true);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 2, 4, 2);
    row->setSpacing(8);
    row->addWidget(icon);
    row->addWidget(name, 1);
    row->addWidget(count);
    row->addSpacing(4);
    for (QToolButton *button : {moveUp, moveDown, edit, remove}) {
        row->addWidget(button);
    }
}

void CategoryManagerRow::setCategory(const Category &category, int programs, bool first, bool last)
{
    // The object name follows the category id, so each row can be found by name.
    setObjectName(u"categoryRow_"_s + category.id);
    icon->setGlyph(catIcon(category.icon));
    name->setText(category.name);
    count->setText(QString::number(programs) + u"  "_s);
    // The first row cannot move up and the last cannot move down, so the index arithmetic in the
    // click handlers stays inside the list.
    moveUp->setEnabled(!first);
    moveDown->setEnabled(!last);
    // The general category can never be deleted from here.
    remove->setEnabled(category.id != kGeneralCategoryId);
}

ManageCategoriesDialog::ManageCategoriesDialog(QWidget *anchor, AppState &state)
    : ContentDialog(anchor, uitext::manageCategories)
    , m_state(state)
    , m_scroll(new QScrollArea)
    , m_list(new QVBoxLayout)
{
    setObjectName(u"manageCategoriesDialog"_s);
    setClosesOnOutsideClick(true);
    setMaximumContentSize(560, 700);

    auto *listWidget = new QWidget;
    listWidget->setObjectName(u"categoryList"_s);
    auto *outer = new QVBoxLayout(listWidget);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_list->setSpacing(2);
    outer->addLayout(m_list);
    // The trailing stretch keeps a short list at the top of the scroll area.
    outer->addStretch(1);
    m_scroll->setWidget(listWidget);
    m_scroll->setWidgetResizable(true);
    // The fixed height keeps the dialog's size steady as categories come and go; the list scrolls
    // instead.
    m_scroll->setFixedHeight(460);
    m_scroll->setMinimumWidth(480);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    body()->addWidget(m_scroll);

    m_close = addButton(uitext::close, ButtonRole::Primary);
    m_close->setObjectName(u"closeButton"_s);
    m_new = addButton(uitext::newCategory, ButtonRole::Standard);
    m_new->setObjectName(u"newCategoryButton"_s);
    connect(m_close, &QPushButton::clicked, this, [this] { done(true); });
    connect(m_new, &QPushButton::clicked, this,
            [this] { editCategoryDialog(this, m_state, nullptr); });

    new StateObserver(state, this, [this] { refresh(); });
    // Fills the list once now; later changes arrive through the observer.
    refresh();
}

CategoryManagerRow *ManageCategoriesDialog::rowFor(Category *category)
{
    // QHash::value gives nullptr for a missing key, which falls through to create the row.
    if (CategoryManagerRow *row = m_rows.value(category))
        return row;
    auto *row = new CategoryManagerRow;
    connect(row->moveUp, &QToolButton::clicked, this, [this, category] {
        // The index is looked up on each click. A category deleted meanwhile gives -1 and the
        // click does nothing.
        const int index = indexOf(m_state, category);
        if (index >= 0)
            m_state.moveCategory(index, index - 1);
    });
    connect(row->moveDown, &QToolButton::clicked, this, [this, category] {
        const int index = indexOf(m_state, category);
        if (index >= 0)
            m_state.moveCategory(index, index + 1);
    });
    connect(row->edit, &QToolButton::clicked, this,
            [this, category] { editCategoryDialog(this, m_state, category); });
    connect(row->remove, &QToolButton::clicked, this,
            [this, category] { confirmDeleteCategory(this, m_state, category); });
    m_rows.insert(category, row);
    return row;
}

void ManageCategoriesDialog::refresh()
{
    // Starts from every known row and removes each one still present. Whatever is left belongs to
    // deleted categories.
    QHash<Category *, CategoryManagerRow *> gone = m_rows;
    const qsizetype total = m_state.categories.size();
    for (qsizetype i = 0; i < total; ++i) {
        Category *category = m_state.categories[i].get();
        CategoryManagerRow *row = rowFor(category);
        gone.remove(category);
        row->setCategory(*category, m_state.countIn(category->id), i == 0, i == total - 1);
        // Moving a widget within the layout keeps it (and its focus); only the order changes.
        if (m_list->indexOf(row) != i) {
            m_list->removeWidget(row);
            // For example, after category 3 moves to 1, the row found at index 3 is taken out and
            // put back at 1, and the rows between shift down one.
            m_list->insertWidget(int(i), row);
        }
    }
    for (auto it = gone.cbegin(); it != gone.cend(); ++it) {
        // These keys may point to categories already freed. They are only compared and erased
        // here, never dereferenced.
        m_rows.remove(it.key());
        // Deleting the widget also takes it out of m_list.
        delete it.value();
    }
}

QList<CategoryManagerRow *> ManageCategoriesDialog::rows() const
{
    QList<CategoryManagerRow *> ordered;
    for (int i = 0; i < m_list->count(); ++i) {
        // The cast assumes m_list holds only row widgets, which holds because refresh inserts
        // nothing else.
        ordered.append(static_cast<CategoryManagerRow *>(m_list->itemAt(i)->widget()));
    }
    return ordered;
}

ManageCategoriesDialog *manageCategoriesDialog(QWidget *anchor, AppState &state)
{
    auto *dialog = new ManageCategoriesDialog(anchor, state);
    dialog->open();
    return dialog;
}

} // namespace tolvane
