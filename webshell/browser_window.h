// The webshell window: menu bar, navigation toolbar with the address, status bar and
// the page. It keeps the state that automation reads (address, status text) current
// from the page's own signals, so reading it never waits on the page.
#pragma once

#include <QMainWindow>
#include <QString>
#include <QUrl>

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

  bool fullScreen() const;
  void setFullScreen(bool on);
  bool toolbarShown() const;
  void setToolbarShown(bool on);
  bool statusBarShown() const;
  void setStatusBarShown(bool on);
  bool menuBarShown() const;
  void setMenuBarShown(bool on);
  // Shows the window (full screen if that was set while hidden) or hides it.
  void setShown(bool on);

  QString location() const { return location_; }
  QString statusText() const { return status_text_; }

  void goHome();
  void stop();
  // False when there is no page in that direction.
  bool goBack();
  bool goForward();
  void reload();
  void navigate(const QString& text);

  QMenu* favoritesMenu() const { return favorites_menu_; }

 private:
  void buildMenus();
  void buildToolbar();
  void connectPage();
  void rebuildFavorites();
  void addFavorite();
  void organizeFavorites();
  void setLoadMessage(const QString& text);
  void showStatus();
  void beginNavigation(const QString& target);
  void open(const QUrl& url);

  UserData& data_;
  QWebEngineView* view_;
  QToolBar* toolbar_ = nullptr;
  QLineEdit* address_ = nullptr;
  QMenu* favorites_menu_ = nullptr;
  QAction* full_screen_action_ = nullptr;
  QAction* toolbar_action_ = nullptr;
  QAction* status_bar_action_ = nullptr;

  QString location_;
  QString load_message_;
  QString hovered_link_;
  QString status_text_;
  bool stopping_ = false;
};

}  // namespace webshell
