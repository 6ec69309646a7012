// "Organize Favorites": remove and reorder the user's favourites.
#pragma once

#include <QDialog>
#include <QList>

#include "user_data.h"

class QListWidget;

namespace webshell {

class FavoritesDialog : public QDialog {
  Q_OBJECT

 public:
  FavoritesDialog(QList<Favorite> favorites, QWidget* parent);
  QList<Favorite> favorites() const { return favorites_; }

 private:
  void refill(int current);
  void move(int step);
  void remove();

  QList<Favorite> favorites_;
  QListWidget* list_;
};

}  // namespace webshell
