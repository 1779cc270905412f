// The yardstick for bench_first_frame: a bare Qt Widgets window of the main window's size that,
// as tolvane does with TOLVANE_BENCH_EXIT=first-frame, prints the steady clock's reading in
// nanoseconds right after its first frame and ends the process. With --text it shows one line
// of Hebrew in the window's font, which makes the font system start (a cost no window with text
// avoids, and the bare window never pays).
#include "ui/theme.h"

#include <QApplication>
#include <QLabel>
#include <QTextStream>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <chrono>

namespace {

class BareWindow : public QWidget
{
protected:
    bool event(QEvent *event) override
    {
        const bool handled = QWidget::event(event);
        if (event->type() == QEvent::Paint && !m_drawn) {
            m_drawn = true;
            QTimer::singleShot(0, qApp, [] {
                const auto now = std::chrono::steady_clock::now().time_since_epoch();
                QTextStream(stdout) << std::chrono::nanoseconds(now).count() << Qt::endl;
                QCoreApplication::quit();
            });
        }
        return handled;
    }

private:
    bool m_drawn = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    BareWindow window;
    if (app.arguments().contains(QStringLiteral("--text"))) {
        auto *layout = new QVBoxLayout(&window);
        auto *label = new QLabel(QStringLiteral("התוכנות שלי · Tolvane"));
        label->setFont(tolvane::uiFont(tolvane::kBodySize));
        layout->addWidget(label);
    }
    window.move(10, 10);
    window.resize(1200, 800);
    window.showNormal();
    return app.exec();
}
