#pragma once

#include <QColor>
#include <QFont>

class QPainter;
class QRect;

class QApplication;

namespace tolvane {

enum class ThemeMode { Light, Dark };

// The colours of one theme. Widgets that paint themselves read theme() at paint time, so a
// switch of theme needs no more than a repaint.
struct ThemeColors
{
    ThemeMode mode = ThemeMode::Light;
    QColor accent; // #0078D4 in both themes
    QColor accentHover;
    QColor accentPressed;
    QColor onAccent; // text and glyphs on an accent fill
    QColor window;   // page background
    QColor pane;     // navigation pane
    QColor card;     // cards, framed boxes, dialogs
    QColor cardBorder;
    QColor control; // buttons, text boxes, combo boxes
    QColor controlHover;
    QColor controlPressed;
    QColor controlBorder;
    QColor divider;
    QColor text;
    QColor secondaryText;
    QColor disabledText;
    QColor subtleHover;    // navigation entries and icon buttons under the pointer
    QColor subtleSelected; // the highlighted navigation entry
    QColor smoke;          // behind an open dialog
    QColor errorBarFill;
    QColor errorBarBorder;
    QColor errorGlyph;
    QColor success; // #107C10
};

const ThemeColors &theme();
bool isDark();

// A card's surface inside `rect` (a widget's whole rect): the card colour, a one-pixel border on
// the pixel grid, rounded corners. Leaves antialiasing on.
void paintCard(QPainter &painter, const QRect &rect, double radius = 8);

// The system's light/dark choice, the one reading of it: the screens and the Windows title bar
// follow it. On Windows the "AppsUseLightTheme" value of the user's personalisation when it is
// a 32-bit number (REG_DWORD; 0 is dark, any other number light); else the toolkit's colour
// scheme when it has one (Qt 6.5), else a GTK_THEME ending in ":dark"; light when nothing
// says. TOLVANE_THEME=light|dark overrides all of these (screenshots render both themes on any
// machine).
ThemeMode systemThemeMode();

// Fusion style, palette and style sheet of `mode`; every widget repaints. Call again to switch.
void applyTheme(QApplication &app, ThemeMode mode);

// Sizes in the layout are logical pixels; fonts take fractional sizes (12.5, 11.5), which
// QFont has only in points.
QFont uiFont(double pixels, QFont::Weight weight = QFont::Normal);
// "Consolas" where it exists (Windows); elsewhere the one monospace font with Hebrew letters,
// which fontconfig never offers for "monospace".
QFont monoFont(double pixels);

// Named type sizes of the Fluent type ramp.
inline constexpr double kBodySize = 14;
inline constexpr double kCaptionSize = 12;
inline constexpr double kTitleSize = 28;

} // namespace tolvane
