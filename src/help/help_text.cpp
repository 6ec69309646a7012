#include "help/help_text.h"

#include <string_view>

namespace jorv::help {

namespace {

// Written with plain line ends for readability; HelpText() turns them into CR LF.
constexpr std::string_view kGuide = R"(                         HELP FOR JORV
                         ~~~~~~~~~~~~~

JORV is a small floating palette of buttons that steers your web
browser. You can move it anywhere on the screen, tuck it into a
corner, or collapse it down to a single button when it is in the
way.

What it is for: seeing the whole page. The browser runs full screen
without its own buttons, menus and address bar, and without the task
bar, so the document gets all of the screen. The palette does the
work of the browser's buttons instead.

Tips: while you learn the palette, hold the mouse over one of its
buttons and a short tip names it. Once you know them you can switch
the tips off in the options dialog (the "O" button).


THE PALETTE
~~~~~~~~~~~

SHRINK BUTTON - the button at the far left of the toolbar collapses
the palette to this one button; press it again and the palette
grows back. With progressive shrink switched on (see the options
below) each press takes away one more part of the palette instead.
While the palette is collapsed, a right click on the shrink button
opens a menu that mimics the toolbar: Grow, Back, Forward, Stop,
Home, Reload, Bookmark, MSIE, Minimize, Max / Restore, Options,
Popup MSIE and Exit. The menu exists only while the palette is
collapsed.

TOOLBAR - the usual browser buttons: Back, Forward, Stop, Home,
Reload and Bookmarks. The MSIE button launches the browser; it stays
pressed while the browser runs and pops back out a few moments after
the browser has been closed. Pressed again while the browser runs,
it brings the browser to the front. A right click on the toolbar,
while the palette is not collapsed, lets you customise it: take
buttons off the toolbar or put them back. Your arrangement is
restored at the next start.

MINIMIZE BUTTON - the "-" button, third from the right, sends the
palette to the tray next to the clock. By default the browser is
hidden as well, so that one tray icon stands for the pair. Click the
tray icon with the left mouse button to bring them back. On a
desktop without a tray the palette goes to the task bar instead,
listed there and in the window switcher as "JORV": pick it there to
bring the pair back. Should the tray go away while the pair is in
it, both come back by themselves. Ctrl+Alt+J, or starting JORV
again, brings them back from either place.

MAXIMIZE BUTTON - the button second from the right switches the
browser between the full-screen window ("SUPER MAX") and the normal
maximised window. It shows "v" while the browser is full screen and
"^" while it is in its normal window. The browser's menus, and with
them its bookmarks, are available only in the normal window (unless
you switch on the menu bar for the full-screen window in the
options).

EXIT BUTTON - the "X" button at the top right ends JORV and, by
default, closes the browser as well.

"?" BUTTON - opens this help.

LOCATION BOX - shows the address of the current page. Type an
address and press Enter to send the browser there. While a slow
page is loading the box may fall back to the previous address for a
moment. Its drop-down list holds the places you visited last; pick
one to go back to it.

MINI STATUS LINE - the line under the location box mirrors the
browser's own status bar: the link under the mouse pointer and the
messages of the page.

"O" BUTTON - opens the options dialog.


KEYS
~~~~

Everything on the palette can be done without the mouse.

CTRL+ALT+J - from any window, the full-screen browser too, gives
the keyboard to the palette, and from the palette gives it back to
the page. It works while JORV runs, also when the palette is in the
tray or the task bar. If another program holds Ctrl+Alt+J, the
status line says so; the window switcher (Alt+Tab, where it lists
the palette), the tray icon and starting JORV again still reach the
palette.

TAB, SHIFT+TAB - move between the palette's controls: the location
box, the status line, the toolbar buttons, then the five small
buttons. SPACE presses the button that has the focus (ENTER on the
five small buttons). In the location box, type an address and press
ENTER.

MENU KEY or SHIFT+F10 - on a toolbar button, what the right mouse
button opens: the menu while the palette is collapsed, the toolbar's
customise dialog otherwise.

In the options dialog, TAB and SPACE work through its boxes and
ALT+ the underlined letter reaches one; ESCAPE or ENTER on Close
shuts it. In this help, ALT+H and ALT+A open the help and the about
box, ALT+X or ESCAPE in the text closes it.


THE OPTIONS
~~~~~~~~~~~

Every change in the options dialog is saved at once and, where it
concerns something on the screen, takes effect at once. There is no
OK or Cancel; press Close when you are done.

SHOW STATUS BAR ON BROWSER - shows or hides the browser's own status
bar. It can be seen only in the regular browser window.

MENUBAR IN REGULAR BROWSER WINDOW - shows the browser's menu bar in
its normal maximised window.

MENUBAR IN SUPER MAX WINDOW - shows the browser's menu bar in the
full-screen window too, so that the bookmarks can be reached there.
This may not work on every system.

SHOW FULLSCREEN BY DEFAULT - the browser starts in the full-screen
window. Changing it also switches a running browser at once.

STEER MY OWN CHROMIUM - the next launch starts your own Chromium
(chromium or chromium-browser on the PATH) instead of JORV's browser,
with your own profile, in a window of its own that shows the page
alone. The palette steers it just the same: back, forward, stop, home,
reload, the location and the status line, full screen, the tray. Its
home is the home page JORV's browser keeps. Chromium has no menu bar,
toolbar or status bar in that window: the options for them change
nothing there. The bookmarks button opens Chromium's bookmark manager
in a window of its own; a bookmark opened there stays in that window.
A Chromium already running with your profile cannot be steered: close
it first. In the settings file, ChromiumProgram= names another
Chromium and ChromiumProfile= another profile folder. A browser that
is running stays the one it is until it is launched again.

SHOW TOOLTIPS - switches the palette's tips on or off.

MINIMIZE BOTH MSIE AND JORV TOGETHER - the minimise button hides the
browser together with the palette, and the browser comes back when
the palette does.

EXIT BOTH MSIE & JORV WHEN CLOSING - the exit button closes the
browser too. If you switch this off and leave a full-screen browser
behind, close it yourself: click on it, then press Alt+F4, or end it
from the task list.

LAUNCH BROWSER ON STARTUP - starts the browser as soon as JORV has
started. Handy when JORV is started from the start-up folder.

SHOW SPLASH SCREEN ON STARTUP - shows the "Loading" panel while JORV
starts.

USE PROGRESSIVE SHRINK - the shrink button takes the palette apart
one step at a time: the first click hides the status line, the
second the location line, the third leaves only the shrink button,
and the next shows everything again. Whatever is hidden when you
exit stays hidden at the next start.

BUTTON SIZE - three sizes for the toolbar buttons: itsy bitsy,
medium and HUMUNGUS. The palette lays itself out again at full width
when you choose one.

~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~

Please note: JORV can steer only the browser that it started itself.
A browser started in any other way, or a second browser window
opened by a web page, is out of its reach.


BUGS
~~~~

NO STATUS BAR IN FULL SCREEN - the browser shows no status bar in
its full-screen window; the mini status line of the palette is there
for that.

EMPTY MINI STATUS LINE - the mini status line stays empty while the
browser's own status bar is switched off.

BOOKMARKS NEED THE MENU BAR - the Bookmarks button opens the
browser's favourites menu, which the browser offers only while its
menu bar is showing.

VIRTUAL SCREENS - virtual screen extenders have not been tried.

LOST BROWSER - if the browser has gone behind other windows, press
the MSIE button to bring it to the front.

SERVER BUSY - pressing buttons while a slow page loads may bring up
a warning that the browser is busy. Choose to try again.

HIDDEN TASK BAR - a task bar that hides itself stays covered by the
full-screen browser. Press Ctrl+Esc to show it.

THIN STRIP - the maximised browser may leave a thin strip of the
screen uncovered at the bottom.
)";

// Copies the text one character at a time and puts a CR before each LF, leaving the rest as it is.
// For example, a, LF, b, LF goes in as 4 characters and comes out as 6: a, CR, LF, b, CR, LF. It
// does not look at the character before, so the input must not hold CR LF already: that would come
// out as CR CR LF. An empty text gives an empty string.
std::string WithCrLf(std::string_view text) {
  std::string out;
  // Room for the text plus one CR per 40 characters, so that the loop seldom has to grow the
  // string: a text of 4000 characters reserves 4100. This is an estimate, not a limit. The
  // division rounds down, so a text under 40 characters gets nothing extra, and one with many
  // short or blank lines needs more; the string then reallocates by itself and the result is the
  // same.
  out.reserve(text.size() + text.size() / 40);
  for (char c : text) {
    // The CR goes in first and the next statement adds the LF itself, which gives the right order;
    // other characters take only that second step.
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace

// The reference stays valid until static objects are destroyed at the program's end, and as it is
// const, one caller cannot alter the shared text for the next. kGuide is a compile-time constant,
// so even a call made before main would find it ready.
const std::string& HelpText() {
  // Initialised by the first call and skipped by later ones; if threads race here, one converts
  // while the others wait. Should the allocation throw, the variable counts as uninitialised and
  // the next call tries again. Opening the help window anew builds a new HelpForm but does not
  // repeat the conversion.
  static const std::string text = WithCrLf(kGuide);
  return text;
}

}  // namespace jorv::help
