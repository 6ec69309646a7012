// A live top-level window built from a WindowForm: an outer widget of the form's kind,
// its client area, the controls placed in it, popup menus and timers.
//
// The Qt objects of a window are released with deleteLater: a window may be destroyed
// from inside a handler of one of its own controls, and the widget whose event is being
// delivered must outlive that delivery. Whoever ends the event loop flushes them
// (QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete)).
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt/qt_desktop.h"
#include "platform/window.h"

class QButtonGroup;
class QMenu;
class QAction;
class QTimer;

namespace jorv::qt {

class QtDesktop;
class QtControlBase;
class QtWindow;

// The program's icon handle, as IconHandle reports it for a window that shows it.
inline constexpr std::uint32_t kProgramIconHandle = 1;

// The outer widget: the window the window manager frames.
class TopWidget : public QWidget {
 public:
  TopWidget(QtWindow* owner, Qt::WindowFlags flags, int inset);
  void Detach() { owner_ = nullptr; }
  int Inset() const { return inset_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QtWindow* owner_;
  int inset_;  // the window's own border line, in pixels
};

// Tells the window when its native window has been mapped and exposed.
class ExposeWatcher : public QObject {
 public:
  ExposeWatcher(QObject* parent, QtWindow* owner) : QObject(parent), owner_(owner) {}
  void Detach() { owner_ = nullptr; }
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QtWindow* owner_;
};

class QtTimer : public platform::Timer {
 public:
  QtTimer(std::string name, int interval_ms);
  ~QtTimer() override;
  QtTimer(const QtTimer&) = delete;
  QtTimer& operator=(const QtTimer&) = delete;

  const std::string& Name() const { return name_; }
  int Interval() const override { return interval_; }
  void SetInterval(int milliseconds) override;
  bool Enabled() const override { return enabled_; }
  void SetEnabled(bool enabled) override;

 private:
  void Arm();
  void Tick();

  std::string name_;
  int interval_;
  bool enabled_ = false;
  bool queued_ = false;  // a tick waits in the event queue
  QTimer* timer_;
  QTimer* nested_;                  // ticks while a tick of timer_ runs
  std::shared_ptr<QtTimer*> self_;  // null once destroyed, for ticks queued meanwhile
};

class QtMenuItem : public platform::MenuItem {
 public:
  QtMenuItem(const platform::MenuItemForm& form, QAction* action);
  ~QtMenuItem() override;
  const std::string& Name() const override { return form_.name; }
  std::string Caption() const override { return form_.caption; }
  bool Enabled() const override;
  void SetEnabled(bool enabled) override;

 private:
  platform::MenuItemForm form_;
  QPointer<QAction> action_;
  std::shared_ptr<QtMenuItem*> self_;
};

class QtMenu : public platform::PopupMenu {
 public:
  explicit QtMenu(const platform::MenuForm& form);
  ~QtMenu() override;
  const std::string& Name() const { return form_.name; }
  platform::MenuItem& Item(const std::string& name) override;
  void Popup() override;
  QMenu* Widget() const { return menu_; }

 private:
  platform::MenuForm form_;
  QMenu* menu_;
  std::vector<std::unique_ptr<QtMenuItem>> items_;
};

class QtWindow : public platform::Window {
 public:
  QtWindow(QtDesktop& desktop, const platform::WindowForm& form);
  ~QtWindow() override;

  const std::string& Name() const override { return form_.name; }
  platform::WindowHandle Handle() const override { return handle_; }
  platform::Rect Place() const override;
  void Move(platform::Twips left, platform::Twips top, platform::Twips width,
            platform::Twips height) override;
  platform::Twips ClientWidth() const override;
  platform::Twips ClientHeight() const override;
  std::string Caption() const override { return caption_; }
  void SetCaption(const std::string& caption) override;
  std::uint32_t IconHandle() const override { return form_.has_icon ? kProgramIconHandle : 0; }
  bool Visible() const override;
  void Show() override;
  void Hide() override;
  bool MinimizeToTaskBar() override;
  bool MinimizedToTaskBar() const override { return in_task_bar_; }
  void PaintNow() override;

  platform::Control& GetControl(const std::string& name) override;
  platform::PushButton& GetButton(const std::string& name) override;
  platform::CheckBox& GetCheckBox(const std::string& name) override;
  platform::OptionButton& GetOptionButton(const std::string& name) override;
  platform::TextBox& GetTextBox(const std::string& name) override;
  platform::ComboBox& GetComboBox(const std::string& name) override;
  platform::Label& GetLabel(const std::string& name) override;
  platform::Frame& GetFrame(const std::string& name) override;
  platform::PictureBox& GetPictureBox(const std::string& name) override;
  platform::ImageBox& GetImage(const std::string& name) override;
  platform::Toolbar& GetToolbar(const std::string& name) override;
  platform::PopupMenu& GetMenu(const std::string& name) override;
  platform::Timer& AddTimer(const std::string& name, int interval_ms) override;

  // --- for the desktop and the controls ---
  QtDesktop& Desktop() const { return desktop_; }
  const platform::WindowForm& Form() const { return form_; }
  platform::WindowKind Kind() const { return form_.kind; }
  TopWidget* Top() const { return top_; }
  QWidget* Client() const { return client_; }
  QtControlBase* FindControl(const std::string& name) const;
  QtControlBase* ControlByHandle(platform::WindowHandle handle) const;
  QtControlBase* ControlOfWidget(const QWidget* widget) const;
  QtControlBase* DefaultButton() const;
  QtControlBase* ButtonMarked(bool platform::ControlForm::*mark) const;
  static bool PressIfReachable(QtControlBase* button);
  const std::vector<std::unique_ptr<QtControlBase>>& Controls() const { return controls_; }
  QButtonGroup* OptionGroup(const std::string& group);
  const platform::ImageListForm* FindImageList(const std::string& name) const;
  // The frame around the client area, in pixels: what the window manager says it drew
  // (or, before the window is mapped, will draw), else what the desktop knows for the
  // kind.
  FrameExtents Frame() const;
  // Shows without taking the activation, or with it.
  void ShowWithoutActivating();
  // To the top of its band, leaving the activation where it is: where the window manager
  // would take the raise for a request for the activation, the window is left where the
  // window manager stacked it.
  void RaiseWithoutActivating();
  // Until its first show a window's controls do not fit their texts: a window is built and
  // laid out, often several times over, before anyone sees it, and each fit costs a font
  // engine per size tried. The first show fits every control once, for the place, font and
  // text it then has.
  bool FitsWait() const { return fits_wait_; }
  // Ends the wait for the first show and fits every control; before any way of showing.
  void FitAll();
  void SetStaysOnTop(bool on);
  bool StaysOnTop() const { return stays_on_top_; }

  // TopWidget's events.
  void CloseRequested();
  // Enter reached the window, or a control that does not take it for itself. True when
  // it pressed the default button.
  bool EnterPressed();
  // Escape: presses the cancel button when there is one the user could press.
  bool EscapePressed();
  void Resized();
  void Exposed();
  // The native window's state changed (minimised or not, by the window manager).
  void StateChanged();
  // While in the task bar: whether the window manager has it minimised, and when it no
  // longer has, the window back as its own kind.
  void CheckTaskBar();
  void BackgroundClicked();

 private:
  template <typename T>
  T& Typed(const std::string& name, const char* kind);
  void FitClient();
  // Puts the client area at a place on the screen, in pixels, the frame around it.
  void PlaceClient(int left, int top, int width, int height);
  // Asks the window manager for the frame it will draw once the window is mapped, as it
  // goes by the window's type and hints now; true when it answered.
  bool AskFrame();
  // Puts the frame's corner at a place on the screen, in pixels, the client area keeping
  // its size inside the frame now known: the controls are laid out for that area, and a
  // window manager drawing a wider frame than counted would otherwise cut them.
  void PlaceFrameKeepingClient(QPoint corner);
  // Once mapped: should the frame the window manager drew differ from the one its place
  // was worked out with, the window is put back at that place inside the drawn frame.
  void KeepPlaceInDrawnFrame();
  // Before a hidden window is mapped: the frame asked for again (its owner or its layer
  // may have changed it), and the window put back at its place around the new one.
  void AskFrameBeforeMapping();
  // Before a hidden window is mapped again: once the window manager has let go of it,
  // its client area is put back where it was kept, should the withdraw have moved it.
  void KeepPlaceThroughWithdraw();
  // Out of the task bar again: withdrawn, its own kind of window once more, not
  // minimised; the place it had before it went there is kept for its next show.
  void LeaveTaskBar();

  QtDesktop& desktop_;
  platform::WindowForm form_;
  std::string caption_;
  TopWidget* top_;
  QWidget* client_;
  platform::WindowHandle handle_ = 0;
  bool stays_on_top_ = false;
  bool fits_wait_ = true;
  QPointer<QObject> expose_watcher_;
  int last_client_width_ = -1;
  int last_client_height_ = -1;
  // The frame the window manager said it draws around this window, once it has.
  mutable std::optional<FrameExtents> frame_;
  // The frame the client area's place was last worked out with, and the outer place then
  // set, in pixels: by the program, or as the window was when it was hidden.
  std::optional<FrameExtents> reckoned_;
  QRect placed_;
  // Where the client area is to come back when shown again, from its hide to its next
  // show (a window never shown yet is where the toolkit puts it at its first map).
  std::optional<QRect> kept_;
  // Minimised to the task bar as an ordinary window; the toolkit's flags of its own kind,
  // put back when it leaves.
  bool in_task_bar_ = false;
  bool seen_minimised_ = false;
  QElapsedTimer minimised_at_;
  QElapsedTimer back_since_;  // shown again without the keyboard, since
  Qt::WindowFlags own_flags_;
  QTimer* task_bar_watch_ = nullptr;
  std::vector<std::unique_ptr<QtControlBase>> controls_;
  std::map<std::string, QtControlBase*> by_name_;
  std::map<std::string, QButtonGroup*> groups_;
  std::vector<std::unique_ptr<QtMenu>> menus_;
  std::vector<std::unique_ptr<QtTimer>> timers_;
};

}  // namespace jorv::qt
