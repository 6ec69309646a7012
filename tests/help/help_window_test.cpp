#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "help/about_window.h"
#include "help/help_window.h"
#include "shared/running_program.h"

namespace jorv::testing {
namespace {

constexpr int kEscape = 27;
constexpr int kEnter = 13;

struct WithHelp : RunningProgram {
  // The opening sits in a method of its own because ASSERT_NE needs a function that returns void,
  // which a constructor is not. A failure there returns from Open alone, and the test body still
  // runs.
  WithHelp() { Open(); }
  void Open() {
    palette().cmdHelp_Click();
    ASSERT_NE(program.frmMain->help().frmHelpTxt, nullptr);
  }
  // Looked up afresh at each call, since closing and opening again makes a new window. A reference
  // kept from before the close must not be used.
  help::HelpWindow& help() { return *program.frmMain->help().frmHelpTxt; }
  sim::SimWindow& window() { return Sim(help().window()); }
  platform::TextBox& txtHelp() { return help().txtHelp(); }
  // Resizes the window to a client area of the given pixels.
  void ResizeClient(int width, int height) {
    sim::SimWindow& w = window();
    // Move takes the outer size in twips, so the frame is measured as outer less client size and
    // added back. At 15 twips a pixel, a client width of 600 pixels becomes 9000 twips plus the
    // frame.
    const float frame_w = w.Width() - w.ClientWidth();
    const float frame_h = w.Height() - w.ClientHeight();
    w.Move(w.Left(), w.Top(), static_cast<float>(width) * desktop().TwipsPerPixelX() + frame_w,
           static_cast<float>(height) * desktop().TwipsPerPixelY() + frame_h);
  }
};

// The guide as the user reads it in the help window, checked line by line against its
// layout: CR LF line ends; the title indented to stand centred over the text and underlined
// by "~"; the palette's controls, the keys and the options, one paragraph each, in order; a
// line of "~" before the note on the browsers it cannot reach; "BUGS" underlined, then each known
// limitation; no address of any kind.
void ExpectTheGuide(const std::string& text) {
  ASSERT_FALSE(text.empty());
  std::vector<std::string> lines;
  std::size_t begin = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at " << i;
      lines.push_back(text.substr(begin, i - 1 - begin));
      begin = i + 1;
    } else if (text[i] == '\r') {
      ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "bare CR at " << i;
    }
  }
  EXPECT_EQ(begin, text.size()) << "the last line has no line end";
  ASSERT_GE(lines.size(), 2u);

  const std::string title = "HELP FOR JORV";
  const std::size_t indent = lines[0].find_first_not_of(' ');
  ASSERT_NE(indent, std::string::npos);
  EXPECT_GT(indent, 0u);
  EXPECT_EQ(lines[0].substr(indent), title);
  EXPECT_EQ(lines[1], std::string(indent, ' ') + std::string(title.size(), '~'));
  std::size_t widest = 0;
  for (const std::string& line : lines)
    widest = std::max(widest, line.size());
  const double title_middle = static_cast<double>(indent) + static_cast<double>(title.size()) / 2;
  EXPECT_NEAR(title_middle, static_cast<double>(widest) / 2, 4.0) << "the title stands off centre";

  const auto line_at = [&](std::size_t from, auto&& holds) {
    for (std::size_t i = from; i < lines.size(); ++i)
      if (holds(lines[i])) return i;
    return lines.size();
  };
  // A paragraph opens with its name (after a word or so at most), on the first line after a
  // blank one.
  const auto opens_paragraph = [&](const std::string& line, const std::string& name) {
    const std::size_t i = static_cast<std::size_t>(&line - lines.data());
    return i > 0 && lines[i - 1].empty() && line.find(name) != std::string::npos &&
           line.find(name) < 8;
  };
  const auto all_tildes = [](const std::string& line) {
    return !line.empty() && line.find_first_not_of('~') == std::string::npos;
  };
  // The palette and the options, each paragraph opening with its name in capitals.
  const std::vector<std::string> headings = {
      "SHRINK BUTTON",        "TOOLBAR",         "MINIMIZE BUTTON",       "MAXIMIZE BUTTON",
      "EXIT BUTTON",          "\"?\" BUTTON",    "LOCATION BOX",          "MINI STATUS LINE",
      "\"O\" BUTTON",         "CTRL+ALT+J",      "SHOW STATUS BAR",       "MENUBAR IN REGULAR",
      "MENUBAR IN SUPER MAX", "SHOW FULLSCREEN", "STEER MY OWN CHROMIUM", "SHOW TOOLTIPS",
      "MINIMIZE BOTH",        "EXIT BOTH",       "LAUNCH BROWSER",        "SHOW SPLASH",
      "PROGRESSIVE SHRINK",   "BUTTON SIZE"};
  std::size_t at = 2;
  for (const std::string& heading : headings) {
    at = line_at(at, [&](const std::string& line) { return opens_paragraph(line, heading); });
    ASSERT_LT(at, lines.size()) << heading << " missing or out of order";
    ++at;
  }
  at = line_at(at, all_tildes);
  ASSERT_LT(at, lines.size()) << "no line of ~ after the options";
  at = line_at(at, [](const std::string& line) {
    return line.find("only the browser that it started") != std::string::npos;
  });
  ASSERT_LT(at, lines.size()) << "no note on the browsers out of reach";
  at = line_at(at, [](const std::string& line) { return line == "BUGS"; });
  ASSERT_LT(at + 1, lines.size()) << "no BUGS heading";
  EXPECT_EQ(lines[at + 1], "~~~~");
  for (const std::string heading :
       {"NO STATUS BAR IN FULL SCREEN", "EMPTY MINI STATUS LINE", "BOOKMARKS NEED THE MENU BAR",
        "VIRTUAL SCREENS", "LOST BROWSER", "SERVER BUSY", "HIDDEN TASK BAR", "THIN STRIP"}) {
    at = line_at(at, [&](const std::string& line) { return opens_paragraph(line, heading); });
    ASSERT_LT(at, lines.size()) << heading << " missing or out of order";
    ++at;
  }
  for (const char* address : {"@", "http", "www.", ".com"})
    EXPECT_EQ(text.find(address), std::string::npos) << address;
}

TEST(HelpWindowTest, OpensAtFourFifthsOfTheScreenCentredWithTheGuide) {
  WithHelp p;
  sim::SimWindow& w = p.window();
  const float screen_w = p.desktop().ScreenWidth(), screen_h = p.desktop().ScreenHeight();
  EXPECT_EQ(w.Caption(), "Help for JORV");
  EXPECT_FLOAT_EQ(w.Width(), 0.8f * screen_w);
  EXPECT_FLOAT_EQ(w.Height(), 0.8f * screen_h);
  // The difference is rounded to a whole twip before halving, and the half is then cut: 2304.6
  // becomes 2305, then 1152.5, then 1152. Changing that order can shift the expected place by a
  // twip.
  EXPECT_FLOAT_EQ(w.Left(), std::trunc(std::nearbyint(screen_w - w.Width()) / 2));
  EXPECT_FLOAT_EQ(w.Top(), std::trunc(std::nearbyint(screen_h - w.Height()) / 2));
  EXPECT_TRUE(w.Visible());
  EXPECT_TRUE(w.Topmost());
  EXPECT_EQ(w.GetLabel("lblVersion").Caption(), "Version 1.1.9");
  ExpectTheGuide(p.txtHelp().Text());
  EXPECT_EQ(p.txtHelp().ForeColour(), 128u);
  // Compares addresses, so it must be this very text box that has the focus.
  EXPECT_EQ(p.desktop().FocusedControl(), &p.txtHelp());
  EXPECT_FALSE(p.desktop().BusyPointer());
}

TEST(HelpWindowTest, OpenedTwiceItIsOneWindowWithItsTextSetAgain) {
  WithHelp p;
  const platform::WindowHandle first = p.window().Handle();
  const std::string guide = p.txtHelp().Text();
  // The window is moved, its text spoilt and the focus taken away, so that the second opening has
  // something to restore, the text and the focus, and something to leave alone, the place.
  p.window().Move(300, 450, 6000, 5000);
  const platform::Rect place = p.window().Place();
  p.txtHelp().SetText("scribbled over");
  ASSERT_TRUE(p.window().Sim("Command1").Focus());

  p.Open();
  EXPECT_EQ(p.window().Handle(), first);
  EXPECT_EQ(p.desktop().ProgramWindows().size(), 2u);  // the palette and the help window
  EXPECT_EQ(p.txtHelp().Text(), guide);
  EXPECT_EQ(p.desktop().FocusedControl(), &p.txtHelp());
  EXPECT_FLOAT_EQ(p.window().Left(), place.left);
  EXPECT_FLOAT_EQ(p.window().Width(), place.width);
}

TEST(HelpWindowTest, TheTextBoxFillsTheClientAreaBelowTheButtonRow) {
  WithHelp p;
  const float tx = p.desktop().TwipsPerPixelX(), ty = p.desktop().TwipsPerPixelY();
  // The expected values follow the client size: exit_left is width - 86, so 600 gives 514 and 50
  // gives -36, and text_height is height - 63 but not below zero, so 400 gives 337 and 40 gives 0.
  const struct {
    int width, height;  // client pixels
    float exit_left;    // pixels
    float text_height;  // pixels
  } cases[] = {
      {600, 400, 514, 337},
      {86, 63, 0, 0},
      {50, 40, -36, 0},  // narrower than the distance: "E&XIT" partly outside, no text box
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    p.ResizeClient(c.width, c.height);
    const platform::Rect text = p.txtHelp().Place();
    EXPECT_FLOAT_EQ(text.left, -1 * tx);
    EXPECT_FLOAT_EQ(text.top, 63 * ty);
    // One pixel wider than the client area on either side: the box starts at -1 and is width + 2
    // across.
    EXPECT_FLOAT_EQ(text.width, static_cast<float>(c.width + 2) * tx);
    EXPECT_FLOAT_EQ(text.height, c.text_height * ty);
    const platform::Rect exit = p.window().GetButton("Command3").Place();
    EXPECT_FLOAT_EQ(exit.left, c.exit_left * tx);
    // Top, width and height are given in twips, unlike the left edge. At 15 twips a pixel 1140 is
    // 76 pixels, so in the 600 pixel case the button ends at 514 + 76 = 590.
    EXPECT_FLOAT_EQ(exit.top, 60);
    EXPECT_FLOAT_EQ(exit.width, 1140);
    EXPECT_FLOAT_EQ(exit.height, 705);
  }
}

TEST(HelpWindowTest, AtEveryResolutionTheButtonRowClearsTheTextBoxAndExitStaysInside) {
  for (const float twips_per_pixel : {15.0f, 12.0f}) {  // 96 and 120 dpi
    SCOPED_TRACE(twips_per_pixel);
    // A plain RunningProgram, because WithHelp would open the window in its constructor, before
    // the scale could be set.
    RunningProgram program;
    program.desktop().SetTwipsPerPixel(twips_per_pixel, twips_per_pixel);
    program.palette().cmdHelp_Click();
    ASSERT_NE(program.program.frmMain->help().frmHelpTxt, nullptr);
    sim::SimWindow& w = program.Sim(program.program.frmMain->help().frmHelpTxt->window());
    const platform::Rect text = w.GetTextBox("txtHelp").Place();
    for (const char* name : {"Command1", "Command5", "Command3"}) {
      const platform::Rect button = w.GetButton(name).Place();
      // The scale matters here: a button ending at 60 + 705 = 765 twips clears a text box starting
      // at 63 * 15 = 945, but the same sum would run past 63 * 12 = 756.
      EXPECT_LE(button.top + button.height, text.top) << name;
    }
    const platform::Rect exit = w.GetButton("Command3").Place();
    EXPECT_LE(exit.left + exit.width, w.ClientWidth());
    // Keeps the button near the right edge as well as inside it: the gap may be 16 pixels at most,
    // 240 twips at 15 a pixel and 192 at 12.
    EXPECT_GE(exit.left + exit.width, w.ClientWidth() - 16 * twips_per_pixel);
  }
}

TEST(HelpWindowTest, EscClosesOnlyFromTheTextBox) {
  WithHelp p;
  for (const char* button : {"Command1", "Command5", "Command3"}) {
    ASSERT_TRUE(p.window().Sim(button).KeyDown(kEscape, 0)) << button;
    // Checked after each button, as the next round needs the window still open.
    ASSERT_NE(p.program.frmMain->help().frmHelpTxt, nullptr) << button;
  }
  EXPECT_EQ(p.program.frmMain->help().frmAbout, nullptr);  // Esc pressed no button

  ASSERT_TRUE(p.window().Sim("txtHelp").KeyDown(kEscape, 0));
  // A close has to show in two places: the program lets go of its pointer, and the desktop no
  // longer finds the window.
  EXPECT_EQ(p.program.frmMain->help().frmHelpTxt, nullptr);
  EXPECT_EQ(p.desktop().FindWindow("frmHelpTxt"), nullptr);

  // "E&XIT" closes it the same way; a later opening makes a new window.
  p.Open();
  ASSERT_TRUE(p.window().Sim("Command3").Click());
  EXPECT_EQ(p.program.frmMain->help().frmHelpTxt, nullptr);

  // So does a close box the window manager draws anyway, or Alt+F4: they press "E&XIT".
  p.Open();
  ASSERT_TRUE(p.window().CloseByUser());
  EXPECT_EQ(p.program.frmMain->help().frmHelpTxt, nullptr);
}

TEST(HelpWindowTest, TheGuideHasItsSectionsInOrderWithCrLfLineEnds) {
  WithHelp p;
  ExpectTheGuide(p.txtHelp().Text());
}

TEST(AboutWindowTest, OpensOnceCentredOnTopWithTheLogo) {
  WithHelp p;
  ASSERT_TRUE(p.window().Sim("Command5").Click());
  ASSERT_NE(p.program.frmMain->help().frmAbout, nullptr);
  sim::SimWindow& about = p.Sim(p.program.frmMain->help().frmAbout->window());
  const platform::WindowHandle first = about.Handle();
  EXPECT_TRUE(about.Visible());
  EXPECT_TRUE(about.Topmost());
  EXPECT_EQ(about.GetImage("Image1").Picture(), "logo");
  EXPECT_EQ(about.GetLabel("lblAbout1").Caption(), "JORV for MSIE");
  // It takes the activation and the keys, on OK: a screen reader reads it as it opens.
  EXPECT_EQ(p.desktop().ActiveWindow(), about.Handle());
  EXPECT_EQ(p.desktop().FocusedControl(), &about.GetButton("cmdClose"));
  const float screen_w = p.desktop().ScreenWidth();
  EXPECT_FLOAT_EQ(about.Left(), std::trunc(std::nearbyint(screen_w - about.Width()) / 2));

  ASSERT_TRUE(p.window().Sim("Command5").Click());
  EXPECT_EQ(p.program.frmMain->help().frmAbout->window().Handle(), first);
  EXPECT_EQ(p.desktop().ProgramWindows().size(), 3u);

  // Closing the help window leaves the about window open.
  ASSERT_TRUE(p.window().Sim("Command3").Click());
  EXPECT_TRUE(p.program.frmMain->help().frmAbout->window().Visible());
}

TEST(AboutWindowTest, OkPictureBackgroundAndEnterCloseLabelsHideUntilAboutAgain) {
  const struct {
    const char* how;
    bool (*act)(sim::SimWindow&);
    bool closes;
  } cases[] = {
      {"OK", [](sim::SimWindow& w) { return w.Sim("cmdClose").Click(); }, true},
      {"picture", [](sim::SimWindow& w) { return w.Sim("Image1").Click(); }, true},
      {"background", [](sim::SimWindow& w) { return w.ClickBackground(); }, true},
      {"Enter", [](sim::SimWindow& w) { return w.Sim("cmdClose").KeyDown(kEnter, 0); }, true},
      // A close box the window manager draws anyway, or Alt+F4: the window's own OK.
      {"window manager's close", [](sim::SimWindow& w) { return w.CloseByUser(); }, true},
      {"Escape", [](sim::SimWindow& w) { return w.Sim("txtInfo").KeyDown(kEscape, 0); }, true},
      {"title", [](sim::SimWindow& w) { return w.Sim("lblAbout1").Click(); }, false},
      {"notice", [](sim::SimWindow& w) { return w.Sim("lblCopyright").Click(); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    WithHelp p;
    ASSERT_TRUE(p.window().Sim("Command5").Click());
    ASSERT_TRUE(c.act(p.Sim(p.program.frmMain->help().frmAbout->window())));
    if (c.closes) {
      EXPECT_EQ(p.program.frmMain->help().frmAbout, nullptr);
      EXPECT_EQ(p.desktop().FindWindow("frmAbout"), nullptr);
    } else {
      ASSERT_NE(p.program.frmMain->help().frmAbout, nullptr);
      sim::SimWindow& about = p.Sim(p.program.frmMain->help().frmAbout->window());
      EXPECT_FALSE(about.Visible());
      const platform::WindowHandle hidden = about.Handle();
      // "&About" shows the hidden window again, the same one, where it was.
      const platform::Rect place = about.Place();
      ASSERT_TRUE(p.window().Sim("Command5").Click());
      EXPECT_EQ(p.program.frmMain->help().frmAbout->window().Handle(), hidden);
      EXPECT_TRUE(about.Visible());
      EXPECT_TRUE(about.Topmost());
      EXPECT_EQ(p.desktop().ActiveWindow(), hidden);
      EXPECT_EQ(p.desktop().FocusedControl(), &about.GetButton("cmdClose"));
      EXPECT_FLOAT_EQ(about.Left(), place.left);
    }
  }
}

TEST(AboutWindowTest, TheTextsNameNoAddress) {
  for (const std::string text : {help::kContactText, help::kNoticeText})
    for (const char* address : {"@", "http", "www.", ".com", "(c)", "Copyright"})
      EXPECT_EQ(text.find(address), std::string::npos) << text;
}

}  // namespace
}  // namespace jorv::testing
