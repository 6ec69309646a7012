// What each window manager users run does with a window of the program, and what the
// program does about it, in one place. Every framed window of the program is to show a
// caption bar with its title, be dragged by it, and offer no minimise or maximise box.
#pragma once

#include <string>

namespace jorv::qt {

enum class WindowManager {
  kNone,     // no window manager on the display
  kOpenbox,  // openbox 3.6
  kXfwm,     // Xfce's xfwm4
  kMutter,   // GNOME's mutter, on X or as the Wayland compositor behind XWayland
  kKwin,     // KDE's kwin_x11
  kI3,       // i3 4.22, the tiling window manager
  kOther,    // any other: treated as a standard one
};

// The window manager by the name it announces (_NET_WM_NAME of the window that
// _NET_SUPPORTING_WM_CHECK names); empty for none.
WindowManager WindowManagerNamed(const std::string& name);

// The window type to put at the head of _NET_WM_WINDOW_TYPE of a framed window of the
// program, or null to keep the one the toolkit wrote (utility, dialog or normal, with
// Motif hints that offer no minimise, maximise or close).
//
// openbox offers minimise on every type it frames but one, and Motif hints cannot take
// it away: a toolbar window (a palette torn off an application) is framed with a caption
// and gets no minimise or maximise, only a close box. mutter draws no frame at all on a
// toolbar window; xfwm4 and the others go by the Motif hints. i3 tiles every normal
// window, and floats a dialog at the place and size it asks for: a resizable window of
// the program is a dialog there.
//
// kwin reads no Motif minimise or maximise at all. It offers minimise on every normal
// window and dialog, and on any window transient for no window that is shown; the
// toolkit names an unmapped leader window in WM_TRANSIENT_FOR of each tool window and
// dialog it maps. A utility window transient for a shown window, or for none, gets no
// minimise (and no maximise at a fixed size): see RewritesTransientForAfterMap.
const char* FramedWindowType(WindowManager manager);

// Whether to ask the window manager with _NET_REQUEST_FRAME_EXTENTS, before a window is
// mapped, for the frame it will draw on it. openbox, once asked, maps the window at the
// screen's corner, not where it was put (its frames are the ones assumed before any is
// drawn anyway). xfwm4 answers with its full frame for a window that asks for none
// (Motif hints without decorations) and then draws none.
// mutter answers a little taller a caption bar than it draws, and kwin does not answer.
bool FrameRequestAnswered(WindowManager manager, bool frameless);

// Whether a window, once its frame is drawn, is put back at the place that was set when
// that frame differs from the one the place was worked out with (xfwm4, kwin, mutter:
// none of them answers the frame request with the frame it draws). The client area keeps
// its size, and the frame grows or shrinks around it: kwin's caption bar is twice the
// height counted, and xfwm4's borders wider, so that keeping the outer size cut the
// palette's location box and status line (kwin), and its right-hand buttons (xfwm4).
bool KeepsPlaceOnceFramed(WindowManager manager);

// True where a raise the client asks for itself (a ConfigureRequest to stack the window
// above all its siblings) is taken as a request for the activation whenever another
// window was raised since this one (xfwm4, unless its focus stealing prevention is on),
// or always (i3: the palette raised once the page had the keyboard took it back; i3
// keeps a floating window above the tiled ones, and a popup above the full-screen one
// it is transient for, by itself).
// There a window shown or kept above without activation is not raised by the program:
// the window manager puts a window it maps, or moves into the above layer, on top of
// that layer itself, and a window kept above stays above the one it is transient for.
// A shown window kept above that is to come to the front (a tip over the palette kept
// above again) is taken out of the above layer and put back; xfwm4 reads no
// _NET_RESTACK_WINDOW.
bool RaiseRequestActivates(WindowManager manager);

// True where a raise the client asks for itself is refused, while another program has the
// activation, to a window whose _NET_WM_USER_TIME is older than the active window's
// (mutter; it marks the window as demanding attention instead). A window shown without
// activation has a user time of 0, older than any: a tip shown over the palette stayed
// below it once the palette was kept above again. The program stamps the window's user
// time with the server's time before it asks for the raise of a shown window. (mutter
// reads no _NET_RESTACK_WINDOW either.)
bool RaiseRequestNeedsUserTime(WindowManager manager);

// True where a window kept above is to be in a window group of its own. mutter lifts a
// dialog or tool window transient for no window of its own (the toolkit names its
// unmapped leader) into the highest layer of its window group: with a topmost window in
// the group, every dialog of the program shown later went above the topmost window.
bool GroupsKeptAboveApart(WindowManager manager);

// True where every window the user can resize is offered maximise as well, whatever its
// type and Motif hints (kwin: only a toolbar window is spared it, and that one cannot be
// resized). The sizable kind keeps its resizable border there and so a maximise box.
bool OffersMaximiseWithResize(WindowManager manager);

// True where the program, once one of its windows is mapped, is to replace the
// WM_TRANSIENT_FOR the toolkit wrote (the leader window) by the window it is to stay
// above, or by none, and to write the size hints again after each change of that hint.
// kwin works out the actions it allows a window when it takes the window on and when
// its size hints change, not when WM_TRANSIENT_FOR does.
bool RewritesTransientForAfterMap(WindowManager manager);

// True where each window of the program is to lead a window group of its own. kwin takes
// a window whose WM_TRANSIENT_FOR names a window it does not manage (the toolkit names
// its unmapped leader there at each map of a tool window or dialog) as transient for
// every window of its group taken on before it, and minimises it as it takes it on when
// none of those is shown (a window hidden a moment ago, or minimised, counts). Alone in
// its group, a window is transient for none there, whatever the hint says.
bool LeadsOwnWindowGroup(WindowManager manager);

// True where the window manager, taking a window on, puts the corner of its frame where
// the client was put, and draws its border and title bar right of and below that (i3
// sets no _NET_FRAME_EXTENTS, and its title bar's height follows its font): the client
// lands as far off its place. A move once the window is framed puts the client itself
// there, so the program reads the frame drawn and moves the client into its place.
bool FramesWhereClientWasPut(WindowManager manager);

// True where the window manager shows a floating window over a full-screen one only when
// it is transient for that one (i3's popups during full screen), and acts on a change of
// WM_TRANSIENT_FOR only when it next lays out the screen: a palette made transient for
// the browser once that one was full screen stayed hidden behind it (unmapped by i3), and
// each journey's start waited for it in vain. The toolkit names its leader window there
// at each map. A move the window asks for has i3 lay the screen out. There the program
// names the window it stays above as soon as it has shown a window, and asks for a move
// to where the window is after each change of the hint. i3 gives a window it takes on
// no keyboard while a window transient for it has it, and drops a request for the
// activation of a window it has not taken on yet: the activation of a foreign window
// the program shows is asked for again once the window is on the screen. And i3's focus
// follows the mouse: the palette, shown again over the full-screen browser under the
// pointer that had just clicked it, took the keyboard from the page; the page is given
// it again until it has kept it a while.
bool TransientForTakenAtMap(WindowManager manager);

// True where a window that takes the keyboard while another window of its workspace is
// full screen ends that one's full screen, whether the activation is asked for
// (_NET_ACTIVE_WINDOW) or the focus set (i3). A window transient for the full-screen one
// that the window manager takes on then is a popup of it: it gets the keyboard as it is
// mapped, and the full screen stays. There the program's window kept above the
// full-screen browser is withdrawn and mapped anew to take the keyboard, and never asks
// for it.
bool FocusEndsFullScreen(WindowManager manager);

}  // namespace jorv::qt
