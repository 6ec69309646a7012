#include "browser_window.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QVariant>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <QWindow>

#include <string>

#include "favorites_dialog.h"
#include "platform/browser_members.h"
#include "platform/qt/address/typed_address.h"
#include "platform/qt/start_trace.h"
#include "platform/qt/title_width.h"
#include "shell_page.h"
#include "user_data.h"
#include "window_manager_state.h"

namespace webshell {

namespace {
// A dialog the user must answer is kept above the window's other windows, and so above
// the palette that steers this browser (itself kept above this window): a transient
// window in the ordinary layer would open underneath it.
void KeepAboveThePalette(QWidget& dialog) {
  dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
}
}  // namespace

BrowserWindow::BrowserWindow(UserData& user_data, QWebEnginePage* page)
    : data_(user_data), view_(new QWebEngineView(this)) {
  page->setParent(view_);
  view_->setPage(page);
  setCentralWidget(view_);
  // Start the page (an empty script runs nothing and loads nothing) while the window has
  // no native window yet: the view makes its GL surface now, and the native window is
  // then made for GL from the first. Made before, Qt would replace it when the view asks
  // for GL, under a new hwnd, visible or not.
  page->runJavaScript(QString());
  setWindowTitle(QStringLiteral("webshell"));
  resize(1024, 768);
  buildMenus();
  buildToolbar();
  statusBar()->setSizeGripEnabled(true);
  connectPage();
  setLoadMessage(QStringLiteral("Done"));
}

void BrowserWindow::buildMenus() {
  QMenu* file = menuBar()->addMenu(tr("&File"));
  file->addAction(tr("&Open Location..."), QKeySequence(Qt::CTRL | Qt::Key_L), this, [this] {
    address_->setFocus();
    address_->selectAll();
  });
  file->addSeparator();
  file->addAction(tr("&Close"), QKeySequence::Quit, this, &QWidget::close);

  QMenu* view = menuBar()->addMenu(tr("&View"));
  toolbar_action_ = view->addAction(tr("&Toolbar"), this, [this](bool on) { setToolbarOn(on); });
  toolbar_action_->setCheckable(true);
  toolbar_action_->setChecked(true);
  status_bar_action_ =
      view->addAction(tr("&Status Bar"), this, [this](bool on) { setStatusBarOn(on); });
  status_bar_action_->setCheckable(true);
  status_bar_action_->setChecked(true);
  full_screen_action_ = view->addAction(tr("&Full Screen"), QKeySequence(Qt::Key_F11), this,
                                        [this](bool on) { setFullScreen(on); });
  full_screen_action_->setCheckable(true);
  view->addSeparator();
  view->addAction(tr("S&top"), QKeySequence(Qt::Key_Escape), this, &BrowserWindow::stop);
  view->addAction(tr("&Reload"), QKeySequence::Refresh, this, &BrowserWindow::reload);
  view->addSeparator();
  view->addAction(tr("Use This Page as &Home Page"), this,
                  [this] { data_.SetHomePage(view_->url()); });
  view->addAction(tr("Use the &Default Home Page"), this,
                  [this] { data_.SetHomePage(UserData::DefaultHomePage()); });

  favorites_menu_ = menuBar()->addMenu(tr("F&avorites"));
  rebuildFavorites();
  // Alt+A opens the favourites: the menu bar's own key while the bar shows, this one
  // while it is hidden, where the page would otherwise take the key for text. Both at
  // once would be ambiguous and neither would open them.
  favorites_key_ = new QAction(this);
  favorites_key_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_A));
  connect(favorites_key_, &QAction::triggered, this, &BrowserWindow::showFavorites);
  addAction(favorites_key_);
  menuBar()->installEventFilter(this);

  QMenu* help = menuBar()->addMenu(tr("&Help"));
  help->addAction(tr("&Reading Guide"), this,
                  [this] { open(QUrl(QStringLiteral("qrc:/pages/guide.html"))); });
  help->addAction(tr("&About webshell"), this, [this] {
    QMessageBox about(QMessageBox::Information, tr("About webshell"),
                      tr("webshell, the browser JORV steers. Favourites, the home page, "
                         "logins and the cache are kept per user."),
                      QMessageBox::Ok, this);
    KeepAboveThePalette(about);
    about.exec();
  });
}

void BrowserWindow::buildToolbar() {
  toolbar_ = addToolBar(tr("Navigation"));
  toolbar_->setObjectName(QStringLiteral("navigation"));
  toolbar_->setMovable(false);
  toolbar_->toggleViewAction()->setVisible(false);
  QStyle* s = style();
  toolbar_
      ->addAction(s->standardIcon(QStyle::SP_ArrowBack), tr("Back"), this, &BrowserWindow::goBack)
      ->setShortcut(QKeySequence::Back);
  toolbar_
      ->addAction(s->standardIcon(QStyle::SP_ArrowForward), tr("Forward"), this,
                  &BrowserWindow::goForward)
      ->setShortcut(QKeySequence::Forward);
  toolbar_->addAction(s->standardIcon(QStyle::SP_BrowserStop), tr("Stop"), this,
                      &BrowserWindow::stop);
  toolbar_->addAction(s->standardIcon(QStyle::SP_BrowserReload), tr("Reload"), this,
                      &BrowserWindow::reload);
  toolbar_
      ->addAction(s->standardIcon(QStyle::SP_DirHomeIcon), tr("Home"), this, &BrowserWindow::goHome)
      ->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Home));
  address_ = new QLineEdit(toolbar_);
  address_->setPlaceholderText(tr("Address"));
  address_->setClearButtonEnabled(true);
  toolbar_->addWidget(address_);
  connect(address_, &QLineEdit::returnPressed, this, [this] {
    navigate(address_->text());
    view_->setFocus();
  });
}

void BrowserWindow::connectPage() {
  QWebEnginePage* page = view_->page();
  connect(page, &QWebEnginePage::urlChanged, this, [this](const QUrl& url) {
    location_ = url.toString();
    address_->setText(url.toDisplayString());
    emit changed();
  });
  connect(page, &QWebEnginePage::titleChanged, this, [this](const QString& title) {
    setWindowTitle(title.isEmpty() ? QStringLiteral("webshell") : title + " - webshell");
  });
  connect(page, &QWebEnginePage::linkHovered, this, [this](const QString& url) {
    hovered_link_ = url;
    ++hover_reports_;
    showStatus();
  });
  // The page being opened is named: the view's own address is still the page being
  // left until the new one answers.
  // The process that drew the page has ended: the page stays as it was, dead, until the
  // user sends the browser somewhere, and the status says so rather than what it said.
  connect(page, &QWebEnginePage::renderProcessTerminated, this, [this] {
    crashed_ = true;
    hovered_link_.clear();
    page_status_.clear();
    showStatus();
  });
  connect(page, &QWebEnginePage::loadStarted, this, [this] {
    stopping_ = false;
    crashed_ = false;
    hovered_link_.clear();  // the link and the status belonged to the page being left
    page_status_.clear();
    setLoadMessage(tr("Opening page %1...").arg(opening_.toDisplayString()));
  });
  connect(page, &QWebEnginePage::loadProgress, this, [this](int percent) {
    if (percent > 0 && percent < 100)
      setLoadMessage(tr("Opening page %1... %2%").arg(opening_.toDisplayString()).arg(percent));
  });
  if (auto* shell = qobject_cast<ShellPage*>(page)) {
    connect(shell, &ShellPage::opening, this, [this](const QUrl& url) { opening_ = url; });
    connect(shell, &ShellPage::statusTextSet, this, [this](const QString& text) {
      page_status_ = text;
      showStatus();
    });
  }
  connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
    jorv::qt::StartTrace::Mark("webshell.page_loaded");
    if (!hovered_link_.isEmpty()) confirmHoveredLink();
    if (ok)
      setLoadMessage(tr("Done"));
    else if (stopping_)
      setLoadMessage(tr("Stopped"));
    else
      setLoadMessage(tr("Cannot open %1").arg(opening_.toDisplayString()));
  });
}

void BrowserWindow::confirmHoveredLink() {
  // Until the next page is drawn the one being left stays on the screen, and the link
  // under a still pointer can be reported from it after the navigation began; the engine
  // reports no change once the new page has nothing under the pointer. The page now
  // shown says which link the pointer is over, if any, unless a newer report comes
  // first.
  static const QString kLinkUnderPointer = QStringLiteral(
      "(() => { const a = document.querySelector('a[href]:hover, area[href]:hover');"
      " return a && typeof a.href === 'string' ? a.href : ''; })()");
  const int report = hover_reports_;
  view_->page()->runJavaScript(
      kLinkUnderPointer, QWebEngineScript::ApplicationWorld,
      [window = QPointer<BrowserWindow>(this), report](const QVariant& answer) {
        if (!window || window->hover_reports_ != report) return;
        const QString link = answer.toString();
        if (link.isEmpty())
          window->hovered_link_.clear();
        else if (QUrl(link) != QUrl(window->hovered_link_))
          window->hovered_link_ = link;
        window->showStatus();
      });
}

void BrowserWindow::setLoadMessage(const QString& text) {
  load_message_ = text;
  showStatus();
}

void BrowserWindow::showStatus() {
  // The link under the pointer, else what the page wrote to window.status, else how
  // the load goes.
  status_text_ = crashed_                   ? QString::fromUtf8(jorv::platform::kPageCrashedStatus)
                 : !hovered_link_.isEmpty() ? hovered_link_
                 : !page_status_.isEmpty()  ? page_status_
                                            : load_message_;
  statusBar()->showMessage(status_text_);
  emit changed();
}

void BrowserWindow::rebuildFavorites() {
  favorites_menu_->clear();
  favorites_menu_->addAction(tr("&Add to Favorites..."), QKeySequence(Qt::CTRL | Qt::Key_D), this,
                             &BrowserWindow::addFavorite);
  favorites_menu_->addAction(tr("&Organize Favorites..."), this, &BrowserWindow::organizeFavorites);
  if (!data_.favorites().isEmpty()) favorites_menu_->addSeparator();
  for (const Favorite& f : data_.favorites()) {
    QString caption = f.title;
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    const QUrl url = f.url;
    favorites_menu_->addAction(caption, this, [this, url] { open(url); });
  }
}

void BrowserWindow::showFavorites() {
  if (menuBar()->isVisible()) {
    menuBar()->setActiveAction(favorites_menu_->menuAction());
    return;
  }
  favorites_menu_->popup(view_->mapToGlobal(QPoint(0, 0)));
}

bool BrowserWindow::eventFilter(QObject* watched, QEvent* event) {
  // The native window hears each state the window manager reports before the widget
  // does, also one that the widget already holds from the last set.
  if (watched == windowHandle() && event->type() == QEvent::WindowStateChange &&
      event->spontaneous())
    noteHeldMode(windowHandle()->windowStates().testFlag(Qt::WindowFullScreen));
  if (watched == menuBar() && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
    favorites_key_->setEnabled(event->type() == QEvent::Hide);
  return QMainWindow::eventFilter(watched, event);
}

void BrowserWindow::addFavorite() {
  if (view_->url().isEmpty()) return;  // nothing to remember yet
  // A dialog of its own: the toolkit's input dialog sizes itself to its layout alone,
  // narrower than its title.
  QDialog dialog(this);
  dialog.setWindowTitle(tr("Add to Favorites"));
  auto* name = new QLineEdit(view_->title().isEmpty() ? location_ : view_->title(), &dialog);
  name->selectAll();
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(tr("Name:"), &dialog));
  layout->addWidget(name);
  layout->addWidget(buttons);
  // Wide enough for the window manager to draw the title whole.
  dialog.setMinimumWidth(jorv::qt::TitleWidth(dialog.windowTitle()));
  KeepAboveThePalette(dialog);
  if (dialog.exec() != QDialog::Accepted) return;
  data_.AddFavorite({name->text(), view_->url()});
  rebuildFavorites();
}

void BrowserWindow::organizeFavorites() {
  FavoritesDialog dialog(data_.favorites(), this);
  KeepAboveThePalette(dialog);
  if (dialog.exec() != QDialog::Accepted) return;
  data_.SetFavorites(dialog.favorites());
  rebuildFavorites();
}

void BrowserWindow::setFullScreen(bool on) {
  const bool entering = on && !full_screen_;
  const bool leaving = !on && full_screen_;
  full_screen_ = on;
  if (entering || leaving) maximise_normal_ = leaving;
  if (entering || leaving) awaiting_answer_ = true;
  reapply_full_screen_ = true;
  full_screen_set_.start();
  full_screen_action_->setChecked(on);
  if (entering) showBarsForMode();
  applyWindowState();
  if (leaving) showBarsForMode();
}

void BrowserWindow::showBarsForMode() {
  // A bar shown lays the window out at once, and each layout resizes the page's view,
  // which makes its frame buffer anew and draws the page into it: tens of milliseconds a
  // bar, hundreds on a loaded machine, all before a set of the mode is answered. The
  // layout is held while the bars change and done once, from the event loop, about when
  // the window manager's new size for the window comes anyway.
  QLayout* const bars_layout = layout();
  bars_layout->setEnabled(false);
  if (full_screen_) {
    toolbar_->hide();
    menuBar()->hide();
    statusBar()->hide();
  } else {
    toolbar_->setVisible(toolbar_on_);
    menuBar()->setVisible(menu_bar_on_);
    statusBar()->setVisible(status_bar_on_);
  }
  bars_layout->setEnabled(true);
  bars_layout->update();
}

void BrowserWindow::noteHeldMode(bool full_screen) {
  if (full_screen == full_screen_) awaiting_answer_ = false;
}

void BrowserWindow::followWindowManager() {
  // The window manager (or the user through it) changed the mode: the property says
  // what the window now is, and the bars show as they do in that mode.
  full_screen_ = windowState().testFlag(Qt::WindowFullScreen);
  full_screen_action_->setChecked(full_screen_);
  showBarsForMode();
}

void BrowserWindow::applyWindowState() {
  // The window comes out of full-screen mode maximised, in the same request. A window
  // shown full screen from the start never held the maximised state (the palette shows
  // a full-screen window without maximising it) and would come back as the 1024x768
  // window it was made. Entering, the maximised state is dropped rather than kept: the
  // toolkit asks for each state it holds to end and then for each one wanted, so a kept
  // one would be asked to end and to start again.
  Qt::WindowStates wanted = windowState().setFlag(Qt::WindowFullScreen, full_screen_);
  if (full_screen_)
    wanted.setFlag(Qt::WindowMaximized, false);
  else if (maximise_normal_)
    wanted.setFlag(Qt::WindowMaximized, true);
  setWindowState(wanted);
  // The native window is what the window manager sees. Should Qt still replace it (a
  // view that asks for GL late), the new one starts without the widget's state and
  // would be mapped as a normal window; give it the state here and on every new one.
  if (QWindow* native = windowHandle()) {
    const Qt::WindowStates native_wanted = wanted & ~Qt::WindowActive;
    if (native->windowStates() != native_wanted) native->setWindowStates(native_wanted);
  }
}

bool BrowserWindow::event(QEvent* event) {
  if (event->type() == QEvent::Paint && !painted_) {
    painted_ = true;
    jorv::qt::StartTrace::Mark("webshell.first_paint");
  }
  const bool handled = QMainWindow::event(event);
  if (event->type() == QEvent::WinIdChange && internalWinId() != 0) {
    if (QWindow* native = windowHandle()) native->installEventFilter(this);
    applyWindowState();
  }
  // The window manager answers a request for full screen (or its end) later. When two
  // requests come faster than its answers, the answer to the first can arrive after the
  // second was made and leave the window as the first asked: ask again, once per set.
  // A change once it has held the mode last set, or long after the last set, is the
  // window manager's own (the user's, through it): the window follows it.
  if (event->type() == QEvent::WindowStateChange && isVisible() &&
      windowState().testFlag(Qt::WindowFullScreen) != full_screen_) {
    const bool answer_to_a_set = awaiting_answer_ && full_screen_set_.isValid() &&
                                 full_screen_set_.elapsed() < kLateAnswerMs;
    if (reapply_full_screen_ && answer_to_a_set) {
      reapply_full_screen_ = false;
      QTimer::singleShot(0, this, [this] { applyWindowState(); });
    } else if (!answer_to_a_set) {
      followWindowManager();
    }
  }
  switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
    case QEvent::WinIdChange:
      emit changed();
      break;
    default:
      break;
  }
  return handled;
}

namespace {
// A bar in full-screen mode: shown when a set turns its property on, hidden when a set
// turns it off; a set that changes nothing leaves it as it is.
void SetBarInFullScreen(QWidget* bar, bool was_on, bool on) {
  if (!on)
    bar->hide();
  else if (!was_on)
    bar->show();
}
}  // namespace

void BrowserWindow::setToolbarOn(bool on) {
  const bool was_on = toolbar_on_;
  toolbar_on_ = on;
  toolbar_action_->setChecked(on);
  if (full_screen_)
    SetBarInFullScreen(toolbar_, was_on, on);
  else
    toolbar_->setVisible(on);
}

void BrowserWindow::setStatusBarOn(bool on) {
  status_bar_on_ = on;
  status_bar_action_->setChecked(on);
  // The full-screen window has no status bar; it comes back with the normal window.
  if (!full_screen_) statusBar()->setVisible(on);
}

void BrowserWindow::setMenuBarOn(bool on) {
  const bool was_on = menu_bar_on_;
  menu_bar_on_ = on;
  if (full_screen_)
    SetBarInFullScreen(menuBar(), was_on, on);
  else
    menuBar()->setVisible(on);
}

std::optional<bool> BrowserWindow::shown(const QString& what) const {
  const std::string name = what.toStdString();
  const jorv::platform::BrowserMember* member = jorv::platform::FindBrowserMember(name);
  if (member == nullptr || member->name != name) return std::nullopt;
  using Id = jorv::platform::BrowserMemberId;
  switch (member->id) {
    case Id::kMenuBar:
      return menuBar()->isVisibleTo(this);
    case Id::kToolbar:
      return toolbar_->isVisibleTo(this);
    case Id::kStatusBar:
      return statusBar()->isVisibleTo(this);
    case Id::kVisible:
      return isVisible();
    case Id::kFullScreen:
      return windowHandle() && windowHandle()->windowStates().testFlag(Qt::WindowFullScreen);
    case Id::kHwnd:  // no part of the window one sees
    case Id::kLocationURL:
    case Id::kStatusText:
    case Id::kOleServerBusyTimeout:
    case Id::kGoHome:
    case Id::kStop:
    case Id::kGoBack:
    case Id::kGoForward:
    case Id::kRefresh2:
    case Id::kNavigate:
    case Id::kQuit:
    case Id::kShowFavorites:
      return std::nullopt;
  }
  return std::nullopt;
}

void BrowserWindow::setShown(bool on) {
  if (!on) {
    hide();
    return;
  }
  jorv::qt::StartTrace::Mark("webshell.visible_set");
  // The state set while hidden (full screen, maximised) is applied by show(), and the
  // window manager's answer to it comes later.
  full_screen_set_.start();
  if (full_screen_) awaiting_answer_ = true;
  applyWindowState();
  show();
  raise();
  activateWindow();
  // The window is on the display server before the set is answered: what the palette
  // does next (raising its own windows above it) then comes after it, not before.
  QGuiApplication::sync();
}

void BrowserWindow::whenModeTaken(std::function<void()> done) {
  const auto taken = [this] {
    if (!isVisible()) return true;
    const std::optional<bool> held = WindowManagerFullScreen(*this);
    if (held) noteHeldMode(*held);
    return !held || *held == full_screen_;
  };
  if (taken()) {
    done();
    return;
  }
  // The window manager sets the state property when it has applied the request; read
  // it again until it does. A window manager that never takes the mode is not waited on
  // for longer than its answer may take, counted from the set: what the set did before
  // this wait (the bars) must not push the answer past the palette's wait for it.
  auto* poll = new QTimer(this);
  poll->setInterval(kModePollMs);
  connect(poll, &QTimer::timeout, this, [this, poll, taken, done = std::move(done)] {
    if (!taken() && full_screen_set_.isValid() && full_screen_set_.elapsed() < kModeWaitMs) return;
    poll->stop();
    poll->deleteLater();
    done();
  });
  poll->start();
}

void BrowserWindow::beginNavigation(const QString& target) {
  // The status never shows what belonged to the page being left, not even before the
  // engine reports that loading has started.
  crashed_ = false;
  hovered_link_.clear();
  page_status_.clear();
  opening_ = QUrl::fromUserInput(target);
  setLoadMessage(tr("Opening page %1...").arg(target));
}

void BrowserWindow::open(const QUrl& url) {
  beginNavigation(url.toDisplayString());
  view_->setUrl(url);
}

void BrowserWindow::goHome() {
  open(data_.homePage());
}

void BrowserWindow::stop() {
  stopping_ = true;
  view_->stop();
}

bool BrowserWindow::goBack() {
  const QWebEngineHistory* history = view_->history();
  if (!history->canGoBack()) return false;
  beginNavigation(history->backItem().url().toDisplayString());
  view_->back();
  return true;
}

bool BrowserWindow::goForward() {
  const QWebEngineHistory* history = view_->history();
  if (!history->canGoForward()) return false;
  beginNavigation(history->forwardItem().url().toDisplayString());
  view_->forward();
  return true;
}

bool BrowserWindow::canGoBack() const {
  return view_->history()->canGoBack();
}

bool BrowserWindow::canGoForward() const {
  return view_->history()->canGoForward();
}

void BrowserWindow::reload() {
  beginNavigation(view_->url().toDisplayString());
  view_->reload();
}

void BrowserWindow::navigate(const QString& text) {
  const QUrl address = jorv::qt::ReadTypedAddress(text);
  if (address.isEmpty()) return;
  open(address);
}

}  // namespace webshell
