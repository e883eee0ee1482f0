// The baseline for timing the configurator's start: an empty window of the
// same size, painted once, then the program quits.

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace {

constexpr int kClientWidth = 762;
constexpr int kClientHeight = 348;

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setFixedSize(kClientWidth, kClientHeight);
    window.show();
    QTimer::singleShot(0, &window, [&window] {
        window.repaint();
        QCoreApplication::quit();
    });
    return application.exec();
}
