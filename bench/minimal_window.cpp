// The yardsticks for the palette's start: the least a Qt Widgets program does to put a
// small window on the screen, built with the same compiler, flags and Qt as jorv. With
// --text the window also shows one line of text, so the toolkit loads and draws a font
// as any window a user reads must. With --tick it also runs an empty timer every 200 ms,
// as the palette's poll does: compare.sh measures its idle cost as the floor of a Qt
// program that wakes that often.
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <cstring>

#include "platform/qt/start_trace.h"

int main(int argc, char** argv) {
  using jorv::qt::StartTrace;
  StartTrace::Mark("minimal.main");
  bool text = false, tick = false;
  for (int i = 1; i < argc; ++i) {
    text = text || std::strcmp(argv[i], "--text") == 0;
    tick = tick || std::strcmp(argv[i], "--tick") == 0;
  }
  QApplication app(argc, argv);
  StartTrace::Mark("minimal.qapplication");
  QWidget window;
  window.setWindowTitle(QStringLiteral("minimal"));
  window.resize(260, 60);
  if (text) {
    auto* label = new QLabel(QStringLiteral("A minimal window"), &window);
    label->move(10, 20);
  }
  QTimer timer;
  if (tick) {
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [] {});
    timer.start(200);
  }
  window.show();
  StartTrace::Mark("minimal.shown");
  return QApplication::exec();
}
