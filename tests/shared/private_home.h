// A home of its own for a browser under test: HOME and the XDG folders in a new temporary
// folder, removed with all it holds when the object goes, so that no test reads or writes
// the user's own profile, cache or settings.
#pragma once

#include <string>
#include <vector>

namespace jorv::testing {

class PrivateHome {
 public:
  PrivateHome();
  ~PrivateHome();
  PrivateHome(const PrivateHome&) = delete;
  PrivateHome& operator=(const PrivateHome&) = delete;

  bool ok() const { return !path_.empty(); }
  const std::string& path() const { return path_; }
  // "HOME=<path>", and XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_CACHE_HOME below it.
  std::vector<std::string> Environment() const;
  // The same as words for a shell command line.
  std::string ShellWords() const;

 private:
  std::string path_;
};

}  // namespace jorv::testing
