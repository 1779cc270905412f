/*
 * Keeps a top-level window's title bar on the system's light or dark theme through a native event
 * filter installed on the application. followSystemTitleBarTheme applies the theme once, then the
 * filter reapplies it and calls the optional callback on every theme-change message addressed to
 * that window. The filter lives until the window's destroyed signal removes and deletes it.
 */
#include "title_bar_theme_filter.h"

#ifdef Q_OS_WIN

#include "title_bar_theme.h"
#include "ui/theme.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

void applySystemTitleBarTheme(QWidget *window)
{
    applyTitleBarTheme(reinterpret_cast<void *>(window->winId()),
                       systemThemeMode() == ThemeMode::Dark);
}

class TitleBarThemeFilter final : public QAbstractNativeEventFilter
{
public:
    TitleBarThemeFilter(QWidget *window, std::function<void()> onChange)
        : m_window(window)
        , m_onChange(std::move(onChange))
    {
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        // The change is broadcast to every top-level window, Qt's hidden ones included: act
        // once, on this window's copy.
        if (eventType != "windows_generic_MSG"_ba || !m_window || !isThemeChangeMessage(message))
            return false;
        if (static_cast<const MSG *>(message)->hwnd == reinterpret_cast<HWND>(m_window->winId())) {
            applySystemTitleBarTheme(m_window);
            if (m_onChange)
                m_onChange();
        }
        return false; // the window still gets the message
    }

private:
    // A QPointer becomes null once the widget is destroyed, so the !m_window test ignores any
    // message that comes later.
    QPointer<QWidget> m_window;
    std::function<void()> m_onChange;
};

} // namespace

void followSystemTitleBarTheme(QWidget *window, std::function<void()> onChange)
{
    applySystemTitleBarTheme(window);
    auto *filter = new TitleBarThemeFilter(window, std::move(onChange));
    QCoreApplication::instance()->installNativeEventFilter(filter);
    // The instance check covers a window that is destroyed after the application object is already
    // gone; the filter is deleted either way.
    QObject::connect(window, &QObject::destroyed, [filter] {
        if (QCoreApplication *app = QCoreApplication::instance())
            app->removeNativeEventFilter(filter);
        delete filter;
    });
}

} // namespace tolvane

#endif
