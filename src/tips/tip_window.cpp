/*
 * Builds one small tip window and shows it by the pointer. The constructor creates it from TipForm
 * and keeps a reference to its label, and ShowTip reuses both for every text. A showing hides the
 * window, sets the text, measures the label, moves the window, then shows it unactivated.
 */
#include "tips/tip_window.h"

#include "app/steps.h"
#include "app/window_utils.h"

namespace jorv::tips {

namespace {
constexpr platform::Colour kWhite = 0x00FFFFFF;
}  // namespace

platform::WindowForm TipForm() {
  platform::WindowForm form;
  form.name = "frmHelp";
  form.kind = platform::WindowKind::kBorderless;
  form.show_in_taskbar = false;
  form.back = kWhite;
  form.place = {0, 0, 1215, 255};
  form.accessible_name = "Tip";
  platform::ControlForm label = platform::MakeControl("Label1", platform::ControlKind::kLabel,
                                                      {0, 0, 1095, 210}, "", platform::Arial(9));
  label.auto_size = true;
  label.back = kWhite;
  form.controls.push_back(label);
  return form;
}

// window_ is declared before label1_ and so built first; with the members swapped, the label
// lookup would use a window not yet created.
TipWindow::TipWindow(app::Session& session)
    : session_(session),
      window_(session.desktop.CreateWindow(TipForm())),
      label1_(window_->GetLabel("Label1")) {
  auto& label = Label1();
  label.Move(session.desktop.TwipsPerPixelX(), 0, label.Width(), label.Height());
}

void TipWindow::ShowTip(const std::string& text) {
  platform::Desktop& desktop = session_.desktop;
  // No text: only hide.
  if (text.empty()) {
    window_->Hide();
    return;
  }
  // The label sizes itself to the text.
  window_->Hide();
  auto& label = Label1();
  label.SetCaption(text);
  // Just below the pointer and a little left of it, a little larger than the label.
  const platform::Point cursor = desktop.GetCursorPos();
  const float tppx = desktop.TwipsPerPixelX();
  const float tppy = desktop.TwipsPerPixelY();
  // With the cursor at (100, 200) and 15 twips per pixel, top is (200 + 18) * 15 = 3270 and left
  // (100 - 2) * 15 = 1470.
  const float top = static_cast<float>(cursor.y + kTipBelowCursorPixels) * tppy;
  const float left = static_cast<float>(cursor.x - kTipLeftOfCursorPixels) * tppx;
  // Read after SetCaption, so the width is that of the new text.
  const float width = label.Width() + static_cast<float>(kTipExtraWidthPixels) * tppx;
  const float height = label.Height() + static_cast<float>(kTipExtraHeightPixels) * tppy;
  window_->Move(left, top, width, height);
  // Never activated: the palette stays the active window.
  app::Absorb(session_.platform.diagnostics, "TipWindow::ShowTip",
              desktop.RaiseWithoutActivating(Handle()));
  app::Absorb(session_.platform.diagnostics, "TipWindow::ShowTip",
              desktop.ShowWithoutActivating(Handle()));
  app::SetTopmost(desktop, *window_, true);
}

}  // namespace jorv::tips
