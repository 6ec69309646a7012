#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim/sim_metrics.h"
#include "platform/sim/sim_platform.h"
#include "sim_fixture.h"

namespace jorv::sim {
namespace {

using platform::ControlKind;

class ControlsTest : public ::testing::Test {
 protected:
  ControlsTest() {
    auto form = testing::Window(
        "frmOptions", platform::WindowKind::kFixedDialog,
        {testing::Control("cmdHelp", ControlKind::kPushButton, {0, 0, 400, 300}),
         testing::Control("txtLocation", ControlKind::kComboBox, {0, 435, 4020, 330}),
         testing::Control("fraSize", ControlKind::kFrame, {0, 900, 2000, 900}),
         testing::Control("optSize(1)", ControlKind::kOptionButton, {50, 50, 900, 200}),
         testing::Control("optSize(2)", ControlKind::kOptionButton, {50, 300, 900, 200}),
         testing::Control("chkTips", ControlKind::kCheckBox, {0, 1900, 900, 200}),
         testing::Control("Label1", ControlKind::kLabel, {15, 0, 100, 100}),
         testing::Control("txtNote", ControlKind::kTextBox, {0, 2200, 900, 300}),
         testing::Control("cmdOK", ControlKind::kPushButton, {1000, 0, 400, 300}),
         testing::Control("Label2", ControlKind::kLabel, {0, 0, 600, 100})});
    // The indexes follow the order of the list above: 3 and 4 are the option buttons, 6 is Label1,
    // 8 is cmdOK and 9 is Label2. A control inserted further up shifts them, so new ones belong at
    // the end.
    form.controls[3].container = form.controls[4].container = "fraSize";
    form.controls[3].group = form.controls[4].group = "size";
    form.controls[6].auto_size = true;
    form.controls[6].caption = "Help";
    form.controls[8].default_button = true;
    form.controls[9].auto_size = form.controls[9].word_wrap = true;
    window = desktop.CreateWindow(form);
    sim_window = &AsSim(*window);
    // cmdOK and optSize(2) are left out, so a focus move to one of them would show only as the
    // "lost" entry of the control it came from.
    for (const char* name : {"cmdHelp", "txtLocation", "chkTips", "txtNote", "optSize(1)"}) {
      auto& control = window->GetControl(name);
      // name is copied as a pointer to a string literal, so the handler can still use it after the
      // loop has ended.
      control.on_got_focus = [this, name] { events.push_back(std::string("got ") + name); };
      control.on_lost_focus = [this, name] { events.push_back(std::string("lost ") + name); };
    }
  }

  SimPlatform sim;
  SimDesktop& desktop = sim.desktop();
  // Declared after sim and so destroyed before it, while the desktop that created the window still
  // exists.
  std::unique_ptr<platform::Window> window;
  SimWindow* sim_window = nullptr;
  std::vector<std::string> events;
};

TEST_F(ControlsTest, SetFocusFailsWhereNoFocusCanGo) {
  auto& help = window->GetControl("cmdHelp");
  EXPECT_FALSE(help.SetFocus()) << "hidden window";
  window->Show();
  // cmdHelp holds the focus from here on. Each failed attempt below has to leave it there and log
  // nothing.
  EXPECT_TRUE(help.SetFocus());

  struct Case {
    const char* name;
    std::function<void()> make_unfocusable;
  } cases[] = {
      {"chkTips", [&] { window->GetControl("chkTips").SetEnabled(false); }},
      {"txtNote", [&] { window->GetControl("txtNote").SetVisible(false); }},
      {"optSize(1)", [&] { window->GetControl("fraSize").SetVisible(false); }},  // its frame
      {"Label1", [] {}},                                                         // takes none
  };
  // The changes are not undone between cases, so later cases run with the earlier controls still
  // disabled or hidden. None of them touches cmdHelp.
  for (const auto& c : cases) {
    c.make_unfocusable();
    EXPECT_FALSE(window->GetControl(c.name).SetFocus()) << c.name;
    EXPECT_EQ(desktop.FocusedControl(), &help) << c.name;
  }
  EXPECT_EQ(events, std::vector<std::string>{"got cmdHelp"});
}

TEST_F(ControlsTest, MovingTheFocusRaisesLostThenGot) {
  window->Show();
  ASSERT_TRUE(window->GetControl("txtLocation").SetFocus());
  ASSERT_TRUE(window->GetControl("txtLocation").SetFocus());  // already there: no events
  ASSERT_TRUE(sim_window->Sim("cmdHelp").Click());            // a click takes the focus
  window->Hide();                                             // hiding takes it too
  // The first SetFocus gives one entry, the repeated one none, the click two and the hiding one,
  // which makes four.
  EXPECT_EQ(events, (std::vector<std::string>{"got txtLocation", "lost txtLocation", "got cmdHelp",
                                              "lost cmdHelp"}));
  EXPECT_EQ(desktop.FocusedControl(), nullptr);
}

TEST_F(ControlsTest, SetFocusActivatesItsWindowUnlessAnotherProgramIsActive) {
  // Shows the window without activating it, so the focus calls below start from a visible window
  // that is not the active one.
  EXPECT_TRUE(desktop.ShowKeptAbove(window->Handle(), true));
  EXPECT_EQ(desktop.GetActiveWindow(), 0u);
  const auto browser = desktop.CreateForeignWindow("browser", {0, 0, 1500, 1500});
  desktop.ActivateWindow(browser);
  // The control accepts the focus although another program is active, but the activation stays
  // with that program.
  ASSERT_TRUE(window->GetControl("cmdHelp").SetFocus());
  EXPECT_EQ(desktop.ActiveWindow(), browser);
  desktop.DestroyForeignWindow(browser);
  ASSERT_TRUE(window->GetControl("chkTips").SetFocus());
  EXPECT_EQ(desktop.GetActiveWindow(), window->Handle());
}

// What a user cannot reach: a click on a hidden window's control does nothing.
TEST_F(ControlsTest, ACheckBoxOfAHiddenWindowTakesNoClick) {
  auto& tips = window->GetCheckBox("chkTips");
  int changes = 0, clicks = 0;
  tips.on_change = [&](std::int16_t) { ++changes; };
  tips.on_click = [&] { ++clicks; };
  EXPECT_FALSE(sim_window->Sim("chkTips").Click()) << "hidden window";
  EXPECT_EQ(tips.Value(), 0);
  EXPECT_EQ(changes + clicks, 0);
}

TEST_F(ControlsTest, ComboHeightFollowsItsFontAndIgnoresMove) {
  auto& combo = window->GetComboBox("txtLocation");
  // The font's line height plus 8 pixels, at 15 twips per pixel: the heights an editable
  // QComboBox has at these sizes.
  struct Case {
    float points;
    float height;
  } cases[] = {
      {8.25f, 24 * 15}, {8, 24 * 15},     {9, 25 * 15},
      {11.2f, 30 * 15}, {16.8f, 39 * 15}, {0.5f, 10 * 15},  // drawn at 1 point
  };
  // At 9 points the font has a 17 px line, so the combo is 17 + 8 = 25 px high, or 375 twips.
  for (const auto& c : cases) {
    combo.SetFontSize(c.points);
    // The size is reported as it was asked for, even 0.5, which is drawn larger.
    EXPECT_EQ(combo.GetFont().size, c.points);
    EXPECT_EQ(combo.Height(), c.height) << c.points;
    // Position and width are taken over, but the 999 is dropped because the font alone decides the
    // height.
    combo.Move(0, 765, 4500, 999);
    EXPECT_EQ(combo.Height(), c.height) << c.points;
    EXPECT_EQ(combo.Width(), 4500);
  }
  combo.Move(0, 0, -10, -10);
  EXPECT_EQ(combo.Width(), 0);
}

// A pick in the list gives the box the focus; there is no entry past the list to pick.
TEST_F(ControlsTest, PickingAnEntryGivesTheComboTheFocus) {
  auto& combo = window->GetComboBox("txtLocation");
  combo.AddItem(" b", 0);
  combo.AddItem(" a", 0);
  std::string text_at_click;
  combo.on_click = [&] { text_at_click = combo.Text(); };
  window->Show();
  EXPECT_FALSE(sim_window->SimCombo("txtLocation").PickEntry(2));
  EXPECT_TRUE(sim_window->SimCombo("txtLocation").PickEntry(1));
  EXPECT_EQ(text_at_click, " b");
  EXPECT_EQ(events, std::vector<std::string>{"got txtLocation"});
}

TEST_F(ControlsTest, TypingReplacesTheSelectionAndEnterGoesToTheDefaultButton) {
  window->Show();
  auto& note = window->GetTextBox("txtNote");
  auto& sim_note = sim_window->Sim("txtNote");
  note.SetText("hello world");
  // The length is cut to what is there: the text has 11 characters, so from position 6 only 5 of
  // the 99 remain.
  note.Select(6, 99);
  EXPECT_EQ(note.SelLength(), 5);
  EXPECT_TRUE(sim_note.TypeText("there"));
  EXPECT_EQ(note.Text(), "hello there");
  // The caret ends up behind the inserted text, at 6 + 5 = 11.
  EXPECT_EQ(note.SelStart(), 11);

  std::vector<int> keys;
  int ok_clicks = 0;
  note.on_key_down = [&](int key, int) { keys.push_back(key); };
  window->GetControl("cmdOK").on_click = [&] { ++ok_clicks; };
  EXPECT_TRUE(sim_note.KeyDown(65, 0));
  // Enter, even with Shift, presses cmdOK and does not reach the text box's own key handler, so
  // keys still holds only 65.
  EXPECT_TRUE(sim_note.KeyDown(13, platform::kShift));
  EXPECT_EQ(keys, std::vector<int>{65});
  EXPECT_EQ(ok_clicks, 1);

  // Keys typed into the active window reach its focused control; without one, Enter
  // presses the default button.
  EXPECT_TRUE(sim_window->PressKey(66, 0));
  EXPECT_EQ(keys, (std::vector<int>{65, 66}));
  desktop.MoveFocus(nullptr);
  EXPECT_TRUE(sim_window->PressKey(13, 0));
  EXPECT_EQ(ok_clicks, 2);

  // Enter on another focused button presses that one.
  int help_clicks = 0;
  window->GetControl("cmdHelp").on_click = [&] { ++help_clicks; };
  EXPECT_TRUE(sim_window->Sim("cmdHelp").KeyDown(13, 0));
  EXPECT_EQ(help_clicks, 1);
  EXPECT_EQ(ok_clicks, 2);
}

TEST_F(ControlsTest, AutoSizedLabelTakesTheSizeOfItsCaption) {
  auto& label = window->GetLabel("Label1");
  // Arial 8.25 pt (11 px): 4 characters of 0.475 x 11 px = 21 px; a line of 16 px.
  EXPECT_EQ(label.Width(), 21 * 15);
  EXPECT_EQ(label.Height(), 16 * 15);
  label.SetFontSize(9);  // 12 px: 13 characters are 75 px, a line 17 px
  label.SetCaption("Setup options");
  // 13 x 0.475 x 12 px is 74.1 px, rounded up to 75.
  EXPECT_EQ(label.Width(), 75 * 15);
  EXPECT_EQ(label.Height(), 17 * 15);
  label.SetCaption("Setup\noptions");  // two lines, the wider sets the width
  // "options" is the wider line: 7 x 0.475 x 12 px is 39.9 px, rounded up to 40.
  EXPECT_EQ(label.Width(), 40 * 15);
  EXPECT_EQ(label.Height(), 34 * 15);
  // Only the position is taken from Move; the size of 5 by 5 is ignored while the label sizes
  // itself.
  label.Move(30, 40, 5, 5);
  EXPECT_EQ(label.Left(), 30);
  EXPECT_EQ(label.Width(), 40 * 15);

  // Word wrap keeps the width (40 px) and breaks between words: three lines.
  auto& wrapped = window->GetLabel("Label2");
  wrapped.SetFontSize(9);
  wrapped.SetCaption("Setup options dialog");
  EXPECT_EQ(wrapped.Width(), 40 * 15);
  EXPECT_EQ(wrapped.Height(), 3 * 17 * 15);
}

TEST_F(ControlsTest, MetricsAgreeWithTheTwipsPerPixel) {
  desktop.SetTwipsPerPixel(12, 12);  // 120 dpi
  auto& combo = window->GetComboBox("txtLocation");
  // 9 points are 180 twips, which is 15 px at 12 twips per pixel but 12 px at 15. The height is
  // therefore 360 twips here and not the 375 of the default scale.
  combo.SetFontSize(9);  // 15 px, line 22 px, combo 30 px
  EXPECT_EQ(combo.Height(), 30 * 12);
}

}  // namespace
}  // namespace jorv::sim
