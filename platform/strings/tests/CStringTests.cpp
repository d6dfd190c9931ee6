#include <platform/CString.h>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CStringTest, FormatGrowsToTheWholeText) {
  // Longer than any small fixed buffer: nothing may be cut.
  const std::string long_word(10000, 'x');
  platform::CString text;
  text.Format("%s-%d", long_word.c_str(), 42);
  EXPECT_EQ(text.Str(), long_word + "-42");
}

TEST(CStringTest, NullTextsCountAsEmpty) {
  platform::CString from_null(static_cast<const char*>(nullptr));
  EXPECT_TRUE(from_null.IsEmpty());
}

}  // namespace
