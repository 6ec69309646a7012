// The settings store as a per-user text file of sections ("[JORV/Options]") and
// "key=value" lines (see platform/ini_document.h for how it is read and kept). A write
// changes only the lines of the keys it writes and replaces the file atomically, so a
// write that fails leaves the file, and the store, as they were.
//
// Only a regular file is read, through any symbolic links, and a write goes to that file,
// keeping the links and the file's permissions. A file that is not used (a folder, a
// device, a named pipe, one that cannot be read, is not UTF-8 text or is larger than
// kMaxBytes) is never written: the store holds nothing and every write fails. The file is
// read on the first Read or Write, so a second instance that ends at once never reads it.
// What the user must know (the file is not used, settings will not be saved) is reported
// once.
//
// A save writes a temporary file beside the file, ".settings.ini.XXXXXX", and renames it
// over the file; a save killed on the way leaves it behind. The first Read or Write
// removes those (see RemoveStaleTemporaries).
//
// A file with more than one name (a hard link) is written in place instead, so that every
// name keeps the new text: the text it held is first written whole to ".settings.ini.undo"
// beside it and synced, then the file is written over, cut to its new length and synced,
// and the undo file is removed. A write that fails part way puts the earlier text back;
// a save killed part way leaves the undo file, and the first Read or Write puts its text
// back into the file. So the file holds either its earlier text or its new one.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/ini_document.h"
#include "platform/settings.h"

namespace jorv::qt {

class IniSettings : public platform::SettingsStore {
 public:
  // Far beyond any settings file the program writes (a few hundred bytes), and read in
  // well under a second.
  static constexpr std::size_t kMaxBytes = std::size_t{16} * 1024 * 1024;
  using Report = std::function<void(const std::string& line)>;

  // The file need not exist yet; its directory is made on the first write. report: where
  // the one message goes; empty for stderr.
  explicit IniSettings(std::string path, Report report = {});
  // The per-user file: QStandardPaths::AppConfigLocation / settings.ini.
  static std::string DefaultPath();

  std::optional<std::string> Read(const std::string& application, const std::string& section,
                                  const std::string& key) const override;
  platform::Status Write(const std::string& application, const std::string& section,
                         const std::string& key, const std::string& value) override;
  void BeginBatch() override;
  platform::Status EndBatch() override;

  const std::string& Path() const { return path_; }
  // The one message, short, for the status display (said in full on stderr, or to
  // report), once.
  std::string TakeNotice() override { return std::exchange(notice_, {}); }

  // How old a save's temporary file must be before a start takes it for stale.
  static constexpr std::chrono::seconds kStaleAfter{60};
  // Removes from file's folder the temporary files saves of file left: only entries
  // named "." + the file's name + "." + six letters or digits, that are regular files of
  // this user with no other link, not modified for age, and not locked by the save
  // that writes them (a save holds its temporary file locked until the rename). Links
  // are never followed. The number removed.
  static int RemoveStaleTemporaries(const std::string& file, std::chrono::seconds age);

 private:
  void Load() const;
  platform::Status Save(const platform::IniDocument& next) const;
  // Writes bytes over file itself (see above); empty, or why it could not.
  static std::string SaveInPlace(const std::string& file, const std::string& bytes);
  // The line (with the file's path) goes to stderr or report; the notice, short enough
  // for the status display, to TakeNotice.
  void SayOnce(const std::string& line, std::string notice) const;

  std::string path_;
  Report report_;
  mutable bool loaded_ = false;
  mutable bool said_ = false;
  mutable std::string notice_;              // said, not yet taken
  mutable platform::IniDocument document_;  // what the file holds
  mutable std::string refused_;             // why the file is not used, or empty
  int batch_depth_ = 0;
  std::optional<platform::IniDocument> batch_;  // the document with the open batch's writes
};

}  // namespace jorv::qt
