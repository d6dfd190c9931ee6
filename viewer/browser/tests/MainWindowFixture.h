#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <testing/ImageSpec.h>
#include <vector>

#include <platform/ScriptedResponder.h>

#include "DCMclass.h"
#include "FoundationFixture.h"
#include "IHeaderDumpWindow.h"
#include "IImageWindow.h"
#include "IThumbnailWindow.h"
#include "clsDICOMPatients.h"
#include "clsWindowing.h"

namespace viewer::testing {

// The image window as far as the hand-over reaches it.
class FakeImageWindow : public IImageWindow {
 public:
  struct Refresh {
    std::string NewPath;
    std::string SeriesInst;
    int16_t NoOfStudies = 0;
    int16_t StudyNo = 0;
    // The entries of SelectedPatients when it was called.
    std::vector<std::shared_ptr<clstDICOMStudy>> Selected;
  };
  clsWindowing& CWindowing() override { return windowing_; }
  void LoadWindow() override { calls.push_back("LoadWindow"); }
  void SetMaximised() override {}
  void HideGraphics() override {}
  void Load1(int32_t mode) override { calls.push_back("Load1(" + std::to_string(mode) + ")"); }
  void SetUp() override { calls.push_back("SetUp"); }
  void RefreshID(const std::string& newPath, const std::string& seriesInst, int16_t noOfStudies, int16_t studyNo,
                 int16_t step2) override;
  void SetNoLUT() override { calls.push_back("SetNoLUT"); }
  void ShowModeless() override {
    calls.push_back("Show");
    shown_ = true;
  }
  // Shown, the window stays visible for `closeAfterChecks` looks, then the
  // user closes it.
  bool Visible() const override {
    if (!shown_) return false;
    if (closeAfterChecks-- <= 0) shown_ = false;
    return shown_;
  }

  std::vector<std::string> calls;
  std::vector<Refresh> refreshes;
  mutable int closeAfterChecks = 2;

 private:
  clsWindowing windowing_;
  mutable bool shown_ = false;
};

class FakeThumbnailWindow : public IThumbnailWindow {
 public:
  bool DispMini() const override { return dispMini; }
  void SetDispMini(bool value) override { dispMini = value; }
  bool Visible() const override { return visible; }
  void RefreshID(const std::string&, const std::string& seriesInst, int16_t noOfStudies, int16_t studyNo) override;
  void Recall(int16_t entry) override { recalls.push_back(entry); }
  void SetPosition(int16_t, int16_t, int16_t, int16_t) override {}
  void ShowModeless() override { visible = true; }
  void SetFocus() override {}
  void Unload() override {
    visible = false;
    ++unloads;
  }

  bool dispMini = false;
  bool visible = false;
  int unloads = 0;
  std::vector<int16_t> recalls;
  std::vector<std::vector<std::shared_ptr<clstDICOMStudy>>> selections;
  std::vector<std::string> seriesShown;
  std::vector<int16_t> studyNos;
};

class FakeHeaderDump : public IHeaderDumpWindow {
 public:
  void LoadData(DCMclass& image) override {
    tagCounts.push_back(image.GetTagCount());
    patientIds.push_back(image.GetPatID());
    image.GetTagsInfo(lines.emplace_back());
  }
  // The line of the last dump that lists the tag ("(0028,0010)"), empty when none does.
  std::string LineOf(const std::string& tag) const {
    if (lines.empty()) return {};
    for (const std::string& line : lines.back())
      if (line.starts_with(tag)) return line;
    return {};
  }
  std::vector<int32_t> tagCounts;
  std::vector<std::string> patientIds;
  std::vector<std::vector<std::string>> lines;
};

// One image of the test disc.
struct DiscImage {
  std::string fileId;  // below the disc folder, "/" separated
  std::string patientName;
  std::string patientId;
  int seriesNumber = 1;
  std::string seriesDescription;
  int instanceNumber = 1;
  std::string modality = "CT";
  testing_fixtures::TransferSyntax syntax = testing_fixtures::TransferSyntax::ExplicitLittle;
};

// Windows on the offscreen platform, the registry and temporary folder moved
// into the test's folder, a program folder "prog/" with the Polish texts,
// and every modal question answered by a scripted responder.
class MainWindowFixture : public FoundationFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the images and a DICOMDIR into `folder` (below the test folder);
  // the DICOMDIR's path.
  std::string WriteDisc(const std::string& folder, const std::vector<DiscImage>& images) const;
  // Two patients: ALPHA^BETA with series 1 (2 images) and 2 ("AX T1", 1
  // image); GAMMA with one series of one image.
  std::string WriteStandardDisc(const std::string& folder) const;
  std::string WriteDcmFile(const std::string& relative, const std::string& patientId) const;
  // A model of `count` entries, entry i with `seriesPerEntry` series of two
  // images; patient name "P<i>", series UIDs "<i>.<j>".
  static void FillModel(clsDICOMPatients& list, int count, int seriesPerEntry = 2);
  // Texts of the language menu's second language, each tagged.
  void WriteLanguage(const std::string& name, const std::string& tag) const;

  std::string prog_;  // the program folder, ending in "/"
  platform::ScriptedResponder responder_;
  std::unique_ptr<platform::ResponderScope> scope_;
};

}  // namespace viewer::testing
