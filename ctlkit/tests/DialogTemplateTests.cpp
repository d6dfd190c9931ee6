/*
 * Checks GetDlgControlSize against dialog templates looked up by dialog id, and GetResControlSize
 * against templates that BuildDialogTemplate assembles in memory in classic and extended form. A
 * lookup writes its RECT only when it succeeds, so the tests seed the RECT with -7 and expect that
 * seed back on a miss. The truncation test cuts a built template short at many lengths and
 * requires every lookup on the shortened data to fail.
 */
#include <ctlkit/DialogTemplate.h>

#include <gtest/gtest.h>

#include <string>

namespace ctlkit {
namespace {

// One lookup case: found says whether GetDlgControlSize should succeed, and rect holds left, top,
// right and bottom, which are compared only when it does.
struct ControlCase {
  const char* name;
  int dialog;
  int control;
  bool found;
  RECT rect;
};

// Control -1 is looked up like any other id. Dialog 0x10000 + 425 gives the same rectangle as 425,
// so only the low 16 bits of the dialog id pick the template.
const ControlCase kControls[] = {
    {"InputField", 425, 436, true, {33, 34, 146, 48}},
    {"InputOk", 425, 1, true, {28, 61, 78, 75}},
    {"InputPromptById", 425, -1, true, {17, 7, 160, 28}},
    {"HistoryOpenButton", 5004, 5003, true, {173, 1, 223, 15}},
    {"AboutModuleList", 100, 309, true, {4, 132, 303, 220}},
    {"DialogIdHighBitsIgnored", 0x10000 + 425, 436, true, {33, 34, 146, 48}},
    {"UnknownDialog", 426, 1, false, {}},
    {"UnknownControl", 425, 437, false, {}},
};

class DialogControlSize : public testing::TestWithParam<ControlCase> {};

TEST_P(DialogControlSize, ReadsTheTemplate) {
  const auto& c = GetParam();
  // -7 in every field marks an untouched RECT, so a failed lookup must leave all four values as
  // they were.
  RECT r{-7, -7, -7, -7};
  EXPECT_EQ(GetDlgControlSize(c.dialog, c.control, r), c.found);
  EXPECT_EQ(r, (c.found ? c.rect : RECT{-7, -7, -7, -7}));
}

INSTANTIATE_TEST_SUITE_P(DialogTemplate, DialogControlSize, testing::ValuesIn(kControls),
                         [](const testing::TestParamInfo<ControlCase>& i) { return std::string(i.param.name); });

// Item a has id 7, a text class, a text title and three bytes of creation data; item b has id -1
// and ordinal class and title. Rectangles come back as x, y, x+cx, y+cy, so b gives {-5, 6, -5+10,
// 6+20}.
DialogTemplateSpec Sample(bool extended) {
  DialogTemplateSpec s;
  s.extended = extended;
  s.style = DS_SETFONT;
  s.windowClass.ordinal = 0x8002;
  s.menu.text = "MENU";
  s.caption = "Próba";
  DialogItemSpec a;
  a.id = 7;
  a.windowClass.text = "SysListView32";
  a.title.text = "lista";
  a.x = 1, a.y = 2, a.cx = 3, a.cy = 4;
  a.creationData = {1, 2, 3};
  DialogItemSpec b;
  b.id = -1;
  b.windowClass.ordinal = kStaticClass;
  b.title.ordinal = 5;
  b.x = -5, b.y = 6, b.cx = 10, b.cy = 20;
  s.items = {a, b};
  return s;
}

TEST(DialogTemplate, ExtendedFindsMinusOne) {
  const auto t = BuildDialogTemplate(Sample(true));
  RECT r;
  // In the extended form the id -1 matches b but 65535 does not, which is the reverse of the
  // classic form below.
  ASSERT_TRUE(GetResControlSize(t.data(), t.size(), -1, r));
  EXPECT_EQ(r, (RECT{-5, 6, 5, 26}));
  EXPECT_FALSE(GetResControlSize(t.data(), t.size(), 65535, r));
  // This overload takes no size argument and still finds item a, at {1, 2, 1+3, 2+4}.
  ASSERT_TRUE(GetResControlSize(t.data(), 7, r));
  EXPECT_EQ(r, (RECT{1, 2, 4, 6}));
}

TEST(DialogTemplate, ClassicFindsOnly65535) {
  const auto t = BuildDialogTemplate(Sample(false));
  RECT r;
  // The same item is missed as -1 and found as 65535, so the classic form compares item ids as 16
  // unsigned bits.
  EXPECT_FALSE(GetResControlSize(t.data(), t.size(), -1, r));
  ASSERT_TRUE(GetResControlSize(t.data(), t.size(), 65535, r));
  EXPECT_EQ(r, (RECT{-5, 6, 5, 26}));
}

TEST(DialogTemplate, TruncatedTemplateIsNotReadPastItsEnd) {
  const auto t = BuildDialogTemplate(Sample(true));
  RECT r{};
  // Every length from 0 up to 12 bytes short of the full template must fail, and each failing
  // length is printed.
  for (size_t n = 0; n < t.size() - 12; ++n) EXPECT_FALSE(GetResControlSize(t.data(), n, -1, r)) << n;
}

}  // namespace
}  // namespace ctlkit
