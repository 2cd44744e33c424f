#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Zendrov"));
    window.setFixedSize(566, 240);
    window.show();
    app.exec();
    return 0;
}
