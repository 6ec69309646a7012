/*
 * Decides what reaches stderr: JORV_DEBUG is read afresh for each absorbed failure, but for Qt's
 * messages only when QuietUnlessDebugging runs.
 */
#include "platform/qt/diagnostics.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>

namespace jorv::qt {

namespace {

// Stands in for Qt's own handler, so whatever it does not print is lost.
void Drop(QtMsgType type, const QMessageLogContext&, const QString& message) {
  // A fatal message ends the program: say why even when quiet.
  if (type == QtFatalMsg) std::fprintf(stderr, "jorv: %s\n", qPrintable(message));
}

}  // namespace

void Say(const std::string& line) {
  std::fprintf(stderr, "jorv: %s\n", line.c_str());
}

void StderrDiagnostics::Absorbed(std::string_view where, const platform::Error& error) {
  if (!Debugging()) return;
  Say("absorbed in " + std::string(where) + ": " + error.message);
}

bool Debugging() {
  // Text that is not a number reads as 0, so "true" stays quiet.
  return qEnvironmentVariableIntValue("JORV_DEBUG") == 1;
}

void QuietUnlessDebugging() {
  if (!Debugging()) qInstallMessageHandler(Drop);
}

}  // namespace jorv::qt
