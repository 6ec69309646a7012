// The settings file: reading a file of many keys (the first Read loads it) and one write
// into it, for files of 1,000 to 100,000 keys.
#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <fstream>
#include <string>

#include "platform/qt/ini_settings.h"

namespace {

std::string MakeFile(const QTemporaryDir& dir, long keys) {
  const std::string path = dir.filePath("settings.ini").toStdString();
  std::ofstream file(path, std::ios::binary);
  file << "; many keys\n[JORV/Options]\n";
  for (long i = 0; i < keys; ++i)
    file << "Key" << i << "=" << i << "\n";
  return path;
}

long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// Beside the time: the memory pages first touched per load ("faults"), each of which
// costs far more on some virtual machines than the reading itself.
void BM_Load(benchmark::State& state) {
  QTemporaryDir dir;
  const std::string path = MakeFile(dir, state.range(0));
  const long faults = MinorFaults();
  for (auto _ : state) {
    jorv::qt::IniSettings store(path);
    benchmark::DoNotOptimize(store.Read("JORV", "Options", "LastX"));
  }
  state.counters["faults"] = benchmark::Counter(static_cast<double>(MinorFaults() - faults),
                                                benchmark::Counter::kAvgIterations);
  state.SetLabel(std::to_string(state.range(0)) + " keys");
}
BENCHMARK(BM_Load)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LoadAndWrite(benchmark::State& state) {
  QTemporaryDir dir;
  const std::string path = MakeFile(dir, state.range(0));
  for (auto _ : state) {
    jorv::qt::IniSettings store(path);
    benchmark::DoNotOptimize(store.Write("JORV", "Options", "LastX", "1635"));
  }
  state.SetLabel(std::to_string(state.range(0)) + " keys");
}
BENCHMARK(BM_LoadAndWrite)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
