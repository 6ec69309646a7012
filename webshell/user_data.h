// What webshell keeps per user: the favourites (data directory) and the home page
// (config directory). Saves are atomic; a damaged favourites line is skipped, the rest
// are kept, and the damaged file is kept aside once as favorites.tsv.damaged.
#pragma once

#include <QList>
#include <QString>
#include <QUrl>

namespace webshell {

struct Favorite {
  QString title;
  QUrl url;
  friend bool operator==(const Favorite&, const Favorite&) = default;
};

class UserData {
 public:
  // Paths default to the per-user XDG locations of the application.
  UserData();
  UserData(QString favorites_path, QString settings_path);

  static QUrl DefaultHomePage();

  const QList<Favorite>& favorites() const { return favorites_; }
  bool SetFavorites(QList<Favorite> favorites);  // saves; false if the save failed
  bool AddFavorite(Favorite favorite);

  QUrl homePage() const { return home_page_; }
  bool SetHomePage(const QUrl& url);

  // Lines skipped when the favourites were read.
  int damagedLines() const { return damaged_lines_; }

 private:
  void Load();
  bool SaveFavorites() const;
  bool SaveSettings() const;

  QString favorites_path_;
  QString settings_path_;
  QList<Favorite> favorites_;
  QUrl home_page_;
  int damaged_lines_ = 0;
};

}  // namespace webshell
