#pragma once

#include "ui/glyph.h"
#include "ui/shell/pane_button.h"

#include <optional>

namespace tolvane {

class ProgressRing;

// One entry of the navigation pane: icon, label and, at its end, an optional badge (or a busy
// ring). Highlighted: a subtle fill with the accent mark at its start side.
class NavEntry : public PaneButton
{
    Q_OBJECT

public:
    NavEntry(Glyph glyph, const QString &label, QWidget *parent = nullptr);

    // No text: no badge. `fill` is the badge's colour (a neutral one when not valid).
    void setBadge(const std::optional<QString> &text, const QColor &fill = {});
    std::optional<QString> badge() const { return m_badge; }
    void setBusy(bool busy);
    bool isBusy() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeRing();

    Glyph m_glyph;
    std::optional<QString> m_badge;
    QColor m_badgeFill;
    ProgressRing *m_ring;
};

} // namespace tolvane
