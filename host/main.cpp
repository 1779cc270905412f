// tolvane: the program. Until the screens exist, an empty main window.
#include <QApplication>
#include <QMainWindow>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    QMainWindow window;
    window.setWindowTitle(u"מתקין תוכנות"_s);
    window.setGeometry(10, 10, 1200, 800);
    window.show();
    return app.exec();
}
