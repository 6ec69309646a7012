// How long the palette's event loop stands still while the Chromium class starts
// Chromium: the start runs the program's events as the palette does (processEvents in
// while_starting) while another thread pings the loop every 2 ms; each ping's wait, from
// being posted to being handled, is a freeze the user would feel. Three starts:
//   /0  a normal start, to Chromium's page attached and its window found and hidden;
//   /1  a Chromium stopped before its first answer, the start given up after a second
//       (as an Exit pressed meanwhile gives it up);
//   /2  the same Chromium left to the start's own limit on its first command.
// Counters: the worst freeze and the 99th percentile of the pings' waits over every
// start of the run (ms), and the median start (ms). Needs an X display and Chromium:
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
#include <string>
#include <thread>
#include <vector>

#include "platform/chromium/chromium_automation.h"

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

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  fs::remove_all(Scratch(), ignored);
  return 0;
}
