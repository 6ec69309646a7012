#include "platform/qt/qt_tray.h"

#include <QIconEngine>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_desktop.h"

namespace jorv::qt {

namespace {

// How often the tray is looked for while icons are shown: an XEmbed tray's selection owner
// and the desktop's StatusNotifier watcher, one round trip each.
constexpr int kTrayWatchMs = 500;

// The tip as the tray shows it: 64 8-bit characters at most.
QString ShownTip(const std::string& tip) {
  return QString::fromLatin1(tip.substr(0, platform::kTrayTipChars));
}

std::optional<platform::TrayClick> ClickOf(QSystemTrayIcon::ActivationReason reason) {
  switch (reason) {
    case QSystemTrayIcon::Trigger:
      return platform::TrayClick::kPress;
    case QSystemTrayIcon::DoubleClick:
      return platform::TrayClick::kDoubleClick;
    case QSystemTrayIcon::Context:
      return platform::TrayClick::kMenu;
    default:
      return std::nullopt;
  }
}

// The tray asks for its icon in window pixels, which on a screen of a fractional pixel
// ratio (1.25, 1.5) begin and end inside a screen pixel: the picture would be scaled to
// fit, then drawn across the pixels' edges, and come out blurred. This one is drawn square
// in whole screen pixels, centred in the place asked for, from the picture of exactly that
// many pixels.
class ScreenPixelIconEngine final : public QIconEngine {
 public:
  explicit ScreenPixelIconEngine(QIcon icon) : icon_(std::move(icon)) {}
  QIconEngine* clone() const override { return new ScreenPixelIconEngine(icon_); }
  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    const int side = std::min(size.width(), size.height());
    return {side, side};
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return icon_.pixmap(size, 1.0, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                       qreal scale) override {
    return icon_.pixmap(size, scale, mode, state);
  }
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // The place in screen pixels, the picture's side a whole number of them.
    const QRectF place = painter->worldTransform().mapRect(QRectF(rect));
    const QRectF pixels(place.topLeft() * ratio, place.size() * ratio);
    const int side = static_cast<int>(std::floor(std::min(pixels.width(), pixels.height())));
    if (side <= 0) return;
    const QPointF corner(std::round(pixels.center().x() - side / 2.0),
                         std::round(pixels.center().y() - side / 2.0));
    QPixmap picture = icon_.pixmap(QSize(side, side), 1.0, mode, state);
    picture.setDevicePixelRatio(ratio);
    painter->save();
    painter->resetTransform();
    painter->drawPixmap(corner / ratio, picture);
    painter->restore();
  }

 private:
  QIcon icon_;
};

}  // namespace

QtTray::QtTray(QtDesktop& desktop, QIcon icon)
    : desktop_(desktop),
      program_icon_(new ScreenPixelIconEngine(std::move(icon))),
      self_(std::make_shared<QtTray*>(this)),
      watch_(new QTimer()) {
  watch_->setInterval(kTrayWatchMs);
  QObject::connect(watch_, &QTimer::timeout, [this] { WatchTray(); });
}

QtTray::~QtTray() {
  *self_ = nullptr;
  watch_->stop();
  watch_->deleteLater();
  for (auto& icon : icons_) {
    icon->icon->hide();
    icon->icon->deleteLater();
  }
}

bool QtTray::AddIcon(const platform::TrayIconForm& data) {
  auto it = std::find_if(icons_.begin(), icons_.end(), [&](const auto& icon) {
    return icon->data.owner == data.owner && icon->data.id == data.id;
  });
  if (it != icons_.end() || !QSystemTrayIcon::isSystemTrayAvailable()) return false;
  auto icon = std::make_unique<Icon>();
  icon->data = data;
  icon->icon = new QSystemTrayIcon(program_icon_);
  icon->icon->setToolTip(ShownTip(data.tip));
  const platform::WindowHandle window = data.owner;
  const std::uint32_t id = data.id;
  QObject::connect(
      icon->icon, &QSystemTrayIcon::activated,
      [weak = std::weak_ptr<QtTray*>(self_), window, id](QSystemTrayIcon::ActivationReason reason) {
        auto self = weak.lock();
        if (!self || !*self) return;
        const std::optional<platform::TrayClick> click = ClickOf(reason);
        if (!click) return;
        for (const auto& shown : (*self)->icons_) {
          if (shown->data.owner != window || shown->data.id != id) continue;
          const platform::TrayIconForm copy = shown->data;
          (*self)->Deliver(copy, *click);  // may remove the icon
          return;
        }
      });
  icon->icon->show();
  icons_.push_back(std::move(icon));
  tray_seen_ = true;
  watch_->start();
  return true;
}

void QtTray::WatchTray() {
  if (icons_.empty()) {
    watch_->stop();
    return;
  }
  const bool there = QSystemTrayIcon::isSystemTrayAvailable();
  // Told once for each loss; a tray that comes again shows the icons again by itself.
  if (tray_seen_ && !there) {
    tray_seen_ = false;
    Raise(on_gone);
    return;
  }
  if (there) tray_seen_ = true;
}

bool QtTray::RemoveIcon(platform::WindowHandle owner, std::uint32_t id) {
  auto it = std::find_if(icons_.begin(), icons_.end(), [&](const auto& icon) {
    return icon->data.owner == owner && icon->data.id == id;
  });
  if (it == icons_.end()) return false;
  // It may be the icon whose click is being handled: it goes once that is over.
  (*it)->icon->hide();
  (*it)->icon->deleteLater();
  icons_.erase(it);
  if (icons_.empty()) watch_->stop();
  return true;
}

bool QtTray::Deliver(platform::TrayClick click, std::uint32_t id) {
  for (const auto& icon : icons_)
    if (id == 0 || icon->data.id == id) {
      const platform::TrayIconForm copy = icon->data;
      return Deliver(copy, click);
    }
  return false;
}

bool QtTray::Deliver(const platform::TrayIconForm& data, platform::TrayClick click) {
  if (!desktop_.ControlByHandle(data.owner)) return false;
  Raise(data.on_click, click);
  return true;
}

}  // namespace jorv::qt
