// The options dialog's form: the window and every control, with places in twips,
// captions and fonts, as a table the platform builds.
#pragma once

#include <array>

#include "platform/form.h"

namespace jorv::options {

// The check boxes, in the order the form lists them.
inline constexpr std::array<const char*, 11> kCheckBoxes = {
    "chkStatusbar",  "chkMenuBar", "chkMenuFull", "chkFullScreen", "chkChromium",    "chkToolTips",
    "chkShowSplash", "chkMinBoth", "chkExitBoth", "chkLaunch",     "chkUseBarsShown"};

// The button-size group, index 0..2 for sizes 1..3.
inline constexpr std::array<const char*, 3> kButtonSizeOptions = {
    "optButtonSize(0)", "optButtonSize(1)", "optButtonSize(2)"};

// Controls are listed in the order the Tab key visits them.
platform::WindowForm OptionsForm();

}  // namespace jorv::options
