// The settings file and the instance lock: plain files, no display needed.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <string>

#include "platform/qt/ini_settings.h"
#include "platform/qt/qt_instance.h"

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
    ASSERT_TRUE(store.Write("JORV", "Options", "Note", "two\nlines \\ and = sign"));
    ASSERT_TRUE(store.Write("JORV", "Other", "LastX", "7"));
    ASSERT_TRUE(store.Write("JORV", "Options", "Empty", ""));
  }
  IniSettings again(path);
  EXPECT_EQ(again.Read("jorv", "OPTIONS", "LASTX"), "2000");
  EXPECT_EQ(again.Read("JORV", "Options", "Note"), "two\nlines \\ and = sign");
  EXPECT_EQ(again.Read("JORV", "Other", "lastX"), "7");
  EXPECT_EQ(again.Read("JORV", "Options", "Empty"), "");
  EXPECT_FALSE(again.Read("JORV", "Options", "Missing"));
  // One line per key: the second write replaced the first.
  const std::string text = Contents(path);
  EXPECT_EQ(text.find("2000"), text.rfind("2000"));
  EXPECT_EQ(text.find("1635"), std::string::npos);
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

  // The file system refuses: a file size limit below what the write needs (this holds
  // for root too, where a read-only directory would not).
  struct sigaction ignore {
  }, old{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &old);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = 64;
  setrlimit(RLIMIT_FSIZE, &small);
  const platform::Status status = store.Write("JORV", "Options", "LastX", std::string(500, '9'));
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &old, nullptr);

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

}  // namespace
}  // namespace jorv::qt
