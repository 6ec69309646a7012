// The Chromium class's calls, as the palette makes them: Chromium started through
// ChromiumAutomation on a page (a scratch profile), then a poll-tick get (answered from
// the object's mirror), one whole poll tick (LocationURL, StatusText, LocationURL,
// Visible), and two round trips: Stop (answered by the page) and Visible True on a shown
// window (the browser's window state, set and read back). Each timed back to back and at
// the poll's pace.
//
//   chromium_calls PROFILE_DIR URL OUT_DIR [N] [N_PACED]
// Writes OUT_DIR/{get,tick,stop,visible}.us and their _paced twins, one sample a line,
// and prints the median, p90 and p99 of each.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/chromium/chromium_automation.h"
#include "samples.h"

namespace {

using namespace std::chrono_literals;
using jorv::platform::Value;

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

void Report(const std::string& out, const std::string& name, const std::vector<double>& us) {
  bench::Write(out + "/" + name + ".us", us);
  std::printf("%-14s median %8.1f us  p90 %8.1f us  p99 %8.1f us  (n = %zu)\n", name.c_str(),
              Percentile(us, 0.5), Percentile(us, 0.9), Percentile(us, 0.99), us.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fputs("usage: chromium_calls PROFILE_DIR URL OUT_DIR [N] [N_PACED]\n", stderr);
    return 2;
  }
  const std::string profile = argv[1], url = argv[2], out = argv[3];
  const int n = argc > 4 ? std::atoi(argv[4]) : 2000;
  const int n_paced = argc > 5 ? std::atoi(argv[5]) : 50;

  jorv::chromium::ChromiumOptions options;
  options.user_data_dir = profile;
  options.browser_output = false;
  options.arguments = {"--disable-gpu", "--disable-background-networking",
                       "--disable-component-update", "--disable-sync"};
  jorv::chromium::ChromiumAutomation automation(options);
  auto started = automation.StartBrowser();
  if (!started) {
    std::fprintf(stderr, "chromium_calls: %s\n", started.error().message.c_str());
    return 1;
  }
  auto& browser = **started;
  (void)browser.Set("Visible", true);
  (void)browser.Call("Navigate", std::vector<Value>{Value{url}});
  bool loaded = false;
  for (int i = 0; i < 1000 && !loaded; ++i) {
    auto status = browser.Get("StatusText");
    auto at = browser.Get("LocationURL");
    loaded = status && *status == Value{std::string("Done")} && at && *at == Value{url};
    if (!loaded) std::this_thread::sleep_for(10ms);
  }
  if (!loaded) std::fputs("chromium_calls: the page did not finish loading\n", stderr);
  std::this_thread::sleep_for(1s);

  const auto get = [&] { return browser.Get("LocationURL").ok(); };
  const auto tick = [&] {
    return browser.Get("LocationURL").ok() && browser.Get("StatusText").ok() &&
           browser.Get("LocationURL").ok() && browser.Get("Visible").ok();
  };
  const auto stop = [&] { return browser.Call("Stop", {}).ok(); };
  const auto visible = [&] { return browser.Set("Visible", true).ok(); };
  Report(out, "get", bench::Sample(n, 0ms, get));
  Report(out, "tick", bench::Sample(n, 0ms, tick));
  Report(out, "stop", bench::Sample(n, 0ms, stop));
  Report(out, "visible", bench::Sample(n, 0ms, visible));
  Report(out, "get_paced", bench::Sample(n_paced, 200ms, get));
  Report(out, "tick_paced", bench::Sample(n_paced, 200ms, tick));
  Report(out, "stop_paced", bench::Sample(n_paced, 200ms, stop));
  Report(out, "visible_paced", bench::Sample(n_paced, 200ms, visible));
  browser.KillProcess();
  return loaded ? 0 : 1;
}
