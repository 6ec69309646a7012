// The user guide shown in the help window: plain text with CR LF line ends.
#pragma once

#include <string>

namespace jorv::help {

// The whole guide, CR LF between lines, ending with a line end.
const std::string& HelpText();

}  // namespace jorv::help
