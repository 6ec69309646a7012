/*
 * Builds the options dialog as plain data: OptionsForm fills in the window's attributes, then
 * appends its controls, each made through Make. Check and SizeOption take the names of option
 * controls from the option records. OptionsDialog creates its window from the result and looks up
 * its check boxes and buttons by the same names, so one that is missing here fails at
 * construction. No option value is read here; SetInitCheckBoxes sets the ticks later.
 */
#include "options/options_form.h"

#include <string>
#include <utility>

namespace jorv::options {

namespace {

using platform::ControlForm;
using platform::ControlKind;
using platform::Font;
using platform::Rect;

using platform::Arial;
using platform::SansSerif;

ControlForm Make(const std::string& name, ControlKind kind, const std::string& container,
                 Rect place, const std::string& caption, Font font) {
  // MakeControl takes no container, so it is set afterwards; an empty one puts the control
  // directly on the window.
  ControlForm control = platform::MakeControl(name, kind, place, caption, std::move(font));
  control.container = container;
  return control;
}

// The check box that shows an option, named as the option's record says.
ControlForm Check(app::OptionId id, const std::string& container, Rect place,
                  const std::string& caption) {
  return Make(std::string(app::Option(id).box), ControlKind::kCheckBox, container, place, caption,
              Arial(9));
}

ControlForm SizeOption(int index, Rect place, const std::string& caption, float points) {
  ControlForm option = Make(OptionButtonName(kButtonSize, index), ControlKind::kOptionButton,
                            "SSFrame1", place, caption, Arial(points));
  // The bare name, without an index, is shared by the size buttons and ties them into one group.
  option.group = std::string(kButtonSize.box);
  return option;
}

}  // namespace

std::string OptionButtonName(const app::OptionRecord& option, int index) {
  // Index 2 of the button-size option gives "optButtonSize(2)"; the caller keeps the index within
  // the option's bounds.
  return std::string(option.box) + "(" + std::to_string(index) + ")";
}

platform::WindowForm OptionsForm() {
  platform::WindowForm w;
  w.name = "frmOptions";
  w.kind = platform::WindowKind::kFixedDialog;
  w.owner = "frmMain";  // kept above the palette
  w.close_button = "cmdClose";
  w.caption = "JORV Options";
  // One line taller than the browser options' four, for the choice of browser.
  w.place = Rect{0, 0, 4110, 6915};
  w.font = SansSerif(9.75f);
  w.show_in_taskbar = false;
  w.has_icon = true;

  auto& c = w.controls;
  // Browser options.
  c.push_back(Make("Frame1", ControlKind::kFrame, "", Rect{60, 870, 4005, 1875}, "Browser options",
                   SansSerif(8.25f)));
  // Places inside a frame count from the frame's corner: top 195 in Frame1, itself at 870, is 1065
  // twips down the window.
  c.push_back(Check(app::OptionId::kStatusBarOn, "Frame1", Rect{180, 195, 3135, 300},
                    "Show &Status bar on browser"));
  c.push_back(Make("Label1", ControlKind::kLabel, "Frame1", Rect{195, 450, 3360, 240},
                   "(avaliable only in regular browser window)", Arial(8.25f)));
  c.push_back(Check(app::OptionId::kMenuOn, "Frame1", Rect{180, 630, 3705, 300},
                    "&Menubar in regular browser window"));
  c.push_back(Check(app::OptionId::kMenuFull, "Frame1", Rect{180, 930, 3135, 300},
                    "Me&nubar in SUPER MAX window"));
  c.push_back(Check(app::OptionId::kFullScreenOn, "Frame1", Rect{180, 1200, 3135, 300},
                    "Show &Fullscreen by default"));
  // This option holds a word, not a boolean: the box is ticked when the word equals the record's
  // other choice.
  c.push_back(Check(app::OptionId::kBrowser, "Frame1", Rect{180, 1500, 3630, 300},
                    "Steer my own Ch&romium (see help)"));
  // The program's own options.
  c.push_back(Make("SSFrame2", ControlKind::kFrame, "", Rect{60, 2790, 4005, 3390}, "JORV Options",
                   SansSerif(8.25f)));
  c.push_back(
      Check(app::OptionId::kToolTips, "SSFrame2", Rect{180, 285, 3135, 300}, "Show &ToolTips"));
  c.push_back(Check(app::OptionId::kShowSplash, "SSFrame2", Rect{180, 630, 3630, 300},
                    "Sh&ow splash screen on startup"));
  c.push_back(Check(app::OptionId::kMinBoth, "SSFrame2", Rect{180, 990, 3630, 300},
                    "M&inimize both MSIE and JORV together"));
  // The doubled ampersand shows as a single one; the lone ampersand marks x as the access key.
  c.push_back(Check(app::OptionId::kExitBoth, "SSFrame2", Rect{180, 1320, 3330, 300},
                    "E&xit both MSIE && JORV when closing"));
  c.push_back(Check(app::OptionId::kDefaultLaunch, "SSFrame2", Rect{180, 1665, 3135, 300},
                    "&Launch browser on startup"));
  c.push_back(Check(app::OptionId::kUseBarsShown, "SSFrame2", Rect{180, 1995, 3630, 300},
                    "Use &Progressive shrink (see help)"));
  // Button size: the fonts grow with the size each names.
  c.push_back(Make("SSFrame1", ControlKind::kFrame, "SSFrame2", Rect{120, 2310, 3750, 1065},
                   "Button Size", SansSerif(8.25f)));
  c.back().accessible_name = "Button Size";
  // Index 0 stands for size 1. Controls::Of looks up kButtonSizeCount buttons, so wider bounds in
  // the option's record need another button here.
  c.push_back(SizeOption(0, Rect{1335, 180, 1365, 270}, "itsy &bitsy", 9));
  c.push_back(SizeOption(1, Rect{1350, 450, 1365, 270}, "M&edium", 11.25f));
  c.push_back(SizeOption(2, Rect{1335, 735, 2010, 270}, "&HUMUNGUS", 12));
  // Buttons.
  c.push_back(Make("cmdClose", ControlKind::kPushButton, "", Rect{525, 6270, 1335, 585}, "&Close",
                   SansSerif(8.25f)));
  // back() is "&Close" only until the next push_back, so the flag is set here.
  c.back().cancel_button = true;
  c.push_back(Make("cndHelp", ControlKind::kPushButton, "", Rect{2415, 6270, 1335, 585}, "&Help",
                   SansSerif(8.25f)));
  return w;
}

}  // namespace jorv::options
