/*
 * Supplies the fakes and the fixture that the main-window tests build on. The fake image and
 * thumbnail windows record each call. Their RefreshID copies the contents of
 * DICOM::SelectedPatients at that moment, so tests can see what the form had selected when it
 * handed over. SetUp layers the offscreen application, message routing, the scripted responder, a
 * program folder with the Polish texts and a registry value pointing at it on top of
 * FoundationFixture. TearDown clears the global hooks before handing back to FoundationFixture,
 * and the Write helpers build images, discs and language files below the test folder and return
 * their paths.
 */
#include "MainWindowFixture.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <platform/Application.h>
#include <platform/RegistryStore.h>
#include <platform/Services.h>

#include <testing/DicomDirWriter.h>
#include <testing/ImageSpec.h>
#include <testing/ImageWriter.h>

#include "AppInfo.h"
#include "Config.h"
#include "DICOM.h"
#include "SystemMessage.h"
#include "SystemMessages.h"
#include "Utils.h"
#include "clstDICOMStudy.h"
#include "modRegistry.h"
#include "modStrInfos.h"

namespace viewer::testing {

namespace fs = std::filesystem;

// step2 is ignored; with two selected entries, e.g., the recorded Refresh holds the path, series
// UID, both numbers and those two entries.
void FakeImageWindow::RefreshID(const std::string& newPath, const std::string& seriesInst, int16_t noOfStudies,
                                int16_t studyNo, int16_t step2) {
  (void)step2;
  calls.push_back("RefreshID");
  Refresh refresh{newPath, seriesInst, noOfStudies, studyNo, {}};
  auto& selected = DICOM::SelectedPatients();
  // SelectedPatients is 1-based, so 1 to count() copies each entry in order.
  for (int32_t i = 1; i <= selected.count(); ++i) refresh.Selected.push_back(selected.PatientData(int16_t(i)));
  refreshes.push_back(refresh);
}

// Each call appends once to studyNos, selections and seriesShown, so index k in the three vectors
// describes the same call.
void FakeThumbnailWindow::RefreshID(const std::string&, const std::string& seriesInst, int16_t, int16_t studyNo) {
  studyNos.push_back(studyNo);
  std::vector<std::shared_ptr<clstDICOMStudy>> shown;
  auto& selected = DICOM::SelectedPatients();
  for (int32_t i = 1; i <= selected.count(); ++i) shown.push_back(selected.PatientData(int16_t(i)));
  selections.push_back(shown);
  seriesShown.push_back(seriesInst);
}

void MainWindowFixture::SetUp() {
  FoundationFixture::SetUp();
  // The application is made ready before any form or message box is created.
  platform::Application::Ensure();
  SystemMessages::Wire();
  // System messages become message boxes, so the responder sees them like any other question.
  SetSystemMessageHandler([](const std::string& text) { platform::MsgBox(text); });
  // The scope installs responder_ for the test's lifetime, and TearDown resets it first.
  scope_ = std::make_unique<platform::ResponderScope>(responder_);
  prog_ = folder_ + "prog/";
  fs::create_directories(prog_);
  // The Polish texts are copied from the build's bin folder into prog_, where the language menu
  // finds its files.
  fs::copy_file(std::string(KAVRIN_BIN_DIR) + "/orvane_polish.lang", prog_ + "orvane_polish.lang");
  // The LocalMachine Localisation value points at prog_, and the key is created if needed.
  platform::RegistryStore::ForRoot(platform::RegistryRoot::LocalMachine)
      .WriteString("Software\\Norvale\\Orvane", "Localisation", prog_, platform::KeyCreation::CreateKey);
  Config::SetDefaults();
  // Selection and texts are global, so both are emptied before the Polish texts load; otherwise
  // one test would see another's state.
  DICOM::SelectedPatients().Clear();
  modStrInfos::Clear();
  modStrInfos::Load_StrInfos(prog_ + "orvane_polish.lang");
  // The one-time hint has its own test. Reading makes the key.
  Utils::GetUserSetting("ShowHelp", "View", AppInfo::ExeName(), "");
  Utils::SaveUserSetting("ShowHelp", "View", "1", AppInfo::ExeName());
}

void MainWindowFixture::TearDown() {
  // The responder scope goes first. The global selection, the texts, the notifiers and the message
  // pump a test may have set are then cleared, so no hook outlives the fixture's members.
  scope_.reset();
  DICOM::SelectedPatients().Clear();
  SetSystemMessageHandler(nullptr);
  modStrInfos::Clear();
  modStrInfos::SetFailureNotifier(nullptr);
  Utils::SetFailureNotifier(nullptr);
  Utils::SetMessagePump(nullptr);
  modRegistry::SetRefusedPathNotifier(nullptr);
  FoundationFixture::TearDown();
}

// Each image is written at root/fileId and listed in the options in the given order, before
// WriteDicomDir builds the directory from that list.
std::string MainWindowFixture::WriteDisc(const std::string& folder, const std::vector<DiscImage>& images) const {
  const fs::path root = root_ / folder;
  fs::create_directories(root);
  testing_fixtures::DicomDirOptions options;
  for (const DiscImage& image : images) {
    testing_fixtures::ImageSpec spec;
    spec.modality = image.modality;
    spec.patientName = image.patientName;
    spec.patientId = image.patientId;
    spec.seriesNumber = image.seriesNumber;
    spec.seriesDescription = image.seriesDescription;
    spec.instanceNumber = image.instanceNumber;
    spec.transferSyntax = image.syntax;
    testing_fixtures::WriteImage(spec, root / image.fileId);
    options.files.push_back(image.fileId);
  }
  testing_fixtures::WriteDicomDir(root, options);
  return (root / "DICOMDIR").string();
}

std::string MainWindowFixture::WriteStandardDisc(const std::string& folder) const {
  // The fields are fileId, name, ID, series number, description and instance number. Only the last
  // image sets modality MR; the others keep the CT default.
  return WriteDisc(folder, {
                               {"DICOM/P1/S1/IM1", "ALPHA^BETA", "12345", 1, "", 1},
                               {"DICOM/P1/S1/IM2", "ALPHA^BETA", "12345", 1, "", 2},
                               {"DICOM/P1/S2/IM1", "ALPHA^BETA", "12345", 2, "AX T1", 1},
                               {"DICOM/P2/S1/IM1", "GAMMA", "777", 1, "", 1, "MR"},
                           });
}

// A single CR image at root_/relative, with no DICOMDIR; returns its path.
std::string MainWindowFixture::WriteDcmFile(const std::string& relative, const std::string& patientId) const {
  testing_fixtures::ImageSpec spec;
  spec.modality = "CR";
  spec.patientId = patientId;
  spec.patientName = "SINGLE^FILE";
  const fs::path path = root_ / relative;
  testing_fixtures::WriteImage(spec, path);
  return path.string();
}

void MainWindowFixture::FillModel(clsDICOMPatients& list, int count, int seriesPerEntry) {
  // The list is cleared first, so it holds exactly count entries. With count 2 and the default, P1
  // has series 1.1 and 1.2, and P2 has 2.1 and 2.2.
  list.Clear();
  for (int i = 1; i <= count; ++i) {
    auto entry = std::make_shared<clstDICOMStudy>();
    entry->DStudy()->PatientNam = "P" + std::to_string(i);
    entry->DStudy()->PatientID = std::to_string(i);
    for (int j = 1; j <= seriesPerEntry; ++j) {
      entry->AddSeriesRecord();
      // SeriesRecord is 1-based, so j picks the record AddSeriesRecord just appended.
      auto series = entry->SeriesRecord(j);
      series->SeriesRec()->SeriesInst = std::to_string(i) + "." + std::to_string(j);
      series->SeriesRec()->SeriesNumb = std::to_string(j);
      // Both image records are left with no fields set.
      series->AddImageRecord();
      series->AddImageRecord();
    }
    list.InsertPATDAT(entry);
  }
}

void MainWindowFixture::WriteLanguage(const std::string& name, const std::string& tag) const {
  std::string text;
  for (int n : {2, 3, 4, 5, 17, 25, 30, 31, 34, 35}) {
    char line[32];
    // The key is 039 followed by the number padded to four digits, e.g. n = 5 gives "0390005:"
    // and, with tag "EN", the line "0390005:EN 5".
    std::snprintf(line, sizeof line, "039%04d:", n);
    text += line + tag + " " + std::to_string(n) + "\n";
  }
  // The last line, 1000012, holds the tag and "program", which the language test finds at the
  // start of the form caption.
  WriteFile("prog/" + name, text + "1000012:" + tag + " program\n");
}

}  // namespace viewer::testing
