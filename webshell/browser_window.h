// The webshell window: menu bar, navigation toolbar with the address, status bar and
// the page. It keeps the state that automation reads (address, status text) current
// from the page's own signals, so reading it never waits on the page.
#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QToolBar;
class QWebEnginePage;
class QWebEngineView;

namespace webshell {

class UserData;

class BrowserWindow : public QMainWindow {
  Q_OBJECT

 public:
  BrowserWindow(UserData& user_data, QWebEnginePage* page);

  // The chrome properties steered over automation. Each keeps the value last set, which
  // is what its get returns (full screen also follows the window manager when it ends
  // or begins the mode of its own accord, long after the last set); what the window
  // shows follows from it and from the mode:
  // - in the normal window every bar shows as its property says, at once;
  // - entering full-screen mode hides the toolbar, the menu bar and the status bar;
  // - in full-screen mode the status bar stays hidden, and the menu bar or the toolbar
  //   shows only when a set turns its property from off to on; a set to off hides it, a
  //   set to the value it already holds changes nothing;
  // - leaving full-screen mode shows each bar as its property says, in the normal window
  //   maximised.
  bool fullScreen() const { return full_screen_; }
  void setFullScreen(bool on);
  bool toolbarOn() const { return toolbar_on_; }
  void setToolbarOn(bool on);
  bool statusBarOn() const { return status_bar_on_; }
  void setStatusBarOn(bool on);
  bool menuBarOn() const { return menu_bar_on_; }
  void setMenuBarOn(bool on);
  // What the user sees of the part a member steers, by the member's name in the table
  // (platform/browser_members.h): for each bar whether it shows (or will when the window
  // is shown), for full screen the state of the native window, and whether the window is
  // visible. Nothing for any other name.
  std::optional<bool> shown(const QString& what) const;
  // Shows the window (full screen if that was set while hidden) or hides it.
  void setShown(bool on);
  // Calls done once the window manager holds the shown window in the mode last set, so
  // that what the palette asks of it next (a maximise) comes after, not before: at once
  // when the window is hidden or nothing answers (no window manager, not on X), and at
  // the latest kModeWaitMs after the set. done is dropped should the window go first.
  void whenModeTaken(std::function<void()> done);

  QString location() const { return location_; }
  QString statusText() const { return status_text_; }

  void goHome();
  void stop();
  // False when there is no page in that direction.
  bool goBack();
  bool goForward();
  bool canGoBack() const;
  bool canGoForward() const;
  void reload();
  void navigate(const QString& text);

  QMenu* favoritesMenu() const { return favorites_menu_; }
  // Opens the favourites menu: from the menu bar while it shows, else under the window's
  // top-left corner.
  void showFavorites();

 signals:
  // Something automation reads may have changed: the address, the status text, the
  // window shown or hidden, its state or its native window.
  void changed();

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void applyWindowState();
  void showBarsForMode();
  void followWindowManager();
  // The window manager holds the window in this mode, as it reported or as its state
  // property reads.
  void noteHeldMode(bool full_screen);
  void buildMenus();
  void buildToolbar();
  void connectPage();
  void rebuildFavorites();
  void addFavorite();
  void organizeFavorites();
  // Keeps the link reported under the pointer only if the page now shown has it there.
  void confirmHoveredLink();
  void setLoadMessage(const QString& text);
  void showStatus();
  void beginNavigation(const QString& target);
  void open(const QUrl& url);

  UserData& data_;
  QWebEngineView* view_;
  QToolBar* toolbar_ = nullptr;
  QLineEdit* address_ = nullptr;
  QMenu* favorites_menu_ = nullptr;
  QAction* favorites_key_ = nullptr;  // Alt+A while the menu bar is hidden
  QAction* full_screen_action_ = nullptr;
  QAction* toolbar_action_ = nullptr;
  QAction* status_bar_action_ = nullptr;

  QString location_;
  QString load_message_;
  QString hovered_link_;
  int hover_reports_ = 0;  // counts the engine's reports of the link under the pointer
  QString page_status_;    // what the page wrote to window.status
  QUrl opening_;           // the page being opened, or opened last
  QString status_text_;
  bool stopping_ = false;
  bool crashed_ = false;  // the page's process has ended; said until the next navigation
  bool painted_ = false;  // for the start-up trace
  bool full_screen_ = false;
  // Left full-screen mode by a set: the normal window is asked for maximised with it.
  bool maximise_normal_ = false;
  bool reapply_full_screen_ = false;  // once, should the window manager answer late
  // The window manager has not yet been seen holding the mode last set: until it is, a
  // report of the other mode can be its late answer to an earlier request. Once it is,
  // every change of mode is its own (or the user's through it).
  bool awaiting_answer_ = false;
  QElapsedTimer full_screen_set_;  // since the last set of FullScreen
  // How late the window manager's answer to a set can come; a change of mode after
  // that is its own.
  static constexpr int kLateAnswerMs = 1500;
  // How often the window manager's state is read while a set waits for it, and for how
  // long at most: well inside the palette's wait for the answer (1.5 s).
  static constexpr int kModePollMs = 10;
  static constexpr int kModeWaitMs = 1000;
  bool toolbar_on_ = true;
  bool status_bar_on_ = true;
  bool menu_bar_on_ = true;
};

}  // namespace webshell
