#pragma once

#include "ui/combo_box.h"

#include <functional>

namespace tolvane {

class AppState;

// The category drop-down: one item per category in the list's order, each with its icon and
// name and the category id as its value. It shows the given id when such a category exists,
// else "general". A pick by the user calls back with the item's id ("general" for no value).
class CategoryCombo : public ComboBox
{
    Q_OBJECT

public:
    CategoryCombo(AppState &state, const QString &categoryId,
                  std::function<void(const QString &)> onPicked, QWidget *parent = nullptr);

    // The id the combo is asked to show (the owner's value, which may name no category).
    void setCategoryId(const QString &categoryId);
    QString shownCategoryId() const;

    void refresh();

private:
    AppState &m_state;
    QString m_categoryId;
    std::function<void(const QString &)> m_onPicked;
};

CategoryCombo *categoryCombo(AppState &state, const QString &categoryId,
                             std::function<void(const QString &)> onPicked,
                             QWidget *parent = nullptr);

} // namespace tolvane
