/*
 * Keeps the program's one current set of theme colours and turns it into what Qt uses: a palette
 * and a style sheet for the whole application, plus fonts sized in logical pixels. The colours
 * live in a function-local static that starts as the light set. applyTheme overwrites that set,
 * then applies a palette and a sheet built from it, while self-painting widgets read theme() at
 * paint time. systemThemeMode picks the set from an environment override, the Windows registry,
 * Qt's colour scheme, then GTK_THEME, in that order. The font helpers turn pixel sizes into points
 * through the primary screen's logical DPI.
 */
#include "ui/theme.h"

#include "ui/rounded_box.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleHints>

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

// The light set fills every field of ThemeColors, so applyTheme can replace the whole current set
// in one assignment.
ThemeColors lightColors()
{
    ThemeColors c;
    c.mode = ThemeMode::Light;
    c.accent = QColor(0x0078D4);
    c.accentHover = QColor(0x1A86D9);
    c.accentPressed = QColor(0x006CBE);
    c.onAccent = Qt::white;
    c.window = QColor(0xF7F7F7);
    c.pane = QColor(0xEEEEEE);
    c.card = QColor(0xFFFFFF);
    c.cardBorder = QColor(0xE3E3E3);
    c.control = QColor(0xFDFDFD);
    c.controlHover = QColor(0xF5F5F5);
    c.controlPressed = QColor(0xEDEDED);
    c.controlBorder = QColor(0xD0D0D0);
    c.divider = QColor(0xDCDCDC);
    c.text = QColor(0x1B1B1B);
    c.secondaryText = QColor(0x5D5D5D);
    c.disabledText = QColor(0xA2A2A2);
    // Hover, selection and smoke are translucent black here, so they darken whatever surface lies
    // under them instead of covering it.
    c.subtleHover = QColor(0, 0, 0, 12);
    c.subtleSelected = QColor(0, 0, 0, 22);
    c.smoke = QColor(0, 0, 0, 77);
    c.errorBarFill = QColor(0xFDE7E9);
    c.errorBarBorder = QColor(0xF4C4C8);
    c.errorGlyph = QColor(0xC42B1C);
    c.success = QColor(0x107C10);
    return c;
}

ThemeColors darkColors()
{
    ThemeColors c;
    c.mode = ThemeMode::Dark;
    c.accent = QColor(0x0078D4);
    c.accentHover = QColor(0x1A86D9);
    c.accentPressed = QColor(0x006CBE);
    c.onAccent = Qt::white;
    c.window = QColor(0x202020);
    c.pane = QColor(0x1A1A1A);
    c.card = QColor(0x2B2B2B);
    c.cardBorder = QColor(0x3A3A3A);
    c.control = QColor(0x2D2D2D);
    c.controlHover = QColor(0x333333);
    c.controlPressed = QColor(0x282828);
    c.controlBorder = QColor(0x454545);
    c.divider = QColor(0x353535);
    c.text = QColor(0xFFFFFF);
    c.secondaryText = QColor(0xC5C5C5);
    c.disabledText = QColor(0x7A7A7A);
    // In the dark set the hover and selection overlays are translucent white and lighten the
    // surface below. Smoke stays black, with a higher alpha than in the light set.
    c.subtleHover = QColor(255, 255, 255, 15);
    c.subtleSelected = QColor(255, 255, 255, 26);
    c.smoke = QColor(0, 0, 0, 128);
    c.errorBarFill = QColor(0x442726);
    c.errorBarBorder = QColor(0x5C3432);
    c.errorGlyph = QColor(0xFF99A4);
    c.success = QColor(0x107C10);
    return c;
}

// Function-local static, created on first use as the light set, so theme() called before
// applyTheme still gives complete colours. It is returned by reference so that applyTheme can
// overwrite it in place.
ThemeColors &current()
{
    static ThemeColors colors = lightColors();
    return colors;
}

// Maps theme roles to palette roles for the widgets and parts the style sheet does not cover. Base
// takes the control colour and AlternateBase the card colour. Light is derived, as the control
// colour made 10 percent lighter.
QPalette paletteOf(const ThemeColors &c)
{
    QPalette p;
    p.setColor(QPalette::Window, c.window);
    p.setColor(QPalette::WindowText, c.text);
    p.setColor(QPalette::Base, c.control);
    p.setColor(QPalette::AlternateBase, c.card);
    p.setColor(QPalette::Text, c.text);
    p.setColor(QPalette::Button, c.control);
    p.setColor(QPalette::ButtonText, c.text);
    p.setColor(QPalette::BrightText, c.onAccent);
    p.setColor(QPalette::Highlight, c.accent);
    p.setColor(QPalette::HighlightedText, c.onAccent);
    p.setColor(QPalette::ToolTipBase, c.card);
    p.setColor(QPalette::ToolTipText, c.text);
    p.setColor(QPalette::PlaceholderText, c.secondaryText);
    p.setColor(QPalette::Link, c.accent);
    p.setColor(QPalette::Light, c.control.lighter(110));
    p.setColor(QPalette::Midlight, c.controlHover);
    p.setColor(QPalette::Mid, c.controlBorder);
    p.setColor(QPalette::Dark, c.divider);
    p.setColor(QPalette::Shadow, QColor(0, 0, 0, 80));
    // Only the disabled group is overridden here. The calls above, made without a group, set their
    // colour for every group.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, c.disabledText);
    }
    p.setColor(QPalette::Disabled, QPalette::Button, c.controlPressed);
    return p;
}

// Formats a colour for the style sheet with its alpha kept. For example, subtleHover of the light
// set becomes "rgba(0,0,0,12)", where QColor::name() would drop the translucency.
QString rgba(const QColor &color)
{
    return u"rgba(%1,%2,%3,%4)"_s.arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

// The Fluent look over Fusion: rounded controls, the accent for primary buttons and focus,
// slim scroll bars. Painted widgets (pane, tiles, pills, cards) draw themselves.
QString styleSheetOf(const ThemeColors &c)
{
    // Colours appear as @-placeholders so that one sheet serves both themes; the loop below swaps
    // them for the current values.
    QString sheet = uR"(
QToolTip { color: @text; background: @card; border: 1px solid @cardBorder; padding: 4px 6px; }
QPushButton {
    color: @text; background: @control; border: 1px solid @controlBorder; border-radius: 4px;
    padding: 5px 12px; min-height: 20px;
}
QPushButton:hover { background: @controlHover; }
QPushButton:pressed { background: @controlPressed; color: @secondaryText; }
QPushButton:disabled { color: @disabledText; background: @controlPressed; }
QPushButton:focus { border: 1px solid @accent; }
QPushButton[primary="true"] { color: @onAccent; background: @accent; border: 1px solid @accent; }
QPushButton[primary="true"]:hover { background: @accentHover; }
QPushButton[primary="true"]:pressed { background: @accentPressed; }
QPushButton[primary="true"]:disabled { color: @disabledText; background: @controlPressed;
    border: 1px solid @controlBorder; }
QPushButton[danger="true"] { color: #FFFFFF; background: #C42B1C; border: 1px solid #C42B1C; }
QPushButton[danger="true"]:hover { background: #D13A2B; }
QPushButton[danger="true"]:pressed { background: #A82315; }
QPushButton[link="true"] { color: @accent; background: transparent; border: none; padding: 5px 4px; }
QPushButton[link="true"]:hover { text-decoration: underline; }
QPushButton[link="true"]:focus { border: 1px solid @accent; }
QPushButton[flat="true"] { background: transparent; border: 1px solid transparent; }
QPushButton[flat="true"]:hover { background: @subtleHover; }
QPushButton[flat="true"]:focus { border: 1px solid @accent; }
QToolButton { background: transparent; border: none; border-radius: 4px; padding: 3px; }
QToolButton:hover { background: @subtleHover; }
QToolButton:pressed { background: @subtleSelected; }
QToolButton:checked { background: @subtleSelected; border: 1px solid @accent; }
QToolButton:focus { border: 1px solid @accent; }
QPushButton, QToolButton, QLineEdit, QComboBox { outline: none; }
QLineEdit {
    color: @text; background: @control; border: 1px solid @controlBorder;
    border-bottom: 1px solid @secondaryText; border-radius: 4px; padding: 4px 8px;
    selection-background-color: @accent; selection-color: @onAccent;
}
QLineEdit:focus { border-bottom: 2px solid @accent; background: @card; }
QComboBox {
    color: @text; background: @control; border: 1px solid @controlBorder; border-radius: 4px;
    padding: 4px 8px; min-height: 20px;
}
QComboBox:hover { background: @controlHover; }
QComboBox:focus { border: 1px solid @accent; }
QComboBox { combobox-popup: 0; }
QComboBox QAbstractItemView {
    color: @text; background: @card; border: 1px solid @cardBorder; outline: none;
    border-radius: 6px; padding: 4px;
    selection-background-color: @subtleSelected; selection-color: @text;
}
QMenu { color: @text; background: @card; border: 1px solid @cardBorder; padding: 4px; }
QMenu::item { padding: 6px 24px 6px 24px; border-radius: 4px; }
QMenu::item:selected { background: @subtleSelected; }
QMenu::item:disabled { color: @disabledText; }
QMenu::separator { height: 1px; background: @divider; margin: 4px 8px; }
QScrollArea { background: transparent; border: none; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }
QScrollBar::handle:vertical { background: @scrollIdle; border-radius: 2px; min-height: 30px;
    margin: 0 2px; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }
QScrollBar::handle:horizontal { background: @scrollIdle; border-radius: 2px; min-width: 30px;
    margin: 2px 0; }
QScrollBar::handle:hover, QScrollBar::handle:pressed { background: @scrollHandle; margin: 0; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }
QListView#logList { color: @text; background: transparent; border: none; outline: none;
    selection-background-color: @accent; selection-color: @onAccent; }
QListView#logList::item { padding-bottom: 1px; }
)"_s;
    // @scrollIdle has no field of its own: it is secondaryText at alpha 90. An idle scroll handle
    // is thus a faint version of the handle under the pointer (@scrollHandle).
    const std::pair<QString, QColor> values[] = {
        {u"@text"_s, c.text},
        {u"@secondaryText"_s, c.secondaryText},
        {u"@disabledText"_s, c.disabledText},
        {u"@cardBorder"_s, c.cardBorder},
        {u"@card"_s, c.card},
        {u"@controlHover"_s, c.controlHover},
        {u"@controlPressed"_s, c.controlPressed},
        {u"@controlBorder"_s, c.controlBorder},
        {u"@control"_s, c.control},
        {u"@accentHover"_s, c.accentHover},
        {u"@accentPressed"_s, c.accentPressed},
        {u"@accent"_s, c.accent},
        {u"@onAccent"_s, c.onAccent},
        {u"@subtleHover"_s, c.subtleHover},
        {u"@subtleSelected"_s, c.subtleSelected},
        {u"@divider"_s, c.divider},
        {u"@scrollHandle"_s, c.secondaryText},
        {u"@scrollIdle"_s,
         QColor(c.secondaryText.red(), c.secondaryText.green(), c.secondaryText.blue(), 90)},
    };
    // Longer names first in the table, so "@card" does not eat "@cardBorder".
    for (const auto &[name, color] : values) {
        // QString::replace swaps every occurrence, case-sensitively. A placeholder missing from
        // the table would stay in the sheet as literal text.
        sheet.replace(name, rgba(color));
    }
    return sheet;
}

// When there is no primary screen, 96 is used, so the pixel-to-point conversion still has a DPI to
// divide by.
double logicalDpi()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

QStringList uiFamilies()
{
    // Only families the system has: every family that is missing costs a fontconfig
    // look-up per font, which delays the first frame on Linux.
#ifdef Q_OS_WIN
    return {u"Segoe UI"_s};
#else
    // Qt tries the listed families in order, so characters the first family lacks can come from
    // the second.
    return {u"Noto Sans"_s, u"Noto Sans Hebrew"_s};
#endif
}

} // namespace

// Returns the set applyTheme last installed, or the light set before any call.
const ThemeColors &theme()
{
    return current();
}

bool isDark()
{
    return current().mode == ThemeMode::Dark;
}

// Checks the sources from most to least explicit and returns at the first that gives an answer.
// For example, TOLVANE_THEME=Dark is lowered to "dark" and overrides everything else.
ThemeMode systemThemeMode()
{
    const QString forced = qEnvironmentVariable("TOLVANE_THEME").toLower();
    if (forced == u"dark")
        return ThemeMode::Dark;
    if (forced == u"light")
        return ThemeMode::Light;
#ifdef Q_OS_WIN
    // Read again on each call and not cached, so a check made after the system switches sees the
    // user's latest choice.
    const QSettings personalize(
        u"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"_s,
        QSettings::NativeFormat);
    // QSettings gives a REG_DWORD as an int; a text or a 64-bit number is not the setting.
    const QVariant light = personalize.value(u"AppsUseLightTheme"_s);
    // A missing value, or one of another type, falls through to the toolkit's colour scheme
    // instead of deciding light.
    if (light.typeId() == QMetaType::Int || light.typeId() == QMetaType::UInt)
        return light.toInt() == 0 ? ThemeMode::Dark : ThemeMode::Light;
#endif
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    switch (QGuiApplication::styleHints()->colorScheme()) {
    case Qt::ColorScheme::Dark:
        return ThemeMode::Dark;
    case Qt::ColorScheme::Light:
        return ThemeMode::Light;
    // An unknown scheme gives no answer, so the GTK check below still runs.
    default:
        break;
    }
#endif
    // For example, GTK_THEME=Adwaita:dark gives dark. Any other value, or none, ends in light.
    if (qEnvironmentVariable("GTK_THEME").endsWith(u":dark"))
        return ThemeMode::Dark;
    return ThemeMode::Light;
}

void applyTheme(QApplication &app, ThemeMode mode)
{
    // Replaces the whole colour set first, so the palette and the sheet built below both read the
    // new mode.
    current() = mode == ThemeMode::Dark ? darkColors() : lightColors();
    // Fusion is created only when another style is active, so repeated theme switches do not
    // replace the style object each time.
    if (app.style()->name().compare(u"fusion"_s, Qt::CaseInsensitive) != 0)
        app.setStyle(QStyleFactory::create(u"Fusion"_s));
    // Both the palette and the sheet are set on the application, so they reach every widget,
    // existing and created later.
    app.setPalette(paletteOf(current()));
    app.setStyleSheet(styleSheetOf(current()));
}

// Converts a pixel size to points through the logical DPI. At 96 DPI, 14 px becomes 14 × 72 / 96 =
// 10.5 pt; at 120 DPI it becomes 8.4 pt. Either way the text keeps the same pixel height.
QFont uiFont(double pixels, QFont::Weight weight)
{
    QFont font;
    font.setFamilies(uiFamilies());
    font.setPointSizeF(pixels * 72.0 / logicalDpi());
    font.setWeight(weight);
    return font;
}

QFont monoFont(double pixels)
{
    QFont font;
#ifdef Q_OS_WIN
    font.setFamilies({u"Consolas"_s});
#else
    // The only monospace family with Hebrew here, and fontconfig never picks it for "monospace".
    font.setFamilies({u"Miriam Mono CLM"_s});
#endif
    // The monospace hint lets font matching prefer a fixed-pitch family when the named one is
    // absent.
    font.setStyleHint(QFont::Monospace);
    font.setPointSizeF(pixels * 72.0 / logicalDpi());
    return font;
}

// Reads theme() when called, so a card painted after a switch uses the new colours.
void paintCard(QPainter &painter, const QRect &rect, double radius)
{
    paintRoundedBox(painter, rect, radius, theme().card, theme().cardBorder);
}

} // namespace tolvane
