// Samples for the comparison: each call timed on its own, back to back or paced as the
// palette's poll paces its calls, written one per line (microseconds) for the script.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

// Times call() n times; with a period, starts each call on its own tick of that period.
template <typename Call>
std::vector<double> Sample(int n, std::chrono::milliseconds period, Call call) {
  std::vector<double> micros;
  micros.reserve(static_cast<std::size_t>(n));
  auto next = Clock::now();
  for (int i = 0; i < n; ++i) {
    if (period.count() > 0) {
      next += period;
      std::this_thread::sleep_until(next);
    }
    const auto start = Clock::now();
    if (!call()) break;
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  return micros;
}

inline bool Write(const std::string& path, const std::vector<double>& values) {
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return false;
  for (double v : values)
    std::fprintf(f, "%.2f\n", v);
  return std::fclose(f) == 0;
}

}  // namespace bench
