// The hover-tip window frmHelp: a borderless white window holding one self-sizing
// label, shown just below the cursor without taking the activation.
#pragma once

#include <memory>
#include <string>

#include "app/session.h"
#include "platform/window.h"

namespace jorv::tips {

// The tip's placement relative to the cursor, in pixels, and its margins.
inline constexpr int kTipBelowCursorPixels = 18;
inline constexpr int kTipLeftOfCursorPixels = 2;
inline constexpr int kTipExtraWidthPixels = 4;
inline constexpr int kTipExtraHeightPixels = 2;

class TipWindow {
 public:
  // Builds the window hidden and puts the label one pixel in from the left.
  explicit TipWindow(app::Session& session);

  // An empty text hides the tip; any other text shows it below the cursor.
  void ShowTip(const std::string& text);
  void Hide() { window_->Hide(); }

  platform::Window& window() { return *window_; }
  platform::WindowHandle Handle() const { return window_->Handle(); }
  platform::Label& Label1() { return label1_; }
  // The window under the mouse is the tip: the window itself or the label filling it
  // (a platform may give the label a window of its own).
  bool Covers(platform::WindowHandle window) {
    return window != 0 && (window == Handle() || window == Label1().Handle());
  }

 private:
  app::Session& session_;
  std::unique_ptr<platform::Window> window_;
  // The window's one control, found once when the window is built.
  platform::Label& label1_;
};

platform::WindowForm TipForm();

}  // namespace jorv::tips
