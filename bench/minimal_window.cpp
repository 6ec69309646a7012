// The yardsticks for the palette's start: the least a Qt Widgets program does to put a
// small window on the screen, built with the same compiler, flags and Qt as jorv. With
// --text the window also shows one line of text, so the toolkit loads and draws a font
// as any window a user reads must.
#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>

#include "platform/qt/start_trace.h"

int main(int argc, char** argv) {
  using jorv::qt::StartTrace;
  StartTrace::Mark("minimal.main");
  const bool text = argc > 1 && std::strcmp(argv[1], "--text") == 0;
  QApplication app(argc, argv);
  StartTrace::Mark("minimal.qapplication");
  QWidget window;
  window.setWindowTitle(QStringLiteral("minimal"));
  window.resize(260, 60);
  if (text) {
    auto* label = new QLabel(QStringLiteral("A minimal window"), &window);
    label->move(10, 20);
  }
  window.show();
  StartTrace::Mark("minimal.shown");
  return QApplication::exec();
}
