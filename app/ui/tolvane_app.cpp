/*
 * Sets up the program's language, direction, font and theme, and provides the root widget that
 * holds the shell. The root widget watches its own events: it signals its first paint once and
 * re-applies the theme when the system's light or dark choice changes.
 */
#include "ui/tolvane_app.h"

#include "ui/shell/home_shell.h"
#include "ui/theme.h"
#include "ui/ui_texts.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

// The translator is owned by app. The first folder where the Qt base Hebrew file loads wins; if
// none has it, the translator is deleted instead of being installed empty.
void loadQtHebrewTexts(QApplication &app)
{
    auto *translator = new QTranslator(&app);
    // Qt's own folder, else a "translations" folder beside the program (a deployed build).
    const QStringList folders = {
        QLibraryInfo::path(QLibraryInfo::TranslationsPath),
        QDir(QCoreApplication::applicationDirPath()).filePath(u"translations"_s),
    };
    for (const QString &folder : folders) {
        if (translator->load(u"qtbase_he"_s, folder)) {
            QCoreApplication::installTranslator(translator);
            return;
        }
    }
    delete translator;
}

} // namespace

void prepareApplication(QApplication &app)
{
    QApplication::setLayoutDirection(Qt::RightToLeft);
    QLocale::setDefault(QLocale(QLocale::Hebrew, QLocale::Israel));
    loadQtHebrewTexts(app);
    QApplication::setApplicationDisplayName(QString());
    QApplication::setFont(uiFont(kBodySize));
    // The theme comes last, after the application font, and takes the system's mode at start.
    applyTheme(app, systemThemeMode());
}

TolvaneApp::TolvaneApp(AppState &state, int initialPage, QWidget *parent)
    : QWidget(parent)
    , m_shell(new HomeShell(state, initialPage))
{
    setObjectName(u"tolvaneApp"_s);
    setWindowTitle(uitext::appTitle);
    setLayoutDirection(Qt::RightToLeft);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_shell);
}

bool TolvaneApp::event(QEvent *event)
{
    // The base class handles the event first, so the paint has already run before the checks
    // below; its result is returned unchanged.
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Paint:
        if (!m_drawn) {
            m_drawn = true;
            // After this paint has reached the screen, not inside it.
            QTimer::singleShot(0, this, &TolvaneApp::firstFrameDrawn);
        }
        break;
    // Re-applies only when the system's mode differs from the current one. A theme change that
    // keeps the mode does not rebuild the palette and the style sheet.
    case QEvent::ThemeChange:
        // The system switched between light and dark.
        if (systemThemeMode() != theme().mode)
            applyTheme(*qApp, systemThemeMode());
        break;
    default:
        break;
    }
    return handled;
}

} // namespace tolvane
