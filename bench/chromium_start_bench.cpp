// How long the palette's event loop stands still while the Chromium class starts
// Chromium: the start runs the program's events as the palette does (processEvents in
// while_starting) while another thread pings the loop every 2 ms; each ping's wait, from
// being posted to being handled, is a freeze the user would feel. Three starts:
//   /0  a normal start, to Chromium's page attached and its window found and hidden;
//   /1  a Chromium stopped before its first answer, the start given up after a second
//       (as an Exit pressed meanwhile gives it up);
//   /2  the same Chromium left to the start's own limit on its first command.
// Counters: the worst freeze and the 99th percentile of the pings' waits over every
// start of the run (ms), and the median start (ms).
// And what the user sees of a launch full screen: Chromium started, FullScreen set while
// it is hidden, then Visible, as the palette's launch does; a watcher samples the window
// (about every 2 ms) and counts how long it is on the screen (viewable) but not full
// screen, during the start and from the Visible set on; how long it is on the screen at
// all during the start (while it is to be hidden); and the time from the start's call to
// the window seen full screen after the Visible set (the launch as the user waits for
// it), and how long the Visible set itself takes. Needs an X display and Chromium:
//   bash scripts/with-desktop.sh build/bench/chromium_start_bench
#include <signal.h>
#include <stdlib.h>

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/chromium/chromium_automation.h"
#include "platform/chromium/x_window.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double Millis(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

// A scratch folder for the run: Chromium's profile, and a Chromium that stops itself
// before it runs (and so before it answers anything).
const fs::path& Scratch() {
  static const fs::path folder = [] {
    std::string pattern = (fs::temp_directory_path() / "jorv-start-bench.XXXXXX").string();
    if (!mkdtemp(pattern.data())) return fs::path();
    const fs::path stopped = fs::path(pattern) / "stopped-chromium";
    std::ofstream(stopped) << "#!/bin/sh\nkill -STOP $$\nexec '" << jorv::chromium::FindChromium()
                           << "' \"$@\"\n";
    fs::permissions(stopped, fs::perms::owner_all);
    const fs::path told = fs::path(pattern) / "told-chromium";
    std::ofstream(told) << "#!/bin/sh\necho $$ > '" << (fs::path(pattern) / "pid").string()
                        << "'\nexec '" << jorv::chromium::FindChromium() << "' \"$@\"\n";
    fs::permissions(told, fs::perms::owner_all);
    return fs::path(pattern);
  }();
  return folder;
}

// Pings the main thread's event loop while it lives; the waits, once joined and drained.
class Pinger {
 public:
  Pinger()
      : thread_([this] {
          while (!done_) {
            const auto sent = Clock::now();
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [this, sent] { waits_.push_back(Millis(Clock::now() - sent)); },
                Qt::QueuedConnection);
            std::this_thread::sleep_for(2ms);
          }
        }) {}
  std::vector<double> Stop() {
    done_ = true;
    thread_.join();
    QCoreApplication::processEvents();  // the pings still queued, with their waits
    return std::move(waits_);
  }

 private:
  std::atomic<bool> done_ = false;
  std::vector<double> waits_;  // touched by the main thread only
  std::thread thread_;
};

void BM_ChromiumStartFreeze(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  if (jorv::chromium::FindChromium().empty() || !std::getenv("DISPLAY"))
    return state.SkipWithError("needs Chromium and an X display");
  jorv::chromium::ChromiumOptions options;
  options.user_data_dir = (Scratch() / "profile").string();
  options.browser_output = false;
  options.arguments = {"--disable-gpu", "--disable-background-networking",
                       "--disable-component-update", "--disable-sync", "--password-store=basic"};
  if (mode != 0) options.program = (Scratch() / "stopped-chromium").string();
  std::vector<double> waits, starts;
  for (auto _ : state) {
    const auto begun = Clock::now();
    options.while_starting = [&] {
      QCoreApplication::processEvents();
      return mode != 1 || Clock::now() - begun < 1s;
    };
    jorv::chromium::ChromiumAutomation automation(options);
    Pinger pinger;
    auto object = automation.StartBrowser();
    const auto ended = Clock::now();
    std::vector<double> these = pinger.Stop();
    waits.insert(waits.end(), these.begin(), these.end());
    starts.push_back(Millis(ended - begun));
    if (object) (*object)->KillProcess();
    if (mode == 0 && !object) return state.SkipWithError(object.error().message.c_str());
    if (mode != 0 && object) return state.SkipWithError("a stopped Chromium started");
  }
  state.counters["worst_freeze_ms"] =
      waits.empty() ? 0 : *std::max_element(waits.begin(), waits.end());
  state.counters["p99_freeze_ms"] = Percentile(waits, 0.99);
  state.counters["start_ms"] = Percentile(starts, 0.5);
  state.counters["pings"] = static_cast<double>(waits.size());
}
BENCHMARK(BM_ChromiumStartFreeze)->Arg(0)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChromiumStartFreeze)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChromiumStartFreeze)->Arg(2)->Iterations(2)->Unit(benchmark::kMillisecond);

// Samples Chromium's window (its pid from the wrapper's file) until stopped: the time it
// was viewable and not full screen, and viewable at all, before and after the mark, and
// when it was first seen viewable and full screen after the mark.
class NormalFrames {
 public:
  NormalFrames()
      : thread_([this] {
          std::optional<std::uint32_t> window;
          auto last = Clock::now();
          while (!done_) {
            const auto now = Clock::now();
            if (!window) {
              pid_t pid = 0;
              std::ifstream(Scratch() / "pid") >> pid;
              if (pid > 0) window = jorv::chromium::FindBrowserWindow(pid);
            } else if (const bool full_screen = jorv::chromium::WindowFullScreen(*window);
                       jorv::chromium::WindowViewable(*window)) {
              // The state read first: a window being withdrawn loses it once unmapped.
              if (!marked_) viewable_before_ += now - last;
              if (!full_screen) (marked_ ? after_ : before_) += now - last;
              if (marked_ && full_screen && !full_screen_at_) full_screen_at_ = now;
            }
            last = now;
            std::this_thread::sleep_for(1ms);
          }
        }) {}
  void Mark() { marked_ = true; }
  struct Seen {
    double normal_before, normal_after, viewable_before;
    std::optional<Clock::time_point> full_screen_at;
  };
  Seen Stop() {
    done_ = true;
    thread_.join();
    return {Millis(before_), Millis(after_), Millis(viewable_before_), full_screen_at_};
  }

 private:
  std::atomic<bool> done_ = false, marked_ = false;
  Clock::duration before_{}, after_{}, viewable_before_{};
  std::optional<Clock::time_point> full_screen_at_;  // the sampler's own until joined
  std::thread thread_;
};

void BM_ChromiumLaunchFullScreen(benchmark::State& state) {
  if (jorv::chromium::FindChromium().empty() || !std::getenv("DISPLAY"))
    return state.SkipWithError("needs Chromium and an X display");
  jorv::chromium::ChromiumOptions options;
  options.program = (Scratch() / "told-chromium").string();
  options.user_data_dir = (Scratch() / "profile").string();
  options.browser_output = false;
  options.arguments = {"--disable-gpu", "--disable-background-networking",
                       "--disable-component-update", "--disable-sync", "--password-store=basic"};
  std::vector<double> at_start, at_show, viewable_at_start, to_full_screen, visible_sets;
  for (auto _ : state) {
    fs::remove(Scratch() / "pid");
    jorv::chromium::ChromiumAutomation automation(options);
    NormalFrames watch;
    const auto begun = Clock::now();
    auto object = automation.StartBrowser();
    watch.Mark();
    bool shown = object && (*object)->Set("FullScreen", true).ok();
    const auto showing = Clock::now();
    shown = shown && (*object)->Set("Visible", true).ok();
    visible_sets.push_back(Millis(Clock::now() - showing));
    std::this_thread::sleep_for(300ms);
    const auto seen = watch.Stop();
    if (object) (*object)->KillProcess();
    if (!shown) return state.SkipWithError("a set of FullScreen or Visible failed");
    if (!seen.full_screen_at) return state.SkipWithError("the window was never seen full screen");
    at_start.push_back(seen.normal_before);
    at_show.push_back(seen.normal_after);
    viewable_at_start.push_back(seen.viewable_before);
    to_full_screen.push_back(Millis(*seen.full_screen_at - begun));
  }
  state.counters["normal_at_start_ms"] = Percentile(at_start, 0.5);
  state.counters["normal_at_show_ms"] = Percentile(at_show, 0.5);
  state.counters["normal_at_show_worst_ms"] = *std::max_element(at_show.begin(), at_show.end());
  state.counters["viewable_at_start_ms"] = Percentile(viewable_at_start, 0.5);
  state.counters["start_to_full_screen_ms"] = Percentile(to_full_screen, 0.5);
  state.counters["visible_set_ms"] = Percentile(visible_sets, 0.5);
}
BENCHMARK(BM_ChromiumLaunchFullScreen)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The watcher walks the window tree while Chromium makes and ends windows: one gone
  // meanwhile is passed over, as the program's own X calls pass it over.
  jorv::chromium::PassOverXErrors();
  QCoreApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  fs::remove_all(Scratch(), ignored);
  return 0;
}
