// The yardstick for the palette's start: the least a Qt Widgets program does to put a
// small window on the screen, built with the same compiler, flags and Qt as jorv.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("minimal"));
  window.resize(260, 60);
  window.show();
  return QApplication::exec();
}
