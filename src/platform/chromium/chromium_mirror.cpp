// The Chromium object's mirror: what Chromium's events say of the page, kept as they
// come, and its watch on a Chromium that has gone quiet.
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <algorithm>

#include "platform/chromium/chromium_automation.h"
#include "platform/chromium/chromium_page.h"
#include "platform/chromium/devtools_pipe.h"
#include "platform/chromium/x_window.h"
#include "platform/process/posix_io.h"

namespace jorv::chromium {

using platform::ErrorKind;
using platform::Fail;
using platform::Status;
using process::Errno;
using Clock = std::chrono::steady_clock;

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
    control_.Lost(Fail(ErrorKind::kGone, "its window was closed"));
    return;
  }
  if (message.value("sessionId").toString().toStdString() != session_) return;
  const std::string frame = params.value("frameId").toString().toStdString();
  if (method == "Page.frameNavigated") {
    const QJsonObject f = params.value("frame").toObject();
    if (f.contains("parentId")) return;
    main_frame_ = f.value("id").toString().toStdString();
    location_ = PageText(f.value("url").toString() + f.value("urlFragment").toString());
    // The new document is in: what the one before it reported, the link under a pointer
    // that rested on it among them, is no longer on the screen.
    page_status_.clear();
    status_ = loaded_ ? "Done" : "";
  } else if (method == "Inspector.targetCrashed") {
    // The process that drew the page has ended: the page stays, dead, until it is sent
    // somewhere, and the status says so rather than what it said.
    page_status_.clear();
    status_ = platform::kPageCrashedStatus;
  } else if (method == "Page.navigatedWithinDocument" && frame == main_frame_) {
    location_ = PageText(params.value("url").toString());
  } else if (method == "Page.frameStartedLoading" && frame == main_frame_) {
    loaded_ = false;
    page_status_.clear();
    status_.clear();
  } else if (method == "Page.frameStoppedLoading" && frame == main_frame_) {
    loaded_ = true;
    status_ = page_status_.empty() ? "Done" : page_status_;
  } else if (method == "Runtime.executionContextCreated") {
    live_contexts_.insert(params.value("context").toObject().value("id").toInt());
  } else if (method == "Runtime.executionContextDestroyed") {
    live_contexts_.erase(params.value("executionContextId").toInt());
  } else if (method == "Runtime.executionContextsCleared") {
    live_contexts_.clear();
  } else if (method == "Runtime.bindingCalled" &&
             params.value("name").toString() == QLatin1String(kStatusBinding)) {
    // A report still on its way from the page being left says nothing of the next one,
    // nor does one from a document already gone.
    const int context = params.value("executionContextId").toInt();
    if (context == left_context_ || !live_contexts_.contains(context)) return;
    const QJsonObject report =
        QJsonDocument::fromJson(params.value("payload").toString().toUtf8()).object();
    if (!report.value("text").isString()) return;  // not the status script's
    // Chromium, its window shown again, moves a pointer of its own making over the page
    // where the pointer is, even when another window (the palette) lies above it there:
    // a link found that way is not under the user's pointer.
    if (report.value("link").toBool() && x_window_ &&
        !PointerOnWindow(static_cast<std::uint32_t>(*x_window_)))
      return;
    status_context_ = context;
    page_status_ = PageText(report.value("text").toString());
    status_ = !page_status_.empty() ? page_status_ : loaded_ ? "Done" : "";
  }
}

Status ChromiumObject::Drain() {
  for (;;) {
    auto next = pipe_->Next(Clock::now());
    if (!next) return control_.Lost(next.error());
    if (!next->has_value()) break;
    Take(**next);
    if (!control_.open()) return control_.Refused();
  }
  if (process_->Exited()) return control_.Lost(Fail(ErrorKind::kGone, "its process has ended"));
  const auto now = Clock::now();
  // A Chromium still sending is not stopped, however long what it sends takes (a page's
  // 2 MB address comes through the pipe in many reads, over seconds): it is hung once
  // not a byte has come for kSilenceLimit since the ping.
  if (ping_id_ != 0 &&
      now - std::max({ping_sent_, last_heard_, pipe_->last_read()}) > kSilenceLimit)
    return control_.Lost(Fail(ErrorKind::kTimedOut,
                              "no answer for " + std::to_string(kSilenceLimit.count()) + " ms"));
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
        return control_.Lost(Fail(ErrorKind::kGone, Errno("write")));
    }
  }
  return {};
}

}  // namespace jorv::chromium
