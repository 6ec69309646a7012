// Our side of the comparison: webshell started over the private channel as the palette
// starts it, on a given page; its calls timed back to back and at the poll's pace, a
// bare socket-pair round trip between two processes in the same run, and the memory of
// its process tree once the page has loaded.
//
//   webshell_calls URL OUT_DIR [N] [N_PACED] [HEAVY_URL]
// Writes OUT_DIR/{bare,bare_paced,get,get_paced,set,set_paced}.us (one sample a line) and
// OUT_DIR/memory (distinct resident pages of the browser's tree, and page size). With
// HEAVY_URL, also OUT_DIR/{get_loading,set_loading}.us: the same calls every 20 ms while
// that page loads again and again (a navigation to it every half second), which is when
// the browser's user-interface thread has the most to do besides answering.
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "echo_peer.h"
#include "platform/channel/channel_automation.h"
#include "samples.h"
#include "tree_pages.h"

namespace {

using namespace std::chrono_literals;
using jorv::channel::ChannelAutomation;
using jorv::channel::ChannelOptions;
using jorv::platform::Value;

std::vector<double> BareRoundTrips(int n, std::chrono::milliseconds period) {
  bench::EchoPeer peer;
  if (!peer.Running()) return {};
  return bench::Sample(n, period, [&] { return peer.RoundTrip(); });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: webshell_calls URL OUT_DIR [N] [N_PACED] [HEAVY_URL]\n", stderr);
    return 2;
  }
  const std::string url = argv[1], out = argv[2];
  const int n = argc > 3 ? std::atoi(argv[3]) : 2000;
  const int n_paced = argc > 4 ? std::atoi(argv[4]) : 100;

  ChannelOptions options;
  options.program = JORV_WEBSHELL_PROGRAM;
  options.browser_output = false;
  ChannelAutomation automation(options);
  auto started = automation.StartBrowser();
  if (!started) {
    std::fprintf(stderr, "webshell_calls: %s\n", started.error().message.c_str());
    return 1;
  }
  auto& browser = **started;
  (void)browser.Call("Navigate", std::vector<Value>{Value{url}});
  (void)browser.Set("Visible", true);
  bool loaded = false;
  for (int i = 0; i < 1000 && !loaded; ++i) {
    auto status = browser.Get("StatusText");
    loaded = status && *status == Value{std::string("Done")} && [&] {
      auto at = browser.Get("LocationURL");
      return at && *at == Value{url};
    }();
    if (!loaded) std::this_thread::sleep_for(10ms);
  }
  if (!loaded) std::fputs("webshell_calls: the page did not finish loading\n", stderr);
  std::this_thread::sleep_for(1s);

  bench::Write(out + "/bare.us", BareRoundTrips(n, 0ms));
  bench::Write(out + "/get.us",
               bench::Sample(n, 0ms, [&] { return browser.Get("LocationURL").ok(); }));
  bench::Write(out + "/set.us",
               bench::Sample(n, 0ms, [&] { return browser.Set("StatusBar", true).ok(); }));
  bench::Write(out + "/get_paced.us",
               bench::Sample(n_paced, 200ms, [&] { return browser.Get("LocationURL").ok(); }));
  bench::Write(out + "/set_paced.us",
               bench::Sample(n_paced, 200ms, [&] { return browser.Set("StatusBar", true).ok(); }));
  // The floor under a paced round trip: both ends wake from idle for each one.
  bench::Write(out + "/bare_paced.us", BareRoundTrips(n_paced, 200ms));

  // The memory on the page the peer is measured on, before the heavy page below grows it.
  const bench::TreePages pages = bench::CountTreePages(browser.pid());
  if (FILE* f = std::fopen((out + "/memory").c_str(), "w")) {
    std::fprintf(f, "%zu %ld %zu %d\n", pages.pages, sysconf(_SC_PAGESIZE), pages.processes,
                 pages.frames_known ? 1 : 0);
    std::fclose(f);
  }

  if (argc > 5) {
    const std::string heavy = argv[5];
    std::vector<double> gets, sets;
    for (int i = 0; i < 250; ++i) {
      if (i % 25 == 0) (void)browser.Call("Navigate", std::vector<Value>{Value{heavy}});
      const auto timed = [&](auto call) {
        const auto start = std::chrono::steady_clock::now();
        const bool ok = call();
        const auto took = std::chrono::steady_clock::now() - start;
        return ok ? std::chrono::duration<double, std::micro>(took).count() : -1.0;
      };
      gets.push_back(timed([&] { return browser.Get("LocationURL").ok(); }));
      sets.push_back(timed([&] { return browser.Set("StatusBar", i % 2 == 0).ok(); }));
      std::this_thread::sleep_for(20ms);
    }
    std::erase(gets, -1.0);
    std::erase(sets, -1.0);
    bench::Write(out + "/get_loading.us", gets);
    bench::Write(out + "/set_loading.us", sets);
  }

  for (pid_t p : bench::ProcessTree(browser.pid()))
    if (p != browser.pid()) kill(p, SIGKILL);
  browser.KillProcess();
  return loaded ? 0 : 1;
}
