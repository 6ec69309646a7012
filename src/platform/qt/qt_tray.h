// The notification area through QSystemTrayIcon (an XEmbed tray on X11), its icon drawn in
// whole screen pixels at any pixel ratio. A click on an icon reaches its on_click while the
// icon's owner control is there.
#pragma once

#include <QIcon>
#include <memory>
#include <vector>

#include "platform/tray.h"

class QSystemTrayIcon;
class QTimer;

namespace jorv::qt {

class QtDesktop;

class QtTray : public platform::Tray {
 public:
  QtTray(QtDesktop& desktop, QIcon icon);
  ~QtTray() override;
  QtTray(const QtTray&) = delete;
  QtTray& operator=(const QtTray&) = delete;

  bool AddIcon(const platform::TrayIconForm& icon) override;
  bool RemoveIcon(platform::WindowHandle owner, std::uint32_t id) override;

  // The icons shown, for tests.
  std::size_t IconCount() const { return icons_.size(); }
  // Delivers a click on the first icon (or the icon with that id) as the tray would.
  bool Deliver(platform::TrayClick click, std::uint32_t id = 0);

 private:
  struct Icon {
    platform::TrayIconForm data;
    QSystemTrayIcon* icon = nullptr;
  };
  bool Deliver(const platform::TrayIconForm& data, platform::TrayClick click);
  // While icons are shown: whether the tray is still there.
  void WatchTray();

  QtDesktop& desktop_;
  QIcon program_icon_;
  std::vector<std::unique_ptr<Icon>> icons_;
  std::shared_ptr<QtTray*> self_;
  // The toolkit says nothing when the tray goes: it is looked for while icons are shown.
  QTimer* watch_ = nullptr;
  bool tray_seen_ = false;
};

}  // namespace jorv::qt
