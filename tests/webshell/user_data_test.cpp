/*
 * Checks that favorites and the home page survive on disk, and that hand-edited or damaged files
 * still yield their usable lines. Each test has its own temporary directory, removed with the
 * fixture. Opening another UserData on the same two paths plays the part of a restart, while Write
 * plants raw bytes for the next one to read.
 */
#include "user_data.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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

}  // namespace
}  // namespace webshell
