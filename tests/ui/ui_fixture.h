#pragma once

#include "state/app_state.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace tolvane::test {

// An AppState of its own for one test, its files in a temporary folder, with a small list:
// categories "tools" (toolbox), "media" (lock), "odd" (an icon key not in the table) and
// "general", and programs in all but "odd".
class UiFixture
{
public:
    UiFixture()
    {
        // The key of the settings' confirmations in the test's own folder, not the machine's.
        state.confirmations.keyFolder = m_dir.path() + QStringLiteral("/keys");
        state.setDataFolder(m_dir.path());
        addCategory(u"tools", u"כלים", u"toolbox");
        addCategory(u"media", u"מדיה", u"lock");
        addCategory(u"odd", u"Odd", u"no-such-icon");
        addCategory(u"general", u"כללי", u"folder");
        addApp(u"Git.Git", u"Git", u"tools");
        addApp(u"7zip.7zip", u"7-Zip", u"tools");
        addApp(u"VideoLAN.VLC", u"VLC", u"media");
        addApp(u"Mozilla.Firefox", u"Firefox", u"general");
    }

    Category *addCategory(QStringView id, QStringView name, QStringView icon)
    {
        state.categories.append(
            std::make_shared<Category>(Category{id.toString(), name.toString(), icon.toString()}));
        return state.categories.last().get();
    }

    AppEntry *addApp(QStringView id, QStringView name, QStringView category)
    {
        auto entry = std::make_shared<AppEntry>();
        entry->id = id.toString();
        entry->name = name.toString();
        entry->source = QStringLiteral("winget");
        entry->category = category.toString();
        state.apps.append(entry);
        return entry.get();
    }

    // Lets the coalesced refreshes of the screens run: in the next turn, or while a queue runs
    // up to 33 ms later.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QTest::qWait(40);
    }

    QTemporaryDir m_dir;
    AppState state;
};

} // namespace tolvane::test
