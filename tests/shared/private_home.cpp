#include "private_home.h"

#include <cstdlib>
#include <filesystem>

namespace jorv::testing {

PrivateHome::PrivateHome() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/jorv-home-XXXXXX";
  if (mkdtemp(pattern.data())) path_ = pattern;
}

PrivateHome::~PrivateHome() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> PrivateHome::Environment() const {
  return {"HOME=" + path_, "XDG_CONFIG_HOME=" + path_ + "/config",
          "XDG_DATA_HOME=" + path_ + "/data", "XDG_CACHE_HOME=" + path_ + "/cache"};
}

std::string PrivateHome::ShellWords() const {
  std::string words;
  for (const std::string& entry : Environment())
    words += "'" + entry + "' ";
  return words;
}

}  // namespace jorv::testing
