// A palette stand-in with just the controls browser control writes to, on the simulated
// desktop, and helpers to read what the simulated browser received.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/session.h"
#include "browser/browser_control.h"
#include "options/options_dialog.h"
#include "platform/sim/sim_platform.h"

namespace jorv::testing {

inline platform::WindowForm SurfaceForm() {
  using platform::ControlKind;
  platform::WindowForm form;
  form.name = "frmMain";
  form.kind = platform::WindowKind::kToolWindow;
  form.place = {1635, 1695, 7215, 2190};
  auto control = [&](std::string name, ControlKind kind, platform::Rect place,
                     std::string caption = "") {
    platform::ControlForm c;
    c.name = std::move(name);
    c.kind = kind;
    c.place = place;
    c.caption = std::move(caption);
    form.controls.push_back(c);
  };
  control("Toolbar1", ControlKind::kToolbar, {0, 0, 3285, 405});
  control("txtLocation", ControlKind::kComboBox, {0, 435, 4020, 330});
  control("lblStatus", ControlKind::kTextBox, {0, 750, 4020, 315});
  control("cmdMax", ControlKind::kPushButton, {3555, 0, 255, 210}, "^");
  control("cmdHelp", ControlKind::kPushButton, {3330, 210, 390, 240}, "?");
  form.controls.back().font = {"Arial", 11.25f, true, false};
  platform::ToolbarForm bar;
  bar.control = "Toolbar1";
  for (const char* key :
       {"shrink", "Back", "Forward", "Stop", "Home", "Reload", "BookMark", "MSIE"})
    bar.buttons.push_back({key, std::string(key) == "shrink", "", key, {}, {}, false});
  form.toolbars.push_back(bar);
  form.menus.push_back({"mnuPOP", "popMenu", {{"mnuMSIE", "MSIE"}}});
  return form;
}

class BrowserTest : public ::testing::Test {
 protected:
  BrowserTest()
      : window_(sim_.desktop().CreateWindow(SurfaceForm())), control_(program_, Surface(*window_)) {
    // The palette is shown topmost, as at the end of its load.
    window_->Show();
  }

  browser::PaletteSurface Surface(platform::Window& w) {
    platform::Toolbar& toolbar = w.GetToolbar("Toolbar1");
    return {&w.GetComboBox("txtLocation"),
            &w.GetTextBox("lblStatus"),
            &toolbar,
            toolbar.Button(8).value(),
            &w.GetMenu("mnuPOP").Item("mnuMSIE"),
            &w.GetButton("cmdMax"),
            &w.GetButton("cmdHelp"),
            [this] { options_.CloseOptionsIfOpen(); }};
  }

  // Loads the options from the store, as the palette's load does, with the store's texts.
  void StoreOptions(std::vector<std::pair<std::string, std::string>> texts) {
    for (auto& [key, value] : texts)
      ASSERT_TRUE(sim_.settings().Write("JORV", "Options", key, value));
  }
  void LoadOptions() { app::LoadOptions(state(), sim_.settings(), sim_.desktop()); }

  // The launch as the MSIE command starts it: button pressed, Launched, LaunchMSIE.
  sim::SimBrowser* Launch() {
    SetMsieButton(1);
    state().Launched = true;
    control_.LaunchMSIE();
    return sim_.browser();
  }
  void Tick() { control_.PollTick(); }

  std::int16_t MsieButton() { return (*window_->GetToolbar("Toolbar1").Button(8))->Value(); }
  void SetMsieButton(std::int16_t v) { (*window_->GetToolbar("Toolbar1").Button(8))->SetValue(v); }
  platform::ComboBox& Location() { return window_->GetComboBox("txtLocation"); }
  platform::TextBox& Status() { return window_->GetTextBox("lblStatus"); }
  std::string Caption() { return window_->GetButton("cmdMax").Caption(); }
  bool HelpHasFocus() { return sim_.desktop().FocusedControl() == &window_->GetButton("cmdHelp"); }
  std::vector<std::string> History() {
    std::vector<std::string> items;
    for (int i = 0; i < Location().ListCount(); ++i)
      items.push_back(Location().ListItem(i));
    return items;
  }
  // The values one property received, described ("True", "-1s", "\"0\"").
  std::vector<std::string> Sent(const std::string& member) {
    std::vector<std::string> out;
    for (const auto& v : sim_.browser()->ValuesSet(member))
      out.push_back(platform::Describe(v));
    return out;
  }
  app::AppState& state() { return program_.state; }

  // What the options dialog would change on a palette: there is none here.
  struct NoPalette : options::PaletteLink {
    void ApplyMenuOn(std::int16_t) override {}
    void ApplyMenuFull(std::int16_t) override {}
    void SetMaxCaption(const std::string&) override {}
    void SetHoverTips(std::int16_t) override {}
    void SetButtonSize(std::int16_t) override {}
    platform::Status RestoreToolbar() override { return {}; }
  };

  sim::SimPlatform sim_;
  app::Session program_{sim_.platform()};
  // The options room, whose dialog the menu-bar re-application closes.
  help::HelpWindows help_{program_};
  NoPalette no_palette_;
  options::Options options_{program_, no_palette_, help_};
  std::unique_ptr<platform::Window> window_;
  browser::BrowserControl control_;
};

}  // namespace jorv::testing
