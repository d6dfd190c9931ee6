// The image comment editor: the question it asks, the file it writes, and
// that a failed write leaves the image's file as it was.

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include <platform/Application.h>
#include <platform/RegistryStore.h>
#include <platform/ScriptedResponder.h>
#include <platform/Services.h>
#include <platform/Simulate.h>
#include <testing/ImageWriter.h>
#include <testing/ScratchDir.h>
#include <testing/ToolRun.h>

#include "../../dicomobject/tests/SuiteInstallation.h"
#include "Bramble_DICOM.h"
#include "Config.h"
#include "DCMclass.h"
#include "ImageCommentEditor.h"
#include "MBox.h"
#include "MBoxMod.h"
#include "ViewerState.h"
#include "clsImageRecord.h"
#include "clstDICOMStudy.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;
using testing_fixtures::ImageSpec;
using testing_fixtures::ScratchDir;
using testing_fixtures::TransferSyntax;

// Tests ImageCommentEditor, which asks for an image's comment, the (0020,4000) element, and writes
// it into the DICOM file of the active pane's record. The fixture writes test images with a chosen
// transfer syntax and comment under a scratch disc folder, and keeps temporary files in the
// scratch folder. It fills ViewerState as the image window does: a study, series and image
// numbered from 1, the disc path and a parsed object in pane 0. Answers for the input box, the
// removal question and error boxes are queued on the scripted responder before Edit runs, and
// dcmdump reads the written files. The global environment is registered once for the whole test
// program.
const auto* const kInstallation = ::testing::AddGlobalTestEnvironment(new SuiteInstallation("comment-install"));

// The comment as dcmdump, not our parser, reads it; nullopt when absent.
std::optional<std::string> DumpedComment(const fs::path& file) {
  auto run = testing_fixtures::RunTool({"dcmdump", "+P", "0020,4000", file.string()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // dcmdump prints the value in square brackets, so "(0020,4000) LT [Nowy]" gives "Nowy". A tag
  // line with no bracket counts as an empty comment, and no tag line at all counts as no comment.
  const auto open = run.out.find('[');
  if (open == std::string::npos) return run.out.find("(0020,4000)") != std::string::npos
                                            ? std::optional<std::string>("")
                                            : std::nullopt;
  const auto close = run.out.find(']', open);
  return run.out.substr(open + 1, close - open - 1);
}

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // The whole file as raw bytes, for byte-for-byte comparisons.
  return {std::istreambuf_iterator<char>(in), {}};
}

class CommentFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Application::Ensure();
    fs::create_directories(dir_ / "disc" / "IMAGES");
    fs::create_directories(dir_ / "tmp");
    // Temporary files go into the scratch folder, where the JPEG tests check that nothing is left.
    Config::SetTempDir((dir_ / "tmp").string());
  }

  fs::path MakeImage(TransferSyntax syntax, const std::string& comment, const std::string& name = "IM1") {
    ImageSpec spec;
    spec.modality = "CT";
    spec.transferSyntax = syntax;
    if (syntax == TransferSyntax::JpegBaseline) spec.bitsAllocated = 8, spec.bitsStored = 8;
    // An empty comment writes no (0020,4000) element at all, which DumpedComment reports as
    // nullopt.
    if (!comment.empty()) spec.attributes.push_back(testing_fixtures::Text({0x0020, 0x4000}, "LT", comment));
    const fs::path file = dir_ / "disc" / "IMAGES" / name;
    testing_fixtures::WriteImage(spec, file);
    return file;
  }

  // The window showing the file in pane 0, loaded as the window loads it.
  void Show(const fs::path& file) {
    auto study = std::make_shared<clstDICOMStudy>();
    auto series = study->SeriesRecord(1);
    auto record = series->ImageRecord(1);
    // The record names the file relative to MainPath with a backslash separator, which the editor
    // must resolve under the disc folder.
    record->ObjectFile = "IMAGES\\" + file.filename().string();
    state_.Studies = {study};
    state_.MainPath = (dir_ / "disc").string() + "/";
    state_.CWindowing().CurrentStudy(1);
    state_.CWindowing().CurrentSeries(1);
    state_.lCurrImage = 1;
    state_.iActivePane = 0;
    auto object = std::make_shared<DCMclass>();
    const std::string all = Bytes(file);
    object->AnalyzeDICOMBuffer(reinterpret_cast<const uint8_t*>(all.data()), all.size(), false, false);
    state_.SetPaneDCM(0, object);
  }

  void AnswerRemoval(int button) {
    // Queued before Edit, the click answers the removal question by button number: as the cases
    // show, 0 removes the comment and 1 keeps it.
    responder_.DriveModalForm([button](platform::Form&) { platform::Simulate::Click(MBoxMod::Box().But1(button)); });
  }

  ScratchDir dir_{"comment"};
  ViewerState state_;
  platform::ScriptedResponder responder_;
  platform::ResponderScope scope_{responder_};
};

struct EditCase {
  const char* name;
  const char* before;                // "" = no comment
  std::optional<std::string> typed;  // nullopt = Cancel
  int removal;                       // -1 no question expected; 0 "Tak", 1 "Nie"
  ImageCommentEditor::Outcome outcome;
  std::optional<std::string> after;  // comment in the file afterwards
};
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }


using Outcome = ImageCommentEditor::Outcome;
// Cancel brings the removal question only when a comment exists. Retyping the same text writes
// nothing. Polish letters are written as plain ones: "Żółć łąka" becomes "Zolc laka". Removal
// leaves an empty element, which dcmdump shows as "".
const EditCase kEdits[] = {
    {"NoCommentCancelled", "", std::nullopt, -1, Outcome::Unchanged, std::nullopt},
    {"SameTextWritesNothing", "Kontrola", std::string("Kontrola"), -1, Outcome::Unchanged, "Kontrola"},
    {"NewCommentAdded", "", std::string("Po kontrascie"), -1, Outcome::Written, "Po kontrascie"},
    {"CommentChanged", "Stary", std::string("Nowy"), -1, Outcome::Written, "Nowy"},
    {"PolishLettersReplaced", "", std::string("Żółć łąka"), -1, Outcome::Written, "Zolc laka"},
    {"CancelThenKeep", "Stary", std::nullopt, 1, Outcome::Unchanged, "Stary"},
    {"CancelThenRemove", "Stary", std::nullopt, 0, Outcome::Written, ""},
};

class CommentEdit : public CommentFixture, public ::testing::WithParamInterface<EditCase> {};

TEST_P(CommentEdit, AsksAndWritesThePlainFile) {
  const EditCase& c = GetParam();
  const fs::path file = MakeImage(TransferSyntax::ExplicitLittle, c.before);
  ASSERT_NO_FATAL_FAILURE(Show(file));
  const std::string original = Bytes(file);
  responder_.AnswerInputBox(c.typed);
  if (c.removal >= 0) AnswerRemoval(c.removal);

  ImageCommentEditor editor(state_);
  EXPECT_EQ(editor.Edit(), c.outcome);

  ASSERT_FALSE(responder_.Asked().empty());
  EXPECT_EQ(responder_.Asked()[0].Title, "Dodawanie komentarza do pliku DICOM");
  // The input box is always the one question, unless the case expects the removal question as a
  // second.
  EXPECT_EQ(responder_.Asked().size(), c.removal >= 0 ? 2u : 1u);
  EXPECT_TRUE(responder_.Errors().empty()) << responder_.Errors().front();
  if (c.outcome == Outcome::Unchanged) {
    // Unchanged must leave the file byte for byte as it was, not merely keep its comment.
    EXPECT_EQ(Bytes(file), original);
  }
  EXPECT_EQ(DumpedComment(file), c.after);
  // Nothing is left beside the image.
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(ImageComment, CommentEdit, ::testing::ValuesIn(kEdits),
                         [](const auto& info) { return std::string(info.param.name); });

struct CodedCase {
  const char* name;
  TransferSyntax syntax;
};
void PrintTo(const CodedCase& c, std::ostream* os) { *os << c.name; }

const CodedCase kCoded[] = {
    {"Lossless", TransferSyntax::JpegLossless},
    {"Baseline", TransferSyntax::JpegBaseline},
};

class CommentCoded : public CommentFixture, public ::testing::WithParamInterface<CodedCase> {};

TEST_P(CommentCoded, StaysJpegCodedWithTheComment) {
  const fs::path file = MakeImage(GetParam().syntax, "Stary");
  ASSERT_NO_FATAL_FAILURE(Show(file));
  responder_.AnswerInputBox(std::string("Nowy"));
  ImageCommentEditor editor(state_);
  EXPECT_EQ(editor.Edit(), Outcome::Written);
  EXPECT_EQ(DumpedComment(file), "Nowy");
  // The rewritten file must still load and still report a JPEG transfer syntax, whether it was
  // lossless or baseline coded.
  Bramble_DICOM set;
  std::string name = file.string();
  ASSERT_GE(set.AddItem1(name), 1);
  EXPECT_TRUE(set.IsJPEGcompression()) << set.TransferSyntaxUID();
  set.RemoveItem();
  // The uncompressed copies of the patient's image are gone with the edit.
  EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(ImageComment, CommentCoded, ::testing::ValuesIn(kCoded),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
  const char* name;
  TransferSyntax syntax;
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

const RefusedCase kRefused[] = {
    {"Plain", TransferSyntax::ExplicitLittle},
    {"JpegCoded", TransferSyntax::JpegLossless},
};

class CommentReadOnly : public CommentFixture, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(CommentReadOnly, KeepsTheOriginal) {
  const fs::path file = MakeImage(GetParam().syntax, "Stary");
  ASSERT_NO_FATAL_FAILURE(Show(file));
  // Read-only for owner and group, so the write fails; the queued OK answers the error box that
  // must follow.
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
  const std::string original = Bytes(file);
  responder_.AnswerInputBox(std::string("Nowy"));
  responder_.AnswerMessageBox(platform::Ok);
  ImageCommentEditor editor(state_);
  EXPECT_EQ(editor.Edit(), Outcome::NotWritten);
  EXPECT_EQ(Bytes(file), original);
  // The refused write is told, whatever the file's coding.
  ASSERT_EQ(responder_.Asked().size(), 2u);
  EXPECT_EQ(responder_.Asked()[1].What, platform::ScriptedResponder::Kind::MessageBox);
  EXPECT_TRUE(responder_.Errors().empty()) << responder_.Errors().front();
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(ImageComment, CommentReadOnly, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

using CommentFile = CommentFixture;

TEST_F(CommentFile, NotDicomIsLeftAlone) {
  const fs::path file = dir_ / "disc" / "IMAGES" / "TEXT";
  std::ofstream(file) << "not an image";
  bool jpeg = true;
  // A file that is not DICOM makes WriteComment return false, and the file keeps its bytes with
  // nothing added beside it.
  EXPECT_FALSE(ImageCommentEditor::WriteComment(file.string(), "x", jpeg));
  EXPECT_EQ(Bytes(file), "not an image");
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(CommentFile, SecondPaneWritesItsOwnImage) {
  const fs::path first = MakeImage(TransferSyntax::ExplicitLittle, "", "IM1");
  const fs::path second = MakeImage(TransferSyntax::ExplicitLittle, "", "IM2");
  ASSERT_NO_FATAL_FAILURE(Show(first));
  // A second record for IM2, with pane 1 made active: pane 1 must lead to record 2, so only IM2
  // gets the comment.
  state_.LookupCurrentSeries()->AddImageRecord();
  state_.LookupCurrentSeries()->ImageRecord(2)->ObjectFile = "IMAGES\\IM2";
  state_.iActivePane = 1;
  responder_.AnswerInputBox(std::string("drugi"));
  ImageCommentEditor editor(state_);
  EXPECT_EQ(editor.Edit(), Outcome::Written);
  EXPECT_EQ(DumpedComment(second), "drugi");
  EXPECT_EQ(DumpedComment(first), std::nullopt);
}


// An image in a folder with Polish letters, its name in UTF-8: the comment
// is written and the name keeps its bytes.
TEST_F(CommentFile, PolishFolderAndUtf8NameAreKept) {
  ImageSpec spec;
  spec.modality = "CT";
  // ISO_IR 192 declares UTF-8; the name's bytes must be found unchanged in the rewritten file.
  spec.specificCharacterSet = "ISO_IR 192";
  spec.patientName = "Żółć^Gęś^日";
  const fs::path file = dir_ / "Łódź" / "IMAGES" / "IM1";
  testing_fixtures::WriteImage(spec, file);
  // Preset to true, so the EXPECT_FALSE below shows that WriteComment itself reported the file as
  // not JPEG-coded.
  bool jpeg = true;
  ASSERT_TRUE(ImageCommentEditor::WriteComment(file.string(), "Kontrola", jpeg));
  EXPECT_FALSE(jpeg);
  EXPECT_EQ(DumpedComment(file), "Kontrola");
  EXPECT_NE(Bytes(file).find("Żółć^Gęś^日"), std::string::npos);
}

// A record whose file lies outside the disc: nothing is written, and the
// user is told.
TEST_F(CommentFile, AFileOutsideTheDiscIsNotWrittenAndTheUserIsTold) {
  const fs::path disc = MakeImage(TransferSyntax::ExplicitLittle, "", "IM1");
  const fs::path outside = dir_ / "outside" / "IM1";
  fs::create_directories(outside.parent_path());
  fs::copy_file(disc, outside);
  ASSERT_NO_FATAL_FAILURE(Show(disc));
  // Two ways out of the disc: an absolute path, and a symlink inside IMAGES pointing outside. The
  // link is removed first because create_symlink fails on an existing name.
  for (const std::string& id : {outside.string(), std::string("IMAGES\\LINK")}) {
    SCOPED_TRACE(id);
    fs::remove(dir_ / "disc" / "IMAGES" / "LINK");
    fs::create_symlink(outside, dir_ / "disc" / "IMAGES" / "LINK");
    state_.LookupCurrentSeries()->ImageRecord(1)->ObjectFile = id;
    // As the DICOMDIR reader marks such a name.
    state_.LookupCurrentSeries()->ImageRecord(1)->FileStatus = MediumFileStatus::Refused;
    // A refused record resolves to no file. Edit still asks for the text, then shows an error box
    // with the dialog's title and returns NoFile, and the outside copy gets no comment.
    EXPECT_EQ(ImageCommentEditor(state_).ActivePaneFile(), "");
    responder_.AnswerInputBox(std::string("obcy"));
    responder_.AnswerMessageBox(platform::Ok);
    EXPECT_EQ(ImageCommentEditor(state_).Edit(), Outcome::NoFile);
    EXPECT_EQ(DumpedComment(outside), std::nullopt);
    EXPECT_EQ(responder_.Asked().back().Title, "Dodawanie komentarza do pliku DICOM");
    EXPECT_EQ(responder_.Asked().back().What, platform::ScriptedResponder::Kind::MessageBox);
  }
  EXPECT_TRUE(responder_.Errors().empty()) << responder_.Errors().front();
}

// While the removal question is shown the window's events go on: its
// deferred refresh reads the image into a new object of the pane's and frees
// the one the pane had. The comment goes to the object the pane holds then.
TEST_F(CommentFile, RemovalReachesTheObjectThePaneHoldsAfterTheQuestion) {
  const fs::path file = MakeImage(TransferSyntax::ExplicitLittle, "Stary");
  ASSERT_NO_FATAL_FAILURE(Show(file));
  // Kept alive here, so that a use of it after the question shows as a
  // wrong object and not as a write to freed memory.
  const auto before = state_.SharedPaneDCM(0);
  // With a comment present, an empty answer, unlike Cancel, also leads to the removal question.
  // The callback answers it only after showing the file again, which replaces pane 0's object.
  responder_.AnswerInputBox(std::string());
  responder_.DriveModalForm([&](platform::Form&) {
    ASSERT_NO_FATAL_FAILURE(Show(file));
    platform::Simulate::Click(MBoxMod::Box().But1(0));
  });

  ImageCommentEditor editor(state_);
  EXPECT_EQ(editor.Edit(), ImageCommentEditor::Outcome::Written);
  // The pane now holds a new object: the removal must show in it and in the file, while the old
  // object keeps "Stary".
  ASSERT_NE(state_.SharedPaneDCM(0), before);
  EXPECT_EQ(state_.PaneDCM(0).GetTagValue1(0x0020, 0x4000, "string", true, 0), "");
  EXPECT_EQ(before->GetTagValue1(0x0020, 0x4000, "string", true, 0), "Stary") << "written into the freed object";
  EXPECT_EQ(DumpedComment(file), "");
}

}  // namespace
}  // namespace viewer
