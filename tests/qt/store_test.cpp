// The settings file and the instance lock: plain files, no display needed.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/options.h"
#include "platform/qt/ini_settings.h"
#include "platform/qt/qt_instance.h"
#include "platform/sim/sim_platform.h"

namespace jorv::qt {
namespace {

std::string Contents(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

void Put(const std::string& path, const std::string& text) {
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text.data(), static_cast<qint64>(text.size()));
}

int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

// Runs what with writes above `bytes` refused, as a full disk would (this holds for root
// too, where a read-only folder would not).
void WithFileSizeLimit(rlim_t bytes, const std::function<void()>& what) {
  struct sigaction ignore {
  }, old{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &old);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &small);
  what();
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &old, nullptr);
}

// Runs check as a user who owns none of the test's files: as the user "nobody" in a
// child process when the tests run as root; nothing when they do not.
std::optional<bool> AsAnotherUser(const std::function<bool()>& check) {
  if (geteuid() != 0) return std::nullopt;
  const pid_t child = fork();
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    _exit(check() ? 0 : 1);
  }
  int status = -1;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class StoreTest : public ::testing::Test {
 protected:
  std::string Path(const char* name) const { return dir_.filePath(name).toStdString(); }
  QTemporaryDir dir_;
};

TEST_F(StoreTest, ValuesRoundTripWithKeysMatchedWithoutRegardToCase) {
  const std::string path = Path("config/JORV/settings.ini");  // directories made on demand
  {
    IniSettings store(path);
    EXPECT_FALSE(store.Read("JORV", "Options", "LastX"));
    ASSERT_TRUE(store.Write("JORV", "Options", "LastX", "1635"));
    ASSERT_TRUE(store.Write("JORV", "Options", "lastx", "2000"));  // the same key
    ASSERT_TRUE(store.Write("JORV", "Options", "Note", "C:\\new\\temp \\\\ and = sign"));
    // A value is one line: a line break is refused, not stored.
    EXPECT_FALSE(store.Write("JORV", "Options", "Two", "two\nlines"));
    EXPECT_FALSE(store.Write("JORV", "Options", "Two", "two\rlines"));
    ASSERT_TRUE(store.Write("JORV", "Other", "LastX", "7"));
    ASSERT_TRUE(store.Write("JORV", "Options", "Empty", ""));
  }
  IniSettings again(path);
  EXPECT_EQ(again.Read("jorv", "OPTIONS", "LASTX"), "2000");
  EXPECT_EQ(again.Read("JORV", "Options", "Note"), "C:\\new\\temp \\\\ and = sign");
  EXPECT_FALSE(again.Read("JORV", "Options", "Two"));
  EXPECT_EQ(again.Read("JORV", "Other", "lastX"), "7");
  EXPECT_EQ(again.Read("JORV", "Options", "Empty"), "");
  EXPECT_FALSE(again.Read("JORV", "Options", "Missing"));
  // One line per key: the second write replaced the first.
  const std::string text = Contents(path);
  EXPECT_EQ(text.find("2000"), text.rfind("2000"));
  EXPECT_EQ(text.find("1635"), std::string::npos);
}

// Every key the program reads, each with a text other than its default, as the file holds
// them: the option table loads each into its place and saves it back to the same line.
TEST_F(StoreTest, EveryOptionLoadsAndSavesThroughTheFile) {
  const std::string file =
      "[JORV/Options]\n"
      "DefaultLaunch=-1\n"
      "FullScreenOn=0\n"
      "StatusBarOn=0\n"
      "MenuOn=False\n"
      "ToolTips=0\n"
      "ExitBoth=False\n"
      "MinBoth=0\n"
      "UseBarsShown=True\n"
      "ButtonSize=3\n"
      "MenuFull=-1\n"
      "Browser=Chromium\n"
      "LastX=1635.5\n"
      "LastY=-45.5\n"
      "BarsShown=2\n"
      "ShowSplash=0\n"
      "ChromiumProgram=/opt/chromium/chrome\n"
      "ChromiumProfile=/home/me/the profile\n";
  const std::string path = Path("settings.ini");
  Put(path, file);
  IniSettings store(path);
  sim::SimPlatform sim;  // a 1280 x 1024 desktop: the positions are on it
  app::AppState state;
  app::LoadOptions(state, store, sim.desktop());
  app::LoadStartupOptions(state, store);

  const std::string saved = Path("saved.ini");
  IniSettings again(saved);
  for (const app::OptionRecord& option : app::kOptionTable) {
    const std::string line = "\n" + std::string(option.key) + "=";
    const auto at = file.find(line);
    ASSERT_NE(at, std::string::npos) << option.key << " has no line in this test";
    const std::string text =
        file.substr(at + line.size(), file.find('\n', at + 1) - at - line.size());
    std::string held = app::StoredText(state, option);
    if (option.read_at == app::OptionReadAt::kBrowserStart) {
      // Not held: the Chromium class reads it where StoreKeyOf says, at each start.
      const platform::SettingsKey key = app::StoreKeyOf(option);
      held = store.Read(key.application, key.section, key.key).value_or("");
    }
    EXPECT_EQ(held, text) << option.key;
    ASSERT_TRUE(app::SaveOption(again, option.key, held));
  }
  EXPECT_EQ(Contents(saved), file);
}

TEST_F(StoreTest, DamagedLinesArePassedOverAndTheRestStillReads) {
  const std::string path = Path("settings.ini");
  Put(path,
      "stray=before any section\n"
      "[JORV/Options]\n"
      "ButtonSize=2\n"
      "this line has no equals sign\n"
      "=no key\n"
      "\x01\x02\xff garbage\n"
      "[broken section\n"
      "Lost=1\n"
      "[JORV/Options]\n"
      "  MenuOn = False\n");
  IniSettings store(path);
  EXPECT_EQ(store.Read("JORV", "Options", "ButtonSize"), "2");
  EXPECT_EQ(store.Read("JORV", "Options", "MenuOn"), " False");
  EXPECT_FALSE(store.Read("JORV", "Options", "Lost"));
  EXPECT_FALSE(store.Read("JORV", "Options", "stray"));
  ASSERT_TRUE(store.Write("JORV", "Options", "LastY", "10"));
  IniSettings again(path);
  EXPECT_EQ(again.Read("JORV", "Options", "ButtonSize"), "2");
  EXPECT_EQ(again.Read("JORV", "Options", "LastY"), "10");
}

TEST_F(StoreTest, AFailedWriteKeepsWhatTheFileAndTheStoreHeld) {
  const std::string path = Path("settings.ini");
  IniSettings store(path);
  ASSERT_TRUE(store.Write("JORV", "Options", "LastX", "1635"));
  const std::string before = Contents(path);

  // The file system refuses: a file size limit below what the write needs.
  platform::Status status;
  WithFileSizeLimit(
      64, [&] { status = store.Write("JORV", "Options", "LastX", std::string(500, '9')); });
  EXPECT_FALSE(status);
  EXPECT_EQ(Contents(path), before);
  EXPECT_EQ(store.Read("JORV", "Options", "LastX"), "1635");
  // No temporary file is left behind either.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).size(), 1);

  // And a directory the program may not write to, where the user is not root.
  if (geteuid() != 0) {
    ASSERT_TRUE(QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::ExeOwner));
    EXPECT_FALSE(store.Write("JORV", "Options", "LastX", "1"));
    QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(Contents(path), before);
  }
}

// Hand-written content survives a rewrite: only the lines of the keys written change.
TEST_F(StoreTest, ARewriteKeepsEveryLineItDoesNotOwn) {
  const std::string bom = "\xEF\xBB\xBF";
  const std::string before = bom +
                             "; JORV settings, edited by hand\n"
                             "[JORV/Options] ; the palette\n"
                             "ButtonSize=2\n"
                             "  MenuOn = False\n"
                             "Home=C:\\Users\\me\\new\\temp\n"
                             "\n"
                             "# the toolbar\n"
                             "[broken section\n"
                             "Lost=1\n"
                             "[Unknown/Thing]\n"
                             "what ever = it was\n"
                             "no equals sign here\n"
                             "\t\x01\xff garbage\n"
                             "[JORV/Options]\n"
                             "LastX=100\n"
                             "[Other]\n"
                             "x=1";  // no line ending at the end
  const std::string after = bom +
                            "; JORV settings, edited by hand\n"
                            "[JORV/Options] ; the palette\n"
                            "ButtonSize=2\n"
                            "  MenuOn =True\n"
                            "Home=C:\\Users\\me\\new\\temp\n"
                            "\n"
                            "# the toolbar\n"
                            "[broken section\n"
                            "Lost=1\n"
                            "[Unknown/Thing]\n"
                            "what ever = it was\n"
                            "no equals sign here\n"
                            "\t\x01\xff garbage\n"
                            "[JORV/Options]\n"
                            "LastX=1635\n"
                            "Note=new\n"
                            "[Other]\n"
                            "x=1\n"
                            "\n"
                            "[JORV/Fresh]\n"
                            "Key=1";
  // The same file with each kind of line ending: LF, CRLF and the old Mac's CR alone.
  auto ended = [](std::string text, const std::string& ending) {
    std::string out;
    for (char c : text)
      out += c == '\n' ? ending : std::string(1, c);
    return out;
  };
  for (const std::string ending : {"\n", "\r\n", "\r"}) {
    SCOPED_TRACE(ending == "\n" ? "LF" : ending == "\r" ? "CR" : "CRLF");
    const std::string path = Path(ending == "\n"   ? "lf.ini"
                                  : ending == "\r" ? "cr.ini"
                                                   : "crlf.ini");
    Put(path, ended(before, ending));
    IniSettings store(path);
    EXPECT_EQ(store.Read("JORV", "Options", "ButtonSize"), "2");
    EXPECT_EQ(store.Read("JORV", "Options", "MenuOn"), " False");
    EXPECT_EQ(store.Read("JORV", "Options", "Home"), "C:\\Users\\me\\new\\temp");
    EXPECT_EQ(store.Read("Unknown", "Thing", "What Ever"), " it was");
    EXPECT_EQ(store.Read("JORV", "Options", "LastX"), "100");
    EXPECT_FALSE(store.Read("JORV", "Options", "Lost"));
    ASSERT_TRUE(store.Write("JORV", "Options", "LastX", "1635"));
    ASSERT_TRUE(store.Write("JORV", "Options", "menuon", "True"));
    ASSERT_TRUE(store.Write("JORV", "Options", "Note", "new"));
    ASSERT_TRUE(store.Write("JORV", "Fresh", "Key", "1"));
    EXPECT_EQ(Contents(path), ended(after, ending));
    IniSettings again(path);
    EXPECT_EQ(again.Read("JORV", "Options", "Home"), "C:\\Users\\me\\new\\temp");
    EXPECT_EQ(again.Read("JORV", "Options", "MenuOn"), "True");
    EXPECT_EQ(again.Read("JORV", "Fresh", "Key"), "1");
  }
}

// Saves killed mid-write leave ".settings.ini.XXXXXX" beside the file; the first read
// removes them, and nothing else: not a younger one or one a save still holds locked
// (a save in flight), not a link, a pipe, a folder or a file with a second link, not a
// name that only looks alike, and nothing a link leads to.
TEST_F(StoreTest, TheStartClearsOnlyTheStaleTemporaryFilesOfItsOwnSaves) {
  const std::string path = Path("settings.ini");
  Put(path, "[JORV/Options]\nLastX=100\n");
  auto age = [](const std::string& file, int seconds) {
    const timespec when[2] = {{time(nullptr) - seconds, 0}, {time(nullptr) - seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), when, AT_SYMLINK_NOFOLLOW), 0) << file;
  };
  // As old as the stale files: what links to it is kept for being a link alone.
  const std::string outside = Path("elsewhere.txt");
  Put(outside, "not the program's");
  age(outside, 600);
  int held = -1;  // the descriptor of a save in flight
  using Make = std::function<int(const std::string&)>;
  auto file = [](const char* text) -> Make {
    return [text](const std::string& f) {
      Put(f, text);
      return 0;
    };
  };
  auto locked = [&held](const char* text) -> Make {
    return [&held, text](const std::string& f) {
      Put(f, text);
      held = open(f.c_str(), O_RDONLY | O_CLOEXEC);
      return flock(held, LOCK_EX | LOCK_NB);
    };
  };
  struct Case {
    const char* name;
    Make make;   // makes it: 0, or -1 with errno set
    bool stale;  // last changed ten minutes ago, else just now
    bool removed;
  };
  const Case cases[] = {
      {".settings.ini.a1B2c3", file("[JORV/Options]\n"), true, true},
      {".settings.ini.000000", file(""), true, true},
      {".settings.ini.youngX", file("in flight"), false, false},
      {".settings.ini.lockdX", locked("in flight, slow"), true, false},
      {".settings.ini.linkdX", [&](auto& f) { return symlink(outside.c_str(), f.c_str()); }, true,
       false},
      {".settings.ini.pipedX", [](auto& f) { return mkfifo(f.c_str(), 0600); }, true, false},
      {".settings.ini.foldrX", [](auto& f) { return mkdir(f.c_str(), 0700); }, true, false},
      {".settings.ini.hardlX", [&](auto& f) { return link(outside.c_str(), f.c_str()); }, true,
       false},
      // Names that only look like a save's.
      {".settings.ini.short", file("x"), true, false},
      {".settings.ini.a1B2c3~", file("x"), true, false},
      {".settings.ini.a-b_c3", file("x"), true, false},
      {"settings.ini.a1B2c3", file("x"), true, false},
      {".other.ini.a1B2c3", file("x"), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.make(Path(c.name)), 0) << std::strerror(errno);
    if (c.stale) age(Path(c.name), 600);
  }

  IniSettings store(path);
  EXPECT_EQ(store.Read("JORV", "Options", "LastX"), "100");
  for (const Case& c : cases) {
    struct stat info {};
    EXPECT_EQ(lstat(Path(c.name).c_str(), &info) != 0, c.removed) << c.name;
  }
  EXPECT_EQ(Contents(outside), "not the program's");
  // Once its save has renamed or dropped it, the next start takes it.
  close(held);
  IniSettings next(path);
  EXPECT_EQ(next.Read("JORV", "Options", "LastX"), "100");
  struct stat info {};
  EXPECT_NE(lstat(Path(".settings.ini.lockdX").c_str(), &info), 0);
  // A save's own temporary file is renamed, never left.
  const auto entries = [&] {
    return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
  };
  const QStringList before = entries();
  ASSERT_TRUE(next.Write("JORV", "Options", "LastX", "7"));
  EXPECT_EQ(entries(), before);
}

// A file the store cannot read is never replaced: it runs with defaults and writes fail.
TEST_F(StoreTest, AFileItCannotReadIsNeverReplaced) {
  struct Case {
    const char* what;
    std::string bytes;
    QFile::Permissions permissions;
    const char* why;    // what the user is told of the file
    const char* brief;  // and in the status display
  };
  const auto all = QFile::ReadOwner | QFile::WriteOwner;
  const std::string utf32 = std::string("[\0\0\0J\0\0\0]\0\0\0\n\0\0\0", 16);
  std::vector<Case> cases = {
      {"UTF-16", std::string("\xFF\xFE[\0J\0]\0\n\0K\0=\0\x31\0\n\0", 18), all,
       "a UTF-16 byte-order mark", "file not UTF-8"},
      {"UTF-16 without a byte-order mark", std::string("[\0J\0]\0\n\0K\0=\0\x31\0\n\0", 16), all,
       "NUL bytes", "file not UTF-8"},
      // Its mark begins as UTF-16's little-endian one does.
      {"UTF-32LE", std::string("\xFF\xFE\0\0", 4) + utf32, all, "a UTF-32 byte-order mark",
       "file not UTF-8"},
      {"UTF-32BE", std::string("\0\0\xFE\xFF", 4) + utf32, all, "a UTF-32 byte-order mark",
       "file not UTF-8"},
  };
  if (geteuid() != 0)  // root reads whatever the permissions say
    cases.push_back(
        {"not readable", "[J]\nK=1\n", QFile::WriteOwner, "cannot be read", "file unreadable"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Path("settings.ini");
    Put(path, c.bytes);
    QFile::setPermissions(QString::fromStdString(path), c.permissions);
    testing::internal::CaptureStderr();
    {
      IniSettings store(path);
      EXPECT_FALSE(store.Read("J", "", "K"));
      EXPECT_FALSE(store.Write("JORV", "Options", "LastX", "1"));
      EXPECT_FALSE(store.Write("JORV", "Options", "LastY", "1"));
      EXPECT_EQ(store.TakeNotice(), std::string("Defaults, not saved: ") + c.brief);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Count(said, "will not be saved"), 1) << said;
    EXPECT_EQ(Count(said, c.why), 1) << said;
    QFile::setPermissions(QString::fromStdString(path), all);
    EXPECT_EQ(Contents(path), c.bytes);
    QFile::remove(QString::fromStdString(path));
  }
}

// A link to the settings file stays a link: the file it names is written, keeping its
// permissions.
TEST_F(StoreTest, ALinkedFileIsWrittenThroughTheLink) {
  QDir(dir_.path()).mkpath("real");
  const std::string real = Path("real/settings.ini");
  const std::string link = Path("settings.ini");
  Put(real, "[JORV/Options]\nButtonSize=2\n");
  ASSERT_EQ(chmod(real.c_str(), 0640), 0);
  ASSERT_EQ(symlink("real/settings.ini", link.c_str()), 0);  // relative, as users make them

  IniSettings store(link);
  EXPECT_EQ(store.Read("JORV", "Options", "ButtonSize"), "2");
  ASSERT_TRUE(store.Write("JORV", "Options", "LastX", "1635"));
  struct stat info {};
  ASSERT_EQ(lstat(link.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  ASSERT_EQ(stat(real.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(Contents(real), "[JORV/Options]\nButtonSize=2\nLastX=1635\n");
}

// A file with a second name (a hard link, as a folder of the user's own settings keeps
// one) is written in place: both names stay the one file, with its permissions. A save
// that fails part way puts the old text back; one killed part way leaves the file cut
// short, and the next start puts back what it held.
TEST_F(StoreTest, AFileWithAnotherNameIsWrittenInPlaceAndNeverLeftTorn) {
  const std::string path = Path("settings.ini");
  const std::string other = Path("mine.ini");
  const std::string before = "[JORV/Options]\nButtonSize=2\n";
  Put(path, before);
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  ASSERT_EQ(link(path.c_str(), other.c_str()), 0);
  struct stat original {};
  ASSERT_EQ(stat(path.c_str(), &original), 0);
  const auto entries = [&] {
    return QDir(dir_.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        .join(' ')
        .toStdString();
  };
  const std::string names = entries();
  // Both names are the file they were, holding text, and nothing is left beside it.
  const auto one_file = [&](const std::string& text) {
    for (const std::string& name : {path, other}) {
      struct stat info {};
      ASSERT_EQ(stat(name.c_str(), &info), 0);
      EXPECT_EQ(info.st_ino, original.st_ino) << name;
      EXPECT_EQ(info.st_mode & 07777, 0640u) << name;
      EXPECT_EQ(Contents(name), text) << name;
    }
    EXPECT_EQ(entries(), names);
  };

  IniSettings store(path);
  ASSERT_TRUE(store.Write("JORV", "Options", "LastX", "16350000"));
  ASSERT_TRUE(store.Write("JORV", "Options", "LastX", "1635"));  // shorter: the file is cut
  const std::string saved = before + "LastX=1635\n";
  one_file(saved);

  const std::string longer(500, 'n');
  const rlim_t limit = saved.size() + 8;  // room for the old text, not for the new
  platform::Status status;
  WithFileSizeLimit(limit, [&] { status = store.Write("JORV", "Options", "Note", longer); });
  EXPECT_FALSE(status);
  EXPECT_FALSE(store.Read("JORV", "Options", "Note"));
  one_file(saved);

  // The size limit's own signal ends the save where the file reaches it.
  const pid_t child = fork();
  if (child == 0) {
    rlimit small{};
    getrlimit(RLIMIT_FSIZE, &small);
    small.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &small);
    IniSettings killed(path);
    (void)killed.Write("JORV", "Options", "Note", longer);
    _exit(0);
  }
  int ended = 0;
  ASSERT_EQ(waitpid(child, &ended, 0), child);
  ASSERT_TRUE(WIFSIGNALED(ended) && WTERMSIG(ended) == SIGXFSZ) << ended;
  IniSettings next(path);
  EXPECT_EQ(next.Read("JORV", "Options", "LastX"), "1635");
  EXPECT_FALSE(next.Read("JORV", "Options", "Note"));
  one_file(saved);
  ASSERT_TRUE(next.Write("JORV", "Options", "Note", "kept"));
  one_file(saved + "Note=kept\n");
}

// A folder, a named pipe or a device where the file should be, itself or behind a link:
// said once, run with defaults, never written, and a pipe does not hold up the start.
TEST_F(StoreTest, OnlyARegularFileIsUsed) {
  struct Case {
    const char* what;
    std::function<int(const char*)> make;
    mode_t kind;
  };
  const std::vector<Case> cases = {
      {"a folder", [](const char* p) { return mkdir(p, 0700); }, S_IFDIR},
      {"a named pipe", [](const char* p) { return mkfifo(p, 0600); }, S_IFIFO},
      // The null device's numbers, on a node of the test's own.
      {"a device", [](const char* p) { return mknod(p, S_IFCHR | 0600, makedev(1, 3)); }, S_IFCHR},
  };
  for (const Case& c : cases) {
    for (const bool linked : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (linked ? " behind a link" : ""));
      QTemporaryDir dir;
      const std::string thing = dir.filePath("thing").toStdString();
      const std::string path = linked ? dir.filePath("settings.ini").toStdString() : thing;
      if (c.make(thing.c_str()) != 0) {
        ASSERT_EQ(errno, EPERM) << "cannot make " << c.what;
        continue;  // no devices here
      }
      if (linked) {
        ASSERT_EQ(symlink(thing.c_str(), path.c_str()), 0);
      }
      testing::internal::CaptureStderr();
      alarm(20);  // a start held up by the pipe ends the test
      {
        IniSettings store(path);
        EXPECT_FALSE(store.Read("JORV", "Options", "LastX"));
        EXPECT_FALSE(store.Write("JORV", "Options", "LastX", "1"));
        // Told to the user once too, short, for the status display.
        EXPECT_EQ(store.TakeNotice(), std::string("Defaults, not saved: file is ") + c.what);
        EXPECT_FALSE(store.Write("JORV", "Options", "LastY", "1"));
        EXPECT_EQ(store.TakeNotice(), "");
      }
      alarm(0);
      const std::string said = testing::internal::GetCapturedStderr();
      EXPECT_EQ(Count(said, "not a regular file"), 1) << said;
      EXPECT_EQ(Count(said, "jorv: "), 1) << said;
      struct stat info {};
      ASSERT_EQ(lstat(thing.c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & S_IFMT, c.kind);
      if (linked) {
        ASSERT_EQ(lstat(path.c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode));
      }
    }
  }
}

// Reading is linear in the size of the file.
TEST_F(StoreTest, ALargeFileLoadsQuickly) {
  const std::string path = Path("settings.ini");
  std::string text = "[JORV/Options]\n";
  for (int i = 0; i < 20000; ++i)
    text += "Key" + std::to_string(i) + "=" + std::to_string(i) + "\n";
  Put(path, text);
  const auto start = std::chrono::steady_clock::now();
  IniSettings store(path);
  EXPECT_EQ(store.Read("JORV", "Options", "key19999"), "19999");
  EXPECT_EQ(store.Read("JORV", "Options", "KEY0"), "0");
  const auto taken = std::chrono::steady_clock::now() - start;
  EXPECT_LT(taken, std::chrono::seconds(1));
}

// The writes of one batch reach the file in one replacement, or not at all.
TEST_F(StoreTest, ABatchIsOneReplacement) {
  const std::string path = Path("settings.ini");
  IniSettings store(path);
  ASSERT_TRUE(store.Write("JORV", "Options", "LastX", "1"));
  const std::string before = Contents(path);
  {
    platform::SettingsBatch batch(store);
    ASSERT_TRUE(store.Write("JORV", "Options", "LastX", "1635"));
    ASSERT_TRUE(store.Write("JORV", "Options", "LastY", "720"));
    ASSERT_TRUE(store.Write("JORV", "Options", "BarsShown", "3"));
    EXPECT_EQ(store.Read("JORV", "Options", "LastY"), "720");
    EXPECT_EQ(Contents(path), before);  // nothing on disk until the batch ends
    EXPECT_TRUE(batch.End());
  }
  EXPECT_EQ(Contents(path), "[JORV/Options]\nLastX=1635\nLastY=720\nBarsShown=3\n");

  // A batch whose end cannot write keeps none of its writes, in the file or the store.
  const std::string saved = Contents(path);
  WithFileSizeLimit(16, [&] {
    platform::SettingsBatch batch(store);
    EXPECT_TRUE(store.Write("JORV", "Options", "LastX", "2"));
    EXPECT_TRUE(store.Write("JORV", "Options", "LastY", "2"));
    EXPECT_FALSE(batch.End());
  });
  EXPECT_EQ(Contents(path), saved);
  EXPECT_EQ(store.Read("JORV", "Options", "LastX"), "1635");
  EXPECT_EQ(store.Read("JORV", "Options", "LastY"), "720");
}

// A settings folder the program may not write to: it runs on what it read, and says once
// that settings will not be saved.
TEST_F(StoreTest, AnUnwritableFolderIsSaidOnce) {
  const std::string folder = Path("JORV");
  const std::string path = folder + "/settings.ini";
  QDir().mkpath(QString::fromStdString(folder));
  Put(path, "[JORV/Options]\nButtonSize=2\n");
  auto check = [&] {
    testing::internal::CaptureStderr();
    bool ok = true;
    {
      IniSettings store(path);
      ok = ok && store.Read("JORV", "Options", "ButtonSize") == "2";
      ok = ok && !store.Write("JORV", "Options", "LastX", "1");
      ok = ok && !store.Write("JORV", "Options", "LastY", "1");
    }
    const std::string said = testing::internal::GetCapturedStderr();
    if (Count(said, "jorv: settings will not be saved") != 1 || Count(said, "jorv: ") != 1) {
      std::fprintf(stderr, "said: %s\n", said.c_str());
      ok = false;
    }
    return ok;
  };
  if (geteuid() == 0) {
    // Root writes anywhere: another user, who may read the folder, does the check.
    chmod(dir_.path().toStdString().c_str(), 0755);
    const std::optional<bool> passed = AsAnotherUser(check);
    ASSERT_TRUE(passed.has_value());
    EXPECT_TRUE(*passed);
  } else {
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    EXPECT_TRUE(check());
    chmod(folder.c_str(), 0755);
  }
  EXPECT_EQ(Contents(path), "[JORV/Options]\nButtonSize=2\n");
}

TEST_F(StoreTest, OneInstanceHoldsTheLockUntilItGoes) {
  const std::string path = Path("jorv.lock");
  auto first = std::make_unique<QtInstanceLock>(path);
  ASSERT_TRUE(first->Acquire());
  EXPECT_TRUE(first->Acquire());  // its own lock again

  // Another process of the same user is refused.
  const pid_t child = fork();
  if (child == 0) _exit(QtInstanceLock(path).Acquire() ? 1 : 0);
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a second instance got the lock";

  first.reset();
  EXPECT_TRUE(QtInstanceLock(path).Acquire());
}

TEST_F(StoreTest, ALockLeftByACrashedInstanceIsTakenOver) {
  const std::string path = Path("jorv.lock");
  const pid_t child = fork();
  if (child == 0) {
    QLockFile lock(QString::fromStdString(path));
    _exit(lock.tryLock(0) ? 0 : 1);  // ends without releasing it, as a crash would
  }
  int status = -1;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(QFile::exists(QString::fromStdString(path)));
  EXPECT_TRUE(QtInstanceLock(path).Acquire());
}

// Without a runtime directory the lock goes in a folder of the user's own that nobody
// else may write, never straight in the shared temporary folder. (A temporary folder of
// the test's own: the machine's may hold the lock of a jorv running meanwhile.)
TEST_F(StoreTest, TheDefaultLockIsInAPrivateFolder) {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  const QByteArray temp = qgetenv("TMPDIR");
  qunsetenv("XDG_RUNTIME_DIR");
  qputenv("TMPDIR", dir_.path().toLocal8Bit());
  const std::string path = QtInstanceLock::DefaultPath();
  if (!runtime.isNull()) qputenv("XDG_RUNTIME_DIR", runtime);
  if (temp.isNull())
    qunsetenv("TMPDIR");
  else
    qputenv("TMPDIR", temp);
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.rfind(dir_.path().toStdString() + "/", 0), 0u) << path;
  const std::string folder = QFileInfo(QString::fromStdString(path)).path().toStdString();
  struct stat info {};
  ASSERT_EQ(lstat(folder.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_uid, geteuid());
  EXPECT_EQ(info.st_mode & 077, 0u) << folder;
  EXPECT_TRUE(QtInstanceLock(path).Acquire());
}

// What others can write, or what is not a real folder of the user's, is passed over.
TEST_F(StoreTest, AnotherUsersFolderNeverStopsTheLock) {
  const std::string own = "jorv-" + std::to_string(geteuid());
  struct Case {
    const char* what;
    std::function<void(const std::string& runtime, const std::string& temp)> make;
    bool root_only;
    const char* chosen;  // "runtime", "temp" or "cache"
  };
  const std::vector<Case> cases = {
      {"a private runtime folder", [](auto&, auto&) {}, false, "runtime"},
      {"a runtime folder others may write", [](auto& r, auto&) { chmod(r.c_str(), 0777); }, false,
       "temp"},
      {"another user's runtime folder",
       [](auto& r, auto&) { ASSERT_EQ(chown(r.c_str(), 65534, 65534), 0); }, true, "temp"},
      {"a file in place of the folder", [&](auto&, auto& t) { Put(t + "/" + own, "not a folder"); },
       false, "cache"},
      {"a link in place of the folder",
       [&](auto& r, auto& t) { ASSERT_EQ(symlink(r.c_str(), (t + "/" + own).c_str()), 0); }, false,
       "cache"},
      {"another user's folder in its place",
       [&](auto&, auto& t) {
         ASSERT_EQ(mkdir((t + "/" + own).c_str(), 0700), 0);
         ASSERT_EQ(chown((t + "/" + own).c_str(), 65534, 65534), 0);
       },
       true, "cache"},
      {"a folder in its place others may write",
       [&](auto&, auto& t) {
         ASSERT_EQ(mkdir((t + "/" + own).c_str(), 0777), 0);
         chmod((t + "/" + own).c_str(), 0777);
       },
       false, "cache"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.root_only && geteuid() != 0) continue;
    QTemporaryDir dir;
    const std::string runtime = dir.filePath("runtime").toStdString();
    const std::string temp = dir.filePath("tmp").toStdString();
    const std::string cache = dir.filePath("home/.cache").toStdString();
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(temp.c_str(), 01777), 0);
    chmod(temp.c_str(), 01777);
    c.make(runtime, temp);
    const std::string expected = std::string(c.chosen) == "runtime" ? runtime
                                 : std::string(c.chosen) == "temp"  ? temp + "/" + own
                                                                    : cache + "/jorv";
    // The rows about the temporary folder's place run without a runtime folder.
    const bool no_runtime = std::string(c.chosen) == "cache";
    const std::string folder = QtInstanceLock::LockFolder(no_runtime ? "" : runtime, temp, cache);
    EXPECT_EQ(folder, expected);
    struct stat info {};
    ASSERT_EQ(lstat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(QtInstanceLock(folder + "/jorv.lock").Acquire());
  }
}

// A lock file that cannot be made at all is said, once, and refused: the program does not
// start unchecked, where a second palette could start beside it.
TEST_F(StoreTest, ALockThatCannotBeMadeIsSaidAndRefused) {
  Put(Path("file"), "a file, not a folder");
  testing::internal::CaptureStderr();
  QtInstanceLock lock(Path("file/jorv.lock"));
  EXPECT_FALSE(lock.Acquire());
  EXPECT_FALSE(lock.Acquire());
  EXPECT_TRUE(lock.refused());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "jorv: cannot use the single-instance lock " +
                                                        Path("file/jorv.lock") +
                                                        " (Not a directory): not starting\n");
}

}  // namespace
}  // namespace jorv::qt
