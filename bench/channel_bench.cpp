// The private automation channel against a live webshell with its home page loaded,
// beside a bare socket-pair round trip between two processes measured in the same run:
// a get the poll makes (answered from the palette's mirror), one poll tick, and a set
// (a round trip), each back to back and paced at 5 Hz as the poll calls them; and the
// time from creating the browser to its window being visible.
//
// Each call is timed on its own; the counters give the median, the 90th and 99th
// percentiles in microseconds (milliseconds for the start-up) and the sample count. Run it on the
// test desktop to get an X window: bash scripts/with-desktop.sh build/bench/channel_bench
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "echo_peer.h"
#include "platform/channel/channel_automation.h"

// Last: Xlib defines macros (Status, Bool) that clash with ordinary names.
#include <X11/Xlib.h>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using jorv::channel::ChannelAutomation;
using jorv::channel::ChannelObject;
using jorv::channel::ChannelOptions;
using jorv::platform::Value;

bool OnX() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}

ChannelOptions Options() {
  ChannelOptions options;
  options.program = JORV_WEBSHELL_PROGRAM;
  options.environment = {OnX() ? "QT_QPA_PLATFORM=xcb" : "QT_QPA_PLATFORM=offscreen",
                         "QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu", "QT_QUICK_BACKEND=software"};
  return options;
}

void Report(benchmark::State& state, std::vector<double> samples, double scale, const char* unit) {
  if (samples.empty()) return;
  std::sort(samples.begin(), samples.end());
  const auto at = [&](double q) {
    return samples[std::min(samples.size() - 1,
                            static_cast<std::size_t>(q * double(samples.size())))] *
           scale;
  };
  state.counters[std::string("median_") + unit] = at(0.5);
  state.counters[std::string("p90_") + unit] = at(0.9);
  state.counters[std::string("p99_") + unit] = at(0.99);
  state.counters["n"] = static_cast<double>(samples.size());
}

// Back to back (range 0) or paced at 5 Hz as the poll is (range 1): the pause between
// calls lets both processes fall asleep, which is what a real tick pays for.
void Pace(benchmark::State& state) {
  if (state.range(0) == 0) return;
  state.PauseTiming();
  std::this_thread::sleep_for(200ms);
  state.ResumeTiming();
}

double Micros(Clock::duration d) {
  return std::chrono::duration<double, std::micro>(d).count();
}

// A live webshell with its home page loaded, shared by the round-trip benchmarks.
std::unique_ptr<ChannelObject>& SharedBrowser() {
  static std::unique_ptr<ChannelObject> browser;
  return browser;
}

ChannelObject* LiveBrowser() {
  std::unique_ptr<ChannelObject>& browser = SharedBrowser();
  if (browser) return browser.get();
  browser = [] {
    ChannelAutomation automation(Options());
    auto started = automation.StartBrowser();
    if (!started) return std::unique_ptr<ChannelObject>();
    auto object = std::move(started).value();
    (void)object->Call("GoHome", {});
    (void)object->Set("Visible", true);
    for (int i = 0; i < 500; ++i) {
      auto status = object->Get("StatusText");
      if (status && *status == Value{std::string("Done")}) break;
      std::this_thread::sleep_for(10ms);
    }
    return object;
  }();
  return browser.get();
}

// The floor: one small message to another process and back, over a socket pair.
void BM_BareSocketPairRoundTrip(benchmark::State& state) {
  bench::EchoPeer peer;
  if (!peer.Running()) return state.SkipWithError("cannot start the echo process");
  std::vector<double> samples;
  for (auto _ : state) {
    Pace(state);
    const auto start = Clock::now();
    if (!peer.RoundTrip()) break;
    samples.push_back(Micros(Clock::now() - start));
  }
  Report(state, std::move(samples), 1.0, "us");
}
BENCHMARK(BM_BareSocketPairRoundTrip)->Arg(0);
BENCHMARK(BM_BareSocketPairRoundTrip)->Arg(1)->Iterations(50);

// Times each call on the shared live browser; call returns whether it succeeded.
template <typename Call>
void TimeCalls(benchmark::State& state, Call call) {
  ChannelObject* browser = LiveBrowser();
  if (!browser) return state.SkipWithError("webshell did not start");
  std::vector<double> samples;
  for (auto _ : state) {
    Pace(state);
    const auto start = Clock::now();
    const bool ok = call(*browser);
    samples.push_back(Micros(Clock::now() - start));
    if (!ok) return state.SkipWithError("a call failed");
  }
  Report(state, std::move(samples), 1.0, "us");
}

void BM_LocationURLGet(benchmark::State& state) {
  TimeCalls(state, [](ChannelObject& browser) { return browser.Get("LocationURL").ok(); });
}
BENCHMARK(BM_LocationURLGet)->Arg(0);
BENCHMARK(BM_LocationURLGet)->Arg(1)->Iterations(50);

// A set that changes nothing the user sees: the round trip alone.
void BM_SetRoundTrip(benchmark::State& state) {
  TimeCalls(state, [](ChannelObject& browser) { return browser.Set("Toolbar", false).ok(); });
}
BENCHMARK(BM_SetRoundTrip)->Arg(0);
BENCHMARK(BM_SetRoundTrip)->Arg(1)->Iterations(50);

// The calls of one poll tick: the address and status refreshes, then the checks that
// the browser is still there.
void BM_PollTick(benchmark::State& state) {
  TimeCalls(state, [](ChannelObject& browser) {
    return browser.Get("LocationURL").ok() && browser.Get("StatusText").ok() &&
           browser.Get("LocationURL").ok() && browser.Get("Visible").ok();
  });
}
BENCHMARK(BM_PollTick)->Arg(0);
BENCHMARK(BM_PollTick)->Arg(1)->Iterations(50);

// From CreateObject to the window visible: on X, mapped and viewable; offscreen, the
// browser reporting Visible.
void BM_CreationToVisible(benchmark::State& state) {
  Display* display = OnX() ? XOpenDisplay(nullptr) : nullptr;
  std::vector<double> samples;
  for (auto _ : state) {
    const auto start = Clock::now();
    ChannelAutomation automation(Options());
    auto object = automation.StartBrowser();
    if (!object) return state.SkipWithError(object.error().message.c_str());
    ChannelObject& browser = **object;
    bool visible = browser.Set("Visible", true).ok();
    if (display && visible) {
      const auto window = static_cast<Window>(std::get<std::int32_t>(browser.Get("hwnd").value()));
      for (visible = false; !visible && Clock::now() - start < 20s;) {
        XWindowAttributes attributes;
        XSync(display, False);
        visible = XGetWindowAttributes(display, window, &attributes) &&
                  attributes.map_state == IsViewable;
        if (!visible) std::this_thread::sleep_for(1ms);
      }
    } else if (visible) {
      visible = browser.Get("Visible").ok();
    }
    samples.push_back(Micros(Clock::now() - start));
    state.PauseTiming();
    browser.KillProcess();
    state.ResumeTiming();
    if (!visible) return state.SkipWithError("the window did not become visible");
  }
  if (display) XCloseDisplay(display);
  Report(state, std::move(samples), 1e-3, "ms");
}
BENCHMARK(BM_CreationToVisible)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The shared browser is visible: dropping it would leave it open for a user.
  if (auto& browser = SharedBrowser()) browser->KillProcess();
  return 0;
}
