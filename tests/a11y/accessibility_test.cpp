// The program as a screen reader reads it: the real jorv on the private desktop, its windows
// walked over the accessibility bus. Every control a user acts on or reads has a name in
// words, and each says what it is: toolbar commands are buttons, not check boxes; what a
// reader follows says when it changes; a window that opens for the user takes the keys.
#include <atspi/atspi.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

struct Unref {
  void operator()(gpointer object) const {
    if (object) g_object_unref(object);
  }
};
using Node = std::unique_ptr<AtspiAccessible, Unref>;

std::string Take(gchar* text) {
  std::string result = text ? text : "";
  g_free(text);
  return result;
}

std::string NameOf(AtspiAccessible* node) {
  return Take(atspi_accessible_get_name(node, nullptr));
}

std::string RoleNameOf(AtspiAccessible* node) {
  return Take(atspi_accessible_get_role_name(node, nullptr));
}

AtspiRole RoleOf(AtspiAccessible* node) {
  return atspi_accessible_get_role(node, nullptr);
}

bool Has(AtspiAccessible* node, AtspiStateType state) {
  // Read afresh: the library keeps what it read last.
  atspi_accessible_clear_cache(node);
  std::unique_ptr<AtspiStateSet, Unref> states(atspi_accessible_get_state_set(node));
  return states && atspi_state_set_contains(states.get(), state);
}

std::vector<Node> Children(AtspiAccessible* node) {
  std::vector<Node> children;
  const gint count = atspi_accessible_get_child_count(node, nullptr);
  for (gint i = 0; i < count; ++i)
    if (AtspiAccessible* child = atspi_accessible_get_child_at_index(node, i, nullptr))
      children.emplace_back(child);
  return children;
}

// The first node, depth first, that the test accepts.
Node Find(AtspiAccessible* root, const std::function<bool(AtspiAccessible*)>& wanted) {
  for (Node& child : Children(root)) {
    if (wanted(child.get())) return std::move(child);
    if (Node found = Find(child.get(), wanted)) return found;
  }
  return nullptr;
}

Node Named(AtspiAccessible* root, const std::string& name) {
  return Find(root, [&](AtspiAccessible* node) {
    return NameOf(node) == name && Has(node, ATSPI_STATE_SHOWING);
  });
}

// Lets the events that reached the test from the bus reach its listeners.
void Pump() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

bool WaitFor(const std::function<bool()>& done, int timeout_ms = 10000) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (Pump(); !done(); Pump()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

// The name as the program gives it now, not as the library kept it.
std::string FreshNameOf(AtspiAccessible* node) {
  atspi_accessible_clear_cache(node);
  return NameOf(node);
}

std::string TextOf(AtspiAccessible* node) {
  std::unique_ptr<AtspiText, Unref> text(atspi_accessible_get_text_iface(node));
  return text ? Take(atspi_text_get_text(text.get(), 0, -1, nullptr)) : "";
}

// The events of the given kinds that reach the test while it lives, as a screen reader
// hears them.
class Listener {
 public:
  struct Heard {
    std::string type;
    Node source;
    std::string data;  // the text an event carries, where it carries one
  };

  explicit Listener(std::vector<std::string> types) : types_(std::move(types)) {
    listener_ = atspi_event_listener_new(&Listener::Hear, this, nullptr);
    for (const std::string& type : types_)
      atspi_event_listener_register(listener_, type.c_str(), nullptr);
  }
  ~Listener() {
    for (const std::string& type : types_)
      atspi_event_listener_deregister(listener_, type.c_str(), nullptr);
    g_object_unref(listener_);
  }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  // What came from one object, oldest first.
  std::vector<const Heard*> From(AtspiAccessible* source) const {
    std::vector<const Heard*> found;
    for (const Heard& h : heard_)
      if (h.source.get() == source) found.push_back(&h);
    return found;
  }
  void Clear() { heard_.clear(); }

 private:
  static void Hear(AtspiEvent* event, void* self) {
    Heard h{event->type, Node(static_cast<AtspiAccessible*>(g_object_ref(event->source))), {}};
    if (G_VALUE_HOLDS_STRING(&event->any_data)) {
      const char* data = g_value_get_string(&event->any_data);
      h.data = data ? data : "";
    }
    static_cast<Listener*>(self)->heard_.push_back(std::move(h));
    g_boxed_free(ATSPI_TYPE_EVENT, event);
  }

  std::vector<std::string> types_;
  AtspiEventListener* listener_;
  std::vector<Heard> heard_;
};

Node WithRole(AtspiAccessible* root, AtspiRole role) {
  return Find(root, [role](AtspiAccessible* node) {
    return RoleOf(node) == role && Has(node, ATSPI_STATE_SHOWING);
  });
}

// What a user can act on or read; containers are not among them.
bool IsControl(AtspiRole role) {
  switch (role) {
    case ATSPI_ROLE_PUSH_BUTTON:
    case ATSPI_ROLE_TOGGLE_BUTTON:
    case ATSPI_ROLE_CHECK_BOX:
    case ATSPI_ROLE_RADIO_BUTTON:
    case ATSPI_ROLE_COMBO_BOX:
    case ATSPI_ROLE_TEXT:
    case ATSPI_ROLE_ENTRY:
    case ATSPI_ROLE_LABEL:
    case ATSPI_ROLE_STATUS_BAR:
    case ATSPI_ROLE_IMAGE:
    case ATSPI_ROLE_MENU_ITEM:
      return true;
    default:
      return false;
  }
}

// Words, not a lone glyph such as "v", "O" or "?".
bool IsWords(const std::string& name) {
  int letters = 0;
  for (const char c : name)
    letters += std::isalpha(static_cast<unsigned char>(c)) ? 1 : 0;
  return letters >= 2;
}

// Every fault of a shown window's tree, with the path to the control. The palette holds
// commands and no option to tick: a check box there is a command exposed as one.
void Audit(AtspiAccessible* node, const std::string& path, bool palette,
           std::vector<std::string>& faults) {
  for (Node& child : Children(node)) {
    AtspiAccessible* c = child.get();
    if (!Has(c, ATSPI_STATE_SHOWING)) continue;
    const AtspiRole role = RoleOf(c);
    const std::string name = NameOf(c);
    const std::string here = path + " > " + RoleNameOf(c) + " '" + name + "'";
    if (IsControl(role) && name.empty()) faults.push_back(here + ": no name");
    if (IsControl(role) && !name.empty() && !IsWords(name))
      faults.push_back(here + ": a glyph, not words");
    if (palette && role == ATSPI_ROLE_CHECK_BOX)
      faults.push_back(here + ": a command exposed as a check box");
    Audit(c, here, palette, faults);
  }
}

// The real program, with a home of its own, on the bus the test reads.
class Program {
 public:
  Program() {
    char pattern[] = "/tmp/jorv-a11y.XXXXXX";
    home_ = mkdtemp(pattern) ? pattern : "";
    std::filesystem::create_directories(home_ + "/config/JORV");
    std::ofstream(home_ + "/config/JORV/settings.ini")
        << "[JORV/Options]\nShowSplash=0\nDefaultLaunch=0\nToolTips=-1\n";
    // A process group of its own, so that the browser it starts ends with it: the program
    // leaves a browser it started running when it is killed, as any browser outlives its
    // remote, and a browser left open covers the windows of the tests that follow.
    pid_ = fork();
    if (pid_ > 0) setpgid(pid_, pid_);
    if (pid_ != 0) return;
    setpgid(0, 0);
    setenv("HOME", home_.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home_ + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home_ + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home_ + "/cache").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 1);
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    execl(JORV_PROGRAM, "jorv", static_cast<char*>(nullptr));
    _exit(127);
  }
  ~Program() {
    if (pid_ > 0) {
      kill(-pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
      kill(-pid_, SIGKILL);
    }
    std::error_code ignored;
    std::filesystem::remove_all(home_, ignored);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // The program's node on the bus, once its palette shows.
  Node Application() {
    Node found;
    WaitFor(
        [&] {
          std::unique_ptr<AtspiAccessible, Unref> desktop(atspi_get_desktop(0));
          found = Find(desktop.get(), [](AtspiAccessible* app) {
            return RoleOf(app) == ATSPI_ROLE_APPLICATION && NameOf(app) == "JORV";
          });
          return found && Named(found.get(), "    JORV") != nullptr;
        },
        20000);
    return found;
  }

 private:
  std::string home_;
  pid_t pid_ = 0;
};

bool Press(AtspiAccessible* control) {
  std::unique_ptr<AtspiAction, Unref> action(atspi_accessible_get_action_iface(control));
  return action && atspi_action_do_action(action.get(), 0, nullptr);
}

// The centre of a control on the screen, for the pointer.
std::string CentreOf(AtspiAccessible* control) {
  std::unique_ptr<AtspiComponent, Unref> component(atspi_accessible_get_component_iface(control));
  if (!component) return "0 0";
  AtspiRect* box = atspi_component_get_extents(component.get(), ATSPI_COORD_TYPE_SCREEN, nullptr);
  if (!box) return "0 0";
  const std::string centre =
      std::to_string(box->x + box->width / 2) + " " + std::to_string(box->y + box->height / 2);
  g_free(box);
  return centre;
}

int Shell(const std::string& command) {
  return std::system(command.c_str());
}

class Accessibility : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no X display to run on";
    // 1: already set up by an earlier test.
    const int started = atspi_init();
    ASSERT_TRUE(started == 0 || started == 1) << "no accessibility bus";
  }
};

TEST_F(Accessibility, EveryShownWindowNamesEachControlInWordsAndToolbarCommandsAreButtons) {
  Program jorv;
  Node app = jorv.Application();
  ASSERT_TRUE(app) << "the program never showed on the accessibility bus";

  // Each window as the user opens it: the dialogs through the buttons a screen reader
  // presses, the customise dialog by the right button on the toolbar.
  const struct {
    const char* window;
    std::function<bool(AtspiAccessible*)> open;
  } windows[] = {
      {"    JORV", [](AtspiAccessible*) { return true; }},
      {"Customize Toolbar",
       [](AtspiAccessible* a) {
         Node back = Named(a, "Back");
         return back && Shell("xdotool mousemove " + CentreOf(back.get()) + " click 3") == 0;
       }},
      {"JORV Options",
       [](AtspiAccessible* a) {
         Node options = Named(a, "Options");
         return options && Press(options.get());
       }},
      {"Help for JORV",
       [](AtspiAccessible* a) {
         Node help = Named(a, "Help");
         return help && Press(help.get());
       }},
      {"About JORV",
       [](AtspiAccessible* a) {
         Node about = Named(a, "About");
         return about && Press(about.get());
       }},
  };
  std::vector<std::string> faults;
  for (const auto& w : windows) {
    SCOPED_TRACE(w.window);
    ASSERT_TRUE(w.open(app.get()));
    Node window;
    ASSERT_TRUE(WaitFor([&] { return (window = Named(app.get(), w.window)) != nullptr; }))
        << "never shown";
    Audit(window.get(), w.window, std::string(w.window) == "    JORV", faults);
    for (const std::string& fault : faults)
      ADD_FAILURE() << fault;
    faults.clear();
  }
  // Every window shown now, the tip among them if it showed, has a name.
  for (Node& window : Children(app.get())) {
    if (Has(window.get(), ATSPI_STATE_SHOWING)) {
      EXPECT_FALSE(NameOf(window.get()).empty()) << "a shown window without a name";
    }
  }
}

TEST_F(Accessibility, EachPaletteControlHasTheRoleOfWhatItIs) {
  Program jorv;
  Node app = jorv.Application();
  ASSERT_TRUE(app) << "the program never showed on the accessibility bus";
  const struct {
    const char* name;
    AtspiRole role;
  } controls[] = {
      {"Location", ATSPI_ROLE_COMBO_BOX},    {"Status", ATSPI_ROLE_STATUS_BAR},
      {"Shrink", ATSPI_ROLE_PUSH_BUTTON},    {"Back", ATSPI_ROLE_PUSH_BUTTON},
      {"Forward", ATSPI_ROLE_PUSH_BUTTON},   {"Stop", ATSPI_ROLE_PUSH_BUTTON},
      {"Home", ATSPI_ROLE_PUSH_BUTTON},      {"Reload", ATSPI_ROLE_PUSH_BUTTON},
      {"Bookmarks", ATSPI_ROLE_PUSH_BUTTON}, {"MSIE", ATSPI_ROLE_TOGGLE_BUTTON},
      {"Minimize", ATSPI_ROLE_PUSH_BUTTON},  {"Max / Restore", ATSPI_ROLE_PUSH_BUTTON},
      {"Exit", ATSPI_ROLE_PUSH_BUTTON},      {"Help", ATSPI_ROLE_PUSH_BUTTON},
      {"Options", ATSPI_ROLE_PUSH_BUTTON},
  };
  for (const auto& c : controls) {
    Node control = Named(app.get(), c.name);
    ASSERT_TRUE(control) << c.name;
    EXPECT_EQ(RoleOf(control.get()), c.role) << c.name << " is a " << RoleNameOf(control.get());
  }
  // The location box's edit field is read by the same name, and the tips describe.
  Node location = Named(app.get(), "Location");
  ASSERT_TRUE(location);
  Node field =
      Find(location.get(), [](AtspiAccessible* n) { return RoleOf(n) == ATSPI_ROLE_TEXT; });
  ASSERT_TRUE(field);
  EXPECT_EQ(NameOf(field.get()), "Location");
  EXPECT_EQ(Take(atspi_accessible_get_description(location.get(), nullptr)), "Current URL");
  Node back = Named(app.get(), "Back");
  EXPECT_EQ(Take(atspi_accessible_get_description(back.get(), nullptr)), "Go Back");

  // The launch button is a toggle, pressed while its browser runs: a reader says
  // "toggle button, not pressed", then "pressed".
  Node msie = Named(app.get(), "MSIE");
  ASSERT_TRUE(msie);
  EXPECT_EQ(RoleNameOf(msie.get()), "toggle button");
  EXPECT_FALSE(Has(msie.get(), ATSPI_STATE_PRESSED));
  EXPECT_FALSE(Has(msie.get(), ATSPI_STATE_CHECKED));
  ASSERT_TRUE(Press(msie.get()));
  EXPECT_TRUE(WaitFor(
      [&] { return Has(msie.get(), ATSPI_STATE_PRESSED) && Has(msie.get(), ATSPI_STATE_CHECKED); },
      30000))
      << "the launch button does not say its browser runs";
  EXPECT_EQ(RoleOf(msie.get()), ATSPI_ROLE_TOGGLE_BUTTON);
}

TEST_F(Accessibility, TheStatusLineAndTheLocationSayWhatTheyShowAndTellWhenItChanges) {
  Program jorv;
  Node app = jorv.Application();
  ASSERT_TRUE(app) << "the program never showed on the accessibility bus";
  Node status = WithRole(app.get(), ATSPI_ROLE_STATUS_BAR);
  Node location = WithRole(app.get(), ATSPI_ROLE_COMBO_BOX);
  ASSERT_TRUE(status && location);
  Node field = WithRole(location.get(), ATSPI_ROLE_TEXT);
  ASSERT_TRUE(field);
  // Showing nothing yet, the status bar goes by its own name.
  EXPECT_EQ(FreshNameOf(status.get()), "Status");
  EXPECT_EQ(TextOf(status.get()), "");

  // What a screen reader listens for; the toolkit tells a combo box's new value only to a
  // listener for value changes.
  Listener heard({"object:property-change:accessible-name", "object:text-changed",
                  "object:value-changed", "object:selection-changed"});
  // The pointer on the palette, which stays above the browser: off any link of the page,
  // whose address would show in the status line.
  ASSERT_EQ(Shell("xdotool mousemove " + CentreOf(status.get())), 0);
  Node msie = Named(app.get(), "MSIE");
  ASSERT_TRUE(msie && Press(msie.get()));
  ASSERT_TRUE(WaitFor([&] { return TextOf(status.get()) == " Done"; }, 30000))
      << "the status line shows '" << TextOf(status.get()) << "'";
  const std::string address = TextOf(field.get());
  ASSERT_FALSE(address.empty()) << "the location box shows no address";

  // The status bar is read by what it shows, as the reader's key for it reads a status
  // bar: its name, and says on itself that it changed.
  EXPECT_EQ(FreshNameOf(status.get()), "Done");
  const auto named = [&](AtspiAccessible* source) {
    const auto from = heard.From(source);
    return std::any_of(from.begin(), from.end(), [](const Listener::Heard* h) {
      return h->type == "object:property-change:accessible-name";
    });
  };
  EXPECT_TRUE(WaitFor([&] { return named(status.get()); }, 3000))
      << "the status bar never said its name changed";
  // The location box says its new value, the address, on itself; its edit field says
  // the address came, and no text removed and put back as it was.
  EXPECT_TRUE(WaitFor([&] { return named(location.get()); }, 3000))
      << "the location box never said its value changed";
  EXPECT_EQ(FreshNameOf(location.get()), address);
  const auto edits = heard.From(field.get());
  for (std::size_t i = 1; i < edits.size(); ++i)
    EXPECT_FALSE(edits[i - 1]->type == "object:text-changed:delete" &&
                 edits[i]->type == "object:text-changed:insert" &&
                 edits[i - 1]->data == edits[i]->data)
        << "'" << edits[i]->data << "' removed and put back as it was";

  // With nothing new, the poll's ticks tell nothing: seven of them here.
  heard.Clear();
  WaitFor([] { return false; }, 1500);
  for (AtspiAccessible* quiet : {status.get(), location.get(), field.get()}) {
    for (const Listener::Heard* h : heard.From(quiet))
      ADD_FAILURE() << RoleNameOf(quiet) << " told " << h->type << " '" << h->data
                    << "' with nothing new";
  }
}

TEST_F(Accessibility, TheAboutBoxTakesTheKeysAsItOpens) {
  Program jorv;
  Node app = jorv.Application();
  ASSERT_TRUE(app) << "the program never showed on the accessibility bus";
  Node help = Named(app.get(), "Help");
  ASSERT_TRUE(help && Press(help.get()));
  Node help_window;
  ASSERT_TRUE(
      WaitFor([&] { return (help_window = Named(app.get(), "Help for JORV")) != nullptr; }));
  Node about_button = Named(help_window.get(), "About");
  ASSERT_TRUE(about_button && Press(about_button.get()));
  Node about;
  ASSERT_TRUE(WaitFor([&] { return (about = Named(app.get(), "About JORV")) != nullptr; }));
  // Active, with the keys on its OK button: a reader reads it at once, Enter closes it.
  EXPECT_TRUE(WaitFor([&] { return Has(about.get(), ATSPI_STATE_ACTIVE); }))
      << "the about box opened without the activation";
  Node ok = Named(about.get(), "OK");
  ASSERT_TRUE(ok);
  EXPECT_TRUE(WaitFor([&] { return Has(ok.get(), ATSPI_STATE_FOCUSED); }))
      << "the about box's OK button has not the keys";
}

}  // namespace
