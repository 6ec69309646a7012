// jorv: the palette on the real desktop. Runs the core on the Qt platform until the
// program ends itself.
#include <signal.h>

#include <QApplication>

#include "app/program.h"
#include "app/startup.h"
#include "platform/qt/qt_images.h"
#include "platform/qt/qt_platform.h"

int main(int argc, char** argv) {
  // A browser that has gone must not take the palette with it.
  signal(SIGPIPE, SIG_IGN);
  // No organisation: the settings live in ~/.config/JORV/settings.ini.
  QCoreApplication::setApplicationName(QStringLiteral("JORV"));
  QApplication app(argc, argv);
  // Hiding to the tray must not end the program; it ends with its exit command.
  QApplication::setQuitOnLastWindowClosed(false);
  QApplication::setWindowIcon(jorv::qt::ProgramIcon());

  jorv::qt::QtPlatform platform;
  int status = 0;
  {
    jorv::app::Program program(platform.platform());
    if (!jorv::app::Main(program)) return 0;
    if (!program.Ended()) status = QApplication::exec();
  }  // the windows go before the services
  jorv::qt::QtPlatform::FlushDeletions();
  return status;
}
