#include "title_bar_theme_filter.h"

#ifdef Q_OS_WIN

#include "title_bar_theme.h"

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

class TitleBarThemeFilter final : public QAbstractNativeEventFilter
{
public:
    TitleBarThemeFilter(QWidget *window, std::function<void(bool light)> onChange)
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
        const auto window = reinterpret_cast<HWND>(m_window->winId());
        if (static_cast<const MSG *>(message)->hwnd == window) {
            applyTitleBarThemeFromSystem(window);
            if (m_onChange)
                m_onChange(appsUseLightTheme());
        }
        return false; // the window still gets the message
    }

private:
    QPointer<QWidget> m_window;
    std::function<void(bool light)> m_onChange;
};

} // namespace

void followSystemTitleBarTheme(QWidget *window, std::function<void(bool light)> onChange)
{
    applyTitleBarThemeFromSystem(reinterpret_cast<void *>(window->winId()));
    auto *filter = new TitleBarThemeFilter(window, std::move(onChange));
    QCoreApplication::instance()->installNativeEventFilter(filter);
    QObject::connect(window, &QObject::destroyed, [filter] {
        if (QCoreApplication *app = QCoreApplication::instance())
            app->removeNativeEventFilter(filter);
        delete filter;
    });
}

} // namespace tolvane

#endif
