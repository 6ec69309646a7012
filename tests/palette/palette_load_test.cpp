// The palette as it comes up: its form, its place, its tooltips and the launch by option.
#include <cmath>

#include "app/options.h"
#include "palette_fixture.h"

namespace jorv::palette {
namespace {

// The palette as designed, read back from the controls the desktop built and from what the
// user reaches: the toolbar's buttons by index, the images each button size shows, the
// popup menu the right button opens once collapsed.
TEST_F(PaletteTest, ThePaletteIsBuiltAsDesigned) {
  Start();
  EXPECT_EQ(palette().window().Caption(), "    JORV");
  EXPECT_EQ(win().Kind(), platform::WindowKind::kToolWindow);
  EXPECT_FALSE(win().Form().show_in_taskbar);
  EXPECT_NE(palette().window().IconHandle(), 0u);

  // Buttons by index: key, style, image, description (the customise dialog's text).
  const struct {
    const char* key;
    bool check;
    const char* image;
    const char* description;
  } buttons[] = {{"shrink", true, "shrink", "shrink"},
                 {"Back", false, "back", ""},
                 {"Forward", false, "forward", "Forward"},
                 {"Stop", false, "stop", "Stop"},
                 {"Home", false, "home", "Home"},
                 {"Reload", false, "reload", "Reload"},
                 {"BookMark", false, "bookmark", "BookMark"},
                 {"MSIE", false, "msie", "MSIE"}};
  ASSERT_EQ(palette().Toolbar1().ButtonCount(), 8);
  for (int i = 1; i <= 8; ++i) {
    const auto& want = buttons[i - 1];
    auto* button = bar().FindButton(want.key);
    ASSERT_NE(button, nullptr) << want.key;
    EXPECT_EQ(&*button, *palette().Toolbar1().Button(i)) << want.key;
    EXPECT_EQ(button->CheckStyle(), want.check) << want.key;
    EXPECT_EQ(button->Description(), want.description) << want.key;
  }

  // Each button size shows its own list's images, of its size with the light grey mask,
  // every button its own image (a key missing from a list is refused by the toolbar).
  const struct {
    std::int16_t size;
    const char* list;
    int pixels;
  } sizes[] = {{2, "ImageList1(1)", 32}, {3, "ImageList1(2)", 48}, {1, "ImageList1(0)", 16}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(size.list);
    state().ButtonSize = size.size;
    palette().SetButtonSize(size.size);
    EXPECT_EQ(bar().ImageList(), size.list);
    EXPECT_EQ(bar().ImagePixels(), size.pixels);
    ASSERT_NE(bar().CurrentImageList(), nullptr);
    EXPECT_EQ(bar().CurrentImageList()->keys.size(), 8u);
    EXPECT_EQ(bar().CurrentImageList()->mask, 0x00C0C0C0u);
    for (const auto& want : buttons)
      EXPECT_EQ(bar().FindButton(want.key)->Image(), want.image) << want.key;
  }

  // Caption buttons and the hidden picture box.
  EXPECT_EQ(palette().cmdMin().Caption(), "-");
  EXPECT_EQ(palette().cmdExit().Caption(), "X");
  EXPECT_EQ(palette().cmdHelp().Caption(), "?");
  EXPECT_EQ(palette().cmdSetup().Caption(), "O");
  EXPECT_FALSE(palette().pichook().Visible());
  EXPECT_TRUE(palette().lblStatus().Place().width > 0);
  EXPECT_EQ(palette().Timer3().Interval(), 200);
  EXPECT_TRUE(palette().Timer3().Enabled());
  // The splash window shown at start-up has gone.
  EXPECT_EQ(program_.frmSplash, nullptr);
  EXPECT_EQ(desktop().FindWindow("frmSplash"), nullptr);

  // The popup menu as the right button shows it on the collapsed palette: items and
  // separators in order.
  EXPECT_FALSE(popup().Shown());
  ASSERT_TRUE(bar().ClickButton("shrink"));
  ASSERT_TRUE(bar().MouseDown(platform::kRightButton, 0, 30, 30));
  ASSERT_TRUE(popup().Shown());
  std::vector<std::string> captions;
  for (const auto& item : popup().Items())
    captions.push_back(item->Name() + "=" + item->Caption());
  EXPECT_EQ(captions,
            (std::vector<std::string>{"mnuShrink=Grow", "mnuBack=Back", "mnuForward=Forward",
                                      "mnuStop=Stop", "mnuHome=Home", "mnuReload=Reload",
                                      "mnubookmark=Bookmark", "mnuMSIE=MSIE", "mnuMin=Minimize",
                                      "mnuMax=Max / Restore", "mnuOptions=Options", "mnuspacer=-",
                                      "mnuPopMSIE=Popup MSIE", "mnusep=-", "mnuExit=Exit"}));
}

TEST_F(PaletteTest, LoadShowsTheLaidOutPaletteCentredTopmostAndInactive) {
  // Another program is active and stays so (the splash window, an ordinary window,
  // would take the activation).
  Store("ShowSplash", "0");
  const auto other = desktop().CreateForeignWindow("editor", {0, 0, 3000, 3000});
  desktop().ActivateWindow(other);
  Start();
  auto& form = palette().window();
  EXPECT_TRUE(form.Visible());
  EXPECT_TRUE(win().Topmost());
  EXPECT_EQ(desktop().ActiveWindow(), other);
  EXPECT_TRUE(desktop().IsAbove(win().Handle(), other));
  // Centred with its laid-out size: difference rounded, then halved toward zero.
  const auto left = static_cast<long>(std::nearbyint(desktop().ScreenWidth() - form.Width())) / 2;
  const auto top = static_cast<long>(std::nearbyint(desktop().ScreenHeight() - form.Height())) / 2;
  EXPECT_FLOAT_EQ(form.Left(), static_cast<float>(left));
  EXPECT_FLOAT_EQ(form.Top(), static_cast<float>(top));
  EXPECT_FALSE(desktop().BusyPointer());
  EXPECT_TRUE(state().Interactive);
  EXPECT_FALSE(state().Launched);
  EXPECT_EQ(ButtonValue(8), 0);
  EXPECT_TRUE(palette().mnuMSIE().Enabled());
  EXPECT_FALSE(palette().NarrowForm);
}

TEST_F(PaletteTest, StoredPlaceIsUsedWhenEitherCoordinateIsNonZero) {
  const struct {
    const char* x;
    const char* y;
    float left, top;
  } cases[] = {{"0", "500", 0, 500}, {"1635", "0", 1635, 0}, {"-150", "720.5", -150, 720.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.x) + "," + c.y);
    sim::SimPlatform sim;
    startup::Program program(sim.platform());
    ASSERT_TRUE(sim.settings().Write("JORV", "Options", "LastX", c.x).ok());
    ASSERT_TRUE(sim.settings().Write("JORV", "Options", "LastY", c.y).ok());
    ASSERT_TRUE(startup::Main(program));
    EXPECT_FLOAT_EQ(program.frmMain->window().Left(), c.left);
    EXPECT_FLOAT_EQ(program.frmMain->window().Top(), c.top);
  }
}

TEST_F(PaletteTest, FullScreenOptionShowsTheIndicatorFromTheStart) {
  Store("FullScreenOn", "-1");
  Store("DefaultLaunch", "0");
  Start();
  EXPECT_EQ(palette().cmdMax().Caption(), "v");
  EXPECT_EQ(state().FullScreenState, -1);
  EXPECT_TRUE(sim_.browsers().empty());
}

TEST_F(PaletteTest, FullScreenOffKeepsTheDesignIndicator) {
  Store("FullScreenOn", "0");
  Start();
  EXPECT_EQ(state().FullScreenState, 0);
}

TEST_F(PaletteTest, TipsOptionSetsTooltipsAndTipTimer) {
  const char* on[] = {"Shrink JORV",         "Go Back",        "Go Forward", "Stop", "Go Home",
                      "Reload current page", "Open Bookmarks", "Launch MSIE"};
  {
    Store("ToolTips", "0");
    Start();
    EXPECT_FALSE(palette().Timer2().Enabled());
    for (int i = 1; i <= 8; ++i)
      EXPECT_EQ((*palette().Toolbar1().Button(i))->ToolTipText(), "");
  }
  // Switched on later, and a value other than -1 and 0 changes nothing.
  palette().SetToolTips(-1);
  for (int i = 1; i <= 8; ++i)
    EXPECT_EQ((*palette().Toolbar1().Button(i))->ToolTipText(), on[i - 1]);
  palette().SetToolTips(1);
  EXPECT_EQ((*palette().Toolbar1().Button(1))->ToolTipText(), "Shrink JORV");
  palette().SetToolTips(0);
  EXPECT_EQ((*palette().Toolbar1().Button(8))->ToolTipText(), "");
}

TEST_F(PaletteTest, TipsOnByDefault) {
  Start();
  EXPECT_TRUE(palette().Timer2().Enabled());
  EXPECT_EQ(palette().Timer2().Interval(), 1000);
  EXPECT_EQ((*palette().Toolbar1().Button(6))->ToolTipText(), "Reload current page");
}

TEST_F(PaletteTest, LaunchByOptionLeavesTheMsieItemEnabled) {
  Store("DefaultLaunch", "-1");
  Start();
  EXPECT_EQ(sim_.browsers().size(), 1u);
  EXPECT_TRUE(state().Launched);
  EXPECT_EQ(ButtonValue(8), 1);
  EXPECT_TRUE(palette().mnuMSIE().Enabled());
  EXPECT_FALSE(desktop().BusyPointer());
  // Choosing the item now only keeps the button pressed.
  ASSERT_TRUE(Choose("mnuMSIE"));
  EXPECT_EQ(sim_.browsers().size(), 1u);
  EXPECT_EQ(ButtonValue(8), 1);
}

TEST_F(PaletteTest, UnloadWithoutTrayIconDoesNoHarm) {
  Start();
  const auto pichook = palette().pichook().Handle();
  program_.frmMain.reset();  // as when the session ends
  ASSERT_FALSE(sim_.tray().Calls().empty());
  EXPECT_EQ(sim_.tray().Calls().back().call, "RemoveIcon");
  EXPECT_EQ(sim_.tray().Calls().back().icon.owner, pichook);
  EXPECT_EQ(sim_.tray().Calls().back().icon.id, 1u);
}

// Settings that could not be read, or will not be saved, are told in the status display
// (the window the user looks at, with no dialog to stop them) once, at the next poll
// tick; the browser's status text replaces it.
TEST_F(PaletteTest, ASettingsProblemIsToldOnceInTheStatusDisplay) {
  sim_.settings().Tell("the settings file is not used: it is a folder");
  Start();
  desktop().AdvanceMs(200);
  EXPECT_EQ(palette().lblStatus().Text(), " the settings file is not used: it is a folder");
  palette().lblStatus().SetText("");
  desktop().AdvanceMs(1000);
  EXPECT_EQ(palette().lblStatus().Text(), "") << "told again";

  // A save refused later in the run is told when it happens, and once.
  sim_.settings().SetWritable(false);
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_FALSE(
        app::SaveOption(sim_.settings(), app::Option(app::OptionId::kMenuOn), std::int16_t{-1})
            .ok());
    desktop().AdvanceMs(200);
    EXPECT_EQ(palette().lblStatus().Text(),
              attempt == 0 ? std::string(" ") + sim::SimSettings::kRefusedNotice : "")
        << "attempt " << attempt;
    palette().lblStatus().SetText("");
  }
}

}  // namespace
}  // namespace jorv::palette
