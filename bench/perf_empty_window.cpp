// The yardstick for the desktop program's start-up: an empty main window of
// the same kind, leaving at the same moment (see bench/perf_startup.sh).
// With "--text" the window shows one line of text in an edit box, which is
// what makes Qt load the fonts and the style's icons.
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QTimer>
#include <cstdlib>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(800, 600);
    if (app.arguments().contains(QStringLiteral("--text")))
        window.setCentralWidget(new QLineEdit(QStringLiteral("Поиск"), &window));
    window.show();
    if (qEnvironmentVariableIsSet("SONARIS_EXIT_AFTER_SHOW"))
        QTimer::singleShot(0, [] { std::_Exit(0); });
    return app.exec();
}
