/*
 * Tests LayOutForm, IsExcluded and FormTexts on the PatientCardForm window, which is read through
 * its Automation object. LayOut builds a FormLayoutRequest from an alignment, an exclude list, an
 * optional parent frame and a printable width. Item then finds a result item by its key. The cases
 * check where controls land under each alignment, what text each kind of control gives, how a
 * frame's options collapse into one Opt: item, how the exclude list leaves out keys and grows with
 * a frame's children, and that FormTexts reads the current texts again.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "FormLayout.h"
#include <platform/automation/FormAutomation.h>
#include "PatientCardForm.h"

namespace pellora {
namespace {

// Printable width in twips. It is 638 more than the 9000-twip form, so Centre and Right have 638
// spare twips to work with.
constexpr double kAreaWidth = 9638;

class FormLayoutTest : public ::testing::Test {
 protected:
  FormLayoutResult LayOut(FormAlign align = FormAlign::Left, std::string exclude = "",
                          platform::Control* parent = nullptr, double areaWidth = kAreaWidth) {
    // The window and the container must outlive LayOutForm, because the request holds only their
    // raw pointers.
    const auto window = Window();
    std::shared_ptr<const FormObject> container;
    // A parent control becomes a FormObject only when one is given. Otherwise parentContain stays
    // null and the whole window is laid out.
    if (parent != nullptr) container = FormObjectOf(platform::automation::ControlAutomationObject(*parent).Get());
    FormLayoutRequest request;
    request.window = window.get();
    request.parentContain = container.get();
    request.align = align;
    request.areaWidth = areaWidth;
    request.excludeList = std::move(exclude);
    return LayOutForm(request);
  }
  std::unique_ptr<FormWindow> Window() { return FormWindowOf(platform::automation::FormAutomationObject(form_).Get()); }
  // Linear search by key. It returns null when no item has the key, and tests use that to show a
  // control was left out.
  static const FormTextItem* Item(const FormLayoutResult& r, const std::string& key) {
    for (const auto& item : r.items) {
      if (item.key == key) return &item;
    }
    return nullptr;
  }

  testing::PatientCardForm form_;
};

struct AlignCase {
  const char* name;
  FormAlign align;
  double nameLeft;   // indent of txtName (left 1800, width 3000)
  double nameRight;
};

// Expected indents for txtName, whose left edge is 1800 and right edge 4800. Centre adds half of
// the 638 spare (319), and Right adds all of it. Stretch multiplies by 9638 / 9000, so 1800
// becomes about 1927.6.
const AlignCase kAligns[] = {
    {"LeftKeepsTheLayout", FormAlign::Left, 1800, kAreaWidth - 4800},
    {"CentreShiftsByHalfTheSpare", FormAlign::Centre, 1800 + 319, kAreaWidth - 319 - 4800},
    {"RightShiftsByTheSpare", FormAlign::Right, 1800 + 638, kAreaWidth - 638 - 4800},
    {"StretchScalesLeftAndWidth", FormAlign::Stretch, 1800 * kAreaWidth / 9000, kAreaWidth - 4800 * kAreaWidth / 9000},
};

class FormAlignTest : public FormLayoutTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(FormAlignTest, PlacesControlsOnThePrintableWidth) {
  const AlignCase& c = GetParam();
  const auto r = LayOut(c.align);
  const FormTextItem* name = Item(r, "txtName");
  ASSERT_NE(name, nullptr);
  EXPECT_NEAR(name->indentLeft, c.nameLeft, 0.01);
  EXPECT_NEAR(name->indentRight, c.nameRight, 0.01);
  EXPECT_NEAR(name->top, 120, 0.01);
  EXPECT_EQ(r.align, c.align);
}

INSTANTIATE_TEST_SUITE_P(Aligns, FormAlignTest, ::testing::ValuesIn(kAligns),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormLayoutTest, WindowWiderThanThePageIsShrunk) {
  // With only 6000 twips, less than the 9000-twip form, Centre is replaced by Stretch. Indents
  // then scale by 6000 / 9000, so txtName starts at 1200.
  const auto r = LayOut(FormAlign::Centre, "", nullptr, 6000);
  EXPECT_EQ(r.align, FormAlign::Stretch);
  EXPECT_NEAR(Item(r, "txtName")->indentLeft, 1800 * 6000.0 / 9000, 0.01);
}

TEST_F(FormLayoutTest, EachKindGivesItsText) {
  form_.chkSmoker.SetValue(platform::Checked);
  const auto r = LayOut();
  // A check box prints as a ballot-box character in a wingdings font tag, with a tick when
  // checked. Two spaces and its caption follow.
  EXPECT_EQ(Item(r, "chkSmoker")->text, "<FONT=wingdings>\u2611</FONT>  Smoker");
  // Each list entry ends with CR LF, including the last one.
  EXPECT_EQ(Item(r, "lstDrugs")->text, "A\r\nB\r\n");
  EXPECT_EQ(Item(r, "txtName")->text, "Kowalski");
  EXPECT_EQ(Item(r, "lblName")->text, "Nazwisko:");
  EXPECT_TRUE(Item(r, "lblName")->font.Bold);
  EXPECT_EQ(Item(r, "txtName")->formHeight, 300);
  EXPECT_EQ(Item(r, "cmdOK"), nullptr);  // buttons and frames make no item
  EXPECT_EQ(Item(r, "fraSex"), nullptr);
  form_.chkSmoker.SetValue(platform::Unchecked);
  EXPECT_EQ(Item(LayOut(), "chkSmoker")->text, "<FONT=wingdings>\u2610</FONT>  Smoker");
}

TEST_F(FormLayoutTest, AlignmentAndBorderFollowTheControl) {
  form_.txtName.SetAlignment(platform::Alignment::Right);
  form_.lblName.SetAlignment(platform::Alignment::Center);
  const auto window = Window();
  FormLayoutRequest request;
  request.window = window.get();
  request.areaWidth = kAreaWidth;
  // inputBorder is set here, so the request is built by hand instead of through LayOut.
  request.inputBorder = true;
  const auto r = LayOutForm(request);
  // Right alignment comes out as 2 and centre as 1. With inputBorder, only text and list boxes get
  // a border.
  EXPECT_EQ(Item(r, "txtName")->alignment, 2);
  EXPECT_EQ(Item(r, "lblName")->alignment, 1);
  EXPECT_TRUE(Item(r, "txtName")->border);
  EXPECT_TRUE(Item(r, "lstDrugs")->border);
  EXPECT_FALSE(Item(r, "lblName")->border);
  EXPECT_FALSE(Item(r, "chkSmoker")->border);
}

TEST_F(FormLayoutTest, OptionsOfAFrameBecomeOneItem) {
  form_.optSex(1).SetValue(true);
  const auto r = LayOut();
  const FormTextItem* group = Item(r, "Opt:fraSex");
  ASSERT_NE(group, nullptr);
  // Only the selected option's caption is kept, and the single option keys make no item.
  EXPECT_EQ(group->text, "Mężczyzna");
  EXPECT_EQ(Item(r, "optSex/0"), nullptr);
  // At the topmost option (frame 120, 1560 + option 120, 240) and as wide as the widest.
  EXPECT_NEAR(group->top, 1560 + 240, 0.01);
  EXPECT_NEAR(group->indentLeft, 240, 0.01);
  // The width is that of the widest option (the third, 1800 twips wide) and is counted from the
  // group's left at 240.
  EXPECT_NEAR(group->indentRight, kAreaWidth - 240 - 1800, 0.01);
  // The group gets no form height, unlike the 300 of a text box.
  EXPECT_EQ(group->formHeight, 0);
}

TEST_F(FormLayoutTest, NoSelectedOptionGivesAnEmptyGroup) {
  for (int i = 0; i < 3; ++i) form_.optSex(i).SetValue(false);
  EXPECT_EQ(Item(LayOut(), "Opt:fraSex")->text, "");
}

TEST_F(FormLayoutTest, ControlsInAFrameAreOffsetByIt) {
  const auto r = LayOut();
  // txtCity sits at 120, 720 inside fraAddress, which is at 3300, 1560, so both coordinates add
  // the frame's.
  EXPECT_NEAR(Item(r, "txtCity")->indentLeft, 3300 + 120, 0.01);
  EXPECT_NEAR(Item(r, "txtCity")->top, 1560 + 720, 0.01);
}

TEST_F(FormLayoutTest, ExcludedFrameLeavesOutItsControlsAndListsThem) {
  const auto r = LayOut(FormAlign::Left, "*fraAddress*txtRem");
  EXPECT_EQ(Item(r, "txtStreet"), nullptr);
  EXPECT_EQ(Item(r, "txtCity"), nullptr);
  EXPECT_EQ(Item(r, "txtRemarks"), nullptr);  // an entry leaves out every key it begins
  EXPECT_NE(Item(r, "txtName"), nullptr);
  // Each control of an excluded frame is appended as *key to the returned list, so a later
  // FormTexts call skips them too.
  EXPECT_EQ(r.excludeList, "*fraAddress*txtRem*txtStreet*txtCity");
}

struct ExcludeCase {
  const char* name;
  const char* list;
  const char* key;
  bool excluded;
};

// An entry is a * followed by a prefix. A key is left out when some entry is a case-sensitive
// prefix of it. Text before the first * is not an entry, so a list without * excludes nothing.
const ExcludeCase kExcludes[] = {
    {"Exact", "*txtName", "txtName", true},
    {"EntryBeginsKey", "*txtA", "txtAB", true},
    {"KeyBeginsEntryOnly", "*txtAB", "txtA", false},
    {"CaseCounts", "*TXTNAME", "txtName", false},
    {"IndexedKey", "*optSex/2", "optSex/2", true},
    {"OtherIndex", "*optSex/2", "optSex/1", false},
    {"NoStarNoEntry", "txtName", "txtName", false},
    {"EmptyList", "", "txtName", false},
    {"LaterEntry", "*a*b*txtN", "txtName", true},
};

class ExcludeListTest : public ::testing::TestWithParam<ExcludeCase> {};

TEST_P(ExcludeListTest, EntriesLeaveOutTheKeysTheyBegin) {
  EXPECT_EQ(IsExcluded(GetParam().list, GetParam().key), GetParam().excluded);
}

INSTANTIATE_TEST_SUITE_P(Lists, ExcludeListTest, ::testing::ValuesIn(kExcludes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormLayoutTest, ParentContainPrintsOnlyItsOwnControls) {
  const auto r = LayOut(FormAlign::Left, "", &form_.fraAddress);
  // Only the frame's two text boxes are laid out, at their positions within the frame.
  ASSERT_EQ(r.items.size(), 2u);
  EXPECT_EQ(r.items[0].key, "txtStreet");
  EXPECT_NEAR(r.items[0].indentLeft, 120, 0.01);  // at its place within the frame
  EXPECT_NEAR(r.items[0].top, 300, 0.01);
  // Every control outside the frame is added to the exclude list, and option buttons go in by
  // their indexed keys.
  EXPECT_NE(r.excludeList.find("*txtName"), std::string::npos);
  EXPECT_NE(r.excludeList.find("*optSex/0"), std::string::npos);
}

TEST_F(FormLayoutTest, TypedTagsArePrintedLiterally) {
  form_.txtName.SetText("<B>Nowak</B> <FONT=Courier>");
  form_.lstDrugs.AddItem("<SIZE=40>");
  const auto r = LayOut();
  const std::string& name = Item(r, "txtName")->text;
  // Tags typed into a control must not reach the item as markup. The checks only require the tag
  // sequences to be gone from the text.
  EXPECT_EQ(name.find("<B>"), std::string::npos);
  EXPECT_EQ(name.find("<FONT="), std::string::npos);
  EXPECT_EQ(Item(r, "lstDrugs")->text.find("<SIZE"), std::string::npos);
}

TEST_F(FormLayoutTest, TextsAreReadAgainForAnUpdate) {
  form_.txtName.SetText("Nowak");
  form_.optSex(2).SetValue(true);
  const std::string excluded = LayOut(FormAlign::Left, "*fraAddress").excludeList;
  // FormTexts takes the exclude list produced by a layout, so the excluded frame stays left out.
  // It returns key and text pairs.
  const auto texts = FormTexts(*Window(), excluded);
  std::map<std::string, std::string> byKey(texts.begin(), texts.end());
  EXPECT_EQ(byKey["txtName"], "Nowak");
  EXPECT_EQ(byKey["Opt:fraSex"], "Nieznana");
  EXPECT_EQ(byKey.count("txtStreet"), 0u);
}

}  // namespace
}  // namespace pellora
