/*
 * Checks the captions PatientTree gives the nodes it fills from the form's AllPatients model, and
 * the F3 search over them. The caption cases build one entry by hand. The search cases use
 * FillModel's two patients, each with two series of two images. Node keys follow PatViewKey, so
 * p0001_s002 is the first patient's second series, and the search check treats key prefixes as
 * ancestors.
 */
#include <gtest/gtest.h>

#include <platform/KeyCode.h>
#include <platform/TreeView.h>

#include "MainWindowFixture.h"
#include "PatientTree.h"
#include "clstDICOMStudy.h"
#include "frmKavrinLite.h"

namespace viewer {
namespace {

// One hand-built entry, with the captions and node count the tree must show for it.
struct CaptionCase {
  const char* name;
  const char* patientName;
  const char* studyDescription;
  int series;  // 0: an entry without series
  const char* seriesDescription;
  int images;
  const char* patientCaption;
  const char* seriesCaption;  // of series 1
  int nodes;                  // in the whole tree
};

// Carets in the name become blanks, including empty trailing components, and a blank description
// is left out like an empty one. Nodes are one patient, its series and their images, e.g. Plain
// gives 1 + 1 + 2 = 4 and SeriesDescription 1 + 2 + 2 = 5. The entry without series still shows
// one series node, giving 2.
const CaptionCase kCaptions[] = {
    {"Plain", "ALPHA^BETA", "Head", 1, "", 2, "ALPHA BETA {/CT/  ID:12345} [Head] /s:1/", "Seria 1 {ID:5} /i:2/", 4},
    {"EmptyNameComponentsKeepTheirBlanks", "ALPHA^BETA^^^", "", 1, "", 1,
     "ALPHA BETA    {/CT/  ID:12345} [] /s:1/", "Seria 1 {ID:5} /i:1/", 3},
    {"SeriesDescription", "A", "Head", 2, "AX T1", 1, "A {/CT/  ID:12345} [Head] /s:2/", "Seria 1 {ID:5} /i:1 /AX T1/}",
     5},
    {"BlankSeriesDescription", "A", "", 1, "   ", 1, "A {/CT/  ID:12345} [] /s:1/", "Seria 1 {ID:5} /i:1/", 3},
    {"EntryWithoutSeries", "A", "", 0, "", 0, "A {//  ID:12345} [] /s:1/", "Seria 1 {ID:} /i:0/", 2},
};

void PrintTo(const CaptionCase& c, std::ostream* os) { *os << c.name; }

class CaptionTest : public testing::MainWindowFixture, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(CaptionTest, NodesShowTheRecords) {
  const CaptionCase& c = GetParam();
  frmKavrinLite form({}, [] {}, prog_);
  auto entry = std::make_shared<clstDICOMStudy>();
  entry->DStudy()->PatientNam = c.patientName;
  entry->DStudy()->PatientID = "12345";
  entry->DStudy()->StudyDescr = c.studyDescription;
  for (int j = 1; j <= c.series; ++j) {
    entry->AddSeriesRecord();
    auto series = entry->SeriesRecord(j);
    series->SeriesRec()->Modality = "CT";
    series->SeriesRec()->SeriesNumb = "5";
    series->SeriesRec()->SeriesDesc = c.seriesDescription;
    for (int k = 1; k <= c.images; ++k) {
      series->AddImageRecord();
      // Image numbers start at 11, so the first image node reads "Obraz 1 {ID:11}".
      series->ImageRecord(k)->ImageNumbe = std::to_string(10 + k);
    }
  }
  form.State().AllPatients.InsertPATDAT(entry);
  // The entry goes straight into the model and the tree is filled from it, with no disc read.
  form.Tree().Fill();
  EXPECT_EQ(form.PatView.Node("p0001").Text(), c.patientCaption);
  EXPECT_EQ(form.PatView.Node("p0001_s001").Text(), c.seriesCaption);
  EXPECT_EQ(form.PatView.Count(), c.nodes);
  if (c.images > 0) {
    EXPECT_EQ(form.PatView.Node("p0001_s001_i001").Text(), "Obraz 1 {ID:11}");
  }
  // Fill leaves every node collapsed.
  for (platform::TreeNode* node : form.PatView.Nodes()) EXPECT_FALSE(node->Expanded()) << node->Key();
}

INSTANTIATE_TEST_SUITE_P(Captions, CaptionTest, ::testing::ValuesIn(kCaptions),
                         [](const auto& info) { return std::string(info.param.name); });

struct SearchCase {
  const char* name;
  const char* answer;
  const char* found;  // the node scrolled into view, nullptr for none
};

// Matching ignores case and includes series and image nodes, and the first match in tree order
// wins, so "Obraz 2" lands in the first patient's first series.
const SearchCase kSearches[] = {
    {"SecondPatientInCapitals", "P2", "p0002"},
    {"LowerCase", "p1", "p0001"},
    {"SeriesNode", "seria 2", "p0001_s002"},
    {"ImageNodeOfAnotherEntry", "Obraz 2", "p0001_s001_i002"},
    {"NoMatch", "zzz", nullptr},
    {"Cancelled", "", nullptr},
};

void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class SearchTest : public testing::MainWindowFixture, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(SearchTest, F3FindsTheFirstCaptionThatBeginsWithTheAnswer) {
  const SearchCase& c = GetParam();
  frmKavrinLite form({}, [] {}, prog_);
  FillModel(form.State().AllPatients, 2);
  form.Tree().Fill();
  platform::TreeNode* found = c.found != nullptr ? &form.PatView.Node(c.found) : nullptr;
  // An empty answer is checked against the first node, since every caption begins with the empty
  // string.
  EXPECT_EQ(form.Tree().FindByCaption(c.answer), *c.answer ? found : form.PatView.Nodes().front());
  // Collapsing first means that any expansion checked below comes from the search alone.
  form.Tree().CollapseAll();

  // The empty case answers nullopt, which stands for a cancelled box.
  responder_.AnswerInputBox(*c.answer ? std::optional<std::string>(c.answer) : std::nullopt);
  // F1 + 2 is F3, and the handler sets the key to 0 once it has handled it.
  int key = platform::KeyF1 + 2;
  form.Form_KeyDown(key, 0);
  EXPECT_EQ(key, 0);
  ASSERT_EQ(responder_.Asked().size(), 1u);
  EXPECT_EQ(responder_.Asked()[0].Prompt, "Podaj nazwisko szukanego pacjenta:");
  EXPECT_EQ(responder_.Asked()[0].Title, "Wyszukiwanie badania na płycie");
  for (platform::TreeNode* node : form.PatView.Nodes()) {
    // A node must be expanded exactly when its key is a proper prefix of the found key, that is,
    // when it is an ancestor; with no match, nothing is expanded.
    const bool ancestor = found != nullptr && found->Key().starts_with(node->Key()) && node != found;
    EXPECT_EQ(node->Expanded(), ancestor) << node->Key();
  }
  // The search only reveals the node, so the current key stays empty because no click was
  // simulated.
  EXPECT_EQ(form.State().sCurrKey, "") << "a search does not click";
}

INSTANTIATE_TEST_SUITE_P(Search, SearchTest, ::testing::ValuesIn(kSearches),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viewer
