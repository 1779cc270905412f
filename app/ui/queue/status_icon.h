#pragma once

#include "state/install_status.h"
#include "ui/glyph.h"

#include <QColor>
#include <QWidget>

#include <optional>

namespace tolvane {

class GlyphWidget;
class ProgressRing;

// What a queue entry's status icon shows: a glyph in a colour, or (no glyph) the spinning ring
// of the running entry.
struct StatusIconLook
{
    std::optional<Glyph> glyph;
    QColor color;
};

// The status icon of the queue page, by the entry's status.
StatusIconLook statusIcon(InstallStatus status);

// The status icon, 18 pixels square: the glyph, or the ring while the entry runs.
class StatusIcon : public QWidget
{
    Q_OBJECT

public:
    explicit StatusIcon(QWidget *parent = nullptr);

    void setStatus(InstallStatus status);
    bool showsRing() const;
    std::optional<Glyph> shownGlyph() const;
    QColor shownColor() const;

private:
    GlyphWidget *m_glyph;
    ProgressRing *m_ring;
    std::optional<InstallStatus> m_status;
};

} // namespace tolvane
