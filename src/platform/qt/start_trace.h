// Start-up marks for the benchmarks, off unless asked for: with JORV_START_TRACE naming a
// file, each mark appends "label milliseconds" to it, counted from JORV_EXEC_NS (the
// monotonic time of the exec, set by bench/exec_to_map) or else from the clock's origin.
// Timed intervals (a timer's tick) append "label start_ms duration_us". Unset, a mark
// costs one test of a cached descriptor.
#pragma once

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace jorv::qt {

class StartTrace {
 public:
  static void Mark(const char* label) {
    const StartTrace& trace = Get();
    if (trace.fd_ >= 0) trace.Write(label, Now() - trace.origin_ns_);
  }

  static bool On() { return Get().fd_ >= 0; }

  static void Interval(const char* label, long long start_ns, long long end_ns) {
    const StartTrace& trace = Get();
    if (trace.fd_ < 0) return;
    char line[160];
    const int n =
        std::snprintf(line, sizeof line, "%s %.3f %.1f\n", label,
                      double(start_ns - trace.origin_ns_) / 1e6, double(end_ns - start_ns) / 1e3);
    if (n > 0) (void)!write(trace.fd_, line, static_cast<size_t>(n));
  }

  static long long Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
  }

 private:
  static const StartTrace& Get() {
    static const StartTrace trace;
    return trace;
  }

  StartTrace() {
    const char* path = std::getenv("JORV_START_TRACE");
    if (!path || !*path) return;
    fd_ = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (const char* exec = std::getenv("JORV_EXEC_NS")) origin_ns_ = std::atoll(exec);
  }

  void Write(const char* label, long long ns) const {
    char line[160];
    const int n = std::snprintf(line, sizeof line, "%s %.3f\n", label, double(ns) / 1e6);
    if (n > 0) (void)!write(fd_, line, static_cast<size_t>(n));
  }

  int fd_ = -1;
  long long origin_ns_ = 0;
};

}  // namespace jorv::qt
