#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/option_value.h"
#include "app/options.h"
#include "app/window_utils.h"
#include "platform/sim/sim_platform.h"

namespace jorv::app {
namespace {

TEST(OptionValueTest, SixFormsAndTheEmptyText) {
  struct Case {
    OptionValue value;
    bool on;
  } cases[] = {
      {OptionValue::FromText("True"), true},
      {OptionValue::FromText("-1"), true},
      {OptionValue::FromInteger(-1), true},
      {OptionValue::FromText("False"), false},
      {OptionValue::FromText("0"), false},
      {OptionValue::FromInteger(0), false},
      {OptionValue(), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.value.IsOn(), c.on) << platform::Describe(c.value.AsValue());
  }
}

// Numbers in the store are decimal, as the program writes them; anything else is not a
// number and its key falls back to its default.
TEST(ParseNumberTest, DecimalTextOnly) {
  const struct {
    const char* text;
    bool is_number;
    double value;
  } cases[] = {{"  12", true, 12},   {"1e3", true, 1000},      {"-4.5", true, -4.5},
               {"+7 ", true, 7},     {"1635.5", true, 1635.5}, {"0x2", false, 0},
               {"0x1000", false, 0}, {"inf", false, 0},        {"nan", false, 0},
               {"12px", false, 0},   {"", false, 0},           {" \t", false, 0},
               {"1,5", false, 0},    {"++1", false, 0}};
  for (const auto& c : cases) {
    double number = -1;
    EXPECT_EQ(ParseNumber(c.text, number), c.is_number) << '"' << c.text << '"';
    if (c.is_number) {
      EXPECT_EQ(number, c.value) << '"' << c.text << '"';
    }
  }
}

TEST(SingleToTextTest, DecimalTextOfASingle) {
  EXPECT_EQ(SingleToText(1635.0f), "1635");
  EXPECT_EQ(SingleToText(1635.5f), "1635.5");
  EXPECT_EQ(SingleToText(-150.0f), "-150");
  EXPECT_EQ(SingleToText(1000000.0f), "1000000");
}

class OptionStoreTest : public ::testing::Test {
 protected:
  void Store(const std::string& key, const std::string& text) {
    ASSERT_TRUE(sim_.settings().Write("JORV", "Options", key, text));
  }
  AppState Load() {
    AppState state;
    LoadOptions(state, sim_.settings(), sim_.desktop());
    return state;
  }
  sim::SimPlatform sim_;  // 1280 x 1024 pixels at 15 twips: 19200 x 15360 twips
};

TEST_F(OptionStoreTest, EmptyStoreGivesTheDefaults) {
  AppState s = Load();
  EXPECT_FALSE(s.DefaultLaunch.IsOn());
  EXPECT_EQ(s.FullScreenOn, -1);
  EXPECT_EQ(s.StatusBarOn.AsValue(), platform::Value(std::string("True")));
  EXPECT_TRUE(s.MenuOn.IsOn());
  EXPECT_FALSE(s.MenuFull.IsOn());
  EXPECT_TRUE(s.ToolTips.IsOn());
  EXPECT_TRUE(s.ExitBoth.IsOn());
  EXPECT_TRUE(s.MinBoth.IsOn());
  EXPECT_FALSE(s.UseBarsShown.IsOn());
  EXPECT_EQ(s.BarsShown, 4);
  EXPECT_EQ(s.ButtonSize, 1);
  EXPECT_TRUE(s.NarrowLayout);  // preset by button size 1
  EXPECT_EQ(s.LastX, 0);
  EXPECT_EQ(s.LastY, 0);
  EXPECT_EQ(sim_.settings().WriteCount(), 0);
}

TEST_F(OptionStoreTest, KeysAreMatchedWithoutRegardToCase) {
  Store("ShowSplash", "0");
  EXPECT_EQ(ReadOption(sim_.settings(), "Showsplash", "True"), "0");
  EXPECT_FALSE(ReadBooleanOption(sim_.settings(), Option(OptionId::kShowSplash)).IsOn());
}

// Positions past the screen's far edge less 200 twips become 0; negatives are kept.
TEST_F(OptionStoreTest, StoredPositionIsLimitedToTheScreen) {
  struct Case {
    std::string x, y;
    float want_x, want_y;
  } cases[] = {
      {"19000", "15160", 19000, 15160},  // exactly screen − 200
      {"19001", "15161", 0, 0},          // one twip more
      {"-300", "-45.5", -300, -45.5f},   // negative: used unchanged
      {"", "500", 0, 500},
      {"left", "1e3", 0, 1000},  // not a number: taken as 0
      {"1e40", "nan", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x + " / " + c.y);
    Store("LastX", c.x);
    Store("LastY", c.y);
    AppState s = Load();
    EXPECT_EQ(s.LastX, c.want_x);
    EXPECT_EQ(s.LastY, c.want_y);
  }
}

// Two 1280 x 1024 monitors side by side: a place on either is kept, whichever is the
// primary; once the right-hand one has gone, a place on it comes back into view.
TEST_F(OptionStoreTest, StoredPositionIsKeptOnEveryMonitorAndLimitedToThoseLeft) {
  using M = sim::SimDesktop::MonitorPixels;
  struct Case {
    const char* layout;
    std::vector<M> monitors;
    std::string x;
    float want_x;
  } cases[] = {
      {"primary left", {{0, 0, 1280, 1024}, {1280, 0, 1280, 1024}}, "30000", 30000},
      {"primary right", {{1280, 0, 1280, 1024}, {0, 0, 1280, 1024}}, "30000", 30000},
      {"primary right", {{1280, 0, 1280, 1024}, {0, 0, 1280, 1024}}, "1500", 1500},
      {"primary right", {{1280, 0, 1280, 1024}, {0, 0, 1280, 1024}}, "38200", 38200},
      {"primary right", {{1280, 0, 1280, 1024}, {0, 0, 1280, 1024}}, "38201", 0},
      {"right one gone", {{0, 0, 1280, 1024}}, "30000", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.layout) + " at " + c.x);
    sim_.desktop().SetMonitorPixels(c.monitors);
    Store("LastX", c.x);
    Store("LastY", "3000");
    AppState s = Load();
    EXPECT_EQ(s.LastX, c.want_x);
    EXPECT_EQ(s.LastY, 3000);
  }
}

// Texts the program never writes. A boolean option falls back to its own default; a
// number is rounded to a whole one and kept within its bounds, else the default.
TEST_F(OptionStoreTest, ValuesTheProgramNeverWrites) {
  struct Case {
    std::string key, text;
    std::int16_t bars, size, full_screen;
    bool menu_full_on;
  } cases[] = {
      {"BarsShown", "1", 1, 1, -1, false},
      {"BarsShown", "5", 4, 1, -1, false},  // past the last stage: default
      {"BarsShown", "0", 4, 1, -1, false},
      {"BarsShown", "-2", 4, 1, -1, false},
      {"BarsShown", "2.5", 2, 1, -1, false},  // halves to even
      {"BarsShown", "3.5", 4, 1, -1, false},
      {"BarsShown", "4.5", 4, 1, -1, false},    // rounds to 4, within the bounds
      {"BarsShown", "many", 4, 1, -1, false},   // not a number: default
      {"BarsShown", "40000", 4, 1, -1, false},  // does not fit 16 bits: default
      {"ButtonSize", "3", 4, 3, -1, false},
      {"ButtonSize", "3.4", 4, 3, -1, false},
      {"ButtonSize", "4", 4, 1, -1, false},  // one past the largest: default
      {"ButtonSize", "99", 4, 1, -1, false},
      {"ButtonSize", "1009", 4, 1, -1, false},  // once a 32767-pixel palette
      {"ButtonSize", "0", 4, 1, -1, false},
      {"ButtonSize", "", 4, 1, -1, false},
      {"FullScreenOn", "yes", 4, 1, -1, false},  // unknown text: default True
      {"FullScreenOn", "false", 4, 1, -1, false},
      {"FullScreenOn", "False", 4, 1, 0, false},
      {"MenuFull", "1", 4, 1, -1, false},  // only -1 and True are on
      {"MenuFull", "True", 4, 1, -1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key + "=" + c.text);
    sim::SimPlatform fresh;
    ASSERT_TRUE(fresh.settings().Write("JORV", "Options", c.key, c.text));
    AppState s;
    LoadOptions(s, fresh.settings(), fresh.desktop());
    EXPECT_EQ(s.BarsShown, c.bars);
    EXPECT_EQ(s.ButtonSize, c.size);
    EXPECT_EQ(s.FullScreenOn, c.full_screen);
    EXPECT_EQ(s.MenuFull.IsOn(), c.menu_full_on);
  }
}

// Every option of the table, given each bad text its type can meet, loads exactly as if
// the key were absent: a bad value falls back for its own key only.
TEST_F(OptionStoreTest, EveryOptionOutsideItsBoundsLoadsAsItsDefault) {
  const auto load = [](sim::SimPlatform& platform) {
    AppState state;
    LoadOptions(state, platform.settings(), platform.desktop());
    LoadStartupOptions(state, platform.settings());
    return state;
  };
  const AppState defaults = load(sim_);
  for (const OptionRecord& option : kOptionTable) {
    std::vector<std::string> bad = {"", "yes", "nan", "1e40", "-1e40", "2 3"};
    if (option.type == OptionType::kSmallInteger || option.type == OptionType::kPosition) {
      bad.push_back(std::to_string(option.bounds.highest + 1));
      bad.push_back(std::to_string(option.bounds.lowest - 1));
    }
    if (option.type == OptionType::kText) continue;  // any text is its value
    for (const std::string& text : bad) {
      SCOPED_TRACE(std::string(option.key) + "=" + text);
      sim::SimPlatform fresh;
      ASSERT_TRUE(fresh.settings().Write("JORV", "Options", std::string(option.key), text));
      const AppState s = load(fresh);
      EXPECT_EQ(s.NarrowLayout, defaults.NarrowLayout);
      for (const OptionRecord& each : kOptionTable)
        EXPECT_EQ(StoredText(s, each), StoredText(defaults, each)) << each.key;
    }
  }
}

TEST_F(OptionStoreTest, SaveOptionWritesTheTextForm) {
  ASSERT_TRUE(SaveOption(sim_.settings(), Option(OptionId::kMenuOn), std::int16_t{-1}));
  ASSERT_TRUE(SaveOption(sim_.settings(), Option(OptionId::kButtonSize), std::int16_t{3}));
  EXPECT_EQ(sim_.settings().Section("JORV", "Options"),
            (std::map<std::string, std::string>{{"ButtonSize", "3"}, {"MenuOn", "-1"}}));
  sim_.settings().SetWritable(false);
  EXPECT_FALSE(SaveOption(sim_.settings(), Option(OptionId::kMenuOn), std::int16_t{0}).ok());
  EXPECT_EQ(ReadOption(sim_.settings(), "MenuOn", "True"), "-1");
}

TEST(WindowUtilsTest, CenterFormRoundsThenHalvesTowardZero) {
  sim::SimPlatform sim;
  platform::WindowForm form;
  form.name = "w";
  form.kind = platform::WindowKind::kBorderless;
  form.place = {0, 0, 19200 + 301, 1000};
  auto window = sim.desktop().CreateWindow(form);
  CenterForm(sim.desktop(), *window);
  EXPECT_EQ(window->Left(), -150);
  EXPECT_EQ(window->Top(), (15360 - 1000) / 2);
  EXPECT_EQ(window->Width(), 19501);
}

// The primary monitor right of, then below, another: centred on the primary.
TEST(WindowUtilsTest, CenterFormCentresOnThePrimaryMonitor) {
  using M = sim::SimDesktop::MonitorPixels;
  struct Case {
    std::vector<M> monitors;
    float left, top;
  } cases[] = {
      {{{1280, 0, 1280, 800}, {0, 0, 1280, 1024}}, 19200 + (19200 - 3000) / 2, (12000 - 1500) / 2},
      {{{0, 0, 1280, 800}, {1280, 0, 1280, 1024}}, (19200 - 3000) / 2, (12000 - 1500) / 2},
      {{{0, 1024, 1280, 800}, {0, 0, 1280, 1024}}, (19200 - 3000) / 2, 15360 + (12000 - 1500) / 2},
  };
  for (const auto& c : cases) {
    sim::SimPlatform sim;
    sim.desktop().SetMonitorPixels(c.monitors);
    platform::WindowForm form;
    form.name = "w";
    form.kind = platform::WindowKind::kBorderless;
    form.place = {0, 0, 3000, 1500};
    auto window = sim.desktop().CreateWindow(form);
    CenterForm(sim.desktop(), *window);
    EXPECT_EQ(window->Left(), c.left);
    EXPECT_EQ(window->Top(), c.top);
  }
}

TEST(WindowUtilsTest, SetTopmostShowsWithoutTakingTheActivation) {
  sim::SimPlatform sim;
  platform::WindowForm form;
  form.name = "other";
  form.place = {0, 0, 1000, 1000};
  auto other = sim.desktop().CreateWindow(form);
  other->Show();
  form.name = "hidden";
  auto hidden = sim.desktop().CreateWindow(form);
  ASSERT_FALSE(hidden->Visible());
  SetTopmost(sim.desktop(), *hidden, true);
  EXPECT_TRUE(hidden->Visible());
  EXPECT_TRUE(sim.desktop().IsTopmost(hidden->Handle()));
  EXPECT_TRUE(sim.desktop().IsAbove(hidden->Handle(), other->Handle()));
  EXPECT_EQ(sim.desktop().ActiveWindow(), other->Handle());
}

}  // namespace
}  // namespace jorv::app
