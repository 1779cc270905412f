#pragma once

#include <QWidget>

#include <functional>

class QToolButton;

namespace tolvane {

// One toggle button per category icon key, in table order, wrapped over rows; the chosen key's
// button is pressed. A press calls back with the button's key.
class IconPicker : public QWidget
{
    Q_OBJECT

public:
    IconPicker(const QString &chosen, std::function<void(const QString &)> onPick,
               QWidget *parent = nullptr);

    void setChosen(const QString &key);
    QString chosen() const { return m_chosen; }
    QToolButton *buttonFor(const QString &key) const;

private:
    QString m_chosen;
    QList<QToolButton *> m_buttons;
};

} // namespace tolvane
