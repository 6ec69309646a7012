/*
 * Collects writes in pending_ until Commit moves them to entries_, at once outside a batch or when
 * the outermost batch ends. Read looks at both maps, Section only at entries_. Lookups go by
 * lower-cased names.
 */
#include "platform/sim/sim_settings.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/text.h"

namespace jorv::sim {

std::optional<std::string> SimSettings::Read(const std::string& application,
                                             const std::string& section,
                                             const std::string& key) const {
  const Address address{platform::LowerAscii(application), platform::LowerAscii(section),
                        platform::LowerAscii(key)};
  // Uncommitted writes win, so a program reads back its own values inside an open batch.
  if (auto it = pending_.find(address); it != pending_.end()) return it->second.value;
  auto it = entries_.find(address);
  if (it == entries_.end()) return std::nullopt;
  return it->second.value;
}

platform::Status SimSettings::Write(const std::string& application, const std::string& section,
                                    const std::string& key, const std::string& value) {
  // As on disk, a batch finds out whether the store can be written at its end.
  if (!writable_ && batch_depth_ == 0) {
    // SetWritable leaves told_refusal_ set, so the notice comes once per store while each refusal
    // still fails.
    if (!std::exchange(told_refusal_, true)) notice_ = kRefusedNotice;
    return platform::Fail("settings store is read-only");
  }
  ++write_count_;
  pending_[{platform::LowerAscii(application), platform::LowerAscii(section),
            platform::LowerAscii(key)}] = Entry{key, value};
  if (batch_depth_ == 0) Commit();
  return {};
}

void SimSettings::BeginBatch() {
  ++batch_depth_;
}

platform::Status SimSettings::EndBatch() {
  // With two open batches, the first end takes the depth from 2 to 1 and commits nothing; an end
  // with none open does nothing.
  if (batch_depth_ == 0 || --batch_depth_ > 0) return {};
  if (pending_.empty()) return {};
  if (!writable_) {
    // Drops the whole batch, so Read goes back to the committed values.
    pending_.clear();
    if (!std::exchange(told_refusal_, true)) notice_ = kRefusedNotice;
    return platform::Fail("settings store is read-only");
  }
  Commit();
  return {};
}

void SimSettings::Commit() {
  for (auto& [address, entry] : pending_)
    entries_[address] = std::move(entry);
  // Emptied before on_commit_ runs, so an observer that writes doesn't commit these entries twice.
  pending_.clear();
  ++commit_count_;
  if (on_commit_) on_commit_();
}

std::map<std::string, std::string> SimSettings::Section(const std::string& application,
                                                        const std::string& section) const {
  std::map<std::string, std::string> result;
  for (const auto& [address, entry] : entries_) {
    if (std::get<0>(address) == platform::LowerAscii(application) &&
        std::get<1>(address) == platform::LowerAscii(section))
      result[entry.key_as_written] = entry.value;
  }
  return result;
}

}  // namespace jorv::sim
