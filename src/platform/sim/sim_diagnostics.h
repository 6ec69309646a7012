// Simulated diagnostics: the failures the program absorbed, kept in order so that a test
// can say which were expected.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/diagnostics.h"

namespace jorv::sim {

class SimDiagnostics final : public platform::Diagnostics {
 public:
  struct Entry {
    std::string where;
    std::string why;
    platform::ErrorKind kind = platform::ErrorKind::kOther;
  };
  void Absorbed(std::string_view where, const platform::Error& error) override {
    absorbed_.push_back(Entry{std::string(where), error.message, error.kind});
  }
  const std::vector<Entry>& absorbed() const { return absorbed_; }
  void Clear() { absorbed_.clear(); }

 private:
  std::vector<Entry> absorbed_;
};

}  // namespace jorv::sim
