#include "textlib/textlib.h"

#include <gtest/gtest.h>

namespace {

TEST(TextlibTest, ReleaseAnswersByHandleAndScriptOverrides) {
  textlib_reset();
  int32_t h = textlib_new_handle();
  int32_t other = 12345;
  EXPECT_NE(textlib_call(14, {&h}), 0);
  EXPECT_FALSE(textlib_handle_live(h));
  EXPECT_EQ(textlib_call(14, {&h}), 0) << "a handle is released once";
  EXPECT_EQ(textlib_call(14, {&other}), 0);
  int32_t h2 = textlib_new_handle();
  textlib_script(14, 0);
  EXPECT_EQ(textlib_call(14, {&h2}), 0);
  EXPECT_TRUE(textlib_handle_live(h2)) << "a scripted answer does not do the work";
  ASSERT_EQ(textlib_log().size(), 4u);
  EXPECT_EQ(textlib_log()[0].ordinal, 14);
  EXPECT_EQ(textlib_log()[0].words, std::vector<int32_t>{h});
  textlib_reset();
  EXPECT_TRUE(textlib_log().empty());
  EXPECT_EQ(textlib_live_handles(), 0u);
}

}  // namespace
