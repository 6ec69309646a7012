// Text boxes and combo boxes.
#include "platform/qt/qt_controls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOption>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>
#include <cmath>

#include "platform/qt/qt_accessible.h"
#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_fit.h"
#include "platform/qt/qt_images.h"
#include "platform/qt/qt_window.h"

namespace jorv::qt {

using platform::ControlKind;
using platform::Twips;

QtTextBox::QtTextBox(QtWindow& window, const platform::ControlForm& form, platform::WindowHandle h)
    : QtControl(window, form, h) {
  if (form.multiline) {
    lines_ = new QPlainTextEdit();
    lines_->setReadOnly(form.read_only);
    lines_->setVerticalScrollBarPolicy(form.vertical_scroll ? Qt::ScrollBarAsNeeded
                                                            : Qt::ScrollBarAlwaysOff);
    lines_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    Attach(lines_);
    Watch(lines_->viewport());
  } else {
    line_ = new QLineEdit();
    // Before anything asks the line how a screen reader sees it.
    if (form.status_line) MarkStatusLine(line_);
    line_->setReadOnly(form.read_only);
    // The text stands at the top of the box, as in the desktop's own one-line boxes: a box
    // that its window shows only the upper part of still shows its text.
    switch (form.align) {
      case platform::Align::kLeft:
        line_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        break;
      case platform::Align::kCenter:
        line_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        break;
      case platform::Align::kRight:
        line_->setAlignment(Qt::AlignRight | Qt::AlignTop);
        break;
    }
    Attach(line_);
  }
}

std::string QtTextBox::Text() const {
  return line_ ? FromQ(line_->text()) : FromQ(lines_->toPlainText());
}

void QtTextBox::SetText(const std::string& text) {
  caption_ = text;
  ShowCaption();
  Refit();
}

void QtTextBox::ShowCaption() {
  if (line_ && form_.status_line) {
    ShowStatus(line_, ToQ(caption_));
  } else if (line_) {
    line_->setText(ToQ(caption_));
    line_->setCursorPosition(0);
  } else {
    lines_->setPlainText(ToQ(caption_));
  }
}

int QtTextBox::SelStart() const {
  if (line_) return line_->hasSelectedText() ? line_->selectionStart() : line_->cursorPosition();
  return lines_->textCursor().selectionStart();
}

int QtTextBox::SelLength() const {
  if (line_) return line_->hasSelectedText() ? line_->selectionLength() : 0;
  const QTextCursor cursor = lines_->textCursor();
  return cursor.selectionEnd() - cursor.selectionStart();
}

void QtTextBox::Select(int start, int length) {
  const int size = line_ ? static_cast<int>(line_->text().size())
                         : static_cast<int>(lines_->toPlainText().size());
  start = std::clamp(start, 0, size);
  length = std::clamp(length, 0, size - start);
  if (line_) {
    line_->setSelection(start, length);
    return;
  }
  QTextCursor cursor = lines_->textCursor();
  cursor.setPosition(start);
  cursor.setPosition(start + length, QTextCursor::KeepAnchor);
  lines_->setTextCursor(cursor);
}

namespace {

// The list's current entry is the toolkit's own: the entry the list opens on, the one Up
// and Down step from. The program sets the edit field's text itself and inserts entries
// above the current one, which would leave the current entry on the first one ever added.
// Before the list opens or a key steps through it, the current entry becomes the one the
// edit field shows, or none when the field shows text of the user's own.
class ListedComboBox : public QComboBox {
 public:
  ListedComboBox() { view()->installEventFilter(this); }

  void showPopup() override {
    FollowEditText();
    QComboBox::showPopup();
  }

 protected:
  // The list, given the focus with no current entry, makes its first one current, at
  // whatever moment the focus reaches it: text of the user's own stays on no entry.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != view() || event->type() != QEvent::FocusIn || currentIndex() >= 0)
      return QComboBox::eventFilter(watched, event);
    static_cast<QObject*>(view())->event(event);
    view()->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
    return true;
  }

  void keyPressEvent(QKeyEvent* event) override {
    switch (event->key()) {
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
        FollowEditText();
        break;
      default:
        break;
    }
    QComboBox::keyPressEvent(event);
  }

 private:
  void FollowEditText() {
    QLineEdit* edit = lineEdit();
    const QString text = edit->text();
    const int row = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (row == currentIndex()) return;
    // A change of the current entry writes that entry into the edit field; the field
    // keeps the text, the cursor and the selection the user sees.
    const int cursor = edit->cursorPosition();
    const int start = edit->selectionStart();
    const int length = edit->selectionLength();
    {
      const QSignalBlocker quiet(this);
      setCurrentIndex(row);
    }
    if (edit->text() == text) return;
    edit->setText(text);
    if (length > 0)
      edit->setSelection(start, length);
    else
      edit->setCursorPosition(cursor);
  }
};

}  // namespace

QtComboBox::QtComboBox(QtWindow& window, const platform::ControlForm& form,
                       platform::WindowHandle h)
    : QtControl(window, form, h), combo_(new ListedComboBox()) {
  combo_->setEditable(true);
  // The program keeps the list itself: Enter neither adds to it nor completes from it.
  combo_->setInsertPolicy(QComboBox::NoInsert);
  combo_->setCompleter(nullptr);
  Attach(combo_);
  Watch(combo_->lineEdit());
  // Its edit field is read by the same name: what the user types there is the location.
  combo_->lineEdit()->setAccessibleName(combo_->accessibleName());
  combo_->lineEdit()->setAccessibleDescription(combo_->accessibleDescription());
  auto* relay = relays_.front().data();
  // Only a pick from the list is a click; typing and Enter are not.
  QObject::connect(combo_, &QComboBox::activated, relay, [relay, combo = combo_](int index) {
    combo->setEditText(combo->itemText(index));
    if (auto* self = relay->Target()) Raise(self->AsControl().on_click);
  });
}

std::string QtComboBox::Text() const {
  return FromQ(combo_->currentText());
}

void QtComboBox::SetText(const std::string& text) {
  caption_ = text;
  ShowCaption();
}

void QtComboBox::ShowCaption() {
  ShowComboValue(combo_, ToQ(caption_));
}

void QtComboBox::ApplyPlace() {
  // The height follows the font; the height asked for is not used.
  place_.height = Desktop().TwipsY(combo_->sizeHint().height());
  QtControlBase::ApplyPlace();
}

int QtComboBox::SelStart() const {
  const QLineEdit* edit = combo_->lineEdit();
  return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
}

int QtComboBox::SelLength() const {
  const QLineEdit* edit = combo_->lineEdit();
  return edit->hasSelectedText() ? edit->selectionLength() : 0;
}

void QtComboBox::Select(int start, int length) {
  QLineEdit* edit = combo_->lineEdit();
  const auto size = static_cast<int>(edit->text().size());
  start = std::clamp(start, 0, size);
  length = std::clamp(length, 0, size - start);
  edit->setSelection(start, length);
}

int QtComboBox::ListCount() const {
  return combo_->count();
}

std::string QtComboBox::ListItem(int index) const {
  if (index < 0 || index >= combo_->count()) return {};
  return FromQ(combo_->itemText(index));
}

void QtComboBox::AddItem(const std::string& text, int index) {
  // Inserting must not change the text in the edit field.
  const QString shown = combo_->currentText();
  if (index < 0 || index >= combo_->count())
    combo_->addItem(ToQ(text));
  else
    combo_->insertItem(index, ToQ(text));
  KeepEditText(shown);
}

void QtComboBox::KeepEditText(const QString& shown) {
  // Only where the list changed it: the same text set again reads to a screen reader as
  // that text removed and typed anew.
  if (combo_->currentText() != shown) combo_->setEditText(shown);
}

platform::Status QtComboBox::RemoveItem(int index) {
  if (index < 0 || index >= combo_->count())
    return platform::Fail(form_.name + ": no list entry " + std::to_string(index));
  const QString shown = combo_->currentText();
  combo_->removeItem(index);
  KeepEditText(shown);
  return {};
}

}  // namespace jorv::qt
