#include <orvane/ElementList.h>

#include <gtest/gtest.h>

#include <vector>

namespace orvane {
namespace {

// Group lengths count what is written, odd values get one zero byte, tags
// come out in order whatever order they were added in, and a second value
// under one tag does not replace the first.
TEST(ElementListTest, WritesTagOrderPaddingAndGroupLength) {
  ElementList list;
  list.AddText(0x0010, 0x0010, "AB");
  list.AddText(0x0008, 0x0016, "1.2");
  list.AddUint32(0x0008, 0x0000, 99);
  list.AddText(0x0010, 0x0010, "replaced?");
  const std::vector<unsigned char> expected = {
      0x08, 0x00, 0x00, 0x00, 4, 0, 0, 0, 12, 0, 0, 0,              // (0008,0000) = 8 + 4
      0x08, 0x00, 0x16, 0x00, 4, 0, 0, 0, '1', '.', '2', 0,         // odd value, NUL added
      0x10, 0x00, 0x10, 0x00, 2, 0, 0, 0, 'A', 'B',                 // the first value kept
  };
  EXPECT_EQ(list.Serialise(), expected);
}

}  // namespace
}  // namespace orvane
