// Writes the program's icon as PNG files for the desktop's icon theme:
// <folder>/hicolor/<N>x<N>/apps/jorv.png for each size given.
#include <QDir>
#include <QImage>
#include <QString>
#include <cstdio>
#include <cstdlib>

#include "platform/qt/qt_images.h"

// Works through the sizes in order and stops at the first failure, so icons already written stay.
// Returns 2 for wrong arguments and 1 for a failed write.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: jorv_icon_writer <folder> <size>...\n", stderr);
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  for (int i = 2; i < argc; ++i) {
    const int pixels = std::atoi(argv[i]);
    // atoi gives 0 for text with no leading number, so "abc" is refused here.
    if (pixels <= 0) {
      std::fprintf(stderr, "jorv_icon_writer: not a size: %s\n", argv[i]);
      return 2;
    }
    // %2 is filled in twice: 48 gives hicolor/48x48/apps.
    const QString dir = QStringLiteral("%1/hicolor/%2x%2/apps").arg(folder).arg(pixels);
    const QString file = dir + QStringLiteral("/jorv.png");
    if (!QDir().mkpath(dir) || !jorv::qt::ProgramIconImage(pixels).save(file, "PNG")) {
      std::fprintf(stderr, "jorv_icon_writer: cannot write %s\n", qPrintable(file));
      return 1;
    }
  }
  return 0;
}
