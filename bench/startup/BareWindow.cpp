// The anchor of the start-up benchmark: a bare Qt window, as small a Qt
// program as shows one. bench_startup times it from launch to its first
// frame sent to the X server; it ends itself soon after that frame.
#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace {

class Window : public QWidget {
  protected:
    void paintEvent(QPaintEvent*) override {
        if (!painted_) QTimer::singleShot(100, qApp, &QCoreApplication::quit);
        painted_ = true;
    }

  private:
    bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Window window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.resize(600, 420);
    window.show();
    return app.exec();
}
