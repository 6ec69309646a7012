// The page of the webshell window: a web page that also tells what the document writes
// to window.status, which the engine itself keeps to the script.
#pragma once

#include <QString>
#include <QUrl>
#include <QWebEnginePage>

class QWebEngineProfile;

namespace webshell {

class ShellPage : public QWebEnginePage {
  Q_OBJECT

 public:
  explicit ShellPage(QWebEngineProfile* profile);

 signals:
  // The main frame's document set window.status to text.
  void statusTextSet(const QString& text);
  // The main frame is about to open url (a link, a typed address, the history).
  void opening(const QUrl& url);

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool main_frame) override;
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                int line, const QString& source) override;
};

}  // namespace webshell
