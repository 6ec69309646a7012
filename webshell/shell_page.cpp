#include "shell_page.h"

#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace webshell {

namespace {

// What a report starts with in the console; anything else there is the page's own.
const QString kStatusMark = QStringLiteral("\u0001webshell-status:");

// Added to every main-frame document before its own scripts: window.status keeps what
// is written to it and reports each write.
QString StatusScript() {
  return QStringLiteral(R"js((() => {
  let status = '';
  const mark = '%1';
  Object.defineProperty(window, 'status', {
    configurable: true,
    get() { return status; },
    set(text) { status = String(text); console.debug(mark + status); },
  });
})();)js")
      .arg(kStatusMark);
}

}  // namespace

ShellPage::ShellPage(QWebEngineProfile* profile) : QWebEnginePage(profile) {
  QWebEngineScript script;
  script.setName(QStringLiteral("webshell-status"));
  script.setSourceCode(StatusScript());
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setWorldId(QWebEngineScript::MainWorld);
  script.setRunsOnSubFrames(false);
  scripts().insert(script);
}

bool ShellPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool main_frame) {
  if (main_frame) emit opening(url);
  return QWebEnginePage::acceptNavigationRequest(url, type, main_frame);
}

void ShellPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                         const QString& message, int line, const QString& source) {
  if (message.startsWith(kStatusMark)) {
    emit statusTextSet(message.mid(kStatusMark.size()));
    return;
  }
  QWebEnginePage::javaScriptConsoleMessage(level, message, line, source);
}

}  // namespace webshell
