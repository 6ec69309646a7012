// The real desktop: Qt 6 Widgets on X11. Builds the program's windows, converts twips
// to pixels, runs the event loop, and makes the window calls on the program's own and on
// foreign windows (EWMH client messages and XTest, through XCalls).
//
// Handles: a top-level window is its X window id; a control has a small number of its
// own, mapped back to the control here (X ids are never that small).
#pragma once

#include <QElapsedTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/settings.h"

class QWidget;
class QSocketNotifier;

namespace jorv::qt {

class QtWindow;
class QtControlBase;
class XCalls;
class XGlobalKey;

// What the window manager puts around a window's client area, in pixels.
struct FrameExtents {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

class QtDesktop : public platform::Desktop {
 public:
  QtDesktop();
  ~QtDesktop() override;

  // --- platform::Desktop ---
  std::unique_ptr<platform::Window> CreateWindow(const platform::WindowForm& form) override;
  platform::Twips ScreenWidth() const override;
  platform::Twips ScreenHeight() const override;
  std::vector<platform::Rect> Monitors() const override;
  platform::Twips TwipsPerPixelX() const override;
  platform::Twips TwipsPerPixelY() const override;
  void SetBusyPointer(bool on) override;
  bool BusyPointer() const override { return busy_; }
  void DoEvents() override;
  void WaitProcessingEvents(int milliseconds) override;
  std::int64_t NowMs() const override;
  void Quit() override;
  // True once Quit has been asked for.
  bool Quitting() const { return quitting_; }
  platform::Status ShowKeptAbove(platform::WindowHandle window, bool above) override;
  platform::Status RaiseWithoutActivating(platform::WindowHandle window) override;
  platform::Status ShowWithoutActivating(platform::WindowHandle window) override;
  platform::Status ShowMaximized(platform::WindowHandle window) override;
  platform::Status BringToFront(platform::WindowHandle window) override;
  platform::Status SendKeys(const std::string& keys) override;
  GlobalKey GrabGlobalKey(const std::string& keys, std::function<void()> on_press) override;
  platform::WindowHandle GetActiveWindow() const override;
  platform::Point GetCursorPos() const override;
  platform::WindowHandle WindowFromPoint(platform::Point point) const override;

  // --- for the windows and controls made here ---
  // Where toolbars keep their arrangements (null: they cannot).
  void SetSettings(platform::SettingsStore* settings) { settings_ = settings; }
  platform::SettingsStore* Settings() const { return settings_; }
  platform::WindowHandle NewControlHandle() { return next_control_handle_++; }
  void AddWindow(QtWindow& window);
  void RemoveWindow(QtWindow& window);
  QtWindow* WindowByHandle(platform::WindowHandle handle) const;
  QtControlBase* ControlByHandle(platform::WindowHandle handle) const;
  // The program's window whose outer widget this is, or null.
  QtWindow* WindowOfWidget(const QWidget* widget) const;
  const std::vector<QtWindow*>& Windows() const { return windows_; }

  // Twips to whole pixels (nearest, halves to even) and back.
  int PixelsX(platform::Twips twips) const;
  int PixelsY(platform::Twips twips) const;
  platform::Twips TwipsX(int pixels) const;
  platform::Twips TwipsY(int pixels) const;

  // The frame the window manager gives a window of the kind: what a shown window of
  // that kind measured, else the figures measured under openbox.
  FrameExtents FrameOf(platform::WindowKind kind) const;
  void LearnFrame(platform::WindowKind kind, FrameExtents frame);

  // The foreign window the program's topmost windows are kept above (0 for none, or when
  // it has gone).
  platform::WindowHandle KeptAbove() const;
  // True when the window manager has given the activation to a window of another
  // program. Qt hears of it later: until then it still takes its own window for active.
  // A foreign window the program itself activated counts as active from the request
  // on, until the window manager has acted on it (or has had time to).
  bool AnotherProgramActive() const;
  // The window a topmost window of the program is kept above: its owner when the
  // owner exists, else the foreign window the program steers (0 for none).
  platform::WindowHandle StackedOver(const QtWindow& window) const;

  // Null when there is no X display.
  XCalls* X() const { return x_.get(); }
  // Asks the window manager to offer neither minimise nor maximise on one of the
  // program's top-level windows (it exists natively already).
  void DropMinimiseAndMaximise(platform::WindowHandle window) const;
  // Where the window manager needs it (see window_manager.h), puts one of the program's
  // top-level windows in a window group of its own, before it is first mapped.
  void SeparateWindowGroup(platform::WindowHandle window) const;
  // Whether the running window manager's answer to a request for the frame of a window
  // not yet mapped is the frame it will draw (see window_manager.h).
  bool AnswersFrameRequest(bool frameless) const;
  // Whether a window is put back at its place once the window manager has framed it.
  bool KeepsPlaceOnceFramed() const;
  // Whether the window manager frames a window where its client was put, and a window
  // just framed is to be moved into its frame (see window_manager.h).
  bool FramesWhereClientWasPut() const;
  // Whether the window manager takes the program's own raise of a window for a request
  // for the activation (see window_manager.h).
  bool RaiseRequestActivates() const;
  // Whether the window, kept above the steered window while that one is full screen,
  // takes the keyboard only as the window manager maps it (see FocusEndsFullScreen).
  bool KeyboardOnlyAtMap(const QtWindow& window) const;
  // Whether the window manager reads WM_TRANSIENT_FOR of a window only as it takes the
  // window on or lays the screen out (see window_manager.h).
  bool TransientForTakenAtMap() const;
  // Makes one of the program's top-level windows transient for another (0: for none)
  // in a way the window manager acts on.
  void SetOwnTransientFor(platform::WindowHandle window, platform::WindowHandle owner) const;
  // Puts one of the program's top-level windows in a window group of its own while it is
  // kept above, where the window manager needs that (see window_manager.h).
  void GroupKeptAbove(platform::WindowHandle window, bool above) const;
  // Once a window of the program is mapped: the WM_TRANSIENT_FOR the toolkit wrote at the
  // map is set to what the window is to stay above, where the window manager needs it.
  void Mapped(const QtWindow& window) const;

 private:
  // The adapter behind the window calls: each verb is one of these, with the z-order
  // band, show and activation flags and show commands written out in qt_desktop.cpp.
  platform::Status SetWindowPos(platform::WindowHandle window, platform::WindowHandle insert_after,
                                int x, int y, int cx, int cy, unsigned flags);
  platform::Status ShowWindow(platform::WindowHandle window, int command);
  platform::Status SetForegroundWindow(platform::WindowHandle window);
  // Why a window call cannot reach a window not the program's (none: it can).
  platform::Status ForeignReachable(platform::WindowHandle window);
  // Why a window BringToFront was asked for is not the active one once it has waited
  // (none: it is active, or it is off the screen).
  platform::Status NotActivated(platform::WindowHandle window);
  bool ShowOwnWithoutActivating(QtWindow& window);
  // To the front of its band, one of the program's shown windows.
  void RaiseOwnWithoutActivating(QtWindow& window);
  void KeepAbove(platform::WindowHandle foreign);
  // Asks for the activation of a foreign window once the window manager shows it (see
  // TransientForTakenAtMap in window_manager.h).
  void ActivateOnceViewable(platform::WindowHandle window);
  // Without a window manager, raises the program's topmost windows over the rest.
  void RaiseTopmostWithoutWindowManager();

  std::unique_ptr<XCalls> x_;
  // The global key: its own connection, the notifier of that connection's events, and
  // what a press runs.
  std::unique_ptr<XGlobalKey> global_key_;
  std::unique_ptr<QSocketNotifier> global_key_events_;
  std::function<void()> on_global_key_;
  platform::SettingsStore* settings_ = nullptr;
  std::vector<QtWindow*> windows_;
  platform::WindowHandle next_control_handle_ = 0x100;
  bool busy_ = false;
  bool quitting_ = false;
  platform::WindowHandle kept_above_ = 0;
  // The foreign window the program last activated, and since when.
  void HandActivationTo(platform::WindowHandle foreign);
  platform::WindowHandle handed_to_ = 0;
  QElapsedTimer handed_at_;
  QElapsedTimer clock_;
  FrameExtents learned_[5];
  bool learned_known_[5] = {false, false, false, false, false};
};

}  // namespace jorv::qt
