#pragma once

#include "ui/glyph.h"

#include <QAbstractButton>

#include <optional>

namespace tolvane {

class ProgressRing;

// One entry of the navigation pane: icon, label and, at its end, an optional badge (or a busy
// ring). Highlighted: a subtle fill with the accent mark at its start side.
class NavEntry : public QAbstractButton
{
    Q_OBJECT

public:
    NavEntry(Glyph glyph, const QString &label, QWidget *parent = nullptr);

    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return m_highlighted; }
    // No text: no badge. `fill` is the badge's colour (a neutral one when not valid).
    void setBadge(const std::optional<QString> &text, const QColor &fill = {});
    std::optional<QString> badge() const { return m_badge; }
    void setBusy(bool busy);
    bool isBusy() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void placeRing();

    Glyph m_glyph;
    bool m_highlighted = false;
    bool m_hovered = false;
    std::optional<QString> m_badge;
    QColor m_badgeFill;
    ProgressRing *m_ring;
};

} // namespace tolvane
