#include "platform/chromium/chromium_automation.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/chromium/x_window.h"
#include "platform/text.h"

namespace jorv::chromium {

using platform::Error;
using platform::Fail;
using platform::MemberAccess;
using platform::Result;
using platform::Status;
using Clock = std::chrono::steady_clock;

namespace {

// The descriptors Chromium reads its commands from and writes its answers to.
constexpr int kCommandFd = 3;
constexpr int kAnswerFd = 4;
constexpr std::chrono::milliseconds kStartSlice = 20ms;
constexpr const char* kStatusBinding = "jorvStatus";
// What the app window shows before the first navigation: an empty page.
constexpr const char* kStartPage = "data:text/html,";

// Added to every document before its own scripts: reports the link under the pointer
// (its address, and "" once the pointer leaves it) and what the page writes to
// window.status, each as it changes.
constexpr const char* kStatusScript = R"js((() => {
  const report = (text) => { try { window.jorvStatus(String(text)); } catch (e) {} };
  let status = '';
  Object.defineProperty(window, 'status', {
    configurable: true,
    get() { return status; },
    set(text) { status = String(text); report(status); },
  });
  const link = (node) => node && node.closest ? node.closest('a[href]') : null;
  document.addEventListener('mouseover', (event) => {
    const a = link(event.target);
    if (a) report(a.href);
  }, true);
  document.addEventListener('mouseout', (event) => {
    const a = link(event.target);
    if (a && !(event.relatedTarget && a.contains(event.relatedTarget))) report(status);
  }, true);
})();)js";

int MillisecondsLeft(Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 1'000'000));
}

std::string Errno(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

}  // namespace

// Our ends of Chromium's DevTools pipe: commands out, NUL-terminated messages in. Both
// descriptors are non-blocking and close-on-exec.
class DevToolsPipe {
 public:
  DevToolsPipe(int to, int from) : to_(to), from_(from) {
    for (int fd : {to_, from_})
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  }
  ~DevToolsPipe() {
    close(to_);
    close(from_);
  }
  DevToolsPipe(const DevToolsPipe&) = delete;
  DevToolsPipe& operator=(const DevToolsPipe&) = delete;

  // Chromium closes itself once its pipe closes. To leave it open, a keeper process
  // takes the pipe over: it reads and drops whatever Chromium still says until Chromium
  // has gone, then ends. The keeper is a grandchild, so nobody has to reap it, and it
  // sits in a session of its own, as Chromium does. Between fork and exit it makes only
  // async-signal-safe calls.
  void HandOverToKeeper() const {
    const pid_t child = fork();
    if (child < 0) return;
    if (child == 0) {
      if (fork() != 0) _exit(0);
      setsid();
      const int low = to_ < from_ ? to_ : from_, high = to_ < from_ ? from_ : to_;
      if (low > 3) close_range(3, static_cast<unsigned>(low) - 1, 0);
      if (high > low + 1)
        close_range(static_cast<unsigned>(low) + 1, static_cast<unsigned>(high) - 1, 0);
      close_range(static_cast<unsigned>(high) + 1, ~0U, 0);
      char drop[4096];
      for (;;) {
        pollfd p{from_, POLLIN, 0};
        if (poll(&p, 1, -1) < 0 && errno != EINTR) _exit(0);
        const ssize_t n = read(from_, drop, sizeof drop);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) _exit(0);
      }
    }
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
  }

  enum class Sent { kSent, kFull, kBroken };
  // Writes the message by the deadline. kFull: Chromium does not read (nothing or part
  // of it went out; a part makes the pipe unusable, which Write reports as kBroken).
  Sent Write(const QJsonObject& message, Clock::time_point deadline) {
    QByteArray bytes = QJsonDocument(message).toJson(QJsonDocument::Compact);
    bytes.append('\0');
    qsizetype sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = WriteHoldingSigpipe(bytes.constData() + sent,
                                            static_cast<std::size_t>(bytes.size() - sent));
      if (n > 0) {
        sent += n;
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return Sent::kBroken;
      pollfd p{to_, POLLOUT, 0};
      const int left = MillisecondsLeft(deadline);
      if (left == 0 || poll(&p, 1, left) <= 0) return sent == 0 ? Sent::kFull : Sent::kBroken;
    }
    return Sent::kSent;
  }

  // A write to a pipe whose reader has gone raises SIGPIPE, which ends a process that
  // does not ignore it; this code cannot count on its host doing so. So the signal is
  // held back in this thread for the write, and one the write raised is taken before it
  // is let through again: the write just fails with EPIPE.
  ssize_t WriteHoldingSigpipe(const char* data, std::size_t size) const {
    sigset_t sigpipe, before;
    sigemptyset(&sigpipe);
    sigaddset(&sigpipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &sigpipe, &before);
    const ssize_t n = write(to_, data, size);
    const int error = errno;
    if (n < 0 && error == EPIPE) {
      const timespec now{};
      while (sigtimedwait(&sigpipe, nullptr, &now) < 0 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    errno = error;
    return n;
  }

  // The next message by the deadline, or nothing; fails at the end of the stream or on
  // a message that is not a JSON object.
  Result<std::optional<QJsonObject>> Next(Clock::time_point deadline) {
    for (;;) {
      const qsizetype end = buffer_.indexOf('\0');
      if (end >= 0) {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(buffer_.left(end), &error);
        buffer_.remove(0, end + 1);
        if (!document.isObject()) return Fail("malformed message from Chromium");
        return std::optional<QJsonObject>(document.object());
      }
      char chunk[65536];
      const ssize_t n = read(from_, chunk, sizeof chunk);
      if (n > 0) {
        buffer_.append(chunk, n);
        continue;
      }
      if (n == 0) return Fail("end of stream");
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) return Fail(Errno("read"));
      pollfd p{from_, POLLIN, 0};
      const int left = MillisecondsLeft(deadline);
      const int ready = left == 0 ? 0 : poll(&p, 1, left);
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) return std::optional<QJsonObject>();
    }
  }

 private:
  int to_, from_;
  QByteArray buffer_;
};

std::string FindChromium() {
  const char* path = std::getenv("PATH");
  const std::string_view folders = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
  for (const char* name : {"chromium", "chromium-browser"}) {
    std::size_t from = 0;
    while (from <= folders.size()) {
      const std::size_t to = std::min(folders.find(':', from), folders.size());
      const std::filesystem::path candidate =
          std::filesystem::path(folders.substr(from, to - from)) / name;
      if (to > from && access(candidate.c_str(), X_OK) == 0) return candidate.string();
      from = to + 1;
    }
  }
  return {};
}

// ----- ChromiumObject -----

ChromiumObject::ChromiumObject(std::unique_ptr<DevToolsPipe> pipe,
                               std::shared_ptr<process::ChildProcess> process,
                               const ChromiumOptions& options)
    : pipe_(std::move(pipe)),
      process_(std::move(process)),
      control_("Chromium", process_),
      call_timeout_(options.call_timeout),
      home_page_(options.home_page.empty() ? std::string(kBlankPage) : options.home_page),
      last_heard_(Clock::now()) {}

// Closing the pipe is what tells Chromium it is no longer steered: it closes itself, and
// the watcher reaps it. A Chromium dropped while the user sees it is the user's from then
// on, as webshell is: a keeper holds its pipe, and it stays open.
ChromiumObject::~ChromiumObject() {
  if (control_.open() && visible_ && !process_->Exited()) pipe_->HandOverToKeeper();
}

void ChromiumObject::Take(const QJsonObject& message) {
  last_heard_ = Clock::now();
  if (message.contains("id")) {
    if (message.value("id").toInt() == ping_id_) ping_id_ = 0;
    return;  // an answer nobody waits for any more
  }
  const QString method = message.value("method").toString();
  const QJsonObject params = message.value("params").toObject();
  if (method == "Target.detachedFromTarget" &&
      params.value("sessionId").toString().toStdString() == session_) {
    control_.Lost(State::kGone, "its window was closed");
    return;
  }
  if (message.value("sessionId").toString().toStdString() != session_) return;
  const std::string frame = params.value("frameId").toString().toStdString();
  if (method == "Page.frameNavigated") {
    const QJsonObject f = params.value("frame").toObject();
    if (f.contains("parentId")) return;
    main_frame_ = f.value("id").toString().toStdString();
    location_ = (f.value("url").toString() + f.value("urlFragment").toString()).toStdString();
  } else if (method == "Page.navigatedWithinDocument" && frame == main_frame_) {
    location_ = params.value("url").toString().toStdString();
  } else if (method == "Page.frameStartedLoading" && frame == main_frame_) {
    loaded_ = false;
    page_status_.clear();
    status_.clear();
  } else if (method == "Page.frameStoppedLoading" && frame == main_frame_) {
    loaded_ = true;
    status_ = page_status_.empty() ? "Done" : page_status_;
  } else if (method == "Runtime.bindingCalled" &&
             params.value("name").toString() == QLatin1String(kStatusBinding)) {
    // A report still on its way from the page being left says nothing of the next one.
    const int context = params.value("executionContextId").toInt();
    if (context == left_context_) return;
    status_context_ = context;
    page_status_ = params.value("payload").toString().toStdString();
    status_ = !page_status_.empty() ? page_status_ : loaded_ ? "Done" : "";
  }
}

Status ChromiumObject::Drain() {
  for (;;) {
    auto next = pipe_->Next(Clock::now());
    if (!next) return control_.Lost(State::kGone, next.error().message);
    if (!next->has_value()) break;
    Take(**next);
    if (!control_.open()) return control_.Refused();
  }
  if (process_->Exited()) return control_.Lost(State::kGone, "its process has ended");
  const auto now = Clock::now();
  if (ping_id_ != 0 && now - ping_sent_ > kSilenceLimit)
    return control_.Lost(State::kHung,
                         "no answer for " + std::to_string(kSilenceLimit.count()) + " ms");
  if (ping_id_ == 0 && now - last_heard_ > kPingAfter) {
    // Answered by the browser process itself, whatever the page is doing.
    const int id = next_id_++;
    switch (pipe_->Write(QJsonObject{{"id", id}, {"method", "Browser.getVersion"}}, now)) {
      case DevToolsPipe::Sent::kSent:
        ping_id_ = id;
        ping_sent_ = now;
        break;
      case DevToolsPipe::Sent::kFull:
        break;  // not reading: the silence goes on counting
      case DevToolsPipe::Sent::kBroken:
        return control_.Lost(State::kGone, Errno("write"));
    }
  }
  return {};
}

Result<QJsonObject> ChromiumObject::Command(const std::string& method, const QJsonObject& params,
                                            bool on_page) {
  if (!control_.open()) return control_.Refused();
  const auto deadline = Clock::now() + call_timeout_;
  const int id = next_id_++;
  QJsonObject message{{"id", id}, {"method", QString::fromStdString(method)}, {"params", params}};
  if (on_page) message.insert("sessionId", QString::fromStdString(session_));
  const auto timed_out = [&] {
    return control_.Lost(State::kHung, method + ": no answer within " +
                                           std::to_string(call_timeout_.count()) + " ms");
  };
  switch (pipe_->Write(message, deadline)) {
    case DevToolsPipe::Sent::kSent:
      break;
    case DevToolsPipe::Sent::kFull:
      return timed_out();
    case DevToolsPipe::Sent::kBroken:
      return control_.Lost(State::kGone, Errno("write"));
  }
  for (;;) {
    auto next = pipe_->Next(deadline);
    if (!next) return control_.Lost(State::kGone, next.error().message);
    if (!next->has_value()) return timed_out();
    const QJsonObject& answer = **next;
    if (answer.value("id").toInt() != id || !answer.contains("id")) {
      Take(answer);
      if (!control_.open()) return control_.Refused();
      continue;
    }
    last_heard_ = Clock::now();
    if (answer.contains("error"))
      return Fail(method + ": " +
                  answer.value("error").toObject().value("message").toString().toStdString());
    return answer.value("result").toObject();
  }
}

Status ChromiumObject::Attach(const std::function<bool()>& while_waiting,
                              std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  const auto wait_a_slice = [&]() -> Status {
    if (Clock::now() >= deadline)
      return control_.Lost(State::kGone,
                           "no page within " + std::to_string(timeout.count()) + " ms");
    if (while_waiting && !while_waiting())
      return control_.Lost(State::kGone, "the start was given up");
    auto next = pipe_->Next(Clock::now() + kStartSlice);
    if (!next) return control_.Lost(State::kGone, next.error().message);
    if (next->has_value()) Take(**next);
    return {};
  };
  // Chromium answers on the pipe at once, but its window and page come a little later.
  while (target_id_.empty()) {
    auto targets = Command("Target.getTargets", {}, false);
    if (!targets) return targets.error();
    for (const auto& info : targets->value("targetInfos").toArray())
      if (info.toObject().value("type").toString() == "page") {
        target_id_ = info.toObject().value("targetId").toString().toStdString();
        break;
      }
    if (target_id_.empty())
      if (Status waited = wait_a_slice(); !waited) return waited;
  }
  const QString target = QString::fromStdString(target_id_);
  auto attached =
      Command("Target.attachToTarget", {{"targetId", target}, {"flatten", true}}, false);
  if (!attached) return attached.error();
  session_ = attached->value("sessionId").toString().toStdString();
  auto window = Command("Browser.getWindowForTarget", {{"targetId", target}}, false);
  if (!window) return window.error();
  window_id_ = window->value("windowId").toInt();
  for (const auto& [method, params] : std::initializer_list<std::pair<const char*, QJsonObject>>{
           {"Page.enable", {}},
           {"Runtime.enable", {}},
           {"Runtime.addBinding", {{"name", kStatusBinding}}},
           {"Page.addScriptToEvaluateOnNewDocument", {{"source", kStatusScript}}}}) {
    if (auto done = Command(method, params, true); !done) return done.error();
  }
  auto tree = Command("Page.getFrameTree", {}, true);
  if (!tree) return tree.error();
  const QJsonObject frame = tree->value("frameTree").toObject().value("frame").toObject();
  main_frame_ = frame.value("id").toString().toStdString();
  location_ = frame.value("url").toString().toStdString();
  // The window appears on the display a moment after Chromium knows of it; one
  // minimised before it is shown would be shown all the same.
  if (std::getenv("DISPLAY")) {
    std::optional<std::uint32_t> found;
    while (!(found = FindBrowserWindow(process_->pid())) || !WindowViewable(*found))
      if (Status waited = wait_a_slice(); !waited) return waited;
    x_window_ = static_cast<std::int32_t>(*found);
  }
  // Configured while hidden, as any new browser is.
  return ApplyWindowState(false, false);
}

Status ChromiumObject::ApplyWindowState(bool visible, bool full_screen) {
  // A full-screen window is brought back to normal before it may be minimised, and a
  // minimised one before it may go full screen. Chromium changes a window's state in
  // its own time: each step waits until the window has taken it.
  const QJsonObject window{{"windowId", window_id_}};
  const auto take = [&](const char* state) -> Status {
    QJsonObject params = window;
    params.insert("bounds", QJsonObject{{"windowState", state}});
    if (auto done = Command("Browser.setWindowBounds", params, false); !done) return done.error();
    const auto deadline = Clock::now() + call_timeout_;
    for (;;) {
      auto bounds = Command("Browser.getWindowBounds", window, false);
      if (!bounds) return bounds.error();
      if (bounds->value("bounds").toObject().value("windowState").toString() ==
          QLatin1String(state))
        return {};
      if (Clock::now() >= deadline)
        return Fail(std::string("Chromium's window did not become ") + state);
      std::this_thread::sleep_for(10ms);
    }
  };
  if (Status normal = take("normal"); !normal) return normal;
  if (!visible || full_screen)
    if (Status last = take(visible ? "fullscreen" : "minimized"); !last) return last;
  // Chromium reports the state before the window manager has it: the palette's
  // ShowWindow right after must find the window as it now is (a window still marked full
  // screen is not maximised). A desktop with no window manager never marks it: the wait
  // ends with the call's time.
  if (visible && x_window_) {
    const auto deadline = Clock::now() + call_timeout_;
    while (WindowFullScreen(static_cast<std::uint32_t>(*x_window_)) != full_screen &&
           Clock::now() < deadline)
      std::this_thread::sleep_for(5ms);
  }
  visible_ = visible;
  full_screen_ = full_screen;
  return {};
}

Result<Value> ChromiumObject::Get(std::string_view member) {
  if (!control_.open()) return control_.Refused();
  if (Status heard = Drain(); !heard) return heard.error();
  return Serve(MemberAccess::kGet, member, {});
}

Status ChromiumObject::Set(std::string_view member, const Value& value) {
  if (!control_.open()) return control_.Refused();
  if (Status heard = Drain(); !heard) return heard;
  auto result = Serve(MemberAccess::kSet, member, {&value, 1});
  if (!result) return result.error();
  return {};
}

Status ChromiumObject::SetWindow(bool visible, bool full_screen) {
  // A hidden window takes its full-screen state when it is shown.
  if (!visible && !visible_) {
    full_screen_ = full_screen;
    return {};
  }
  return ApplyWindowState(visible, full_screen);
}

void ChromiumObject::LeavePage() {
  left_context_ = status_context_;
  page_status_.clear();
  status_.clear();
}

Result<Value> ChromiumObject::Navigate(const std::string& url) {
  // What the pointer was over belongs to the page being left.
  LeavePage();
  auto done = Command("Page.navigate", {{"url", QString::fromStdString(url)}}, true);
  if (!done) return done.error();
  return Value{};
}

Result<Value> ChromiumObject::StepHistory(int step) {
  auto history = Command("Page.getNavigationHistory", {}, true);
  if (!history) return history.error();
  const QJsonArray entries = history->value("entries").toArray();
  // The app window's blank start page is no page of the user's to go back to (the
  // first navigation may replace it or come after it).
  int first = 0;
  while (first < entries.size() &&
         entries.at(first).toObject().value("url").toString() == QLatin1String(kStartPage))
    ++first;
  const int to = history->value("currentIndex").toInt() + step;
  if (to < first || to >= entries.size()) return Fail("no page to go to in the history");
  LeavePage();
  auto done = Command("Page.navigateToHistoryEntry",
                      {{"entryId", entries.at(to).toObject().value("id").toInt()}}, true);
  if (!done) return done.error();
  return Value{};
}

Result<Value> ChromiumObject::Call(std::string_view member, std::span<const Value> args) {
  if (!control_.open()) return control_.RefuseCall(member);
  if (Status heard = Drain(); !heard) return heard.error();
  return Serve(MemberAccess::kCall, member, args);
}

// Every request is checked against the member table first: the member allows the access
// and every value has its type. A property is either read (kGet) or written (kSet).
Result<Value> ChromiumObject::Serve(MemberAccess access, std::string_view name,
                                    std::span<const Value> values) {
  auto found = platform::CheckBrowserRequest(access, name, values);
  if (!found) return found.error();
  const bool get = access == MemberAccess::kGet;
  const bool on = !get && !values.empty() && platform::ReadBoolean(values.front()).value_or(false);
  const auto done = [](const Status& status) -> Result<Value> {
    if (!status) return status.error();
    return Value{};
  };
  const auto command = [this](const char* method) -> Result<Value> {
    auto answer = Command(method, {}, true);
    if (!answer) return answer.error();
    return Value{};
  };
  switch ((*found)->id) {
    case Id::kFullScreen:
      // The window manager may have ended the mode (or begun it) on its own: the shown
      // window says what it is.
      if (get && visible_ && x_window_)
        full_screen_ = WindowFullScreen(static_cast<std::uint32_t>(*x_window_));
      if (get) return Value{full_screen_};
      return done(SetWindow(visible_, on));
    case Id::kVisible:
      if (get) return Value{visible_};
      return done(SetWindow(on, full_screen_));
    // Chromium's app window has no toolbar, status bar or menu bar: the value is kept.
    case Id::kToolbar:
      if (get) return Value{toolbar_};
      toolbar_ = on;
      return Value{};
    case Id::kStatusBar:
      if (get) return Value{status_bar_};
      status_bar_ = on;
      return Value{};
    case Id::kMenuBar:
      if (get) return Value{menu_bar_};
      menu_bar_ = on;
      return Value{};
    case Id::kHwnd:
      if (!x_window_) return Fail("Chromium's window is not on an X display");
      return Value{*x_window_};
    case Id::kLocationURL:
      return Value{location_};
    case Id::kStatusText:
      return Value{status_};
    case Id::kOleServerBusyTimeout:
      // Every call is bounded by call_timeout already: the value is kept, nothing more.
      busy_timeout_ = std::get<std::int16_t>(values.front());
      return Value{};
    case Id::kGoHome:
      return Navigate(home_page_);
    case Id::kStop:
      return command("Page.stopLoading");
    case Id::kGoBack:
      return StepHistory(-1);
    case Id::kGoForward:
      return StepHistory(+1);
    case Id::kRefresh2:
      return command("Page.reload");
    case Id::kNavigate:
      return Navigate(std::get<std::string>(values.front()));
    case Id::kQuit: {
      auto closed = Command("Browser.close", {}, false);
      // Chromium may close its end before it answers.
      if (!closed && control_.state() != State::kGone) return control_.QuitFailed(closed.error());
      control_.Quit();
      return Value{};
    }
  }
  return Fail(std::string(name) + ": not served");
}

Status ChromiumObject::EvaluateInPage(const std::string& expression) {
  if (!control_.open()) return control_.Refused();
  const int id = next_id_++;
  const QJsonObject message{
      {"id", id},
      {"method", "Runtime.evaluate"},
      {"sessionId", QString::fromStdString(session_)},
      {"params", QJsonObject{{"expression", QString::fromStdString(expression)}}}};
  if (pipe_->Write(message, Clock::now() + call_timeout_) != DevToolsPipe::Sent::kSent)
    return Fail("could not send the script");
  return {};
}

// ----- ChromiumAutomation -----

ChromiumAutomation::ChromiumAutomation(ChromiumOptions options) : options_(std::move(options)) {}

ChromiumAutomation::~ChromiumAutomation() = default;

Result<std::unique_ptr<platform::AutomationObject>> ChromiumAutomation::CreateObject(
    std::string_view class_name) {
  return process::CreateBrowserObject(kChromiumClassName, class_name, options_.report_failure,
                                      [this] { return StartBrowser(); });
}

Result<std::unique_ptr<ChromiumObject>> ChromiumAutomation::StartBrowser() {
  started_.EndUncontrolled(0ms);
  const std::string program = options_.program.empty() ? FindChromium() : options_.program;
  if (program.empty()) return Fail("no Chromium: neither chromium nor chromium-browser is on PATH");

  int commands[2], answers[2];
  if (pipe2(commands, O_CLOEXEC) != 0) return Fail(Errno("pipe2"));
  if (pipe2(answers, O_CLOEXEC) != 0) {
    close(commands[0]);
    close(commands[1]);
    return Fail(Errno("pipe2"));
  }
  process::SpawnRequest request{program,
                                {"--remote-debugging-pipe", "--no-first-run",
                                 "--no-default-browser-check", "--disable-session-crashed-bubble",
                                 // The page alone in its window: no tabs, no address bar.
                                 std::string("--app=") + kStartPage},
                                options_.environment,
                                {{commands[0], kCommandFd}, {answers[1], kAnswerFd}},
                                !options_.browser_output};
  // Chromium refuses to run as root with its sandbox on; a normal user keeps it. Its own
  // warning about the flag would cover the top of the page for good: the flag that
  // marks a run as steered keeps the page clear, and the user hears why here, once.
  if (geteuid() == 0) {
    request.arguments.emplace_back("--no-sandbox");
    request.arguments.emplace_back("--test-type");
    static std::once_flag said;
    std::call_once(said, [] {
      std::fputs("jorv: running as root: Chromium cannot keep its sandbox, so it runs without\n",
                 stderr);
    });
  }
  if (!options_.user_data_dir.empty())
    request.arguments.push_back("--user-data-dir=" + options_.user_data_dir);
  request.arguments.insert(request.arguments.end(), options_.arguments.begin(),
                           options_.arguments.end());
  auto pid = process::Spawn(request);
  close(commands[0]);
  close(answers[1]);
  if (!pid) {
    close(commands[1]);
    close(answers[0]);
    return pid.error();
  }
  auto child = process::ChildProcess::Watch(*pid);
  started_.Add(child);
  auto object = std::make_unique<ChromiumObject>(
      std::make_unique<DevToolsPipe>(commands[1], answers[0]), child, options_);
  // Creation is start-up, not a poll: its commands may take longer than a call.
  const auto call_timeout = object->call_timeout_;
  object->call_timeout_ = std::max(call_timeout, std::chrono::milliseconds(5s));
  Status attached = object->Attach(
      [this] {
        started_.EndUncontrolled(0ms);
        return !options_.while_starting || options_.while_starting();
      },
      options_.start_timeout);
  object->call_timeout_ = call_timeout;
  started_.EndUncontrolled(2 * process::kEndGrace);
  if (!attached) {
    object->KillProcess();
    return Fail(program + " did not start: " + attached.error().message);
  }
  return object;
}

}  // namespace jorv::chromium
