// The floor of the start-up benchmark: the least a window of this program can
// be, a frameless widget holding one browser view on about:blank, shown. It
// prints the main window's shown line, so both are timed the same way.
#include <QApplication>
#include <QTextStream>
#include <QVBoxLayout>
#include <QWebEngineView>
#include <QWidget>

int main(int argc, char *argv[])
{
    // As the program does: the browser engine shares GL contexts with the widgets.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowFlags(window.windowFlags() | Qt::FramelessWindowHint);
    window.setFixedSize(1298, 800);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *view = new QWebEngineView(&window);
    layout->addWidget(view);
    view->setUrl(QUrl(QStringLiteral("about:blank")));
    window.show();
    QTextStream(stdout) << QStringLiteral("[Main] 主界面窗口正常展示") << Qt::endl;
    return app.exec();
}
