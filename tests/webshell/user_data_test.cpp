#include "user_data.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "profile_store.h"

namespace webshell {
namespace {

class UserDataTest : public ::testing::Test {
 protected:
  QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
  UserData Open() const {
    return UserData(Path("data/favorites.tsv"), Path("config/webshell.conf"));
  }
  // The folder must exist already, since QFile creates none. A failed ASSERT leaves only this
  // helper, not the calling test. The file is flushed and closed on return, so it can be read at
  // once.
  void Write(const char* name, const QByteArray& bytes) {
    QFile file(Path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QTemporaryDir dir_;
};

TEST_F(UserDataTest, FavoritesAndHomePageOutliveTheProgram) {
  {
    UserData data = Open();
    EXPECT_TRUE(data.favorites().isEmpty());
    EXPECT_EQ(data.homePage(), UserData::DefaultHomePage());
    ASSERT_TRUE(data.AddFavorite({"Guide\twith a tab", QUrl("qrc:/pages/guide.html")}));
    ASSERT_TRUE(data.AddFavorite({"", QUrl("https://example.org/a b")}));
    ASSERT_TRUE(data.SetHomePage(QUrl("qrc:/pages/about.html")));
    EXPECT_FALSE(data.SetHomePage(QUrl("no scheme"))) << "an address that cannot be opened";
  }
  // The first object is gone by now, so these values can only have come from the files.
  const UserData again = Open();
  ASSERT_EQ(again.favorites().size(), 2);
  // The tab in the title comes back as a space, because a tab is what parts title from address in
  // the file.
  EXPECT_EQ(again.favorites()[0], (Favorite{"Guide with a tab", QUrl("qrc:/pages/guide.html")}));
  EXPECT_EQ(again.favorites()[1].url, QUrl("https://example.org/a b"));
  EXPECT_EQ(again.favorites()[1].title.toStdString(), "https://example.org/a b")
      << "untitled: named by its address";
  EXPECT_EQ(again.homePage(), QUrl("qrc:/pages/about.html"));
  EXPECT_EQ(again.damagedLines(), 0);
}

// A settings file edited by hand: other lines are passed over, a line's end is not part of
// the address, an address that cannot be opened leaves the one before it, the last usable
// line wins; saved again, the file holds just the home page.
TEST_F(UserDataTest, TheHomePageIsTheLastUsableLineOfAHandEditedSettingsFile) {
  QDir().mkpath(Path("config"));
  Write("config/webshell.conf",
        "# mine\r\nHomePage=https://first.example/\r\nhomepage=https://case.example/\n"
        "Zoom=2\nHomePage=https://second.example/x\r\nHomePage=no scheme\n");
  UserData data = Open();
  EXPECT_EQ(data.homePage(), QUrl("https://second.example/x"));
  ASSERT_TRUE(data.AddFavorite({"One", QUrl("https://one.example/")}));
  ASSERT_TRUE(data.SetHomePage(QUrl("https://third.example/")));
  QFile file(Path("config/webshell.conf"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll().toStdString(), "HomePage=https://third.example/\n");
}

TEST_F(UserDataTest, ADamagedFavoritesFileLosesOnlyItsDamagedLines) {
  QDir().mkpath(Path("data"));
  static const char kDamaged[] =
      "# webshell favorites 1\n"
      "One\thttps://one.example/\n"
      "no tab at all\n"
      "Bad bytes \xff\xfe\thttps://bad.example/\n"
      "Not an address\t::::\n"
      "\x00\x01\x02\n"
      "Two\tqrc:/pages/about.html\n";
  // The length is passed because the text contains a zero byte, where a plain C string would end.
  // One is taken off for the literal's own terminator.
  const QByteArray damaged(kDamaged, sizeof kDamaged - 1);
  Write("data/favorites.tsv", damaged);
  UserData data = Open();
  ASSERT_EQ(data.favorites().size(), 2);
  EXPECT_EQ(data.favorites()[0].title.toStdString(), "One");
  EXPECT_EQ(data.favorites()[1].url, QUrl("qrc:/pages/about.html"));
  // The four are the line without a tab, the title that is not valid UTF-8, the address "::::" and
  // the line of control bytes. The heading line is not counted.
  EXPECT_EQ(data.damagedLines(), 4);

  // The damaged original is kept aside, once, before anything overwrites it.
  ASSERT_TRUE(data.SetFavorites({data.favorites()[1]}));
  QFile aside(Path("data/favorites.tsv.damaged"));
  ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
  // The copy is compared byte for byte, so it must hold the good lines as well as the damaged
  // ones.
  EXPECT_EQ(aside.readAll(), damaged);
  EXPECT_EQ(Open().favorites().size(), 1);
}

class ProfileStoreTest : public UserDataTest {
 protected:
  ProfilePlaces Places() const {
    return {Path("data/JORV/webshell/profile"), Path("cache/JORV/webshell/profile"),
            Path("data/JORV/webshell/profile.lock")};
  }
  static int Mode(const QString& path) {
    struct stat info {};
    return stat(QFile::encodeName(path).constData(), &info) == 0
               ? static_cast<int>(info.st_mode & 07777)
               : -1;
  }
};

// The folders and each one made above them are the user's alone; a folder that was there
// already above them is left as it was.
TEST_F(ProfileStoreTest, TheProfileFoldersAreTheUsersAlone) {
  ASSERT_TRUE(QDir().mkpath(Path("cache")));
  ASSERT_TRUE(QFile::setPermissions(Path("cache"), QFile::ReadOwner | QFile::WriteOwner |
                                                       QFile::ExeOwner | QFile::ReadOther |
                                                       QFile::ExeOther));
  QString why;
  const auto hold = ProfileHold::Take(Places(), std::chrono::milliseconds(0), &why);
  ASSERT_NE(hold, nullptr) << why.toStdString();
  for (const char* folder :
       {"data", "data/JORV", "data/JORV/webshell", "data/JORV/webshell/profile", "cache/JORV",
        "cache/JORV/webshell", "cache/JORV/webshell/profile"})
    EXPECT_EQ(Mode(Path(folder)), 0700) << folder;
  EXPECT_EQ(Mode(Path("cache")), 0705) << "the user's own folder";
}

// One holder at a time: a second take fails, saying who has it, until the first lets go.
// A lock left by a webshell that has ended (killed, crashed) is taken at once.
TEST_F(ProfileStoreTest, OneWebshellAtATimeHoldsTheProfile) {
  QString why;
  auto first = ProfileHold::Take(Places(), std::chrono::milliseconds(0), &why);
  ASSERT_NE(first, nullptr) << why.toStdString();
  EXPECT_EQ(ProfileHold::Take(Places(), std::chrono::milliseconds(50), &why), nullptr);
  EXPECT_TRUE(why.contains(QString::number(getpid()))) << why.toStdString();
  first.reset();
  EXPECT_NE(ProfileHold::Take(Places(), std::chrono::milliseconds(0), &why), nullptr)
      << why.toStdString();

  first = ProfileHold::Take(Places(), std::chrono::milliseconds(0), &why);
  ASSERT_NE(first, nullptr) << why.toStdString();
  // The same lock as an ended webshell leaves it: its first line, the process, is gone.
  QFile held(Places().lock);
  ASSERT_TRUE(held.open(QIODevice::ReadOnly));
  const QByteArray text = held.readAll();
  held.close();
  first.reset();
  const pid_t ended = fork();
  if (ended == 0) _exit(0);
  ASSERT_GT(ended, 0);
  ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
  Write("data/JORV/webshell/profile.lock",
        QByteArray::number(ended) + text.mid(text.indexOf('\n')));
  EXPECT_NE(ProfileHold::Take(Places(), std::chrono::milliseconds(0), &why), nullptr)
      << why.toStdString();
}

TEST(AcceptLanguageTest, TheUsersLanguagesInOrderEachLanguageAfterItsRegionalForms) {
  const struct {
    QStringList languages;
    const char* header;
  } cases[] = {
      {{"de-DE"}, "de-DE,de;q=0.9"},
      {{"de-DE", "de"}, "de-DE,de;q=0.9"},
      // As the toolkit reads LANG=de_DE.UTF-8, and LANGUAGE=de_AT:de.
      {{"de-DE", "de-Latn-DE", "de"}, "de-DE,de;q=0.9"},
      {{"de-AT", "de-Latn-AT", "de", "de-Latn-DE", "de-DE"}, "de-AT,de;q=0.9"},
      {{"sr-Latn-RS"}, "sr-Latn-RS,sr;q=0.9"},
      {{"fr", "en"}, "fr,en;q=0.9"},
      {{"de-AT", "de-DE", "en-GB"}, "de-AT,de-DE;q=0.9,de;q=0.8,en-GB;q=0.7,en;q=0.6"},
      {{"pt-BR", "es", "it", "fr", "de", "nl", "sv", "da", "fi", "pl"},
       "pt-BR,pt;q=0.9,es;q=0.8,it;q=0.7,fr;q=0.6,de;q=0.5,nl;q=0.4,sv;q=0.3,da;q=0.2,fi;q=0.1,"
       "pl;q=0.1"},
      {{"C"}, "en-US,en;q=0.9"},
      {{}, "en-US,en;q=0.9"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AcceptLanguage(c.languages).toStdString(), c.header)
        << c.languages.join(' ').toStdString();
}

}  // namespace
}  // namespace webshell
