// The options dialog's form: the window and every control, with places in twips,
// captions and fonts, as a table the platform builds.
#pragma once

#include <cstddef>
#include <string>

#include "app/option_keys.h"
#include "platform/form.h"

namespace jorv::options {

// The button-size group's option buttons, one for each size the option's bounds hold.
inline constexpr const app::OptionRecord& kButtonSize = app::Option(app::OptionId::kButtonSize);
inline constexpr std::size_t kButtonSizeCount =
    static_cast<std::size_t>(kButtonSize.bounds.highest - kButtonSize.bounds.lowest + 1);
// The name of a group's option button, index 0 for the lowest value: "optButtonSize(0)".
std::string OptionButtonName(const app::OptionRecord& option, int index);

// Controls are listed in the order the Tab key visits them.
platform::WindowForm OptionsForm();

}  // namespace jorv::options
