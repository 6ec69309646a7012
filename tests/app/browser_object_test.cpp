#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/browser_object.h"

namespace jorv::app {
namespace {

// An automation peer that answers every get with one value and records what it is sent.
class Recorder : public platform::AutomationObject {
 public:
  struct Sent {
    std::string member;
    std::vector<Value> values;
  };
  explicit Recorder(Value answer, std::vector<Sent>& sent)
      : answer_(std::move(answer)), sent_(sent) {}
  Result<Value> Get(std::string_view member) override {
    sent_.push_back({std::string(member), {}});
    return answer_;
  }
  Status Set(std::string_view member, const Value& value) override {
    sent_.push_back({std::string(member), {value}});
    return {};
  }
  Result<Value> Call(std::string_view member, std::span<const Value> args) override {
    sent_.push_back({std::string(member), {args.begin(), args.end()}});
    return Value{};
  }

 private:
  Value answer_;
  std::vector<Recorder::Sent>& sent_;
};

using Id = BrowserMemberId;

// The typed calls send the member's name and a value of the type the browser checks for.
TEST(BrowserObjectTest, SendsEachMemberByNameWithItsOwnType) {
  std::vector<Recorder::Sent> sent;
  BrowserObject browser(std::make_unique<Recorder>(Value{}, sent));
  ASSERT_TRUE(browser.Set<Id::kOleServerBusyTimeout>(20000).ok());
  ASSERT_TRUE(browser.Call<Id::kRefresh2>(0).ok());
  ASSERT_TRUE(browser.Call<Id::kNavigate>("about:blank").ok());
  ASSERT_TRUE(browser.Call<Id::kGoBack>().ok());
  // A boolean goes as it is given: the option's text, -1, or true.
  ASSERT_TRUE(browser.Set<Id::kStatusBar>(Value{std::string("True")}).ok());
  ASSERT_TRUE(browser.Set<Id::kMenuBar>(std::int16_t{-1}).ok());
  ASSERT_TRUE(browser.Set<Id::kVisible>(true).ok());
  const std::vector<std::pair<std::string, Value>> want = {
      {"OleServerBusyTimeout", std::int16_t{20000}},
      {"Refresh2", std::int16_t{0}},
      {"Navigate", std::string("about:blank")},
      {"GoBack", Value{}},
      {"StatusBar", std::string("True")},
      {"MenuBar", std::int16_t{-1}},
      {"Visible", true},
  };
  ASSERT_EQ(sent.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(want[i].first);
    EXPECT_EQ(sent[i].member, want[i].first);
    if (std::holds_alternative<std::monostate>(want[i].second))
      EXPECT_TRUE(sent[i].values.empty());
    else
      EXPECT_EQ(sent[i].values, std::vector<Value>{want[i].second});
  }
}

// A get answers in the member's type, and fails on an answer of another type or when
// there is no browser object.
TEST(BrowserObjectTest, AGetAnswersInTheMembersTypeOrFails) {
  std::vector<Recorder::Sent> sent;
  BrowserObject shown(std::make_unique<Recorder>(Value{true}, sent));
  EXPECT_EQ(shown.Get<Id::kVisible>().value(), true);
  BrowserObject as_integer(std::make_unique<Recorder>(Value{std::int16_t{-1}}, sent));
  auto visible = as_integer.Get<Id::kVisible>();
  ASSERT_FALSE(visible.ok());
  EXPECT_EQ(visible.error().message, "Visible: unexpected value type");
  BrowserObject window(std::make_unique<Recorder>(Value{std::int32_t{0x2a00007}}, sent));
  EXPECT_EQ(window.Hwnd().value(), 0x2a00007u);
  BrowserObject text(std::make_unique<Recorder>(Value{std::string("http://x/")}, sent));
  EXPECT_EQ(text.Get<Id::kLocationURL>().value(), "http://x/");
  EXPECT_FALSE(text.Hwnd().ok());

  BrowserObject none;
  EXPECT_EQ(none.Get<Id::kStatusText>().error().message, "no browser object");
  EXPECT_FALSE(none.Set<Id::kFullScreen>(true).ok());
  EXPECT_FALSE(none.Call<Id::kQuit>().ok());
}

}  // namespace
}  // namespace jorv::app
