/*
 * A ComboBox listing the categories that follows AppState through a StateObserver. refresh
 * rebuilds the items only when they differ from the list, then selects m_categoryId, or the
 * general category if no category has that id. Signals are blocked during refresh, so a selection
 * made by code never reaches the callback. Only the user's activated signal calls m_onPicked.
 */
#include "ui/category_combo.h"

#include "state/app_state.h"
#include "ui/category_icons.h"
#include "ui/glyph.h"
#include "ui/state_observer.h"

#include <QSignalBlocker>

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

// The icon key is stored in its own role so that changing only a category's icon is noticed as a
// difference.
constexpr int kIconRole = Qt::UserRole + 1;

} // namespace

CategoryCombo::CategoryCombo(AppState &state, const QString &categoryId,
                             std::function<void(const QString &)> onPicked, QWidget *parent)
    : ComboBox(parent)
    , m_state(state)
    , m_categoryId(categoryId)
    , m_onPicked(std::move(onPicked))
{
    setObjectName(u"categoryCombo"_s);
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(this, &QComboBox::activated, this, [this](int index) {
        // An item with no id data reports the general category.
        const QString id = itemData(index).toString();
        if (m_onPicked)
            m_onPicked(id.isEmpty() ? kGeneralCategoryId : id);
    });
    new StateObserver(state, this, [this] { refresh(); });
    refresh();
}

void CategoryCombo::setCategoryId(const QString &categoryId)
{
    m_categoryId = categoryId;
    refresh();
}

QString CategoryCombo::shownCategoryId() const
{
    return currentData().toString();
}

void CategoryCombo::refresh()
{
    // Blocks signals so clear() and setCurrentIndex() emit nothing while the items are synced.
    const QSignalBlocker blocker(this);
    // Items are rebuilt only when the categories changed, so an open popup is left alone.
    bool same = count() == m_state.categories.size();
    for (int i = 0; same && i < count(); ++i) {
        const Category &category = *m_state.categories[i];
        same = itemData(i).toString() == category.id && itemText(i) == category.name
               && itemData(i, kIconRole).toString() == category.icon;
    }
    if (!same) {
        clear();
        for (const auto &category : m_state.categories) {
            addItem(glyphIcon(catIcon(category->icon)), category->name, category->id);
            setItemData(count() - 1, category->icon, kIconRole);
        }
    }
    // m_categoryId itself is kept, so the combo shows it again if a category with that id appears
    // later.
    const QString shown = m_state.categoryById(m_categoryId) ? m_categoryId : kGeneralCategoryId;
    // If no item matches, findData gives -1 and the combo shows no selection.
    setCurrentIndex(findData(shown));
}

CategoryCombo *categoryCombo(AppState &state, const QString &categoryId,
                             std::function<void(const QString &)> onPicked, QWidget *parent)
{
    return new CategoryCombo(state, categoryId, std::move(onPicked), parent);
}

} // namespace tolvane
