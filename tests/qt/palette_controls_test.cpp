// The palette's toolbar and popup menu as the toolkit shows them: the buttons in their
// order across the toolbar with their tooltips and the names a screen reader reads, the
// popup's items and separators, and an item chosen through the toolkit doing its work.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>
#include <memory>
#include <string>
#include <vector>

#include "palette/palette_window.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_toolbar.h"
#include "platform/qt/qt_window.h"
#include "qt_environment.h"
#include "startup/program.h"
#include "startup/startup.h"

namespace jorv::qt {
namespace {

class PaletteControls : public ::testing::Test {
 protected:
  void SetUp() override {
    JORV_REQUIRE_DISPLAY();
    ASSERT_TRUE(home_.isValid());
    platform_ =
        std::make_unique<QtPlatform>(QtPlatformPaths{(home_.path() + "/settings.ini").toStdString(),
                                                     (home_.path() + "/jorv.lock").toStdString()},
                                     ChromiumSettingKeys{});
    ASSERT_TRUE(platform_->settings().Write("JORV", "Options", "DefaultLaunch", "False").ok());
    ASSERT_TRUE(platform_->settings().Write("JORV", "Options", "ShowSplash", "False").ok());
    program_ = std::make_unique<startup::Program>(platform_->platform());
    ASSERT_TRUE(startup::Main(*program_));
    ASSERT_TRUE(program_->frmMain);
  }
  void TearDown() override {
    program_.reset();
    platform_.reset();
    QtPlatform::FlushDeletions();
  }

  palette::PaletteWindow& palette() { return *program_->frmMain; }

  QTemporaryDir home_;
  std::unique_ptr<QtPlatform> platform_;
  std::unique_ptr<startup::Program> program_;
};

TEST_F(PaletteControls, TheToolbarShowsItsButtonsInOrderWithTheirWords) {
  const struct {
    const char* tip;
    const char* name;
  } buttons[] = {
      {"Shrink JORV", "Shrink"},
      {"Go Back", "Back"},
      {"Go Forward", "Forward"},
      {"Stop", "Stop"},
      {"Go Home", "Home"},
      {"Reload current page", "Reload"},
      {"Open Bookmarks", "Bookmarks"},
      {"Launch MSIE", "MSIE"},
  };
  ASSERT_EQ(palette().Toolbar1().ButtonCount(), 8);
  int right_of_last = -1;
  for (int index = 1; index <= 8; ++index) {
    const auto& want = buttons[index - 1];
    SCOPED_TRACE(want.name);
    auto button = palette().Toolbar1().Button(index);
    ASSERT_TRUE(button);
    const QToolButton* widget = static_cast<QtToolbarButton*>(*button)->Widget();
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->isVisible());
    // Left to right in index order.
    EXPECT_GT(widget->x(), right_of_last);
    right_of_last = widget->x();
    EXPECT_EQ(widget->toolTip().toStdString(), want.tip);
    EXPECT_EQ(widget->accessibleName().toStdString(), want.name);
    EXPECT_EQ(widget->accessibleDescription().toStdString(), want.tip);
  }
}

TEST_F(PaletteControls, ThePopupShowsItsItemsAndAChosenItemDoesItsWork) {
  QMenu* menu = static_cast<QtMenu&>(palette().mnuPOP()).Widget();
  ASSERT_NE(menu, nullptr);
  std::vector<std::string> shown;
  for (const QAction* action : menu->actions())
    shown.push_back(action->isSeparator() ? "---" : action->text().toStdString());
  EXPECT_EQ(shown, (std::vector<std::string>{"Grow", "Back", "Forward", "Stop", "Home", "Reload",
                                             "Bookmark", "MSIE", "Minimize", "Max / Restore",
                                             "Options", "---", "Popup MSIE", "---", "Exit"}));

  // "Options", chosen through the toolkit, opens the options dialog.
  ASSERT_EQ(palette().options().frmOptions, nullptr);
  for (QAction* action : menu->actions())
    if (action->text() == QStringLiteral("Options")) action->trigger();
  EXPECT_NE(palette().options().frmOptions, nullptr);
}

}  // namespace
}  // namespace jorv::qt
