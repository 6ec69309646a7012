// What the Chromium object puts in and reads from Chromium's page, shared by its parts.
#pragma once

#include <QString>
#include <string>

#include "platform/browser_members.h"
#include "platform/text.h"

namespace jorv::chromium {

// The binding the status script reports through.
inline constexpr const char* kStatusBinding = "jorvStatus";
// What the app window shows before the first navigation: an empty page.
inline constexpr const char* kStartPage = "data:text/html,";

// An address or status text from the page, kept as the palette reads it: at most the
// member table's kMaxText bytes, cut on a character boundary.
inline std::string PageText(const QString& text) {
  std::string bytes = text.toStdString();
  bytes.resize(platform::CutUtf8(bytes, platform::kMaxText).size());
  return bytes;
}

}  // namespace jorv::chromium
