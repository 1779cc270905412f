/*
 * Turns an entry's status and the queue mode into the pill's text, colour and glyph, and shows or
 * hides a QueueStatusPill by that result; a status outside a run gives none and hides it.
 */
#include "ui/queue_status_pill.h"

#include "state/app_entry.h"
#include "ui/set_shown.h"
#include "ui/ui_texts.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace tolvane {

std::optional<QueueStatusLook> queueStatusLook(const AppEntry &entry, QueueMode queueMode)
{
    // The mode changes only the texts for installing and done.
    const bool uninstalling = queueMode == QueueMode::uninstall;
    const QColor grey = QColor::fromRgba(0xFF8A8A8A);
    switch (entry.status) {
    case InstallStatus::none:
        return std::nullopt;
    case InstallStatus::waiting:
        return QueueStatusLook{uitext::statusWaiting, grey, 0xE917};
    case InstallStatus::installing: {
        QString text = uninstalling ? uitext::statusRemoving : uitext::statusInstalling;
        // A known progress appends a percent: 0.375 gives 37.5, rounded to 38.
        if (entry.progress) {
            // std::round takes halves away from zero: 0.125 gives 13.
            text += u" "_s + QString::number(qint64(std::round(*entry.progress * 100))) + u"%"_s;
        }
        return QueueStatusLook{text, QColor::fromRgba(0xFF0078D4), 0xE896};
    }
    case InstallStatus::done:
        return QueueStatusLook{uninstalling ? uitext::statusRemoved : uitext::statusDone,
                               QColor::fromRgba(0xFF107C10), 0xE930};
    case InstallStatus::failed: {
        // A failed entry always has its code; without one the brackets would stand empty.
        const QString text = entry.exitCode
                                 ? uitext::statusFailedCode.arg(QString::number(*entry.exitCode))
                                 : uitext::statusFailed;
        return QueueStatusLook{text, QColor::fromRgba(0xFFC42B1C), 0xEA39};
    }
    case InstallStatus::skipped:
        return QueueStatusLook{uitext::statusSkipped, grey, 0xECE4};
    case InstallStatus::unchecked:
        return QueueStatusLook{uitext::statusUnchecked, QColor::fromRgba(0xFF9D5D00), 0xE9CE};
    }
    // Only a value outside the enum gets here; it hides the pill as none does.
    return std::nullopt;
}

QueueStatusPill::QueueStatusPill(QWidget *parent)
    : Pill(QString(), QColor(), std::nullopt, parent)
{
    setObjectName(u"queueStatusPill"_s);
    // Starts hidden with no look; the second constructor then applies an entry.
    setShown(this, false);
}

QueueStatusPill::QueueStatusPill(const AppEntry &entry, QueueMode queueMode, QWidget *parent)
    : QueueStatusPill(parent)
{
    setEntry(entry, queueMode);
}

void QueueStatusPill::setEntry(const AppEntry &entry, QueueMode queueMode)
{
    const std::optional<QueueStatusLook> look = queueStatusLook(entry, queueMode);
    // With no look the previous text stays set but hidden; only showing depends on it.
    if (look)
        set(look->text, look->color, look->glyph);
    setShown(this, look.has_value());
}

} // namespace tolvane
