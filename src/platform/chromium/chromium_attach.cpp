// Attaching the Chromium object to Chromium's one page once Chromium has started.
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <utility>

#include "platform/chromium/chromium_automation.h"
#include "platform/chromium/chromium_page.h"
#include "platform/chromium/devtools_pipe.h"
#include "platform/chromium/x_window.h"
#include "platform/try.h"

namespace jorv::chromium {

using platform::ErrorKind;
using platform::Fail;
using platform::Status;
using Clock = std::chrono::steady_clock;

namespace {

// Added to every document before its own scripts: reports the link under the pointer
// (its address, and "" once the pointer leaves it) and what the page writes to
// window.status, each as it changes, as {"text": ..., "link": true when a link}.
constexpr const char* kStatusScript = R"js((() => {
  const report = (text, link) => {
    try { window.jorvStatus(JSON.stringify({text: String(text), link})); } catch (e) {}
  };
  let status = '';
  Object.defineProperty(window, 'status', {
    configurable: true,
    get() { return status; },
    set(text) { status = String(text); report(status, false); },
  });
  const link = (node) => node && node.closest ? node.closest('a[href]') : null;
  document.addEventListener('mouseover', (event) => {
    const a = link(event.target);
    if (a) report(a.href, true);
  }, true);
  document.addEventListener('mouseout', (event) => {
    const a = link(event.target);
    if (a && !(event.relatedTarget && a.contains(event.relatedTarget))) report(status, false);
  }, true);
})();)js";

}  // namespace

Status ChromiumObject::Attach(const std::function<bool()>& while_waiting,
                              std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  // Every wait of the start, for an answer or for the window, runs the program's events
  // (the palette stays live however slow Chromium is, or stopped) and may be given up.
  while_starting_ = while_waiting;
  events_ran_ = Clock::now();
  struct Started {
    std::function<bool()>& events;
    ~Started() { events = nullptr; }
  } started{while_starting_};
  const auto wait_a_slice = [&]() -> Status {
    if (Clock::now() >= deadline)
      return control_.Lost(
          Fail(ErrorKind::kGone, "no page within " + std::to_string(timeout.count()) + " ms"));
    JORV_TRY_LET(next, Await(Clock::now() + kStartSlice));
    if (next.has_value()) Take(*next);
    return {};
  };
  // Chromium answers on the pipe at once, but its window and page come a little later.
  while (target_id_.empty()) {
    JORV_TRY_LET(targets, Command("Target.getTargets", {}, false));
    for (const auto& info : targets.value("targetInfos").toArray())
      if (info.toObject().value("type").toString() == "page") {
        target_id_ = info.toObject().value("targetId").toString().toStdString();
        break;
      }
    if (target_id_.empty()) JORV_TRY(wait_a_slice());
  }
  const QString target = QString::fromStdString(target_id_);
  JORV_TRY_LET(attached,
               Command("Target.attachToTarget", {{"targetId", target}, {"flatten", true}}, false));
  session_ = attached.value("sessionId").toString().toStdString();
  JORV_TRY_LET(window, Command("Browser.getWindowForTarget", {{"targetId", target}}, false));
  window_id_ = window.value("windowId").toInt();
  for (const auto& [method, params] : std::initializer_list<std::pair<const char*, QJsonObject>>{
           {"Page.enable", {}},
           {"Inspector.enable", {}},  // tells of the page's process crashing
           {"Runtime.enable", {}},
           {"Runtime.addBinding", {{"name", kStatusBinding}}},
           {"Page.addScriptToEvaluateOnNewDocument", {{"source", kStatusScript}}}}) {
    JORV_TRY(Command(method, params, true));
  }
  JORV_TRY_LET(tree, Command("Page.getFrameTree", {}, true));
  const QJsonObject frame = tree.value("frameTree").toObject().value("frame").toObject();
  main_frame_ = frame.value("id").toString().toStdString();
  location_ = PageText(frame.value("url").toString());
  // The window appears on the display a moment after Chromium knows of it, or not at all
  // when Chromium shows it where no X call reaches. It is withdrawn once it is there
  // (one withdrawn before Chromium has shown it would be shown all the same).
  if (std::getenv("DISPLAY")) {
    const auto window_deadline = Clock::now() + kWindowAfterPage;
    std::optional<std::uint32_t> found;
    while (!(found = FindBrowserWindow(process_->pid())) || !WindowViewable(*found)) {
      if (Clock::now() >= window_deadline) {
        window_unseen_ = true;
        return control_.Lost(
            Fail(ErrorKind::kGone, "its page has no window on this X display within " +
                                       std::to_string(kWindowAfterPage.count()) +
                                       " ms (a window of a Wayland compositor's own?)"));
      }
      JORV_TRY(wait_a_slice());
    }
    x_window_ = static_cast<std::int32_t>(*found);
    maximises_ = WindowManagerSupports("_NET_WM_STATE_MAXIMIZED_VERT");
  }
  // Configured while hidden, as any new browser is.
  return ApplyWindowState(false, false);
}

}  // namespace jorv::chromium
