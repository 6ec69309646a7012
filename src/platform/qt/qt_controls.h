// The controls of a window: one Qt widget each, placed in twips through the desktop's
// conversion, raising the platform's events from the widget's own signals and events.
#pragma once

#include <QFont>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <functional>
#include <string>
#include <utility>

#include "platform/controls.h"
#include "platform/form.h"
#include "platform/qt/qt_input.h"

class QWidget;
class QEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QComboBox;
class QCheckBox;
class QRadioButton;
class QString;

namespace jorv::qt {

class QtWindow;
class QtDesktop;
class QtControlBase;

// Runs a copy of a handler, so that the handler may destroy the object that held it.
template <typename F, typename... Args>
void Raise(const F& handler, Args&&... args) {
  if (!handler) return;
  F copy = handler;
  copy(std::forward<Args>(args)...);
}

// Sits on a control's widgets: their events come to the control while it lives. It is
// a child of the widget, so it goes with it; the control detaches it when it goes first.
class Relay : public QObject {
 public:
  Relay(QObject* parent, QtControlBase* target) : QObject(parent), target_(target) {}
  QtControlBase* Target() const { return target_; }
  void Detach() { target_ = nullptr; }
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QtControlBase* target_;
};

class QtControlBase {
 public:
  QtControlBase(QtWindow& window, const platform::ControlForm& form, platform::WindowHandle handle);
  virtual ~QtControlBase();
  QtControlBase(const QtControlBase&) = delete;
  QtControlBase& operator=(const QtControlBase&) = delete;

  virtual platform::Control& AsControl() = 0;
  QWidget* Widget() const { return widget_; }
  platform::ControlKind Kind() const { return form_.kind; }
  const platform::ControlForm& Form() const { return form_; }
  platform::WindowHandle ControlHandle() const { return handle_; }
  QtWindow& OwnerWindow() const { return window_; }
  // Labels and images are part of their window's surface, as far as the window under a
  // point is concerned.
  bool HasOwnWindow() const;
  bool TakesFocus() const;

  // An event of the widget or of one of its children. True consumes it.
  virtual bool HandleEvent(QWidget* source, QEvent* event);

  // Draws the control's text in the form's font, or in a smaller size of it where the
  // control, or the part of it that its window shows, is too small for the text. The form's
  // font stays the control's font as far as the program is concerned. Run whenever the
  // control's place, font or text changes, and when its window changes size.
  virtual void FitText() {}
  // FitText, unless the window has not been shown yet (it fits every control then).
  void Refit();

 protected:
  // Makes the widget the control's, parented to its container, placed, styled.
  void Attach(QWidget* widget);
  // Events of a child widget (a combo box's edit field) come here too.
  void Watch(QWidget* widget);
  QtDesktop& Desktop() const;
  QtControlBase* Container() const;

  platform::Rect BasePlace() const { return place_; }
  void BaseMove(platform::Twips left, platform::Twips top, platform::Twips width,
                platform::Twips height);
  void BaseSetFontSize(float points);
  bool BaseVisible() const;
  void BaseSetVisible(bool visible);
  bool BaseEnabled() const { return enabled_; }
  void BaseSetEnabled(bool enabled);
  platform::Status BaseSetFocus();
  void BaseSetForeColour(platform::Colour colour);
  std::string BaseCaption() const { return caption_; }
  std::string BaseDescription() const;
  void BaseSetDescription(const std::string& text);
  void BaseSetCaption(const std::string& caption);

  // The widget's font, when it differs.
  void SetFittedFont(const QFont& font);
  // Of the contents rectangle, the part that the window shows, inside the border of the
  // frame that holds the control, if any. Empty when the control is out of sight by design.
  QRect TextRoom(const QRect& contents) const;
  // Fits the caption of a check box or option button to its style's contents rectangle.
  void FitIndicatorCaption(const QString& caption, int contents_element);

  // Kind-specific hooks.
  virtual void ShowCaption() {}
  // Sets the widget's geometry from place_ (may adjust place_ to the kind's own rules).
  virtual void ApplyPlace();
  // Kinds whose widget raises no click of its own get one from a release over them.
  virtual bool ClickFromRelease() const;

  QtWindow& window_;
  platform::ControlForm form_;
  platform::WindowHandle handle_;
  QWidget* widget_ = nullptr;
  Relay* relay_ = nullptr;
  std::vector<QPointer<Relay>> relays_;
  platform::Rect place_;
  platform::Font font_;
  std::string caption_;
  platform::Colour fore_;
  bool enabled_ = true;
  // The last input event raised, so that one propagated to a parent is raised once.
  RepeatedInput repeated_;
};

template <typename Interface>
class QtControl : public Interface, public QtControlBase {
 public:
  using QtControlBase::QtControlBase;
  platform::Control& AsControl() override { return *this; }
  const std::string& Name() const override { return form_.name; }
  platform::WindowHandle Handle() const override { return handle_; }
  platform::Rect Place() const override { return BasePlace(); }
  void Move(platform::Twips left, platform::Twips top, platform::Twips width,
            platform::Twips height) override {
    BaseMove(left, top, width, height);
  }
  platform::Font GetFont() const override { return font_; }
  void SetFontSize(float points) override { BaseSetFontSize(points); }
  bool Visible() const override { return BaseVisible(); }
  void SetVisible(bool visible) override { BaseSetVisible(visible); }
  bool Enabled() const override { return BaseEnabled(); }
  void SetEnabled(bool enabled) override { BaseSetEnabled(enabled); }
  platform::Status SetFocus() override { return BaseSetFocus(); }
  std::string Caption() const override { return BaseCaption(); }
  void SetCaption(const std::string& caption) override { BaseSetCaption(caption); }
  void SetForeColour(platform::Colour colour) override { BaseSetForeColour(colour); }
  platform::Colour ForeColour() const override { return fore_; }
  std::string Description() const override { return BaseDescription(); }
  void SetDescription(const std::string& text) override { BaseSetDescription(text); }
};

class QtPushButton : public QtControl<platform::PushButton> {
 public:
  QtPushButton(QtWindow& window, const platform::ControlForm& form, platform::WindowHandle h);
  // Presses the button as Enter or a click does.
  void Press();
  void FitText() override;

 protected:
  void ShowCaption() override;
};

class QtCheckBox : public QtControl<platform::CheckBox> {
 public:
  QtCheckBox(QtWindow& window, const platform::ControlForm& form, platform::WindowHandle h);
  std::int16_t Value() const override;
  void SetValue(std::int16_t value) override;
  void FitText() override;

 protected:
  void ShowCaption() override;

 private:
  QCheckBox* box_;
};

class QtOptionButton : public QtControl<platform::OptionButton> {
 public:
  QtOptionButton(QtWindow& window, const platform::ControlForm& form, platform::WindowHandle h);
  bool Selected() const override;
  void SetSelected(bool selected) override;
  void FitText() override;

 protected:
  void ShowCaption() override;

 private:
  QRadioButton* button_;
};

class QtFrame : public QtControl<platform::Frame> {
 public:
  QtFrame(QtWindow& window, const platform::ControlForm& form, platform::WindowHandle h);
  void FitText() override;
  // Inside the frame's border and below its title, in the frame's coordinates.
  QRect Inside() const;
  // Puts the frame's border above the controls it holds; run once they are stacked.
  void KeepBorderOnTop();

 protected:
  void ShowCaption() override;
  void ApplyPlace() override;

 private:
  QWidget* border_ = nullptr;
};

class QtLabel : public QtControl<platform::Label> {
 public:
  QtLabel(QtWindow& window, const platform::ControlForm& form, platform::WindowHandle h);
  void FitText() override;

 protected:
  void ShowCaption() override;
  void ApplyPlace() override;

 private:
  QLabel* label_;
};

class QtPictureBox : public QtControl<platform::PictureBox> {
 public:
  QtPictureBox(QtWindow& window, const platform::ControlForm& form, platform::WindowHandle h);
};

class QtImageBox : public QtControl<platform::ImageBox> {
 public:
  QtImageBox(QtWindow& window, const platform::ControlForm& form, platform::WindowHandle h);
  void SetPicture(const std::string& picture_name) override;
  std::string Picture() const override { return picture_; }

 protected:
  void ApplyPlace() override;

 private:
  QLabel* label_;
  std::string picture_;
};

class QtTextBox : public QtControl<platform::TextBox> {
 public:
  QtTextBox(QtWindow& window, const platform::ControlForm& form, platform::WindowHandle h);
  std::string Text() const override;
  void SetText(const std::string& text) override;
  int SelStart() const override;
  int SelLength() const override;
  void Select(int start, int length) override;
  void FitText() override;

 protected:
  void ShowCaption() override;

 private:
  void FitLineText();
  void FitManyLines();

  QLineEdit* line_ = nullptr;
  QPlainTextEdit* lines_ = nullptr;
};

class QtComboBox : public QtControl<platform::ComboBox> {
 public:
  QtComboBox(QtWindow& window, const platform::ControlForm& form, platform::WindowHandle h);
  std::string Text() const override;
  void SetText(const std::string& text) override;
  int SelStart() const override;
  int SelLength() const override;
  void Select(int start, int length) override;
  int ListCount() const override;
  std::string ListItem(int index) const override;
  void AddItem(const std::string& text, int index) override;
  platform::Status RemoveItem(int index) override;
  QComboBox* Combo() const { return combo_; }

 protected:
  void ShowCaption() override;
  void ApplyPlace() override;

 private:
  // The edit field shows this text again after a change of the list.
  void KeepEditText(const QString& shown);

  QComboBox* combo_;
};

}  // namespace jorv::qt
