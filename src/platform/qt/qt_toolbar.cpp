#include "platform/qt/qt_toolbar.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <sstream>

#include "platform/qt/qt_accessible.h"
#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_desktop.h"
#include "platform/qt/qt_images.h"
#include "platform/qt/qt_window.h"
#include "platform/qt/title_width.h"

namespace jorv::qt {

using platform::Status;
using platform::Twips;

namespace {
// A button is at least its image plus this much across and down.
constexpr int kExtraWidthPixels = 8;
constexpr int kExtraHeightPixels = 6;
// The size of every button before any is set: 24 x 22 pixels.
constexpr int kDesignWidthPixels = 24;
constexpr int kDesignHeightPixels = 22;
// The toolbar's own edges around its rows of buttons: it is never lower than one row and
// these (27 px for the design's 22 px buttons).
constexpr int kEdgeTopPixels = 2;
constexpr int kEdgeBottomPixels = 3;
}  // namespace

// --- buttons ----------------------------------------------------------------------

QtToolbarButton::QtToolbarButton(QtToolbar& toolbar, const platform::ToolbarButtonForm& form,
                                 QToolButton* button)
    : toolbar_(toolbar), form_(form), button_(button), image_(form.image) {
  // Every button can be shown pressed: a check button by the user's clicks, a plain one
  // only by the program (the MSIE button stays down while its browser runs).
  button_->setCheckable(true);
  button_->setAutoRaise(true);
  // Reached with Tab and pressed with Space; a click leaves the focus where it was.
  button_->setFocusPolicy(Qt::TabFocus);
  button_->setToolButtonStyle(Qt::ToolButtonIconOnly);
  // A command to a screen reader: a push button; one that shows an on/off state, a toggle.
  MarkToolbarCommand(button_, form.toggle);
  button_->setAccessibleName(ToQ(form.accessible_name.empty() ? form.key : form.accessible_name));
  button_->setAccessibleDescription(ToQ(form.accessible_description));
}

void QtToolbarButton::SetVisible(bool visible) {
  visible_ = visible;
  toolbar_.Relayout();
}

std::int16_t QtToolbarButton::Value() const {
  return button_->isChecked() ? std::int16_t{1} : std::int16_t{0};
}

void QtToolbarButton::SetValue(std::int16_t value) {
  button_->setChecked(value != 0);
}

Status QtToolbarButton::SetImage(const std::string& image_key) {
  const platform::ImageListForm* list = toolbar_.CurrentImageList();
  if (!list) return platform::Fail("the toolbar has no image list");
  if (std::find(list->keys.begin(), list->keys.end(), image_key) == list->keys.end())
    return platform::Fail("image list " + list->name + " has no image \"" + image_key + "\"");
  image_ = image_key;
  ShowImage();
  return {};
}

void QtToolbarButton::ShowImage() {
  const int pixels = toolbar_.ImagePixels();
  if (pixels <= 0) {
    button_->setIcon(QIcon());
    return;
  }
  button_->setIconSize(QSize(pixels, pixels));
  button_->setIcon(ToolbarIcon(image_, pixels));
}

void QtToolbarButton::SetToolTipText(const std::string& text) {
  tooltip_ = text;
  button_->setToolTip(ToQ(text));
}

// --- the toolbar ------------------------------------------------------------------

QtToolbar::QtToolbar(QtWindow& window, const platform::ControlForm& control,
                     const platform::ToolbarForm* form, platform::WindowHandle h)
    : QtControl(window, control, h),
      asked_width_px_(kDesignWidthPixels),
      asked_height_px_(kDesignHeightPixels),
      button_width_px_(kDesignWidthPixels),
      button_height_px_(kDesignHeightPixels) {
  auto* bar = new QWidget();
  Attach(bar);
  if (form) {
    if (window.FindImageList(form->image_list)) image_list_ = form->image_list;
    auto* relay = relays_.front().data();
    for (const auto& button_form : form->buttons) {
      auto* tool = new QToolButton(bar);
      buttons_.push_back(std::make_unique<QtToolbarButton>(*this, button_form, tool));
      QtToolbarButton* button = buttons_.back().get();
      // Presses on a button are presses on the toolbar too.
      Watch(tool);
      QObject::connect(tool, &QToolButton::clicked, relay, [relay, button, tool](bool checked) {
        // A click toggles only a check button; a plain one keeps what the program set.
        if (!button->CheckStyle()) tool->setChecked(!checked);
        if (auto* self = relay->Target())
          Raise(static_cast<QtToolbar*>(self)->on_button_click,
                static_cast<platform::ToolbarButton&>(*button));
      });
      button->ShowImage();
    }
  }
  Relayout();
}

platform::Result<platform::ToolbarButton*> QtToolbar::Button(int index) {
  if (index < 1 || index > ButtonCount())
    return platform::Fail(form_.name + ": no button " + std::to_string(index));
  return static_cast<platform::ToolbarButton*>(buttons_[static_cast<std::size_t>(index - 1)].get());
}

const platform::ImageListForm* QtToolbar::CurrentImageList() const {
  return image_list_.empty() ? nullptr : window_.FindImageList(image_list_);
}

int QtToolbar::ImagePixels() const {
  const platform::ImageListForm* list = CurrentImageList();
  return list ? list->pixels : 0;
}

Status QtToolbar::SetImageList(const std::string& image_list) {
  if (!window_.FindImageList(image_list))
    return platform::Fail(window_.Name() + " has no image list " + image_list);
  image_list_ = image_list;
  for (auto& button : buttons_)
    button->ShowImage();
  return {};
}

Twips QtToolbar::ButtonWidth() const {
  return Desktop().TwipsX(button_width_px_);
}

Twips QtToolbar::ButtonHeight() const {
  return Desktop().TwipsY(button_height_px_);
}

void QtToolbar::SetButtonWidth(Twips width) {
  asked_width_px_ = std::max(Desktop().PixelsX(width), 0);
  button_width_px_ = asked_width_px_;
  Relayout();
}

void QtToolbar::SetButtonHeight(Twips height) {
  asked_height_px_ = std::max(Desktop().PixelsY(height), 0);
  button_height_px_ = asked_height_px_;
  Relayout();
}

void QtToolbar::SetWidth(Twips width) {
  place_.width = std::max(width, Twips{0});
  ApplyPlace();
}

void QtToolbar::SetHeight(Twips height) {
  place_.height = std::max(height, Twips{0});
  ApplyPlace();
}

void QtToolbar::ApplyPlace() {
  // Never lower than one row of buttons and the toolbar's edges.
  place_.height = std::max(
      place_.height, Desktop().TwipsY(kEdgeTopPixels + button_height_px_ + kEdgeBottomPixels));
  QtControlBase::ApplyPlace();
  Relayout();
}

void QtToolbar::Refresh() {
  const int pixels = ImagePixels();
  button_width_px_ = asked_width_px_;
  button_height_px_ = asked_height_px_;
  if (pixels > 0) {
    button_width_px_ = std::max(button_width_px_, pixels + kExtraWidthPixels);
    button_height_px_ = std::max(button_height_px_, pixels + kExtraHeightPixels);
  }
  ApplyPlace();
  widget_->update();
}

void QtToolbar::Relayout() {
  if (!widget_) return;
  const int width = widget_->width();
  int x = 0;
  int y = kEdgeTopPixels;
  for (auto& button : buttons_) {
    QToolButton* tool = button->Widget();
    if (!button->Visible()) {
      tool->hide();
      continue;
    }
    if (x > 0 && x + button_width_px_ > width) {
      x = 0;
      y += button_height_px_;
    }
    tool->setFixedSize(button_width_px_, button_height_px_);
    tool->move(x, y);
    tool->show();
    x += button_width_px_;
  }
}

QtToolbarButton* QtToolbar::FindButton(const std::string& key) {
  for (auto& button : buttons_)
    if (button->Key() == key) return button.get();
  return nullptr;
}

void QtToolbar::Customize() {
  // Modal, but without an event loop of its own: the press that asked for it finishes
  // now, so the toolbar never sees it again once the dialog has closed.
  if (customise_) {
    customise_->raise();
    customise_->activateWindow();
    return;
  }
  auto* dialog = new QDialog(widget_->window());
  customise_ = dialog;
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::ApplicationModal);
  dialog->setWindowTitle(QStringLiteral("Customize Toolbar"));
  // Wide enough for the window manager to draw the title whole.
  dialog->setMinimumWidth(TitleWidth(dialog->windowTitle()));
  auto* layout = new QVBoxLayout(dialog);
  auto* relay = relays_.front().data();
  for (auto& button : buttons_) {
    const std::string& text = button->Description().empty() ? button->Key() : button->Description();
    auto* box = new QCheckBox(ToQ(text), dialog);
    box->setChecked(button->Visible());
    box->setIcon(ToolbarIcon(button->Image(), 16));
    layout->addWidget(box);
    QtToolbarButton* target = button.get();
    QObject::connect(box, &QCheckBox::toggled, relay, [relay, target](bool on) {
      auto* self = static_cast<QtToolbar*>(relay->Target());
      if (!self) return;
      target->SetVisible(on);
      Raise(self->on_change);
    });
  }
  auto* close = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
  QObject::connect(close, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  layout->addWidget(close);
  // No minimise or maximise box, as for the program's own windows.
  Desktop().DropMinimiseAndMaximise(static_cast<platform::WindowHandle>(dialog->winId()));
  dialog->open();
}

Status QtToolbar::SaveToolbar(const std::string& key1, const std::string& key2,
                              const std::string& key3) {
  platform::SettingsStore* store = Desktop().Settings();
  if (!store) return platform::Fail("no settings store for the toolbar");
  std::string text;
  for (const auto& button : buttons_) {
    if (!text.empty()) text += ';';
    text += button->Key() + (button->Visible() ? ":1" : ":0");
  }
  return store->Write(key2, key3, key1, text);
}

Status QtToolbar::RestoreToolbar(const std::string& key1, const std::string& key2,
                                 const std::string& key3) {
  platform::SettingsStore* store = Desktop().Settings();
  if (!store) return platform::Fail("no settings store for the toolbar");
  const auto text = store->Read(key2, key3, key1);
  if (!text) return platform::Fail("no toolbar arrangement saved there");
  std::istringstream entries(*text);
  std::string entry;
  bool changed = false;
  while (std::getline(entries, entry, ';')) {
    const std::size_t colon = entry.rfind(':');
    if (colon == std::string::npos) continue;
    QtToolbarButton* button = FindButton(entry.substr(0, colon));
    const bool visible = entry.substr(colon + 1) != "0";
    if (!button || button->Visible() == visible) continue;
    button->SetVisible(visible);
    changed = true;
  }
  if (changed) Raise(on_change);
  return {};
}

}  // namespace jorv::qt
