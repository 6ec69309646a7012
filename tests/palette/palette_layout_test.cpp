// The palette's geometry for every button size and layout, and the shrink stages.
#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "palette/palette_layout.h"
#include "palette_fixture.h"

namespace jorv::palette {
namespace {

// Per button size, every figure written out. The layout's own figures (k = 1, 1.4, 2.1;
// 45 twips from the toolbar to the caption buttons; 60 more for the row; 80 around the
// window; 50 x size of the status line below the client area) work on what the simulated
// desktop measures at 15 twips a pixel: a toolbar button is its image plus 8 pixels wide
// and 6 high, the toolbar 2 + 3 pixels taller than its buttons, the location box its
// font's line plus 8 pixels (lines of 16, 22 and 31 pixels at 8, 11.2 and 16.8 points),
// and the tool window's frame 20 + 1 pixels high (a = 315).
struct Size2 {
  float width, height;
};

struct SizeRow {
  std::int16_t size;
  std::string image_list;
  float button_width, button_height;  // 24 x 22, 40 x 38, 56 x 54 pixels
  std::int32_t toolbar_height;        // the buttons + 5 pixels
  // With all 8 buttons: toolbar width 8 x button_width, L = 45 + that.
  platform::Rect min, max, exit, help, setup, location, status;
  float min_font, max_font, exit_font;
  float lower_font;  // cmdHelp, cmdSetup
  float location_font, status_font;
  // The window: width 80 + R + toolbar width; heights a + toolbar (+ location box
  // (+ status line - 50 x size)); "Narrow" a button + 80 wide, button + a + 80 high.
  Size2 full_width, no_status, no_bars, narrow;
};

// clang-format off
const SizeRow kSizes[] = {
    // R = 3 x 255 + 60 = 825; lower row 405 - 210 = 195 high; location box 24 px = 360.
    {1, "ImageList1(0)", 360, 330, 405,
     {2925, 0, 255, 210}, {3180, 0, 255, 210}, {3435, 0, 255, 210},
     {2925, 210, 382.5f, 195}, {3307.5f, 210, 382.5f, 195},
     {0, 405, 3705, 360}, {0, 765, 3705, 215},
     16, 12, 8, 8, 8, 8,
     {3785, 1245}, {3785, 1080}, {3785, 720}, {440, 725}},
    // R = 3 x 357 + 60 = 1131; lower row 645 - 294 = 351; location box 30 px = 450.
    {2, "ImageList1(1)", 600, 570, 645,
     {4845, 0, 357, 294}, {5202, 0, 357, 294}, {5559, 0, 357, 294},
     {4845, 294, 535.5f, 351}, {5380.5f, 294, 535.5f, 351},
     {0, 645, 5931, 450}, {0, 1095, 5931, 301},
     22.4f, 16.8f, 11.2f, 16, 11.2f, 11.2f,
     {6011, 1611}, {6011, 1410}, {6011, 960}, {680, 965}},
    // R = 3 x 535.5 + 60 = 1666.5; lower row 885 - 441 = 444; location box 39 px = 585.
    {3, "ImageList1(2)", 840, 810, 885,
     {6765, 0, 535.5f, 441}, {7300.5f, 0, 535.5f, 441}, {7836, 0, 535.5f, 441},
     {6765, 441, 803.25f, 444}, {7568.25f, 441, 803.25f, 444},
     {0, 885, 8386.5f, 585}, {0, 1470, 8386.5f, 451.5f},
     33.6f, 25.2f, 16.8f, 24, 16.8f, 12.6f,
     {8466.5f, 2086.5f}, {8466.5f, 1785}, {8466.5f, 1200}, {920, 1205}},
};
// clang-format on

void PrintTo(const SizeRow& row, std::ostream* os) {
  *os << "ButtonSize " << row.size;
}

const SizeRow& RowOf(std::int16_t size) {
  return kSizes[size - 1];
}

// The window's outer size in a layout.
Size2 Expected(const SizeRow& row, const std::string& layout) {
  if (layout == kFullWidth) return row.full_width;
  if (layout == kNoStatus) return row.no_status;
  if (layout == kNoBars) return row.no_bars;
  return row.narrow;
}

constexpr float kTolerance = 0.01f;

void ExpectPlace(const platform::Rect& actual, const platform::Rect& expected,
                 const std::string& what) {
  EXPECT_NEAR(actual.left, expected.left, kTolerance) << what;
  EXPECT_NEAR(actual.top, expected.top, kTolerance) << what;
  EXPECT_NEAR(actual.width, expected.width, kTolerance) << what;
  EXPECT_NEAR(actual.height, expected.height, kTolerance) << what;
}

class LayoutBySizeTest : public PaletteTest, public ::testing::WithParamInterface<SizeRow> {};

TEST_P(LayoutBySizeTest, ControlsAndWindowForEveryLayout) {
  const SizeRow& row = GetParam();
  Store("ButtonSize", std::to_string(row.size));
  Start();

  // The toolbar grew its buttons to the images of the size.
  EXPECT_EQ(bar().ImageList(), row.image_list);
  EXPECT_FLOAT_EQ(palette().Toolbar1().ButtonWidth(), row.button_width);
  EXPECT_FLOAT_EQ(palette().Toolbar1().ButtonHeight(), row.button_height);
  EXPECT_EQ(state().ToolbarHeight, row.toolbar_height);

  // Controls, as the load placed them.
  ExpectPlace(palette().cmdMin().Place(), row.min, "cmdMin");
  ExpectPlace(palette().cmdMax().Place(), row.max, "cmdMax");
  ExpectPlace(palette().cmdExit().Place(), row.exit, "cmdExit");
  ExpectPlace(palette().cmdHelp().Place(), row.help, "cmdHelp");
  ExpectPlace(palette().cmdSetup().Place(), row.setup, "cmdSetup");
  ExpectPlace(palette().txtLocation().Place(), row.location, "txtLocation");
  ExpectPlace(palette().lblStatus().Place(), row.status, "lblStatus");
  EXPECT_NEAR(palette().cmdMin().GetFont().size, row.min_font, kTolerance);
  EXPECT_NEAR(palette().cmdMax().GetFont().size, row.max_font, kTolerance);
  EXPECT_NEAR(palette().cmdExit().GetFont().size, row.exit_font, kTolerance);
  EXPECT_NEAR(palette().cmdHelp().GetFont().size, row.lower_font, kTolerance);
  EXPECT_NEAR(palette().cmdSetup().GetFont().size, row.lower_font, kTolerance);
  EXPECT_NEAR(palette().txtLocation().GetFont().size, row.location_font, kTolerance);
  EXPECT_NEAR(palette().lblStatus().GetFont().size, row.status_font, kTolerance);

  // The window for each layout, in place.
  auto& form = palette().window();
  const float x = form.Left();
  const float y = form.Top();
  for (const char* layout : {kNoBars, kNarrow, kNoStatus, kFullWidth}) {
    SCOPED_TRACE(layout);
    palette().LayoutPalette(layout, -1);
    const Size2 want = Expected(row, layout);
    ExpectPlace(form.Place(), {x, y, want.width, want.height}, layout);
    EXPECT_EQ(state().NarrowLayout, std::string(layout) == kNarrow);
  }

  // "FullWidth" lets the status line reach below the client area.
  EXPECT_NEAR(palette().lblStatus().Top() + palette().lblStatus().Height() - form.ClientHeight(),
              50 * static_cast<float>(row.size), kTolerance);
  // "NoStatus" ends the client area at the bottom of the location box, "NoBars" at the
  // bottom of the toolbar.
  palette().LayoutPalette(kNoStatus, 0);
  EXPECT_NEAR(form.ClientHeight(), row.location.top + row.location.height, kTolerance);
  palette().LayoutPalette(kNoBars, 0);
  EXPECT_NEAR(form.ClientHeight(), static_cast<float>(row.toolbar_height), kTolerance);
  // "Narrow" keeps the caption bar and the first button only.
  palette().LayoutPalette(kNarrow, 0);
  EXPECT_GT(form.Height(), form.ClientHeight());
  EXPECT_GE(form.ClientHeight(), row.button_height);
  EXPECT_GE(form.ClientWidth(), row.button_width - Px(1));
  EXPECT_LT(form.ClientWidth(), 2 * row.button_width);

  // Any other name resizes nothing and leaves NarrowLayout alone.
  const platform::Rect before = form.Place();
  palette().LayoutPalette("narrow", -1);
  ExpectPlace(form.Place(), before, "unknown layout");
  EXPECT_TRUE(state().NarrowLayout);
}

INSTANTIATE_TEST_SUITE_P(ButtonSizes, LayoutBySizeTest, ::testing::ValuesIn(kSizes),
                         [](const auto& p) { return "Size" + std::to_string(p.param.size); });

// Stored sizes the program never writes still give a laid-out palette: k is 1 below 2,
// and a size without an image list keeps the images it had.
// A stored button size outside 1 to 3 (once 1009 gave a palette 32767 pixels wide) lays
// the palette out exactly as the small buttons do.
TEST_F(PaletteTest, AStoredButtonSizeOutOfRangeLaysOutTheSmallButtons) {
  const auto size_with = [](const char* stored) {
    sim::SimPlatform sim;
    startup::Program program(sim.platform());
    EXPECT_TRUE(sim.settings().Write("JORV", "Options", "ButtonSize", stored).ok());
    EXPECT_TRUE(startup::Main(program));
    auto& form = program.frmMain->window();
    return std::pair(form.Width(), form.Height());
  };
  const auto small = size_with("1");
  for (const char* stored : {"0", "-2", "4", "99", "1009"}) {
    SCOPED_TRACE(stored);
    const auto size = size_with(stored);
    EXPECT_NEAR(size.first, small.first, kTolerance);
    EXPECT_NEAR(size.second, small.second, kTolerance);
  }
}

// --- shrink stages ---

enum class Event { kShrink, kGrow, kCustomize, kButtonSize2 };

const char* Name(Event event) {
  switch (event) {
    case Event::kShrink:
      return "shrink button";
    case Event::kGrow:
      return "Grow";
    case Event::kCustomize:
      return "toolbar change";
    case Event::kButtonSize2:
      return "button size 2";
  }
  return "?";
}

class ShrinkTest : public PaletteTest {
 protected:
  void Do(Event event) {
    switch (event) {
      case Event::kShrink:
        ASSERT_TRUE(bar().ClickButton("shrink"));
        break;
      case Event::kGrow:
        // Reached only through the popup, which the right button opens while collapsed.
        ASSERT_TRUE(bar().MouseDown(platform::kRightButton, 0, 30, 30));
        ASSERT_TRUE(popup().Shown());
        ASSERT_TRUE(popup().Choose("mnuShrink"));
        break;
      case Event::kCustomize:
        // Taking a button off and putting it back: two change notifications. The dialog
        // is opened from code where the right button would show the popup instead.
        if (!bar().CustomizeOpen()) palette().Toolbar1().Customize();
        ASSERT_TRUE(bar().CustomizeHide("Back"));
        ASSERT_TRUE(bar().CustomizeShow("Back"));
        break;
      case Event::kButtonSize2:
        // As the options dialog applies a new size.
        state().ButtonSize = 2;
        palette().SetButtonSize(state().ButtonSize);
        break;
    }
  }

  // The layout whose size the window has, for the current button size.
  std::string Shown() {
    const auto place = palette().window().Place();
    for (const char* layout : {kFullWidth, kNoStatus, kNoBars, kNarrow}) {
      const auto want = Expected(RowOf(state().ButtonSize), layout);
      if (std::abs(place.width - want.width) < kTolerance &&
          std::abs(place.height - want.height) < kTolerance)
        return layout;
    }
    return "(none: " + std::to_string(place.width) + " x " + std::to_string(place.height) + ")";
  }
};

TEST_F(ShrinkTest, WithoutProgressiveShrinkTheLayoutFollowsNarrowForm) {
  Start();
  ASSERT_EQ(Shown(), kFullWidth);
  struct Row {
    Event event;
    bool narrow_form_after;
    std::int16_t bars_after;
    const char* layout_after;
  } rows[] = {
      {Event::kShrink, true, 4, kNarrow},
      {Event::kShrink, false, 4, kFullWidth},
      {Event::kShrink, true, 4, kNarrow},
      {Event::kGrow, false, 3, kFullWidth},  // "Grow" counts down even here
      {Event::kShrink, true, 3, kNarrow},
      {Event::kGrow, false, 2, kFullWidth},
      {Event::kShrink, true, 2, kNarrow},
      {Event::kGrow, false, 1, kFullWidth},
      {Event::kShrink, true, 1, kNarrow},
      {Event::kGrow, false, 4, kFullWidth},  // 1 wraps to 4
      {Event::kShrink, true, 4, kNarrow},
      {Event::kCustomize, true, 4, kFullWidth},
      {Event::kShrink, false, 4, kFullWidth},  // NarrowForm was still true
      {Event::kShrink, true, 4, kNarrow},
      {Event::kButtonSize2, true, 4, kFullWidth},
      {Event::kShrink, false, 4, kFullWidth},
      {Event::kShrink, true, 4, kNarrow},
  };
  int step = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE("row " + std::to_string(++step) + ": " + Name(row.event));
    Do(row.event);
    EXPECT_EQ(palette().NarrowForm, row.narrow_form_after);
    EXPECT_EQ(state().BarsShown, row.bars_after);
    EXPECT_EQ(Shown(), row.layout_after);
    EXPECT_EQ(state().NarrowLayout, std::string(row.layout_after) == kNarrow);
    EXPECT_EQ(ButtonValue(1), 0) << "the shrink button stays up";
  }
  // The size change placed the controls for size 2.
  EXPECT_NEAR(palette().cmdMin().Width(), 357, kTolerance);
}

TEST_F(ShrinkTest, WithProgressiveShrinkTheLayoutFollowsBarsShown) {
  Store("UseBarsShown", "-1");
  Store("BarsShown", "4");
  Start();
  ASSERT_EQ(Shown(), kFullWidth);
  struct Row {
    Event event;
    std::int16_t bars_after;
    const char* layout_after;
  } rows[] = {
      {Event::kShrink, 3, kNoStatus},       {Event::kShrink, 2, kNoBars},
      {Event::kShrink, 1, kNarrow},         {Event::kShrink, 4, kFullWidth},
      {Event::kShrink, 3, kNoStatus},       {Event::kShrink, 2, kNoBars},
      {Event::kShrink, 1, kNarrow},         {Event::kGrow, 4, kFullWidth},
      {Event::kShrink, 3, kNoStatus},       {Event::kCustomize, 3, kNoStatus},
      {Event::kShrink, 2, kNoBars},         {Event::kCustomize, 2, kNoBars},
      {Event::kButtonSize2, 2, kFullWidth},
  };
  bool narrow_form = false;
  int step = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE("row " + std::to_string(++step) + ": " + Name(row.event));
    Do(row.event);
    if (row.event == Event::kShrink || row.event == Event::kGrow) narrow_form = !narrow_form;
    EXPECT_EQ(palette().NarrowForm, narrow_form);
    EXPECT_EQ(state().BarsShown, row.bars_after);
    EXPECT_EQ(Shown(), row.layout_after);
    EXPECT_EQ(ButtonValue(1), 0) << "the shrink button stays up";
  }
}

TEST_F(ShrinkTest, LoadsAtTheStageLeftAtTheLastExit) {
  Store("UseBarsShown", "True");
  Store("BarsShown", "2");
  Start();
  EXPECT_EQ(Shown(), kNoBars);
  EXPECT_FALSE(palette().NarrowForm);
}

// A stage the program never writes applies nothing until the count reaches 1 to 4.
// A stored shrink stage outside 1 to 4 starts from the full palette, and shrinks from
// there as a stored 4 does.
TEST_F(ShrinkTest, AStoredStageOutsideOneToFourStartsFromTheFullPalette) {
  Store("UseBarsShown", "-1");
  Store("BarsShown", "6");
  Start();
  EXPECT_EQ(state().BarsShown, 4);
  EXPECT_NEAR(palette().window().Width(), RowOf(1).full_width.width, kTolerance);
  Do(Event::kShrink);
  EXPECT_EQ(state().BarsShown, 3);
}

// --- the toolbar's right button and its customise dialog ---

TEST_F(ShrinkTest, HidingAButtonResizesAtOnceAndKeepsTheArrangement) {
  Start();
  ASSERT_TRUE(bar().MouseDown(platform::kRightButton, 0, 30, 30));
  ASSERT_TRUE(bar().CustomizeOpen());
  EXPECT_FALSE(popup().Shown());

  ASSERT_TRUE(bar().CustomizeHide("Home"));
  EXPECT_EQ(state().VisibleButtons, 7);
  // 80 + 825 + 7 x 360; the caption buttons 45 right of a toolbar of 7.
  EXPECT_NEAR(palette().window().Width(), 3425, kTolerance);
  EXPECT_NEAR(palette().cmdMin().Left(), 2565, kTolerance);
  // The arrangement is kept under the toolbar's three strings.
  const auto saved = desktop().ToolbarStore().find({"1", "JORVToolBar", "Settings"});
  ASSERT_NE(saved, desktop().ToolbarStore().end());
  bool home_hidden = false;
  for (const auto& [key, visible] : saved->second)
    if (key == "Home") home_hidden = !visible;
  EXPECT_TRUE(home_hidden);

  // Other mouse buttons do nothing.
  bar().CloseCustomize();
  const int opened = bar().CustomizeCount();
  ASSERT_TRUE(bar().MouseDown(platform::kLeftButton, 0, 30, 30));
  ASSERT_TRUE(bar().MouseDown(platform::kMiddleButton, 0, 30, 30));
  EXPECT_EQ(bar().CustomizeCount(), opened);
  EXPECT_EQ(popup().PopupCount(), 0);
}

// The arrangement restored at the next start is laid out as the change that made it
// was: no gap where the hidden buttons were.
TEST_F(ShrinkTest, ARestoredArrangementIsLaidOutAsTheLiveChangeWas) {
  desktop().ToolbarStore()[{"1", "JORVToolBar", "Settings"}] = {
      {"shrink", true}, {"Back", true},    {"Forward", true},  {"Stop", false},
      {"Home", true},   {"Reload", false}, {"BookMark", true}, {"MSIE", true}};
  Start();
  EXPECT_EQ(state().VisibleButtons, 6);
  EXPECT_NEAR(palette().Toolbar1().Width(), 2160, kTolerance);  // 6 x 360
  EXPECT_NEAR(palette().window().Width(), 3065, kTolerance);    // 80 + 825 + 2160
  EXPECT_NEAR(palette().cmdMin().Left(), 2205, kTolerance);     // 45 + 2160
}

// The keyboard reaches what the right button opens: the context-menu key or Shift+F10 on
// the toolbar's buttons (a Tab stop) opens the customise dialog, or the popup once collapsed.
TEST_F(ShrinkTest, TheContextMenuKeysOnTheToolbarDoWhatTheRightButtonDoes) {
  Start();
  struct Case {
    int key;
    int shift;
    bool opens;
  };
  const Case cases[] = {{platform::kMenuKey, 0, true},
                        {platform::kF10Key, platform::kShift, true},
                        {platform::kF10Key, 0, false},
                        {platform::kF10Key, platform::kCtrl, false},
                        {platform::kEscapeKey, 0, false}};
  for (const bool collapsed : {false, true}) {
    if (collapsed) {
      ASSERT_TRUE(bar().ClickButton("shrink"));
    }
    ASSERT_EQ(state().NarrowLayout, collapsed);
    for (const Case& c : cases) {
      const int dialogs = bar().CustomizeCount();
      const int popups = popup().PopupCount();
      ASSERT_TRUE(bar().KeyDown(c.key, c.shift)) << c.key;
      EXPECT_EQ(bar().CustomizeCount() - dialogs, c.opens && !collapsed ? 1 : 0)
          << c.key << " shift " << c.shift << " collapsed " << collapsed;
      EXPECT_EQ(popup().PopupCount() - popups, c.opens && collapsed ? 1 : 0)
          << c.key << " shift " << c.shift << " collapsed " << collapsed;
      if (bar().CustomizeOpen()) bar().CloseCustomize();
    }
  }
}

}  // namespace
}  // namespace jorv::palette
