// The members only the tests ask for, served when webshell runs with its test hooks
// (JORV_WEBSHELL_TEST_HOOKS=1): a table of their own, apart from the browser's members,
// each served on the user-interface thread.
//
// - TestShown<part> (get): what the window shows of the part, where the property gets
//   say what was set (BrowserWindow::shown): MenuBar, Toolbar, StatusBar, Visible,
//   FullScreen.
// - TestBlockUi (call, a number of milliseconds): blocks the user-interface thread that
//   long once it has answered.
// - TestActivePopup (get): the title of the open popup menu, "" when none is open.
// - TestMenuTitles (get): the titles of the menu bar's menus, each after a "|".
// - TestStandardButtons (get): the captions of the toolkit's OK and Cancel buttons as its
//   dialogs show them, each after a "|".
#pragma once

#include <QObject>
#include <vector>

#include "platform/channel/codec.h"

namespace webshell {

class BrowserWindow;

struct TestMember {
  const char* name;
  jorv::channel::Op op;
  // context: the object the work done after the answer is queued on.
  jorv::channel::Answer (*serve)(BrowserWindow& window, QObject& context,
                                 const std::vector<jorv::platform::Value>& args);
};

// The test member the request names (letter case ignored) with its operation; null for
// every other request.
const TestMember* FindTestMember(const jorv::channel::Request& request);

}  // namespace webshell
