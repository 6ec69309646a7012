// The one shared record of the program: option values, flags, the browser object and
// cached toolbar sizes. Every part of the program reads and writes its fields directly;
// everything runs on the user-interface thread.
#pragma once

#include <cstdint>
#include <string>

#include "app/browser_object.h"
#include "app/option_value.h"
#include "platform/geometry.h"

namespace jorv::app {

// Field names follow the option keys and flags they hold.
// NOLINTBEGIN(readability-identifier-naming)
struct AppState {
  // --- options (see options.h for keys, defaults and encodings) ---
  OptionValue DefaultLaunch;
  std::int16_t FullScreenOn = 0;  // -1 or 0
  OptionValue StatusBarOn;
  OptionValue MenuOn;
  OptionValue MenuFull;
  OptionValue ToolTips;
  OptionValue ExitBoth;
  OptionValue MinBoth;
  OptionValue UseBarsShown;
  std::int16_t BarsShown = 0;   // 1..4 in normal use
  std::int16_t ButtonSize = 0;  // 1..3 in normal use
  OptionValue ShowSplash;
  std::string BrowserChoice;  // kBrowserWebshell or kBrowserChromium
  // Palette position in twips as stored at the last exit; both 0 centres the palette.
  float LastX = 0;
  float LastY = 0;

  // --- flags ---
  bool Interactive = false;
  bool OptionsReady = false;
  bool Launched = false;
  std::int16_t FullScreenState = 0;  // -1 full screen, 0 normal window
  bool InTray = false;
  bool EditingLocation = false;
  bool NarrowLayout = false;

  // --- the browser ---
  BrowserObject Browser;
  std::string BrowserClass;  // the class the browser held was created by
  platform::WindowHandle BrowserHwnd = 0;

  // --- cached toolbar size ---
  int VisibleButtons = 0;
  float ToolbarWidth = 0;
  std::int32_t ToolbarHeight = 0;
};
// NOLINTEND(readability-identifier-naming)

}  // namespace jorv::app
