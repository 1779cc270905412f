#pragma once

#include <QList>
#include <QString>

namespace tolvane {

struct AppEntry;

// One of a program's own settings as shown while it is not confirmed: its name, and its exact
// text, escaped where it holds hidden characters (see escapedText).
struct ShownSetting
{
    QString name;
    QString text;
};

// The settings the entry has, in the dialog's order.
QList<ShownSetting> shownSettings(const AppEntry &entry);

} // namespace tolvane
