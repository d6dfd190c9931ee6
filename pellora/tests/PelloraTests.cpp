/*
 * A single empty test that passes whenever the test binary builds and links.
 */
#include <gtest/gtest.h>

TEST(PelloraPlaceholder, Builds) {}
