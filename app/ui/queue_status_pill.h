#pragma once

#include "state/queue_mode.h"
#include "ui/pill.h"

#include <optional>

namespace tolvane {

struct AppEntry;

struct QueueStatusLook
{
    QString text;
    QColor color;
    Glyph glyph;
};

// What the queue status label of an entry shows in the given queue mode; none for an entry that
// is not part of a queue run.
std::optional<QueueStatusLook> queueStatusLook(const AppEntry &entry, QueueMode queueMode);

// The queue status label: a Pill, hidden while the entry is not part of a queue run.
class QueueStatusPill : public Pill
{
    Q_OBJECT

public:
    explicit QueueStatusPill(QWidget *parent = nullptr);
    QueueStatusPill(const AppEntry &entry, QueueMode queueMode, QWidget *parent = nullptr);

    void setEntry(const AppEntry &entry, QueueMode queueMode);
};

} // namespace tolvane
