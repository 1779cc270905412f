#pragma once

#include <QLabel>

#include <optional>

class QPainter;

namespace tolvane {

// Right to left when the text holds a letter of the Hebrew block (U+0590 to U+05FF), left to
// right otherwise.
Qt::LayoutDirection dirOf(const QString &text);

// The text wrapped in a directional embedding of the direction dirOf gives, for places that
// draw it inside a paragraph of the interface's direction (item views, combo boxes): ".NET"
// then stays ".NET" in a right-to-left list.
QString inOwnDirection(const QString &text);

// The start side of a paragraph in `direction`, as an absolute alignment (for delegates and
// painted text, which must not be mirrored a second time by the interface's direction).
Qt::Alignment leadingAlignment(Qt::LayoutDirection direction);

// Draws one line of `text` in `rect` with the painter's font and pen, laid out in `direction`
// and starting at the start side of `alignTo` (the interface's direction), centred in the
// height and cut with an ellipsis when it does not fit: the line a TextLabel draws, for
// widgets that paint their texts themselves.
void drawTextLine(QPainter &painter, const QRect &rect, const QString &text,
                  Qt::LayoutDirection alignTo, Qt::LayoutDirection direction);

// The one way the screens show a line of text. A plain QLabel takes its paragraph direction
// and its alignment from the text's first strong character, so "Store + winget" comes out left
// to right and left-aligned in the right-to-left window. TextLabel instead lays its text out in
// the direction of its widget (the interface's right to left) or, for the texts whose direction
// follows their content (names, log lines), in the direction dirOf gives; the text starts at
// that direction's start side. Optionally cut off with an ellipsis when it does not fit.
class TextLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TextLabel(const QString &text = {}, QWidget *parent = nullptr);

    // The direction follows the text (dirOf) instead of the widget.
    void setDirectionByContent(bool byContent);
    // A fixed paragraph direction, whatever the widget's.
    void setTextDirection(Qt::LayoutDirection direction);
    // The paragraph direction now in effect.
    Qt::LayoutDirection textDirection() const;
    // The text starts at the interface's start side whatever its own direction (a path, left
    // to right, in the right-aligned header); by default it starts at its direction's start.
    void setAlignToInterface(bool toInterface);

    void setElided(bool elided);
    bool isElided() const { return m_elided; }
    // What is drawn: the text, or its elided form when it does not fit.
    QString shownText() const;

    // Size and weight in logical pixels; colour role for secondary texts.
    void setPixelFont(double pixels, QFont::Weight weight = QFont::Normal);
    void setSecondary(bool secondary);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool m_byContent = false;
    std::optional<Qt::LayoutDirection> m_fixed;
    bool m_alignToInterface = false;
    bool m_elided = false;
    bool m_secondary = false;
};

} // namespace tolvane
