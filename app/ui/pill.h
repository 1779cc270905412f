#pragma once

#include "ui/glyph.h"

#include <QColor>
#include <QWidget>

#include <optional>

class QPainter;

namespace tolvane {

// What a pill shows: the text in the colour, after the optional glyph.
struct PillLook
{
    QString text;
    QColor color;
    std::optional<Glyph> glyph;

    bool operator==(const PillLook &other) const = default;
};

// The size of a pill showing `look`.
QSize pillSize(const PillLook &look);
// Paints a pill showing `look` into `rect`, laid out in `direction` (the glyph at its start
// side).
void paintPill(QPainter &painter, const QRect &rect, const PillLook &look,
               Qt::LayoutDirection direction);

// A rounded label, as wide as its content: the optional glyph, then the text, both in the
// colour, on the colour at 14 % inside an outline of it at 45 %.
class Pill : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text)

public:
    Pill(const QString &text, const QColor &color, std::optional<Glyph> glyph = std::nullopt,
         QWidget *parent = nullptr);

    void set(const QString &text, const QColor &color, std::optional<Glyph> glyph);
    QString text() const { return m_text; }
    QColor color() const { return m_color; }
    // The colour of the text and glyph as drawn now: the colour itself, or in the dark theme
    // the lighter variant of a status colour (readable on its tint over a dark card).
    QColor foreground() const;
    std::optional<Glyph> glyph() const { return m_glyph; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QColor m_color;
    std::optional<Glyph> m_glyph;
};

// The lighter variant of the fixed status colours for dark surfaces; other colours unchanged.
QColor onDarkSurface(const QColor &color);

// The source badge's look: "Microsoft Store" in #8764B8 with the shop glyph for "msstore", "winget"
// in #0078D4 with the package glyph for any other source.
PillLook sourceLook(const QString &source);
// The source badge as a widget.
Pill *sourcePill(const QString &source, QWidget *parent = nullptr);
// Shows the source badge of `source` on an existing pill (a row bound to another program).
void setSourceLook(Pill &pill, const QString &source);

} // namespace tolvane
