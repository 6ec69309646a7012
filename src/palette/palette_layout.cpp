// The palette's geometry and the commands that change it: sizing the toolbar to its
// visible buttons, placing the caption buttons, the location box and the status line for
// the button size, resizing the window for a layout, the shrink command, "Grow", the
// toolbar's change notification and its right button.
#include <cmath>
#include <string>

#include "app/steps.h"
#include "palette/palette_commands.h"
#include "palette/palette_form.h"
#include "palette/palette_layout.h"
#include "palette/palette_window.h"

namespace jorv::palette {

namespace {

double D(float value) {
  return static_cast<double>(value);
}
float F(double value) {
  return static_cast<float>(value);
}

// Rounded to the nearest whole twip, halves to even.
std::int32_t RoundTwips(double value) {
  return static_cast<std::int32_t>(std::nearbyint(value));
}

}  // namespace

void PaletteWindow::CountVisibleButtons() {
  auto& state = program_.state;
  // A button that cannot be read ends the count with the number reached.
  state.VisibleButtons = 0;
  for (int index = 1; index <= 8; ++index) {
    auto button = Toolbar1().Button(index);
    if (!button) return;
    if ((*button)->Visible()) ++state.VisibleButtons;
  }
}

void PaletteWindow::SizeToolbar() {
  auto& state = program_.state;
  auto& bar = Toolbar1();
  // As wide as its visible buttons, as high as one button.
  bar.SetWidth(F(D(bar.ButtonWidth()) * state.VisibleButtons));
  bar.SetHeight(bar.ButtonHeight());
  // The size read back is what the layout uses: the toolbar may keep its own.
  state.ToolbarWidth = bar.Width();
  state.ToolbarHeight = RoundTwips(D(bar.Height()));
}

void PaletteWindow::ChooseLayout(const std::string& LayoutName, std::int16_t PlaceControls) {
  const auto& state = program_.state;
  std::string name = LayoutName;
  // Progressive shrink replaces the name by the stage; a stage outside 1..4 applies
  // nothing.
  if (!state.UseBarsShown.IsOff()) {
    switch (state.BarsShown) {
      case 1:
        name = kNarrow;
        break;
      case 2:
        name = kNoBars;
        break;
      case 3:
        name = kNoStatus;
        break;
      case 4:
        name = kFullWidth;
        break;
      default:
        return;
    }
  }
  LayoutPalette(name, PlaceControls);
}

void PaletteWindow::LayoutPalette(const std::string& LayoutName, std::int16_t PlaceControls) {
  auto& state = program_.state;
  auto& bar = Toolbar1();
  auto& min = cmdMin();
  auto& max = cmdMax();
  auto& exit = cmdExit();
  const std::int16_t size = state.ButtonSize;

  // Place and scale the controls (only when asked). Each placing reads the sizes the
  // placings before it left.
  if (PlaceControls != 0) {
    const double k = ButtonScale(size);
    const double left = 45 + D(state.ToolbarWidth);
    // The top-row buttons side by side, right of the toolbar.
    min.Move(F(left), 0, F(255 * k), F(210 * k));
    min.SetFontSize(F(16 * k));
    max.Move(F(left + 255 * k), 0, F(255 * k), F(210 * k));
    max.SetFontSize(F(12 * k));
    exit.Move(F(left + 510 * k), 0, F(255 * k), F(210 * k));
    exit.SetFontSize(F(8 * k));
    // The lower row ends level with the toolbar's bottom.
    const float h = bar.Height() - min.Height();
    // The width of the top row.
    const float row = min.Width() + max.Width() + exit.Width() + 60;
    // The two lower-row buttons, each one and a half top-row buttons wide.
    auto& help = cmdHelp();
    auto& setup = cmdSetup();
    help.Move(F(left), min.Height(), min.Width() * 3 / 2, h);
    help.SetFontSize(static_cast<float>(size * 8));
    setup.Move(F(left + D(help.Width())), min.Height(), min.Width() * 3 / 2, h);
    setup.SetFontSize(static_cast<float>(size * 8));
    // The location box under the toolbar across the whole width; its height follows
    // its font.
    auto& location = txtLocation();
    location.Move(0, min.Height() + h, row + state.ToolbarWidth, location.Height());
    location.SetFontSize(F(8 * k));
    // The status line under the location box, in a smaller font at the largest button size.
    auto& status = lblStatus();
    status.SetFontSize(size > 2 ? F(6 * k) : F(8 * k));
    status.Move(0, min.Height() + h + location.Height(), row + state.ToolbarWidth, F(215 * k));
  }

  // Size the window for the layout (always), from the controls as they now stand.
  // The top row's width, read afresh: the placing above may not have run.
  const float row = min.Width() + max.Width() + exit.Width() + 60;
  // What the caption bar and the borders take.
  auto& form = window();
  const std::int32_t frame = RoundTwips(D(form.Height()) - D(form.ClientHeight()));
  // The width holds the side borders and a margin of 50 twips: 80 where the borders are
  // the pixel each side counted before the window manager has drawn its frame, more where
  // it draws them wider (the top row's right-hand buttons were cut off there).
  const float across = static_cast<float>(50 + RoundTwips(D(form.Width()) - D(form.ClientWidth())));
  // Resize, keeping the place, and note whether the palette is collapsed.
  const float full_width = across + row + state.ToolbarWidth;
  const float toolbar = static_cast<float>(frame + state.ToolbarHeight);
  if (LayoutName == kFullWidth) {
    form.Move(
        form.Left(), form.Top(), full_width,
        toolbar + txtLocation().Height() + lblStatus().Height() - static_cast<float>(50 * size));
    state.NarrowLayout = false;
  } else if (LayoutName == kNoStatus) {
    form.Move(form.Left(), form.Top(), full_width, toolbar + txtLocation().Height());
    state.NarrowLayout = false;
  } else if (LayoutName == kNoBars) {
    form.Move(form.Left(), form.Top(), full_width, toolbar);
    state.NarrowLayout = false;
  } else if (LayoutName == kNarrow) {
    form.Move(form.Left(), form.Top(), bar.ButtonWidth() + across,
              bar.ButtonHeight() + static_cast<float>(frame) + 80);
    state.NarrowLayout = true;
  }
}

void PaletteWindow::SetButtonSize(std::int16_t /*size*/) {
  // Every caller passes ButtonSize; the routine works from the state.
  auto& state = program_.state;
  auto& bar = Toolbar1();
  auto set_image = [&bar](int index) {
    return [&bar, index]() -> platform::Status {
      auto button = bar.Button(index);
      if (!button) return button.error();
      return (*button)->SetImage(
          std::string(kToolbarRows[static_cast<std::size_t>(index - 1)].image));
    };
  };
  // Each failing step is recorded and skipped, and the next one runs.
  app::SkipEachFailure(
      program_.platform.diagnostics, "PaletteWindow::SetButtonSize",
      // The image set of the size.
      [&] { return bar.SetImageList(ImageListName(state.ButtonSize)); },
      // Every button's image, in index order.
      set_image(1), set_image(2), set_image(3), set_image(4), set_image(5), set_image(6),
      set_image(7), set_image(8),
      // The button size the toolbar has when the palette is created: 24 x 22 pixels.
      [&] {
        bar.SetButtonHeight(F(329.953));
        return platform::Status();
      },
      [&] {
        bar.SetButtonWidth(360);
        return platform::Status();
      },
      // The toolbar grows its buttons to fit the images of its list.
      [&] {
        bar.Refresh();
        return platform::Status();
      });
  // Before the palette has loaded, only images and metrics change.
  if (!state.Interactive) return;
  // Lay out again, bypassing progressive shrink; the buttons are not counted again.
  SizeToolbar();
  LayoutPalette(kFullWidth, -1);
}

void PaletteWindow::Toolbar1_Change() {
  // Keep the arrangement the user made.
  app::Absorb(program_.platform.diagnostics, "PaletteWindow::Toolbar1_Change",
              Toolbar1().SaveToolbar(kToolbarSaveKey1, kToolbarSaveKey2, kToolbarSaveKey3));
  // Lay out for the buttons now visible.
  CountVisibleButtons();
  SizeToolbar();
  ChooseLayout(kFullWidth, -1);
}

void PaletteWindow::Toolbar1_MouseDown(int button, int /*shift*/, float /*x*/, float /*y*/) {
  // Only the button code counts; the right button acts on the press.
  if (button != platform::kRightButton) return;
  if (program_.state.NarrowLayout) {
    // Collapsed: the popup menu.
    mnuPOP().Popup();
  } else {
    // Otherwise: the toolbar's own customise dialog.
    Toolbar1().Customize();
  }
}

void PaletteWindow::Toolbar1_KeyDown(int key_code, int shift) {
  // The keyboard's context-menu keys do what the right button does on the toolbar.
  const bool menu_key = key_code == platform::kMenuKey ||
                        (key_code == platform::kF10Key && shift == platform::kShift);
  if (menu_key) Toolbar1_MouseDown(platform::kRightButton, 0, 0, 0);
}

platform::Status PaletteWindow::ShrinkCommand() {
  auto& state = program_.state;
  // The shrink button never stays pressed.
  platform::ToolbarButton* shrink = nullptr;
  JORV_TRY_ASSIGN(shrink, Toolbar1().Button(kShrinkButton));
  shrink->SetValue(0);
  // Progressive shrink: one stage less, 1 wraps to 4.
  if (state.UseBarsShown.IsOn()) {
    state.BarsShown =
        state.BarsShown == 1 ? std::int16_t{4} : static_cast<std::int16_t>(state.BarsShown - 1);
  }
  NarrowForm = !NarrowForm;
  // Resize only; the controls stay where the last placing put them.
  ChooseLayout(NarrowForm ? kNarrow : kFullWidth, 0);
  return {};
}

platform::Status PaletteWindow::GrowCommand() {
  auto& state = program_.state;
  // The shrink button never stays pressed.
  platform::ToolbarButton* shrink = nullptr;
  JORV_TRY_ASSIGN(shrink, Toolbar1().Button(kShrinkButton));
  shrink->SetValue(0);
  // One stage less whether progressive shrink is on or not; 1 wraps to 4.
  state.BarsShown =
      state.BarsShown == 1 ? std::int16_t{4} : static_cast<std::int16_t>(state.BarsShown - 1);
  NarrowForm = !NarrowForm;
  // Back to the full palette (or the stage's layout).
  ChooseLayout(kFullWidth, 0);
  return {};
}

}  // namespace jorv::palette
