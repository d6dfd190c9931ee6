#include <gtest/gtest.h>

#include <platform/Text.h>

namespace {
TEST(Text, Placeholder) { EXPECT_TRUE(platform::IsValidUtf8("abc")); }
}  // namespace
