// Serves the automation members over the palette's end of the private channel. Each
// request is answered at once from the window's current state; navigation calls start
// the navigation and answer without waiting for it.
//
// The properties the palette polls are pushed to it as they change (from the window's
// signals, and before every answer, so a get after a set reads the new value), and a
// beat goes out every second: the palette answers those gets from its mirror and never
// waits on this thread to read them.
//
// Threads: everything here (the socket, the window and its widgets) belongs to the
// user-interface thread. The page loads in the engine's own processes, so this thread
// stays free to answer sets and calls while a page loads; a blocked thread shows as
// missing beats, and the palette then takes the browser for hung.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/browser_members.h"
#include "platform/channel/codec.h"

namespace webshell {

namespace channel = jorv::channel;
namespace platform = jorv::platform;

class BrowserWindow;

class AutomationServer : public QObject {
  Q_OBJECT

 public:
  // Takes ownership of fd. With test_hooks, the member "TestActivePopup" reads the
  // title of the open popup menu, "TestBlockUi" (a call with a number of milliseconds)
  // blocks this thread that long once it has answered, and "TestShown" followed by a part's name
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
  using Id = platform::BrowserMemberId;
  channel::Answer Dispatch(const channel::Request& request);
  channel::Answer Serve(const platform::BrowserMember& member, platform::MemberAccess access,
                        const std::vector<platform::Value>& values);
  platform::Value Read(Id id) const;
  std::optional<channel::Answer> TestHook(const channel::Request& request);
  bool Send(const channel::Bytes& bytes);
  void Detach();
  // Pushes what changed among the mirrored properties since the last push.
  void PushChanges();
  void Beat();

  int fd_;
  BrowserWindow& window_;
  bool test_hooks_;
  QSocketNotifier* notifier_;
  channel::FrameReader reader_;
  std::int16_t busy_timeout_ = 0;
  std::map<Id, platform::Value> pushed_;
  QTimer* beat_ = nullptr;
};

}  // namespace webshell
