// Serves the automation members over the palette's end of the private channel. Each
// request is answered at once from the window's current state; navigation calls start
// the navigation and answer without waiting for it.
#pragma once

#include <QObject>
#include <QSocketNotifier>

#include "platform/channel/codec.h"

namespace webshell {

namespace channel = jorv::channel;
namespace platform = jorv::platform;

class BrowserWindow;

class AutomationServer : public QObject {
  Q_OBJECT

 public:
  // Takes ownership of fd. With test_hooks, the member "TestActivePopup" reads the
  // title of the open popup menu, and "TestShown" followed by a part's name
  // ("TestShownMenuBar") says what the window shows (BrowserWindow::shown), where the
  // property gets say what was set.
  AutomationServer(int fd, BrowserWindow& window, bool test_hooks, QObject* parent = nullptr);
  ~AutomationServer() override;

  // Tells the palette that the browser is ready.
  void Start();

 signals:
  // The palette dropped its object, or the channel broke.
  void detached();
  // The palette asked the browser to close; the answer has been sent.
  void quitRequested();

 private:
  void OnReadable();
  channel::Answer Dispatch(const channel::Request& request);
  bool Send(const channel::Bytes& bytes);
  void Detach();

  int fd_;
  BrowserWindow& window_;
  bool test_hooks_;
  QSocketNotifier* notifier_;
  channel::FrameReader reader_;
  std::int32_t busy_timeout_ = 0;
};

}  // namespace webshell
