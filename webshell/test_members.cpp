#include "test_members.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <array>
#include <optional>

#include "browser_window.h"
#include "server_answers.h"

namespace webshell {

namespace {

using jorv::channel::Answer;
using jorv::channel::Op;
using jorv::platform::Value;
using Args = std::vector<Value>;

// Accepts both integer widths a Value can hold and widens to 32 bits; any other type gives
// nullopt.
std::optional<std::int32_t> ReadInteger(const Value& value) {
  if (const auto* i = std::get_if<std::int16_t>(&value)) return *i;
  if (const auto* l = std::get_if<std::int32_t>(&value)) return *l;
  return std::nullopt;
}

template <const char* kPart>
Answer Shown(BrowserWindow& window, QObject&, const Args&) {
  const auto shown = window.shown(QLatin1String(kPart));
  if (!shown) return Failed(std::string("TestShown") + kPart + ": no such part of the window");
  return Ok(*shown);
}

Answer BlockUi(BrowserWindow&, QObject& context, const Args& args) {
  const auto ms = args.size() == 1 ? ReadInteger(args[0]) : std::nullopt;
  // A negative count must stop here: cast to unsigned long it would become an enormous sleep.
  if (!ms || *ms < 0) return Failed("TestBlockUi: expects a number of milliseconds");
  // Once the answer is out: the thread then does nothing else for that long.
  QTimer::singleShot(0, &context, [ms = *ms] { QThread::msleep(static_cast<unsigned long>(ms)); });
  return Ok();
}

Answer ActivePopup(BrowserWindow&, QObject&, const Args&) {
  // The cast gives null both when no popup is open and when the popup is not a QMenu, so both read
  // as an empty title.
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  return Ok(Text(menu ? menu->title() : QString()));
}

Answer MenuTitles(BrowserWindow& window, QObject&, const Args&) {
  QString titles;
  for (const QAction* menu : window.menuBar()->actions())
    titles += QLatin1Char('|') + menu->text();
  return Ok(Text(titles));
}

Answer StandardButtons(BrowserWindow&, QObject&, const Args&) {
  const QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  return Ok(Text(QLatin1Char('|') + buttons.button(QDialogButtonBox::Ok)->text() +
                 QLatin1Char('|') + buttons.button(QDialogButtonBox::Cancel)->text()));
}

// Named arrays because a string literal cannot be a template argument, which Shown needs.
constexpr char kMenuBar[] = "MenuBar";
constexpr char kToolbar[] = "Toolbar";
constexpr char kStatusBar[] = "StatusBar";
constexpr char kVisible[] = "Visible";
constexpr char kFullScreen[] = "FullScreen";

constexpr std::array kTestMembers{
    TestMember{"TestShownMenuBar", Op::kGet, Shown<kMenuBar>},
    TestMember{"TestShownToolbar", Op::kGet, Shown<kToolbar>},
    TestMember{"TestShownStatusBar", Op::kGet, Shown<kStatusBar>},
    TestMember{"TestShownVisible", Op::kGet, Shown<kVisible>},
    TestMember{"TestShownFullScreen", Op::kGet, Shown<kFullScreen>},
    TestMember{"TestBlockUi", Op::kCall, BlockUi},
    TestMember{"TestActivePopup", Op::kGet, ActivePopup},
    TestMember{"TestMenuTitles", Op::kGet, MenuTitles},
    TestMember{"TestStandardButtons", Op::kGet, StandardButtons},
};

}  // namespace

// The operation must match too: a set of TestShownToolbar finds nothing. The result points into
// the static table, so it stays valid.
const TestMember* FindTestMember(const jorv::channel::Request& request) {
  for (const TestMember& member : kTestMembers)
    if (member.op == request.op && Is(request.member, member.name)) return &member;
  return nullptr;
}

}  // namespace webshell
