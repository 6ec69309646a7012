// The program's windows as the user sees them: the core on the Qt desktop, each window
// shown on the private X desktop, photographed into the build folder, and every text on it
// checked to be drawn whole. Run at 96, 120, 144 and 192 dots an inch and at twice the scale.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/splash_window.h"
#include "help/about_window.h"
#include "help/help_window.h"
#include "options/options_dialog.h"
#include "palette/palette_window.h"
#include "platform/browser_members.h"
#include "platform/chromium/chromium_automation.h"
#include "platform/qt/ini_settings.h"
#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_images.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_window.h"
#include "qt_environment.h"
#include "startup/program.h"
#include "startup/startup.h"
#include "text_fit.h"
#include "tips/tip_window.h"
#include "tray/tray.h"

namespace jorv::qt {
namespace {

using testing::CaptionInk;
using testing::CaptionInkOnScreen;
using testing::CaptionsCutOnScreen;
using testing::FrameBordersMissing;
using testing::GlyphsOnButtonEdges;
using testing::RunEventsUntil;
using testing::ShellOutput;
using testing::TextsCut;
using testing::TitleCut;

std::string Joined(const QStringList& lines) {
  return (QStringLiteral("\n  ") + lines.join(QStringLiteral("\n  "))).toStdString();
}

class LookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JORV_REQUIRE_DISPLAY();
    ASSERT_TRUE(home_.isValid());
    platform_ =
        std::make_unique<QtPlatform>(QtPlatformPaths{(home_.path() + "/settings.ini").toStdString(),
                                                     (home_.path() + "/jorv.lock").toStdString()},
                                     ChromiumSettingKeys{});  // no Chromium here
    // No browser: the windows are the program's own.
    ASSERT_TRUE(platform_->settings().Write("JORV", "Options", "DefaultLaunch", "False").ok());
    ASSERT_TRUE(platform_->settings().Write("JORV", "Options", "ShowSplash", "False").ok());
    program_ = std::make_unique<startup::Program>(platform_->platform());
    ASSERT_TRUE(startup::Main(*program_));
    ASSERT_TRUE(program_->frmMain);
    // A window mapped while the window manager starts to frame it can leave the toolkit
    // with a wrong frame until the window is mapped again.
    QWidget* palette = TopOf(program_->frmMain->window());
    if (!Settle(palette, 1000)) {
      palette->hide();
      palette->show();
      Settle(palette);
    }
    // Either the toolkit scales the whole window (twips per pixel as at 96 dots an inch, each
    // pixel drawn larger), or the desktop's pixels are smaller (fewer twips per pixel).
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double scale = screen->devicePixelRatio();
    dpi_ = static_cast<int>(std::lround(screen->logicalDotsPerInchY() * scale));
    // A scale set by hand is told apart from one the toolkit took from the dots an inch.
    const QString scaled = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? QStringLiteral("-factor")
                                                                        : QStringLiteral("-scaled");
    folder_ =
        QStringLiteral(JORV_SCREENSHOTS "/dpi%1%2").arg(dpi_).arg(scale > 1 ? scaled : QString());
    QDir().mkpath(folder_);
  }
  void TearDown() override {
    program_.reset();
    platform_.reset();
    QtPlatform::FlushDeletions();
  }

  QWidget* TopOf(platform::Window& window) { return static_cast<QtWindow&>(window).Top(); }

  // Lets the window manager map the window and the toolkit paint it.
  // False when the toolkit has not learned the window's frame.
  bool Settle(QWidget* top, int timeout_ms = 5000) {
    const bool framed = RunEventsUntil(
        [top] {
          const QRect frame = top->frameGeometry();
          return top->isVisible() && top->windowHandle()->isExposed() &&
                 frame.width() >= top->width() && frame.height() >= top->height();
        },
        timeout_ms);
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < 250) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      QThread::msleep(10);
    }
    return framed;
  }

  // The window with its frame, as the screen shows it.
  void Photograph(QWidget* top, const QString& name) {
    Settle(top);
    QRect frame = top->frameGeometry();
    if (!frame.contains(top->geometry())) frame = top->geometry();
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(
        0, frame.x(), frame.y(), frame.width(), frame.height());
    EXPECT_TRUE(shot.save(folder_ + "/" + name + ".png")) << name.toStdString();
  }

  void CheckTexts(QWidget* top, const QString& name) {
    const QStringList texts = TextsCut(top);
    EXPECT_TRUE(texts.isEmpty()) << name.toStdString() << " at " << dpi_
                                 << " dpi:" << Joined(texts);
    const QStringList edges = GlyphsOnButtonEdges(top);
    EXPECT_TRUE(edges.isEmpty()) << name.toStdString() << " at " << dpi_
                                 << " dpi:" << Joined(edges);
    const QStringList borders = FrameBordersMissing(top);
    EXPECT_TRUE(borders.isEmpty())
        << name.toStdString() << " at " << dpi_ << " dpi:" << Joined(borders);
  }

  // Photographs the window and checks its texts and, unless told not to, its title.
  void Look(QWidget* top, const QString& name, bool with_title = true) {
    Photograph(top, name);
    CheckTexts(top, name);
    if (!with_title) return;
    const QStringList title = TitleCut(top);
    EXPECT_TRUE(title.isEmpty()) << name.toStdString() << " at " << dpi_
                                 << " dpi:" << Joined(title);
  }

  QTemporaryDir home_;
  std::unique_ptr<QtPlatform> platform_;
  std::unique_ptr<startup::Program> program_;
  int dpi_ = 96;
  QString folder_;
};

// The palette in its four layouts at each of its three button sizes, with an address in
// its location box and a status in its status line.
TEST_F(LookTest, PaletteAtEachButtonSizeAndLayout) {
  palette::PaletteWindow& palette = *program_->frmMain;
  QWidget* top = TopOf(palette.window());
  for (std::int16_t size = 1; size <= 3; ++size) {
    program_->state.ButtonSize = size;
    palette.SetButtonSize(size);
    palette.txtLocation().SetText(" http://jorv.example/start.html");
    palette.lblStatus().SetText("Done");
    for (const char* layout : {"FullWidth", "NoStatus", "NoBars", "Narrow"}) {
      palette.LayoutPalette(layout, 0);
      // Collapsed, the palette is one toolbar button wide: too narrow for any title.
      const bool collapsed = std::string(layout) == "Narrow";
      const QString name = QStringLiteral("palette-size%1-%2").arg(size).arg(QLatin1String(layout));
      Look(top, name, !collapsed);
      const QStringList captions = CaptionsCutOnScreen(top);
      EXPECT_TRUE(captions.isEmpty())
          << name.toStdString() << " at " << dpi_ << " dpi:" << Joined(captions);
      // A status with capitals, accents, descenders and brackets fits as "Done" does.
      palette.lblStatus().SetText("Opening page (jorv.example/\xC3\x85gypt|q) ...");
      CheckTexts(top, name + " with a longer status");
      palette.lblStatus().SetText("Done");
    }
  }
}

// What the settings file's state or a browser that cannot be used makes the status line
// say fits it whole at every button size: the settings notices come from the store itself,
// for each state of the file it refuses.
TEST_F(LookTest, NoticesFitTheStatusLine) {
  QTemporaryDir files;
  const auto at = [&](const char* name) { return files.filePath(name).toStdString(); };
  ASSERT_EQ(mkdir(at("folder").c_str(), 0700), 0);
  ASSERT_EQ(mkfifo(at("pipe").c_str(), 0600), 0);
  const auto bytes = [](const auto& literal) { return std::string(literal, sizeof literal - 1); };
  std::ofstream(at("utf16")) << bytes("\xFF\xFE[\0J\0]\0");
  std::ofstream(at("nul")) << bytes("[JORV/Options]\nLastX=1\0\n");
  std::ofstream(at("large")).close();  // grown sparse, past what the store reads
  ASSERT_EQ(truncate(at("large").c_str(), static_cast<off_t>(IniSettings::kMaxBytes) + 1), 0);
  std::vector<std::string> notices;
  for (const char* name : {"folder", "pipe", "utf16", "nul", "large"}) {
    IniSettings store(at(name), [](const std::string&) {});
    EXPECT_FALSE(store.Read("JORV", "Options", "LastX"));
    notices.push_back(store.TakeNotice());
    EXPECT_TRUE(notices.back().starts_with("Defaults, not saved: ")) << notices.back();
  }
  for (const char* notice : {chromium::kNoChromiumNotice, chromium::kWindowUnseenNotice,
                             chromium::kNotStartedNotice, platform::kPageCrashedStatus})
    notices.emplace_back(notice);
  palette::PaletteWindow& palette = *program_->frmMain;
  QWidget* top = TopOf(palette.window());
  for (std::int16_t size = 1; size <= 3; ++size) {
    program_->state.ButtonSize = size;
    palette.SetButtonSize(size);
    palette.LayoutPalette("FullWidth", 0);
    auto* line = qobject_cast<QLineEdit*>(
        platform_->desktop().ControlByHandle(palette.lblStatus().Handle())->Widget());
    ASSERT_NE(line, nullptr);
    for (const std::string& notice : notices) {
      palette.lblStatus().SetText(" " + notice);
      Settle(top);
      const QString name = QStringLiteral("palette-size%1 saying \"%2\"")
                               .arg(size)
                               .arg(QString::fromStdString(notice));
      CheckTexts(top, name);
      // Whole across too: the text as wide as the room the line gives it, the contents of
      // its frame less its margins and the two pixels the line keeps either side.
      QStyleOptionFrame frame;
      frame.initFrom(line);
      frame.lineWidth = line->hasFrame()
                            ? line->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, line)
                            : 0;
      const QRect contents =
          line->style()->subElementRect(QStyle::SE_LineEditContents, &frame, line);
      const QMargins margins = line->textMargins();
      const int room = contents.width() - margins.left() - margins.right() - 2 * 2;
      EXPECT_LE(line->fontMetrics().horizontalAdvance(line->text()), room)
          << name.toStdString() << " at " << dpi_ << " dpi is cut";
    }
  }
  palette.lblStatus().SetText("");
}

// The caption buttons beside the toolbar draw their character legibly at every button size:
// a caption squeezed into too little room is drawn whole, but in a size of its font too
// small to read (the "?" and "O" below the top row were a few pixels high at the smallest
// size). Each is drawn at least three quarters as tall as in the size the layout gives it,
// or, where the layout's own buttons are too low for that, at least 7 pixels tall at 96 dots
// an inch. The dash has no height to keep.
TEST_F(LookTest, PaletteCaptionButtonsDrawTheirCharactersLegibly) {
  palette::PaletteWindow& palette = *program_->frmMain;
  QWidget* top = TopOf(palette.window());
  const qreal ratio = top->devicePixelRatioF();
  const double legible = 7.0 * dpi_ / 96;
  for (std::int16_t size = 1; size <= 3; ++size) {
    program_->state.ButtonSize = size;
    palette.SetButtonSize(size);
    Settle(top);
    for (platform::PushButton* control :
         {&palette.cmdMax(), &palette.cmdExit(), &palette.cmdHelp(), &palette.cmdSetup()}) {
      auto* button = static_cast<QPushButton*>(dynamic_cast<QtPushButton&>(*control).Widget());
      const int drawn = CaptionInkOnScreen(top, button).height();
      const int asked = CaptionInk(button, ToQFont(control->GetFont()), ratio).height();
      EXPECT_TRUE(4 * drawn >= 3 * asked || drawn >= legible)
          << "\"" << button->text().toStdString() << "\" at button size " << size << ", " << dpi_
          << " dpi: " << drawn << " px tall in a button " << button->height() << " px high, "
          << asked << " px in " << static_cast<double>(control->GetFont().size) << " pt";
    }
  }
}

// A palette that starts with its larger buttons lays them out before it is first shown: its
// caption buttons' characters must be fitted to them all the same, kept off their borders.
TEST_F(LookTest, PaletteStartedAtLargerButtonSizes) {
  for (const char* size : {"2", "3"}) {
    program_.reset();
    QtPlatform::FlushDeletions();
    ASSERT_TRUE(platform_->settings().Write("JORV", "Options", "ButtonSize", size).ok());
    program_ = std::make_unique<startup::Program>(platform_->platform());
    ASSERT_TRUE(startup::Main(*program_));
    QWidget* top = TopOf(program_->frmMain->window());
    Settle(top);
    const QString name = QStringLiteral("palette-started-size%1").arg(QLatin1String(size));
    Photograph(top, name);
    const QStringList edges = GlyphsOnButtonEdges(top);
    EXPECT_TRUE(edges.isEmpty()) << name.toStdString() << " at " << dpi_
                                 << " dpi:" << Joined(edges);
    const QStringList borders = FrameBordersMissing(top);
    EXPECT_TRUE(borders.isEmpty())
        << name.toStdString() << " at " << dpi_ << " dpi:" << Joined(borders);
  }
}

// On a screen of more device pixels than window pixels, each toolbar button's picture is
// drawn in the screen's own pixels: not the picture of one pixel a window pixel scaled up,
// which comes out blurred.
TEST_F(LookTest, ToolbarPicturesDrawnAtTheDevicePixelRatio) {
  QWidget* top = TopOf(program_->frmMain->window());
  const qreal ratio = top->devicePixelRatioF();
  if (ratio <= 1) GTEST_SKIP() << "one device pixel a window pixel";
  int pictures = 0;
  for (const QToolButton* button : top->findChildren<QToolButton*>()) {
    if (button->icon().isNull() || !button->isVisibleTo(top)) continue;
    ++pictures;
    const QSize size = button->iconSize();
    const QImage sharp = button->icon().pixmap(size, ratio).toImage();
    const QImage scaled_up =
        button->icon()
            .pixmap(size, 1)
            .toImage()
            .scaled(sharp.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(sharp.format());
    EXPECT_EQ(sharp.size(), (QSizeF(size) * ratio).toSize()) << button->toolTip().toStdString();
    // Drawn afresh, the edges fall on other pixels than an enlarged copy's.
    int differing = 0;
    for (int y = 0; y < sharp.height(); ++y)
      for (int x = 0; x < sharp.width(); ++x) {
        const QRgb a = sharp.pixel(x, y);
        const QRgb b = scaled_up.pixel(x, y);
        if (std::abs(qAlpha(a) - qAlpha(b)) > 32 || std::abs(qGray(a) - qGray(b)) > 32) ++differing;
      }
    EXPECT_GT(differing, 0) << "toolbar picture of \"" << button->toolTip().toStdString()
                            << "\" at " << dpi_ << " dpi: an enlarged copy";
  }
  EXPECT_GT(pictures, 0);
}

// The tray icon as the tray shows it: its window's pixels on the screen are the program's
// icon drawn in that many screen pixels, not a window pixel's worth of picture enlarged,
// nor (at 1.25 and 1.5 screen pixels a window pixel) a picture scaled across the screen
// pixels' edges.
TEST_F(LookTest, TrayIconDrawnAtTheDevicePixelRatio) {
  program_->frmMain->cmdMin_Click();
  ASSERT_EQ(platform_->tray().IconCount(), 1u);
  QWidget* icon = nullptr;
  ASSERT_TRUE(RunEventsUntil([&icon] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && QString(w->metaObject()->className()).contains("SystemTrayIcon") &&
          w->windowHandle() && w->windowHandle()->isExposed())
        icon = w;
    return icon != nullptr;
  })) << "no tray icon on the screen";
  Settle(icon);
  const qreal ratio = icon->devicePixelRatioF();
  // The window's own pixels, as the X server holds them.
  const QImage shown =
      icon->screen()->grabWindow(icon->winId()).toImage().convertToFormat(QImage::Format_ARGB32);
  shown.save(folder_ + "/tray-icon.png");
  // The tray gives the window its own height: the picture is as tall as that, square, and
  // centred where the window is wider.
  const int pixels = std::min(shown.width(), shown.height());
  ASSERT_GE(pixels, 16) << "tray icon window " << shown.width() << "x" << shown.height();
  const int window_pixels = static_cast<int>(std::lround(pixels / ratio));
  const QImage sharp = ProgramIconImage(pixels).convertToFormat(QImage::Format_ARGB32);
  const QImage enlarged =
      ProgramIconImage(window_pixels)
          .scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
          .convertToFormat(QImage::Format_ARGB32);
  // How far the screen is from a picture, summed over the pixels both pictures cover
  // (elsewhere the tray's background shows through), at the picture's best place in the
  // window.
  auto off = [&](const QImage& picture) {
    long best = -1;
    for (int dy = 0; dy + pixels <= shown.height(); ++dy)
      for (int dx = 0; dx + pixels <= shown.width(); ++dx) {
        long sum = 0;
        for (int y = 0; y < pixels; ++y)
          for (int x = 0; x < pixels; ++x) {
            if (qAlpha(sharp.pixel(x, y)) < 255 || qAlpha(enlarged.pixel(x, y)) < 255) continue;
            sum += std::abs(qGray(shown.pixel(x + dx, y + dy)) - qGray(picture.pixel(x, y)));
          }
        if (best < 0 || sum < best) best = sum;
      }
    return best;
  };
  const long off_sharp = off(sharp);
  const long off_enlarged = off(enlarged);
  const std::string where = "tray icon at " + std::to_string(dpi_) + " dpi, " +
                            std::to_string(pixels) + " px, off by " + std::to_string(off_sharp) +
                            " from the sharp picture, " + std::to_string(off_enlarged) +
                            " from the one of " + std::to_string(window_pixels) + " px enlarged";
  // The program's picture, drawn afresh in the screen's pixels: at most a few levels of
  // grey off on average, where an enlarged copy is off by many more.
  EXPECT_LT(off_sharp, 2L * pixels * pixels) << where;
  if (ratio > 1) {
    EXPECT_LT(off_sharp * 3, off_enlarged) << where;
  }
}

// The control the program gives the focus shows its focus ring once its window is active:
// the palette at start and back from the tray, the options dialog's Close button.
TEST_F(LookTest, TheControlGivenTheFocusShowsItsRing) {
  // The focused control as it is drawn, and drawn once more without the focus.
  const auto ring_shown = [](QWidget* top, const char* when) {
    // As the user activates it (a pager's request, which no window manager refuses).
    ShellOutput("xdotool windowactivate " + std::to_string(top->winId()) + " 2>/dev/null");
    if (!RunEventsUntil([top] { return top->isActiveWindow(); }, 5000))
      return ::testing::AssertionFailure() << when << ": the window did not become active";
    QWidget* focused = QApplication::focusWidget();
    if (!focused || focused->window() != top)
      return ::testing::AssertionFailure() << when << ": no control of the window has the focus";
    const QImage with = focused->grab().toImage();
    focused->clearFocus();
    const QImage without = focused->grab().toImage();
    focused->setFocus(Qt::OtherFocusReason);
    if (with == without)
      return ::testing::AssertionFailure()
             << when << ": " << focused->metaObject()->className() << " \""
             << focused->accessibleName().toStdString() << "\" looks the same without the focus";
    return ::testing::AssertionSuccess();
  };
  QWidget* palette = TopOf(program_->frmMain->window());
  EXPECT_TRUE(ring_shown(palette, "at start"));
  Photograph(palette, QStringLiteral("palette-focus"));

  program_->frmMain->tray().cmdMin_Click();
  ASSERT_TRUE(RunEventsUntil([palette] { return !palette->isVisible(); }, 5000));
  program_->frmMain->tray().TrayIcon_Click(platform::TrayClick::kPress);
  ASSERT_TRUE(RunEventsUntil([palette] { return palette->isVisible(); }, 5000));
  Settle(palette);
  EXPECT_TRUE(ring_shown(palette, "back from the tray"));

  program_->frmMain->cmdSetup_Click();
  ASSERT_TRUE(program_->frmMain->options().frmOptions);
  QWidget* options = TopOf(program_->frmMain->options().frmOptions->window());
  Settle(options);
  EXPECT_TRUE(ring_shown(options, "the options dialog"));
}

TEST_F(LookTest, OptionsHelpAndAboutWindows) {
  program_->frmMain->cmdSetup_Click();
  ASSERT_TRUE(program_->frmMain->options().frmOptions);
  Look(TopOf(program_->frmMain->options().frmOptions->window()), QStringLiteral("options"));
  program_->frmMain->options().CloseOptionsIfOpen();

  program_->frmMain->cmdHelp_Click();
  ASSERT_TRUE(program_->frmMain->help().frmHelpTxt);
  Look(TopOf(program_->frmMain->help().frmHelpTxt->window()), QStringLiteral("help"));
  program_->frmMain->help().frmHelpTxt->Command1_Click();  // the help text itself
  Look(TopOf(program_->frmMain->help().frmHelpTxt->window()), QStringLiteral("help-text"));

  program_->frmMain->help().frmHelpTxt->Command5_Click();
  ASSERT_TRUE(program_->frmMain->help().frmAbout);
  Look(TopOf(program_->frmMain->help().frmAbout->window()), QStringLiteral("about"));
}

TEST_F(LookTest, TipAndSplashWindows) {
  tips::TipWindow& tip = program_->frmMain->tips().TipWindowOf();
  tip.ShowTip("Reload current page");
  Look(TopOf(tip.window()), QStringLiteral("tip"));
  tip.Hide();

  // The splash shows before the palette does: the palette would stand in front of it.
  program_->frmMain->window().Hide();
  app::SplashWindow splash(*program_);
  splash.Show();
  Look(TopOf(splash.window()), QStringLiteral("splash"));
}

// The toolbar's own dialog: modal, and open once Customize has returned.
TEST_F(LookTest, ToolbarCustomiseDialog) {
  program_->frmMain->Toolbar1().Customize();
  ASSERT_TRUE(RunEventsUntil([] { return QApplication::activeModalWidget() != nullptr; }))
      << "the customise dialog did not open";
  QWidget* dialog = QApplication::activeModalWidget();
  Look(dialog, QStringLiteral("customise-toolbar"));
  dialog->close();
}

}  // namespace
}  // namespace jorv::qt
