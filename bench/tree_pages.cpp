/*
 * Counts the physical memory a process tree holds, with a page shared by several processes counted
 * once. The tree is found from the parent pids in /proc; then each process's smaps gives the
 * mapped ranges and its pagemap the frame behind each page. All frames go into one set, whose size
 * is the result.
 */
#include "tree_pages.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unordered_set>

namespace bench {

namespace {

// In a pagemap entry, bit 63 says the page is in RAM and the low 55 bits hold its frame number.
constexpr std::uint64_t kPresent = 1ULL << 63;
constexpr std::uint64_t kFrameMask = (1ULL << 55) - 1;

// Reads to the end because /proc files report no useful size. A file that cannot be opened gives
// an empty string.
std::string ReadSmall(const std::string& path) {
  std::string text;
  if (FILE* f = std::fopen(path.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
      text.append(buffer, n);
    std::fclose(f);
  }
  return text;
}

// Adds the frames of one process's resident mappings; false when it could not be read.
bool AddFrames(pid_t pid, std::unordered_set<std::uint64_t>& frames, bool& frames_known) {
  const std::string smaps = ReadSmall("/proc/" + std::to_string(pid) + "/smaps");
  if (smaps.empty()) return false;
  const int pagemap = open(("/proc/" + std::to_string(pid) + "/pagemap").c_str(), O_RDONLY);
  if (pagemap < 0) return false;
  const long page = sysconf(_SC_PAGESIZE);
  std::vector<std::uint64_t> entries;
  std::uint64_t from = 0, to = 0;
  std::size_t pos = 0;
  while (pos < smaps.size()) {
    const std::size_t end = smaps.find('\n', pos);
    const std::string line = smaps.substr(pos, end == std::string::npos ? end : end - pos);
    pos = end == std::string::npos ? smaps.size() : end + 1;
    // A mapping's header is "from-to perms ..."; its fields follow as "Name: value".
    const std::string first = line.substr(0, line.find(' '));
    std::uint64_t a, b;
    if (first.find('-') != std::string::npos && first.back() != ':' &&
        std::sscanf(first.c_str(), "%" SCNx64 "-%" SCNx64, &a, &b) == 2) {
      from = a;
      to = b;
      continue;
    }
    if (line.rfind("Rss:", 0) != 0) continue;
    const long rss_kib = std::atol(line.c_str() + 4);
    // Skips mappings with nothing resident, so large reserved ranges cost no pagemap read.
    if (rss_kib == 0 || to <= from) continue;
    const std::size_t count = (to - from) / static_cast<std::uint64_t>(page);
    entries.resize(count);
    // Pagemap holds 8 bytes per virtual page: with 4096-byte pages, address 0x10000 is page 16, at
    // offset 128.
    const off_t offset = static_cast<off_t>(from / static_cast<std::uint64_t>(page) * 8);
    const ssize_t got = pread(pagemap, entries.data(), count * 8, offset);
    // A failed read gives -1, and -1 / 8 is 0, so the loop does not run.
    for (ssize_t i = 0; i < got / 8; ++i) {
      const std::uint64_t e = entries[static_cast<std::size_t>(i)];
      if (!(e & kPresent)) continue;
      const std::uint64_t frame = e & kFrameMask;
      // The kernel shows frame 0 to readers without the privilege. The key is then built from pid
      // and virtual page, so a shared page counts once per process.
      if (frame == 0) frames_known = false;
      frames.insert(frame == 0 ? (from / static_cast<std::uint64_t>(page) + std::uint64_t(i)) |
                                     (std::uint64_t(pid) << 40)
                               : frame);
    }
  }
  close(pagemap);
  return true;
}

}  // namespace

std::vector<pid_t> ProcessTree(pid_t root) {
  std::map<pid_t, std::vector<pid_t>> children;
  if (DIR* dir = opendir("/proc")) {
    while (dirent* e = readdir(dir)) {
      const pid_t pid = static_cast<pid_t>(std::atoi(e->d_name));
      if (pid <= 0) continue;
      const std::string stat = ReadSmall("/proc/" + std::to_string(pid) + "/stat");
      // The name in parentheses may itself contain spaces or ")", so parsing starts after the last
      // one: "12 (a) b) S 7" gives parent 7.
      const std::size_t paren = stat.rfind(')');
      int ppid = 0;
      if (paren != std::string::npos && std::sscanf(stat.c_str() + paren + 2, "%*c %d", &ppid) == 1)
        children[ppid].push_back(pid);
    }
    closedir(dir);
  }
  std::vector<pid_t> tree{root};
  // Uses an index because push_back may move the vector while it is being walked.
  for (std::size_t i = 0; i < tree.size(); ++i)
    for (pid_t c : children[tree[i]])
      tree.push_back(c);
  return tree;
}

TreePages CountTreePages(pid_t root) {
  TreePages result;
  std::unordered_set<std::uint64_t> frames;
  for (pid_t pid : ProcessTree(root))
    if (AddFrames(pid, frames, result.frames_known)) ++result.processes;
  result.pages = frames.size();
  return result;
}

}  // namespace bench
