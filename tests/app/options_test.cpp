#include <gtest/gtest.h>

#include "app/option_value.h"
#include "app/options.h"

namespace jorv::app {
namespace {

TEST(OptionValueTest, SixFormsAndTheEmptyText) {
  struct Case {
    OptionValue value;
    bool on;
  } cases[] = {
      {OptionValue::FromText("True"), true},
      {OptionValue::FromText("-1"), true},
      {OptionValue::FromInteger(-1), true},
      {OptionValue::FromText("False"), false},
      {OptionValue::FromText("0"), false},
      {OptionValue::FromInteger(0), false},
      {OptionValue(), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.value.IsOn(), c.on) << platform::Describe(c.value.AsValue());
  }
}

TEST(SingleToTextTest, DecimalTextOfASingle) {
  EXPECT_EQ(SingleToText(1635.0f), "1635");
  EXPECT_EQ(SingleToText(1635.5f), "1635.5");
  EXPECT_EQ(SingleToText(-150.0f), "-150");
  EXPECT_EQ(SingleToText(1000000.0f), "1000000");
}

}  // namespace
}  // namespace jorv::app
