// The displayed series saved as a new DICOM series: the copies read back by
// DCMTK and stored into Orthanc, the window moved to the new series.

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <dcmtk/dcmdata/dctk.h>
#include <gtest/gtest.h>

#include <testing/Peers.h>

#include "NewDicomSeries.h"
#include <platform/KeyCode.h>
#include <platform/Label.h>
#include <platform/ScriptedResponder.h>
#include <platform/Services.h>

#include "Config.h"
#include "ImagePath.h"
#include "OutputWindowFixture.h"
#include "clsImageRecord.h"
#include "clsWin.h"
#include "clstDICOMSeries.h"
#include "clstDICOMStudy.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;
using testing::OutputWindow;

// Fields the tests compare between a source image and its copies; all but mediaSopUid come from
// the dataset, mediaSopUid from the file's meta header.
struct Header {
  std::string sopUid, seriesUid, studyUid, seriesNumber, centre, width, mediaSopUid;
};

// Loads the file with DCMTK; a failed load only records a test failure and the reading goes on, so
// any tag not found comes back as an empty string.
Header Read(const std::string& file) {
  DcmFileFormat format;
  EXPECT_TRUE(format.loadFile(file.c_str()).good()) << file;
  DcmDataset& data = *format.getDataset();
  // findAndGetOFStringArray returns every value of a tag, joined by backslashes, so a multi-valued
  // window centre or width is compared as one string.
  auto text = [&](const DcmTagKey& key) {
    OFString value;
    data.findAndGetOFStringArray(key, value);
    return std::string(value.c_str());
  };
  OFString media;
  format.getMetaInfo()->findAndGetOFString(DCM_MediaStorageSOPInstanceUID, media);
  return {text(DCM_SOPInstanceUID), text(DCM_SeriesInstanceUID), text(DCM_StudyInstanceUID),
          text(DCM_SeriesNumber),   text(DCM_WindowCenter),      text(DCM_WindowWidth),
          media.c_str()};
}

class NewSeries : public OutputWindow {
 protected:
  // CurrentStudy() counts from 1 while Studies is indexed from 0: current study 1 gives
  // Studies[0].
  std::shared_ptr<clstDICOMStudy> Study() {
    auto& state = window.State();
    return state.Studies[static_cast<size_t>(state.CWindowing().CurrentStudy() - 1)];
  }
};

TEST_F(NewSeries, CopiesEveryImageWithNewUidsAndTheDisplayedWindow) {
  auto& state = window.State();
  auto source = state.LookupCurrentSeries();
  const int32_t seriesBefore = Study()->SeriesCount();
  const std::string sourceFile = ImageFilePath(*source->ImageRecord(1), state.MainPath);
  // Read from the first source image only, as the reference for the UIDs the copies must keep or
  // change.
  const Header original = Read(sourceFile);
  // A window of the user's on image 2, frame 1.
  {
    auto record = state.CWindowing().CurWin(state.CWindowing().CurrentStudy())
                      ->CurWin(state.CWindowing().CurrentSeries())->CurWin(2)->CurWin(1);
    record->Center(123);
    record->Width(456);
  }
  std::vector<int32_t> progress;
  // The callback logs the image index for each step, so one entry is expected per source image.
  const auto outcome = NewDicomSeries::Make(state, [&](int32_t k, int32_t) { progress.push_back(k); });

  EXPECT_EQ(outcome.count, source->ImagesCount());
  EXPECT_EQ(outcome.saved, outcome.count);
  EXPECT_TRUE(outcome.skipped.empty());
  EXPECT_EQ(outcome.seriesIndex, seriesBefore + 1);
  EXPECT_EQ(static_cast<int32_t>(progress.size()), outcome.count);
  // The new folder is recorded in CreatedFolders, the list the window later deletes on closing, as
  // the button test checks.
  EXPECT_EQ(state.CreatedFolders.back(), outcome.folder);
  EXPECT_TRUE(outcome.folder.starts_with(env.Temp()));

  auto copies = Study()->SeriesRecord(outcome.seriesIndex);
  ASSERT_EQ(copies->ImagesCount(), outcome.saved);
  std::set<std::string> sopUids;
  for (int k = 1; k <= copies->ImagesCount(); ++k) {
    const std::string file = copies->ImageRecord(k)->FilePath;
    ASSERT_TRUE(fs::is_regular_file(file)) << "records point at files that exist";
    EXPECT_TRUE(file.starts_with(outcome.folder));
    const Header h = Read(file);
    sopUids.insert(h.sopUid);
    EXPECT_EQ(h.mediaSopUid, h.sopUid) << "the meta header names the new instance";
    EXPECT_EQ(h.seriesUid, outcome.seriesUid);
    EXPECT_NE(h.seriesUid, original.seriesUid);
    EXPECT_EQ(h.studyUid, original.studyUid);
    // The new series number is its index plus 100: with three series already present, the copy
    // lands at index 4 and carries "104".
    EXPECT_EQ(h.seriesNumber, std::to_string(outcome.seriesIndex + 100));
    if (k == 2) {
      EXPECT_EQ(h.centre, "123");
      EXPECT_EQ(h.width, "456");
    }
  }
  // A set holds each UID once, so a size equal to saved means no two copies share a SOP Instance
  // UID.
  EXPECT_EQ(static_cast<int32_t>(sopUids.size()), outcome.saved) << "each copy has its own SOP Instance UID";
  EXPECT_EQ(sopUids.count(original.sopUid), 0u);
  // Only the written copies may be in the folder, so any temporary file left by the copying makes
  // this fail.
  EXPECT_TRUE(FilesIn(outcome.folder, "").size() == static_cast<size_t>(outcome.saved)) << "no intermediate files";

  // Orthanc takes every copy as an instance of its own, twice over for two saves.
  testing_fixtures::OrthancPeer orthanc(env.root / "orthanc", {});
  std::vector<fs::path> files;
  for (const auto& name : FilesIn(outcome.folder)) files.push_back(fs::path(outcome.folder) / name);
  orthanc.Upload(files);
  EXPECT_EQ(orthanc.CountInstances(), outcome.saved);
  // A second save of the same series must get its own series UID, so Orthanc stores both as
  // separate series.
  const auto again = NewDicomSeries::Make(state);
  EXPECT_NE(again.seriesUid, outcome.seriesUid);
  files.clear();
  for (const auto& name : FilesIn(again.folder)) files.push_back(fs::path(again.folder) / name);
  orthanc.Upload(files);
  EXPECT_EQ(orthanc.CountInstances(), outcome.saved + again.saved);
  // The series listing holds a comma only when more than one series identifier is in it.
  EXPECT_NE(orthanc.Get("/series").find(","), std::string::npos) << "two series in Orthanc";
}

TEST_F(NewSeries, AnUnreadableSourceIsSkippedAndToldNeverCopied) {
  auto& state = window.State();
  auto source = state.LookupCurrentSeries();
  // The second image's file is now elsewhere and holds no DICOM data.
  const fs::path broken = env.root / "broken.dcm";
  std::ofstream(broken) << "not a DICOM file";
  // The record now points at a text file, so reading that source fails and Make must skip it
  // rather than copy it.
  source->ImageRecord(2)->FilePath = broken.string();
  const auto outcome = NewDicomSeries::Make(state);
  EXPECT_EQ(outcome.saved, outcome.count - 1);
  ASSERT_EQ(outcome.skipped.size(), 1u);
  EXPECT_NE(outcome.skipped[0].find("broken.dcm"), std::string::npos);
  auto copies = Study()->SeriesRecord(outcome.seriesIndex);
  EXPECT_EQ(copies->ImagesCount(), outcome.saved);
  EXPECT_EQ(FilesIn(outcome.folder).size(), static_cast<size_t>(outcome.saved));
}

TEST_F(NewSeries, NothingCopiedAddsNoSeries) {
  auto& state = window.State();
  auto source = state.LookupCurrentSeries();
  const int32_t before = Study()->SeriesCount();
  // With no source readable, Make reports saved 0 and seriesIndex 0, meaning no series was added;
  // every image is listed as skipped.
  for (int k = 1; k <= source->ImagesCount(); ++k) source->ImageRecord(k)->FilePath = "/nonexistent/x.dcm";
  const auto outcome = NewDicomSeries::Make(state);
  EXPECT_EQ(outcome.saved, 0);
  EXPECT_EQ(outcome.seriesIndex, 0);
  EXPECT_EQ(outcome.skipped.size(), static_cast<size_t>(outcome.count));
  EXPECT_EQ(Study()->SeriesCount(), before);
}

TEST_F(NewSeries, TheButtonAsksThenShowsTheNewSeries) {
  const int32_t before = Study()->SeriesCount();
  // The scripted answers are used in order: this No answers the button's first question, and
  // nothing is written.
  responder.AnswerMessageBox(platform::No);
  output.plcCD->OnClick();
  EXPECT_EQ(Study()->SeriesCount(), before) << "No writes nothing";
  EXPECT_TRUE(window.State().CreatedFolders.empty());

  responder.AnswerMessageBox(platform::Yes);
  responder.AnswerMessageBox(platform::Ok);
  output.plcCD->OnClick();
  ASSERT_TRUE(responder.Errors().empty()) << responder.Errors().front();
  // Three boxes in all: the question answered No, the question answered Yes, and the closing
  // report at index 2.
  ASSERT_EQ(responder.Asked().size(), 3u);
  EXPECT_NE(responder.Asked()[2].Prompt.find("Zapisano obrazów: "), std::string::npos);
  // Lets the window process its move to the new series before the scroll bar, the current series
  // and the pane are checked.
  testing::SampleCt::Settle(window);
  EXPECT_EQ(Study()->SeriesCount(), before + 1);
  EXPECT_EQ(window.scrSeries.Value(), before + 1);
  EXPECT_EQ(window.State().CWindowing().CurrentSeries(), before + 1);
  EXPECT_FALSE(window.State().PanePicture(0).IsEmpty());

  // Closing the window removes the new series' folder.
  const std::string folder = window.State().CreatedFolders.front();
  ASSERT_TRUE(fs::is_directory(folder));
  // Closing the window deletes each folder in CreatedFolders.
  window.plcOK_Click();
  EXPECT_FALSE(fs::exists(folder));
}

// The copies go into the temporary folder; one marked read-only is told in
// the user's words before anything is copied, and no series is added.
TEST_F(NewSeries, AReadOnlyTemporaryFolderIsToldInPolish) {
  const int32_t before = Study()->SeriesCount();
  const fs::path temp = Config::TempDir();
  // Leaves the owner read and enter rights only, so creating the copy folder inside fails.
  fs::permissions(temp, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
  responder.AnswerMessageBox(platform::Yes);
  responder.AnswerMessageBox(platform::Ok);
  output.plcCD->OnClick();
  // Rights are restored before any ASSERT below, since a failing ASSERT returns at once and would
  // leave the folder unwritable for the tests after it.
  fs::permissions(temp, fs::perms::owner_all, fs::perm_options::replace);
  ASSERT_TRUE(responder.Errors().empty()) << responder.Errors().front();
  // Only the question and the refusal are shown; no progress report follows.
  ASSERT_EQ(responder.Asked().size(), 2u);
  EXPECT_EQ(responder.Asked()[1].Prompt, "Nowej serii nie zapisano: folder " + Config::TempDir() +
                                             ": Folder jest tylko do odczytu (nośnik chroniony przed zapisem).");
  EXPECT_EQ(Study()->SeriesCount(), before);
  EXPECT_TRUE(window.State().CreatedFolders.empty());
}

// What the status strip showed when each message box came up.
class StatusAtBoxes : public platform::ScriptedResponder {
 public:
  // Notes the status strip's caption each time a message box is answered, then answers it as the
  // scripted responder would.
  explicit StatusAtBoxes(const platform::Label& strip) : strip_(strip) {}
  using ScriptedResponder::AnswerMessageBox;
  int AnswerMessageBox(const platform::MessageBoxRequest& request) override {
    shown.push_back(strip_.Caption());
    return ScriptedResponder::AnswerMessageBox(request);
  }
  std::vector<std::string> shown;

 private:
  // Held by reference, so the label must outlive this responder.
  const platform::Label& strip_;
};

// The study entries belong to the main window and outlive the image window:
// the new series goes with its files, and the patient opened again shows
// the disc's series alone.
TEST_F(NewSeries, ClosingTheWindowTakesTheNewSeriesAwayWithItsFiles) {
  const int32_t before = Study()->SeriesCount();
  const int32_t imagesBefore = Study()->ImagesTotalCount();
  const std::string status = window.lblInfo.Caption();
  {
    StatusAtBoxes boxes{window.lblInfo};
    // While this scope lasts, boxes answers every message box in place of the fixture's responder.
    platform::ResponderScope watching{boxes};
    boxes.AnswerMessageBox(platform::Yes);
    boxes.AnswerMessageBox(platform::Ok);
    output.plcCD->OnClick();
    testing::SampleCt::Settle(window);
    ASSERT_EQ(boxes.shown.size(), 2u);
    // The strip caption when the closing report came up must equal the caption before the click.
    EXPECT_EQ(boxes.shown[1], status) << "the progress stayed on the strip under the closing message";
  }
  ASSERT_EQ(Study()->SeriesCount(), before + 1);
  EXPECT_EQ(window.lblInfo.Caption(), status) << "the progress stayed on the strip";
  const std::string folder = window.State().CreatedFolders.front();

  window.plcOK_Click();
  EXPECT_FALSE(fs::exists(folder));
  // Reopens the patient from the main window's entries, which outlive the image window; the added
  // series must be gone from them.
  ASSERT_GE(ct.Open(assembly, list), 1);
  testing::SampleCt::Settle(window);
  EXPECT_EQ(Study()->SeriesCount(), before);
  EXPECT_EQ(Study()->ImagesTotalCount(), imagesBefore);
  EXPECT_EQ(window.scrSeries.Max(), before);
  // Every remaining image must resolve to a file that exists, so no record was left pointing into
  // the deleted folder.
  for (int32_t s = 1; s <= Study()->SeriesCount(); ++s) {
    const auto series = Study()->SeriesRecord(s);
    for (int32_t k = 1; k <= series->ImagesCount(); ++k) {
      const std::string file = ImageFilePath(*series->ImageRecord(k), window.State().MainPath);
      EXPECT_TRUE(fs::is_regular_file(file)) << "series " << s << " image " << k << ": " << file;
    }
  }
}

// Empty when the file cannot be loaded; the transfer syntax is read from the meta header.
std::string TransferSyntax(const std::string& file) {
  DcmFileFormat format;
  if (format.loadFile(file.c_str()).bad()) return {};
  OFString syntax;
  format.getMetaInfo()->findAndGetOFString(DCM_TransferSyntaxUID, syntax);
  return syntax.c_str();
}

// rfind starting at position 0 is a prefix test: every syntax UID under this prefix counts as
// JPEG-coded.
bool IsJpeg(const std::string& syntax) { return syntax.rfind("1.2.840.10008.1.2.4.", 0) == 0; }

TEST_F(NewSeries, JpegCodedSourcesBecomeUncompressedCopies) {
  auto& state = window.State();
  // Finds a series of the disc whose first image is JPEG-coded.
  bool found = false;
  const int entries = assembly.Navigation().cmbPatients->ListCount();
  // Tries patient entries from the last, then each series from the scroll bar's minimum to
  // maximum, and stops at the first series whose first image is JPEG-coded.
  for (int e = entries - 1; e >= 0 && !found; --e) {
    assembly.Navigation().cmbPatients->SetListIndex(e);
    testing::SampleCt::Settle(window);
    for (int s = window.scrSeries.Min(); s <= window.scrSeries.Max() && !found; ++s) {
      // The value is set only when it differs, so no change event is raised for a series already
      // shown.
      if (window.scrSeries.Value() != s) window.scrSeries.SetValue(s);
      testing::SampleCt::Settle(window);
      auto series = state.LookupCurrentSeries();
      found = series && IsJpeg(TransferSyntax(ImageFilePath(*series->ImageRecord(1), state.MainPath)));
    }
  }
  ASSERT_TRUE(found) << "the sample disc holds JPEG-coded images";
  const auto outcome = NewDicomSeries::Make(state);
  ASSERT_GT(outcome.saved, 0);
  EXPECT_TRUE(outcome.skipped.empty()) << outcome.skipped.front();
  const auto names = FilesIn(outcome.folder);
  // One file per saved copy: no decompressed intermediate may be left beside them.
  EXPECT_EQ(names.size(), static_cast<size_t>(outcome.saved)) << "no decompressed intermediate remains";
  for (const auto& name : names) {
    const std::string file = (fs::path(outcome.folder) / name).string();
    const std::string syntax = TransferSyntax(file);
    EXPECT_FALSE(syntax.empty()) << name;
    EXPECT_FALSE(IsJpeg(syntax)) << name << " " << syntax;
    EXPECT_EQ(Read(file).seriesUid, outcome.seriesUid);
  }
}

// Raw pixel bytes as an 8-bit array; empty if the file cannot be loaded or has no pixel data.
std::vector<uint8_t> Pixels(const std::string& file) {
  DcmFileFormat format;
  if (format.loadFile(file.c_str()).bad()) return {};
  const Uint8* bytes = nullptr;
  unsigned long count = 0;
  format.getDataset()->findAndGetUint8Array(DCM_PixelData, bytes, &count);
  return bytes == nullptr ? std::vector<uint8_t>() : std::vector<uint8_t>(bytes, bytes + count);
}

TEST_F(NewSeries, TheDisplayedFilterIsAppliedToItsImageOnly) {
  auto& state = window.State();
  auto& tree = state.CWindowing();
  auto source = state.LookupCurrentSeries();
  // Sets filter 1 on the display record of image 1, frame 1 of the current series; image 2 keeps
  // none.
  tree.CurWin(tree.CurrentStudy())->CurWin(tree.CurrentSeries())->CurWin(1)->CurWin(1)->Filter(1);
  const auto outcome = NewDicomSeries::Make(state);
  ASSERT_EQ(outcome.saved, outcome.count);
  auto copies = Study()->SeriesRecord(outcome.seriesIndex);
  const auto sourcePixels = [&](int k) { return Pixels(ImageFilePath(*source->ImageRecord(k), state.MainPath)); };
  const auto copyPixels = [&](int k) { return Pixels(copies->ImageRecord(k)->FilePath); };
  ASSERT_FALSE(sourcePixels(1).empty());
  // Same pixel count but different bytes shows the filter was applied to the copy's pixels and not
  // only to its size.
  EXPECT_EQ(copyPixels(1).size(), sourcePixels(1).size());
  EXPECT_NE(copyPixels(1), sourcePixels(1)) << "image 1 was filtered";
  EXPECT_EQ(copyPixels(2), sourcePixels(2)) << "image 2 has no filter";
  // The new series' display record for image 1, frame 1 carries the same filter value.
  EXPECT_EQ(tree.CurWin(tree.CurrentStudy())->CurWin(outcome.seriesIndex)->CurWin(1)->CurWin(1)->Filter(), 1)
      << "the copy's display record keeps the filter";
}

}  // namespace
}  // namespace viewer
