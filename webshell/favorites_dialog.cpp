/*
 * Edits a copy of the favourites that the caller passes in and can read back through favorites().
 * Move and remove change favorites_ first, then have refill() rebuild the list widget from it, so
 * a widget row is also an index into favorites_. Cancel does not undo the edits, so the caller
 * must look at the dialog's result before it takes the list.
 */
#include "favorites_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace webshell {

FavoritesDialog::FavoritesDialog(QList<Favorite> favorites, QWidget* parent)
    : QDialog(parent), favorites_(std::move(favorites)), list_(new QListWidget(this)) {
  setWindowTitle(tr("Organize Favorites"));
  auto* up = new QPushButton(tr("Move &Up"), this);
  auto* down = new QPushButton(tr("Move &Down"), this);
  auto* remove_button = new QPushButton(tr("&Remove"), this);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(up, &QPushButton::clicked, this, [this] { move(-1); });
  connect(down, &QPushButton::clicked, this, [this] { move(+1); });
  connect(remove_button, &QPushButton::clicked, this, &FavoritesDialog::remove);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* side = new QVBoxLayout;
  side->addWidget(up);
  side->addWidget(down);
  side->addWidget(remove_button);
  side->addStretch();
  auto* row = new QHBoxLayout;
  row->addWidget(list_);
  row->addLayout(side);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addWidget(buttons);
  refill(0);
}

void FavoritesDialog::refill(int current) {
  list_->clear();
  for (const Favorite& f : favorites_) {
    auto* item = new QListWidgetItem(f.title, list_);
    item->setToolTip(f.url.toDisplayString());
  }
  // An empty list has no row to select, and std::clamp needs a low bound no higher than the high
  // one. Removing row 2 of three asks for row 2 again, which becomes 1, the new last row.
  if (!favorites_.isEmpty())
    list_->setCurrentRow(std::clamp(current, 0, int(favorites_.size()) - 1));
}

void FavoritesDialog::move(int step) {
  const int row = list_->currentRow();
  const int to = row + step;
  // With nothing selected currentRow() is -1, and a step of +1 would give a valid-looking 0, so
  // row is tested as well as to.
  if (row < 0 || to < 0 || to >= favorites_.size()) return;
  favorites_.swapItemsAt(row, to);
  refill(to);
}

void FavoritesDialog::remove() {
  const int row = list_->currentRow();
  if (row < 0) return;
  favorites_.removeAt(row);
  refill(row);
}

}  // namespace webshell
