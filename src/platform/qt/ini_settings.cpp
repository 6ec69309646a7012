#include "platform/qt/ini_settings.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/qt/diagnostics.h"

namespace jorv::qt {

namespace {

std::string SystemError(int error) {
  return std::strerror(error);
}

std::string Folder(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a write replaces: path with its symbolic links followed, so that a link stays
// a link and the file it names is the one written.
platform::Result<std::string> WriteTarget(const std::string& path) {
  std::string current = path;
  for (int depth = 0; depth < 40; ++depth) {
    struct stat info {};
    if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    char buffer[PATH_MAX];
    const ssize_t length = readlink(current.c_str(), buffer, sizeof buffer);
    if (length < 0) return platform::Fail("cannot follow " + current + ": " + SystemError(errno));
    std::string target(buffer, static_cast<std::size_t>(length));
    if (!target.starts_with('/')) target.insert(0, Folder(current) + "/");
    current = std::move(target);
  }
  return platform::Fail("cannot follow " + path + ": too many symbolic links");
}

std::string Kind(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// Closes fd when it goes.
struct FileDescriptor {
  int fd;
  ~FileDescriptor() {
    if (fd >= 0) close(fd);
  }
};

std::string BaseName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsTemporaryOf(std::string_view name, std::string_view file) {
  // "." file "." and the six letters or digits mkostemp puts in place of XXXXXX.
  constexpr std::size_t kRandom = 6;
  if (name.size() != file.size() + 2 + kRandom || !name.starts_with('.') ||
      name.substr(1, file.size()) != file || name[file.size() + 1] != '.')
    return false;
  for (const char c : name.substr(file.size() + 2)) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letter) return false;
  }
  return true;
}

void SyncFolder(const std::string& file) {
  const FileDescriptor folder{open(Folder(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (folder.fd >= 0) fsync(folder.fd);
}

// Where a save in place keeps the text it replaces: ".settings.ini.undo" beside it.
std::string UndoOf(const std::string& file) {
  return Folder(file) + "/." + BaseName(file) + ".undo";
}

// All of fd's bytes, up to the store's limit; 0 or why not.
int ReadWhole(int fd, std::string& bytes) {
  bytes.clear();
  char buffer[65536];
  for (off_t at = 0;;) {
    const ssize_t got = pread(fd, buffer, sizeof buffer, at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return 0;
    bytes.append(buffer, static_cast<std::size_t>(got));
    if (bytes.size() > IniSettings::kMaxBytes) return EFBIG;
    at += got;
  }
}

// Makes fd's file hold bytes, on the disk: written over from the start, cut to their
// length, synced. 0 or why not.
int WriteWhole(int fd, std::string_view bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t wrote =
        pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) return errno;
    done += static_cast<std::size_t>(wrote);
  }
  if (ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) return errno;
  return fsync(fd) == 0 ? 0 : errno;
}

// A save in place that did not finish (the program was ended in the middle) left the
// file's earlier text in its undo file: it is put back, and the undo file goes. Only a
// regular file of this user's with no other link is taken for one.
void FinishUndoneSave(const std::string& file) {
  const std::string undo = UndoOf(file);
  const FileDescriptor kept{open(undo.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
  if (kept.fd < 0) return;
  struct stat info {};
  if (fstat(kept.fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid() ||
      info.st_nlink != 1)
    return;
  std::string earlier;
  if (ReadWhole(kept.fd, earlier) != 0) return;
  const FileDescriptor target{open(file.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
  if (target.fd < 0 || fstat(target.fd, &info) != 0 || !S_ISREG(info.st_mode)) return;
  // Kept until the text is back, so that a start ended now does the same again.
  if (WriteWhole(target.fd, earlier) != 0) return;
  unlink(undo.c_str());
  SyncFolder(file);
}

}  // namespace

int IniSettings::RemoveStaleTemporaries(const std::string& file, std::chrono::seconds age) {
  const std::string base = BaseName(file);
  const FileDescriptor folder{
      open(Folder(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK)};
  if (folder.fd < 0) return 0;
  const int listing_fd = dup(folder.fd);
  if (listing_fd < 0) return 0;
  DIR* listing = fdopendir(listing_fd);
  if (!listing) {
    close(listing_fd);
    return 0;
  }
  const auto now = std::chrono::system_clock::now();
  int removed = 0;
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (!IsTemporaryOf(name, base)) continue;
    // The entry itself, never what a link names; a FIFO or device is not waited on.
    const FileDescriptor candidate{
        openat(folder.fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
    if (candidate.fd < 0) continue;
    struct stat info {};
    if (fstat(candidate.fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid() ||
        info.st_nlink != 1)
      continue;
    // A save in flight holds its file locked from its creation to its rename, and is
    // young: a file that is either is some running save's, and is left to it.
    const auto modified = std::chrono::system_clock::time_point(
        std::chrono::seconds(info.st_mtim.tv_sec) +
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
    if (now - modified < age) continue;
    if (flock(candidate.fd, LOCK_EX | LOCK_NB) != 0) continue;
    // Still the file that was checked under that name.
    struct stat named {};
    if (fstatat(folder.fd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        named.st_dev != info.st_dev || named.st_ino != info.st_ino)
      continue;
    if (unlinkat(folder.fd, name.c_str(), 0) == 0) ++removed;
  }
  closedir(listing);
  return removed;
}

IniSettings::IniSettings(std::string path, Report report)
    : path_(std::move(path)), report_(std::move(report)) {}

std::string IniSettings::DefaultPath() {
  // The user's config folder ($XDG_CONFIG_HOME, else ~/.config), whatever the toolkit's
  // application is named yet: --help names the file before there is one.
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return QDir(dir).filePath(QStringLiteral("JORV/settings.ini")).toStdString();
}

void IniSettings::SayOnce(const std::string& line, std::string notice) const {
  if (said_) return;
  said_ = true;
  notice_ = std::move(notice);
  if (report_)
    report_(line);
  else
    Say(line);
}

void IniSettings::Load() const {
  if (loaded_) return;
  loaded_ = true;
  // What saves killed mid-write left beside the file the saves replace or rewrite.
  if (const auto target = WriteTarget(path_)) {
    RemoveStaleTemporaries(*target, kStaleAfter);
    FinishUndoneSave(*target);
  }
  // Not blocking: a named pipe with no writer must not hold up the start.
  const FileDescriptor file{open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  // Why the file is not used, in full for stderr and in a few words for the status line.
  std::string brief;
  const auto refuse = [&](std::string why, std::string in_brief) {
    refused_ = std::move(why);
    brief = std::move(in_brief);
  };
  const std::string too_large =
      "it is larger than " + std::to_string(kMaxBytes / 1024 / 1024) + " MiB";
  if (file.fd < 0 && errno != ENOENT) {
    refuse("it cannot be read (" + SystemError(errno) + ")", "file unreadable");
  } else if (file.fd >= 0) {
    struct stat info {};
    if (fstat(file.fd, &info) != 0) {
      refuse("it cannot be read (" + SystemError(errno) + ")", "file unreadable");
    } else if (!S_ISREG(info.st_mode)) {
      refuse("it is " + Kind(info.st_mode) + ", not a regular file",
             "file is " + Kind(info.st_mode));
    } else if (static_cast<std::size_t>(info.st_size) > kMaxBytes) {
      refuse(too_large, "file too large");
    } else {
      std::string bytes;
      // Read into place: a large file is neither grown in steps nor copied again.
      bytes.reserve(static_cast<std::size_t>(info.st_size) + 1);
      char buffer[65536];
      for (;;) {
        const ssize_t got = read(file.fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
          refuse("it cannot be read (" + SystemError(errno) + ")", "file unreadable");
          break;
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
        if (bytes.size() > kMaxBytes) {
          refuse(too_large, "file too large");
          break;
        }
      }
      if (refused_.empty()) {
        if (platform::Status parsed = document_.Parse(std::move(bytes)); !parsed)
          refuse(parsed.error().message,
                 parsed.error().kind == platform::ErrorKind::kMalformed  ? "file not UTF-8"
                 : parsed.error().kind == platform::ErrorKind::kTooLarge ? "file too large"
                                                                         : "file not usable");
      }
    }
  }
  if (!refused_.empty()) {
    document_ = {};
    // What happens first, so that a status line too narrow for the rest still says it.
    SayOnce("the settings file " + path_ + " is not used: " + refused_ +
                "; running with the default settings, which will not be saved",
            "Defaults, not saved: " + brief);
    return;
  }
  // A file in a folder the program may not write to can be read, never replaced.
  const auto target = WriteTarget(path_);
  if (!target) return;
  std::string folder = Folder(*target);
  struct stat info {};
  while (stat(folder.c_str(), &info) != 0 && errno == ENOENT && folder != "/")
    folder = Folder(folder);  // made on the first write, in the nearest that exists
  if (access(folder.c_str(), W_OK | X_OK) != 0) {
    const std::string why = SystemError(errno);
    SayOnce("settings will not be saved: cannot write in " + folder + " (" + why + ")",
            "Settings not saved: " + why);
  }
}

std::optional<std::string> IniSettings::Read(const std::string& application,
                                             const std::string& section,
                                             const std::string& key) const {
  Load();
  return (batch_ ? *batch_ : document_).Get(application + "/" + section, key);
}

platform::Status IniSettings::Write(const std::string& application, const std::string& section,
                                    const std::string& key, const std::string& value) {
  Load();
  if (!refused_.empty())
    return platform::Fail("the settings file " + path_ + " is not used: " + refused_);
  const std::string name = application + "/" + section;
  if (batch_depth_ > 0) {
    if (!batch_) batch_ = document_;
    return batch_->Set(name, key, value);
  }
  platform::IniDocument next = document_;
  if (platform::Status set = next.Set(name, key, value); !set) return set;
  if (platform::Status saved = Save(next); !saved) return saved;
  document_ = std::move(next);
  return {};
}

void IniSettings::BeginBatch() {
  ++batch_depth_;
}

platform::Status IniSettings::EndBatch() {
  if (batch_depth_ == 0 || --batch_depth_ > 0 || !batch_) return {};
  platform::IniDocument next = std::move(*batch_);
  batch_.reset();
  if (platform::Status saved = Save(next); !saved) return saved;
  document_ = std::move(next);
  return {};
}

platform::Status IniSettings::Save(const platform::IniDocument& next) const {
  auto failed = [this](std::string why) -> platform::Status {
    SayOnce("settings will not be saved: " + why, "Settings will not be saved");
    return platform::Fail(std::move(why));
  };
  const auto target = WriteTarget(path_);
  if (!target) return failed(target.error().message);
  const std::string& file = *target;

  // A new file is the user's own; a replaced one keeps its permissions.
  mode_t mode = S_IRUSR | S_IWUSR;
  struct stat info {};
  if (stat(file.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode))
      return failed("cannot write " + file + ": it is " + Kind(info.st_mode));
    // A file with another name: a new file renamed over this one would part the names.
    if (info.st_nlink > 1) {
      if (std::string why = SaveInPlace(file, next.Serialise()); !why.empty())
        return failed(std::move(why));
      return {};
    }
    mode = info.st_mode & 07777;
  } else if (errno != ENOENT) {
    return failed("cannot write " + file + ": " + SystemError(errno));
  } else {
    QDir().mkpath(QString::fromStdString(Folder(file)));
  }

  // Written beside the file and renamed over it: the file is whole before or after.
  const auto slash = file.rfind('/');
  std::string temporary = slash == std::string::npos ? "." + file + ".XXXXXX"
                                                     : file.substr(0, slash + 1) + "." +
                                                           file.substr(slash + 1) + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return failed("cannot write in " + Folder(file) + ": " + SystemError(errno));
  // Held until the file is renamed (or removed): a start that clears stale temporary
  // files leaves this one alone.
  flock(fd, LOCK_EX | LOCK_NB);
  const std::string bytes = next.Serialise();
  int error = fchmod(fd, mode) == 0 ? 0 : errno;
  for (std::size_t done = 0; error == 0 && done < bytes.size();) {
    const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0)
      error = errno;
    else
      done += static_cast<std::size_t>(wrote);
  }
  if (error == 0 && fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && rename(temporary.c_str(), file.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(temporary.c_str());
    return failed("cannot write " + file + ": " + SystemError(error));
  }
  SyncFolder(file);
  return {};
}

std::string IniSettings::SaveInPlace(const std::string& file, const std::string& bytes) {
  const FileDescriptor target{open(file.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
  if (target.fd < 0) return "cannot write " + file + ": " + SystemError(errno);
  struct stat info {};
  if (fstat(target.fd, &info) != 0) return "cannot write " + file + ": " + SystemError(errno);
  if (!S_ISREG(info.st_mode)) return "cannot write " + file + ": it is " + Kind(info.st_mode);
  std::string earlier;
  if (const int error = ReadWhole(target.fd, earlier); error != 0)
    return "cannot read " + file + ": " + SystemError(error);
  // The text being replaced, whole and on the disk, before a byte of the file changes.
  const std::string undo = UndoOf(file);
  {
    const FileDescriptor kept{open(
        undo.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR)};
    if (kept.fd < 0) return "cannot write " + undo + ": " + SystemError(errno);
    if (const int error = WriteWhole(kept.fd, earlier); error != 0) {
      unlink(undo.c_str());
      return "cannot write " + undo + ": " + SystemError(error);
    }
  }
  SyncFolder(file);
  if (const int error = WriteWhole(target.fd, bytes); error != 0) {
    // The earlier text back over the part written; failing that, the next start does it.
    if (WriteWhole(target.fd, earlier) == 0) {
      unlink(undo.c_str());
      SyncFolder(file);
    }
    return "cannot write " + file + ": " + SystemError(error);
  }
  unlink(undo.c_str());
  SyncFolder(file);
  return {};
}

}  // namespace jorv::qt
