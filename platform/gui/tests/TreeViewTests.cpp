/*
 * Checks the tree view's keyed nodes on a small tree: non-empty keys must be unique, parents must
 * exist, removal takes whole subtrees and frees their keys, and EnsureVisible expands the
 * ancestors. The Browser form builds five nodes: two roots, the first with a child that has two
 * children.
 */
#include <gtest/gtest.h>

#include <platform/Form.h>
#include <platform/GuiError.h>
#include <platform/ImageList.h>
#include <platform/Picture.h>
#include <platform/TreeView.h>

namespace platform {
namespace {

class Browser : public Form {
 public:
  TreeView tvwPatients{*this};
  ImageList imlIcons;
  Browser() {
    imlIcons.Add("patient", Picture::Create24Bit(16, 16));
    tvwPatients.SetImageList(&imlIcons);
    tvwPatients.Add("", "E1", "Kowalski Jan", "patient");
    tvwPatients.Add("E1", "E1S1", "CT");
    tvwPatients.Add("E1S1", "E1S1I1", "1");
    tvwPatients.Add("E1S1", "E1S1I2", "2");
    tvwPatients.Add("", "E2", "Nowak Anna");
  }
};

struct KeyErrorCase {
  const char* name;
  const char* parent;
  const char* key;
  int error;
};

void PrintTo(const KeyErrorCase& c, std::ostream* os) { *os << c.name; }
// Each case adds twice with the same key; a failing first Add throws before the second runs, so
// failed cases leave Count unchanged, while empty keys add both nodes.
const KeyErrorCase kKeyErrors[] = {
    {"DuplicateKey", "", "E1", GuiError::KeyNotUnique},
    {"MissingParent", "E9", "E9S1", GuiError::InvalidKey},
    {"EmptyKeysMayRepeat", "E2", "", 0},
};

class TreeKeys : public ::testing::TestWithParam<KeyErrorCase> {};

TEST_P(TreeKeys, AreUniqueAndParentsMustExist) {
  const KeyErrorCase& c = GetParam();
  Browser form;
  const int before = form.tvwPatients.Count();
  int error = 0;
  try {
    form.tvwPatients.Add(c.parent, c.key, "x");
    form.tvwPatients.Add(c.parent, c.key, "y");
  } catch (const GuiError& e) {
    error = e.Number();
  }
  EXPECT_EQ(error, c.error);
  EXPECT_EQ(form.tvwPatients.Count(), before + (c.error == 0 ? 2 : 0));
}

INSTANTIATE_TEST_SUITE_P(Cases, TreeKeys, ::testing::ValuesIn(kKeyErrors),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TreeRemove, TakesTheSubtreeAndFreesItsKeys) {
  Browser form;
  form.tvwPatients.Remove("E1S1");
  // Removing E1S1 takes it and its two children: 5 - 3 = 2 nodes remain.
  EXPECT_EQ(form.tvwPatients.Count(), 2);
  EXPECT_EQ(form.tvwPatients.Find("E1S1I2"), nullptr);
  EXPECT_EQ(form.tvwPatients.Node("E1").ChildCount(), 0);
  form.tvwPatients.Add("E1", "E1S1", "MR");  // the key is free again
  EXPECT_EQ(form.tvwPatients.Node("E1S1").Text(), "MR");
}

TEST(TreeEnsureVisible, ExpandsTheAncestors) {
  Browser form;
  form.tvwPatients.Node("E1S1I2").EnsureVisible();
  EXPECT_TRUE(form.tvwPatients.Node("E1").Expanded());
  EXPECT_TRUE(form.tvwPatients.Node("E1S1").Expanded());
  // Only the path to the node opens; the other root stays closed.
  EXPECT_FALSE(form.tvwPatients.Node("E2").Expanded());
}

}  // namespace
}  // namespace platform
