#include "options/options_dialog.h"

#include <stdexcept>
#include <string>

#include "app/options.h"
#include "app/steps.h"
#include "app/window_utils.h"
#include "options/options_form.h"
#include "options/unsaved_options.h"

namespace jorv::options {

namespace {

// The tick an option's check box shows for the state: -1 for a boolean that is on or a
// choice of the other word, else 0.
std::int16_t BoxValue(const app::AppState& state, const app::OptionRecord& option) {
  switch (option.type) {
    case app::OptionType::kBoolean:
      if (const auto* held = std::get_if<app::OptionValue app::AppState::*>(&option.field))
        return (state.**held).AsInteger();
      return app::OptionValue::FromInteger(state.*
                                           std::get<std::int16_t app::AppState::*>(option.field))
          .AsInteger();
    case app::OptionType::kChoice:
      return state.*std::get<std::string app::AppState::*>(option.field) == option.other_choice
                 ? std::int16_t{-1}
                 : std::int16_t{0};
    case app::OptionType::kSmallInteger:
    case app::OptionType::kPosition:
    case app::OptionType::kText:
      break;  // shown by no check box
  }
  return 0;
}

}  // namespace

OptionsDialog::OptionsDialog(app::Session& session, Options& owner)
    : session_(session),
      owner_(owner),
      state_(session.state),
      window_(session.desktop.CreateWindow(OptionsForm())),
      controls_(Controls::Of(*window_)) {
  WireHandlers();
}

OptionsDialog::Controls OptionsDialog::Controls::Of(platform::Window& window) {
  Controls controls{{}, {}, window.GetButton("cmdClose"), window.GetButton("cndHelp")};
  for (std::size_t index = 0; index < app::kCheckBoxOptions.size(); ++index)
    controls.boxes[index] =
        &window.GetCheckBox(std::string(app::Option(app::kCheckBoxOptions[index]).box));
  for (std::size_t index = 0; index < kButtonSizeCount; ++index)
    controls.optButtonSize[index] =
        &window.GetOptionButton(OptionButtonName(kButtonSize, static_cast<int>(index)));
  return controls;
}

platform::CheckBox& OptionsDialog::Box(std::string_view name) {
  for (std::size_t index = 0; index < app::kCheckBoxOptions.size(); ++index)
    if (app::Option(app::kCheckBoxOptions[index]).box == name) return *controls_.boxes[index];
  throw std::logic_error("the options dialog has no check box " + std::string(name));
}

void OptionsDialog::WireHandlers() {
  for (std::size_t index = 0; index < app::kCheckBoxOptions.size(); ++index)
    controls_.boxes[index]->on_change = [this, handler = HandlerOf(app::kCheckBoxOptions[index])](
                                            std::int16_t value) { (this->*handler)(value); };
  for (int index = 0; index < static_cast<int>(kButtonSizeCount); ++index)
    optButtonSize(index).on_select = [this, index] { optButtonSize_Click(index); };
  controls_.cmdClose.on_click = [this] { cmdClose_Click(); };
  controls_.cndHelp.on_click = [this] { cndHelp_Click(); };
}

platform::OptionButton& OptionsDialog::optButtonSize(int index) {
  return *controls_.optButtonSize.at(static_cast<std::size_t>(index));
}

void OptionsDialog::Load() {
  platform::Desktop& desktop = session_.desktop;
  app::CenterForm(desktop, *window_);
  // Every option again from the store; what the store refused earlier in this run
  // stands in for the store's text, and is offered to the store once more.
  RetryUnsaved(session_.platform.settings, owner_.unsaved_options);
  app::LoadOptions(state_, UnsavedOverlay(session_.platform.settings, owner_.unsaved_options),
                   desktop);
  SetInitCheckBoxes();
  app::SetTopmost(desktop, *window_, true);
  // From here a box's handler acts on a change; the ticks above ran none.
  state_.OptionsReady = true;
  desktop.SetBusyPointer(false);
  app::Absorb(session_.platform.diagnostics, "OptionsDialog::Load", controls_.cmdClose.SetFocus());
}

void OptionsDialog::SetInitCheckBoxes() {
  // Setting a box may run its handler, which does nothing while OptionsReady is off.
  for (std::size_t index = 0; index < app::kCheckBoxOptions.size(); ++index)
    controls_.boxes[index]->SetValue(BoxValue(state_, app::Option(app::kCheckBoxOptions[index])));
  // A size outside the option's bounds selects no button.
  const int chosen = state_.ButtonSize - static_cast<int>(kButtonSize.bounds.lowest);
  const int count = static_cast<int>(kButtonSizeCount);
  for (int index = 0; index < count; ++index)
    if (index != chosen) optButtonSize(index).SetSelected(false);
  if (chosen >= 0 && chosen < count) optButtonSize(chosen).SetSelected(true);
}

void OptionsDialog::Save(app::OptionId option, std::int16_t value) {
  // The change is applied whether or not the store takes it.
  app::Absorb(session_.platform.diagnostics, "OptionsDialog::Save",
              SaveRemembering(session_.platform.settings, owner_.unsaved_options,
                              app::Option(option).key, std::to_string(value)));
}

void OptionsDialog::chkChromium_Click(std::int16_t value) {
  if (!state_.OptionsReady) return;
  state_.BrowserChoice = value != 0 ? app::kBrowserChromium : app::kBrowserWebshell;
  app::Absorb(session_.platform.diagnostics, "OptionsDialog::chkChromium_Click",
              SaveRemembering(session_.platform.settings, owner_.unsaved_options,
                              app::Option(app::OptionId::kBrowser).key, state_.BrowserChoice));
}

void OptionsDialog::chkStatusbar_Click(std::int16_t value) {
  if (!state_.OptionsReady) return;
  Save(app::OptionId::kStatusBarOn, value);
  state_.StatusBarOn = app::OptionValue::FromInteger(value);
  // A browser that has gone unnoticed fails the call; that is ignored.
  if (state_.Launched)
    app::Absorb(session_.platform.diagnostics, "OptionsDialog::chkStatusbar_Click",
                state_.Browser.Set<platform::BrowserMemberId::kStatusBar>(value));
}

void OptionsDialog::chkMenuBar_Click(std::int16_t value) {
  if (!state_.OptionsReady) return;
  // While the menu bar is re-applied from inside the program, apply but do not save.
  if (state_.Interactive) {
    Save(app::OptionId::kMenuOn, value);
    state_.MenuOn = app::OptionValue::FromInteger(value);
  }
  owner_.palette().ApplyMenuOn(value);
}

void OptionsDialog::chkMenuFull_Click(std::int16_t value) {
  if (!state_.OptionsReady) return;
  if (state_.Interactive) {
    Save(app::OptionId::kMenuFull, value);
    state_.MenuFull = app::OptionValue::FromInteger(value);
  }
  owner_.palette().ApplyMenuFull(value);
}

void OptionsDialog::chkFullScreen_Click(std::int16_t value) {
  if (!state_.OptionsReady) return;
  Save(app::OptionId::kFullScreenOn, value);
  state_.FullScreenOn = value != 0 ? std::int16_t{-1} : std::int16_t{0};
  if (state_.Launched)
    app::Absorb(session_.platform.diagnostics, "OptionsDialog::chkFullScreen_Click",
                state_.Browser.Set<platform::BrowserMemberId::kFullScreen>(value));
  // The caption follows the box; FullScreenState keeps the mode as it was.
  owner_.palette().SetMaxCaption(value == -1 ? "v" : "^");
}

void OptionsDialog::chkToolTips_Click(std::int16_t value) {
  if (!state_.OptionsReady) return;
  if (value == 0 || value == -1) {
    Save(app::OptionId::kToolTips, value);
    owner_.palette().SetHoverTips(value);
  }
}

void OptionsDialog::chkShowSplash_Click(std::int16_t value) {
  if (!state_.OptionsReady) return;
  Save(app::OptionId::kShowSplash, value);
  state_.ShowSplash = app::OptionValue::FromInteger(value);
}

void OptionsDialog::chkMinBoth_Click(std::int16_t value) {
  if (!state_.OptionsReady) return;
  Save(app::OptionId::kMinBoth, value);
  state_.MinBoth = app::OptionValue::FromInteger(value);
}

void OptionsDialog::chkExitBoth_Click(std::int16_t value) {
  if (!state_.OptionsReady) return;
  Save(app::OptionId::kExitBoth, value);
  state_.ExitBoth = app::OptionValue::FromInteger(value);
}

void OptionsDialog::chkLaunch_Click(std::int16_t value) {
  if (!state_.OptionsReady) return;
  // Only the store: the palette reads it at its next load.
  Save(app::OptionId::kDefaultLaunch, value);
}

void OptionsDialog::chkUseBarsShown_Click(std::int16_t value) {
  if (!state_.OptionsReady) return;
  Save(app::OptionId::kUseBarsShown, value);
  state_.UseBarsShown = app::OptionValue::FromInteger(value);
  // Back to the full stage; the palette keeps its present layout until the next one.
  state_.BarsShown = 4;
}

void OptionsDialog::optButtonSize_Click(int index) {
  if (!state_.OptionsReady) return;
  app::BusyPointer busy(session_.desktop);
  state_.ButtonSize = static_cast<std::int16_t>(index + 1);
  Save(app::OptionId::kButtonSize, state_.ButtonSize);
  owner_.palette().SetButtonSize(state_.ButtonSize);
  app::Absorb(session_.platform.diagnostics, "OptionsDialog::optButtonSize_Click",
              owner_.palette().RestoreToolbar());
}

void OptionsDialog::cmdClose_Click() {
  state_.OptionsReady = false;
  // Destroys this dialog: nothing may touch it afterwards.
  owner_.frmOptions.reset();
}

void OptionsDialog::cndHelp_Click() {
  owner_.help().OpenHelpWindow();
}

void Options::cmdSetup_Click() {
  // The hourglass until the dialog is up; it goes off on every way out.
  app::BusyPointer busy(session_.desktop);
  // Creating the dialog runs its load step, which shows it.
  if (!frmOptions) {
    frmOptions = std::make_unique<OptionsDialog>(session_, *this);
    frmOptions->Load();
  }
  // Already open: only the pointer changes.
}

void Options::CloseOptionsIfOpen() {
  frmOptions.reset();
}

}  // namespace jorv::options
