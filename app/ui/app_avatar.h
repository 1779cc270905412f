#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

namespace tolvane {

// The ten avatar colours, index 0 to 9.
extern const QRgb avatarPalette[10];

// The avatar colour of a name: h = (31 × h + c) mod 2^31 over its UTF-16 code units, then
// avatarPalette[h mod 10]. The text is taken exactly as given.
QColor colorFor(const QString &text);

// The letter an avatar shows: the first code unit of the trimmed text in upper case, "?" for a
// text that is empty after trimming.
QString avatarLetter(const QString &text);

// Paints the avatar of `text` (square of side `size` and its shadow) with its top left corner,
// the shadow's margin included, at `topLeft`.
void paintAvatar(QPainter &painter, const QPoint &topLeft, const QString &text, int size);

// A rounded square in the name's colour holding its letter. `size` is the side of the square;
// the widget is a little larger, to hold the soft shadow under it.
class AppAvatar : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString letter READ letter)

public:
    AppAvatar(const QString &text, int size, QWidget *parent = nullptr);

    // The size of an avatar of side `size` with its shadow's margin.
    static QSize outerSize(int size);

    void setText(const QString &text);
    QString text() const { return m_text; }
    QString letter() const { return avatarLetter(m_text); }
    QColor color() const { return colorFor(m_text); }
    int side() const { return m_size; }
    // The square inside the widget, without the shadow's margin.
    QRect squareRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    int m_size;
};

} // namespace tolvane
