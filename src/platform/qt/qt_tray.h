// The notification area through QSystemTrayIcon (an XEmbed tray on X11), its icon drawn in
// whole screen pixels at any pixel ratio. Mouse events on an icon reach the control named
// by the record's hWnd as the shell delivers them: a mouse move whose x, in pixels, is the
// mouse message number.
#pragma once

#include <QIcon>
#include <memory>
#include <vector>

#include "platform/tray.h"

class QSystemTrayIcon;

namespace jorv::qt {

class QtDesktop;

class QtTray : public platform::Tray {
 public:
  QtTray(QtDesktop& desktop, QIcon icon);
  ~QtTray() override;
  QtTray(const QtTray&) = delete;
  QtTray& operator=(const QtTray&) = delete;

  bool ShellNotifyIcon(std::uint32_t message, const platform::NotifyIconData& data) override;

  // The icons shown, for tests.
  std::size_t IconCount() const { return icons_.size(); }
  // Delivers a mouse message of the first icon as the tray would.
  bool Deliver(std::int32_t message, std::uint32_t id = 0);

 private:
  struct Icon {
    platform::NotifyIconData data;
    QSystemTrayIcon* icon = nullptr;
  };
  bool Deliver(const platform::NotifyIconData& data, std::int32_t message);

  QtDesktop& desktop_;
  QIcon program_icon_;
  std::vector<std::unique_ptr<Icon>> icons_;
  std::shared_ptr<QtTray*> self_;
};

}  // namespace jorv::qt
