// What the Chromium object puts in and reads from Chromium's page, shared by its parts.
#pragma once

namespace jorv::chromium {

// The binding the status script reports through.
inline constexpr const char* kStatusBinding = "jorvStatus";
// What the app window shows before the first navigation: an empty page.
inline constexpr const char* kStartPage = "data:text/html,";

}  // namespace jorv::chromium
