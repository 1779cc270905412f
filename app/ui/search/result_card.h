#pragma once

#include "winget/winget_package.h"

#include <QWidget>

#include <functional>

class QPushButton;

namespace tolvane {

class AppAvatar;
class AppState;
class Pill;
class TextLabel;

// One search result: avatar, name, id and version, source badge, and the button that adds it
// to the list ("ברשימה", disabled, once the list has a program of that source and id).
class ResultCard : public QWidget
{
    Q_OBJECT

public:
    // The height of every card (the list's rows are equally tall).
    static constexpr int kHeight = 64;

    // `onAdd` is called with the package shown when its button is pressed.
    ResultCard(AppState &state, std::function<void(const WingetPackage &)> onAdd,
               QWidget *parent = nullptr);

    const WingetPackage &package() const { return m_package; }
    // Shows `package` (a card is reused for another result as the list scrolls); what did not
    // change is left alone. Reads the list state again.
    void setPackage(const WingetPackage &package);
    // Reads from AppState whether the package is in the list.
    void refresh();

    TextLabel *nameLabel() const { return m_name; }
    TextLabel *detailLabel() const { return m_detail; }
    QPushButton *addButton() const { return m_button; }
    bool showsInList() const { return m_inList; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppState &m_state;
    WingetPackage m_package;
    std::function<void(const WingetPackage &)> m_onAdd;
    AppAvatar *m_avatar;
    TextLabel *m_name;
    TextLabel *m_detail;
    Pill *m_source;
    QPushButton *m_button;
    bool m_inList = false;
    bool m_buttonSet = false;
};

// The second line of a result: the id, and "  ·  " with the version when there is a version
// other than "Unknown".
QString resultDetail(const WingetPackage &package);

} // namespace tolvane
