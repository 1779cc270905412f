#pragma once

#include <QString>

class QMimeData;

namespace tolvane {

class AppState;
struct AppEntry;

// A program dragged out of its row (by its avatar) onto a category tile travels as its key,
// which is unique in the list.
inline const QString kAppEntryMimeType = QStringLiteral("application/x-tolvane-app-entry");

QMimeData *appEntryMimeData(const AppEntry &entry);
// The list's entry that the drag carries; nullptr for other data or an entry that has left the
// list meanwhile.
AppEntry *draggedAppEntry(const QMimeData *data, const AppState &state);

} // namespace tolvane
