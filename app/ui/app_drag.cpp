/*
 * Carries a dragged program as its key, UTF-8 encoded under a private MIME type. The receiving
 * side finds the entry again in AppState.apps by a linear search, so no pointer travels with the
 * data.
 */
#include "ui/app_drag.h"

#include "state/app_state.h"

#include <QMimeData>

namespace tolvane {

QMimeData *appEntryMimeData(const AppEntry &entry)
{
    auto *data = new QMimeData;
    data->setData(kAppEntryMimeType, entry.key().toUtf8());
    return data;
}

AppEntry *draggedAppEntry(const QMimeData *data, const AppState &state)
{
    if (!data || !data->hasFormat(kAppEntryMimeType))
        return nullptr;
    const QString key = QString::fromUtf8(data->data(kAppEntryMimeType));
    for (const auto &entry : state.apps) {
        if (entry->key() == key)
            return entry.get();
    }
    return nullptr;
}

} // namespace tolvane
