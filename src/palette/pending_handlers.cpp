// TEMPORARY: placeholder definitions of the palette handlers that the tray, tips,
// options and help subsystems define in their own files, so that this branch links
// before theirs land. Delete this file when they are merged.
#include "palette/palette_window.h"

namespace jorv::palette {

void PaletteWindow::cmdMin_Click() {}
void PaletteWindow::pichook_MouseMove(int /*button*/, int /*shift*/, float /*x*/, float /*y*/) {}
void PaletteWindow::Timer2_Timer() {}
void PaletteWindow::cmdSetup_Click() {}
void PaletteWindow::cmdHelp_Click() {}

}  // namespace jorv::palette
