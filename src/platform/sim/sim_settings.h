// In-memory settings store with case-insensitive keys; can be told to refuse writes.
// What a write makes durable is a commit: each write outside a batch is one, a batch is
// one at its end, and a test can watch every commit as it happens.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "platform/settings.h"

namespace jorv::sim {

class SimSettings : public platform::SettingsStore {
 public:
  static constexpr const char* kRefusedNotice =
      "settings will not be saved: the store is read-only";

  std::optional<std::string> Read(const std::string& application, const std::string& section,
                                  const std::string& key) const override;
  platform::Status Write(const std::string& application, const std::string& section,
                         const std::string& key, const std::string& value) override;
  void BeginBatch() override;
  platform::Status EndBatch() override;

  // Test hooks.
  // A store that refuses writes tells so once, as the file store does.
  void SetWritable(bool writable) { writable_ = writable; }
  // Has the store tell text, as one that could not be read does.
  void Tell(std::string text) { notice_ = std::move(text); }
  std::string TakeNotice() override { return std::exchange(notice_, {}); }
  int WriteCount() const { return write_count_; }
  int CommitCount() const { return commit_count_; }
  // Called after every commit, with the durable contents already updated.
  void OnCommit(std::function<void()> observer) { on_commit_ = std::move(observer); }
  // Every key of one application and section, with the letter case it was last written
  // under, and its text, as committed (a batch's writes show when the batch ends).
  std::map<std::string, std::string> Section(const std::string& application,
                                             const std::string& section) const;

 private:
  struct Entry {
    std::string key_as_written;
    std::string value;
  };
  using Address = std::tuple<std::string, std::string, std::string>;  // lower-cased key
  void Commit();

  std::map<Address, Entry> entries_;  // committed
  std::map<Address, Entry> pending_;  // written in the open batch
  int batch_depth_ = 0;
  bool writable_ = true;
  bool told_refusal_ = false;
  std::string notice_;
  int write_count_ = 0;
  int commit_count_ = 0;
  std::function<void()> on_commit_;
};

}  // namespace jorv::sim
