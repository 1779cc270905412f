// The yardstick for bench_first_frame: a bare Qt Widgets window of the main window's size that
// ends the process right after its first frame, as tolvane does with TOLVANE_BENCH_EXIT.
#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace {

class BareWindow : public QWidget
{
protected:
    bool event(QEvent *event) override
    {
        const bool handled = QWidget::event(event);
        if (event->type() == QEvent::Paint && !m_drawn) {
            m_drawn = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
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
    window.move(10, 10);
    window.resize(1200, 800);
    window.showNormal();
    return app.exec();
}
