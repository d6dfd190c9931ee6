// Discs that name files outside themselves: DICOMDIR file IDs that are
// absolute, drive or share paths, and links on the disc to a file, to a
// folder and to /etc/passwd. Each road of the image window (showing,
// sending, printing, saving a series, a new DICOM series) gets no file for such an image and says so; nothing outside the
// disc is opened or listed, from the disc's opening on, which the kernel's
// file events of the outside folder tell. The disc shows lower-case names,
// as Linux mounts many: its own images are still found under the DICOMDIR's
// upper-case IDs, and nothing looks past letter case but the medium lookup.

#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <dcmtk/dcmdata/dctk.h>
#include <gtest/gtest.h>

#include <platform/Application.h>
#include <platform/RecordingSurface.h>
#include <platform/Responder.h>
#include <platform/ScriptedResponder.h>
#include <platform/Services.h>
#include <testing/DicomdirVariant.h>
#include <testing/ImageWriter.h>
#include <testing/Peers.h>

#include "Config.h"
#include "DicomServers.h"
#include "EnvironmentScope.h"
#include "FormOutput.h"
#include "ImagePath.h"
#include "ImagePrinting.h"
#include "ImageWindowAssembly.h"
#include "ImageWindowSending.h"
#include "SampleCt.h"
#include "clsDICOMPatients.h"
#include "clsImageRecord.h"
#include "clstDICOMSeries.h"
#include "clstDICOMStudy.h"
#include "modDICOMDIR_READ.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;
namespace tdd = testing_dicomdir;
using namespace std::chrono_literals;

// What is opened or read in a folder, the folder itself included (listing
// it), from the kernel's events.
class OpenWatch {
 public:
  explicit OpenWatch(const fs::path& folder) : fd_(inotify_init1(IN_NONBLOCK)) {
    if (fd_ >= 0) inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_ACCESS);
  }
  ~OpenWatch() {
    if (fd_ >= 0) close(fd_);
  }
  OpenWatch(const OpenWatch&) = delete;
  OpenWatch& operator=(const OpenWatch&) = delete;

  bool Works() const { return fd_ >= 0; }
  std::vector<std::string> Opened() {
    alignas(inotify_event) char buffer[4096];
    for (ssize_t length; (length = read(fd_, buffer, sizeof buffer)) > 0;) {
      for (char* p = buffer; p < buffer + length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(p);
        opened_.push_back(event->len > 0 ? event->name : "(the folder itself)");
        p += sizeof(inotify_event) + event->len;
      }
    }
    return opened_;
  }

 private:
  int fd_;
  std::vector<std::string> opened_;
};

testing_fixtures::ImageSpec Image(const std::string& patientId, int number) {
  testing_fixtures::ImageSpec spec;
  spec.modality = "CT";
  spec.patientName = patientId == "OUTSIDE" ? "Obcy^Pacjent" : "Kowalski^Jan";
  spec.patientId = patientId;
  spec.instanceNumber = number;
  spec.rows = spec.columns = 16;
  return spec;
}

// Puts what the hostile record points at in place; its file ID, and the
// folder whose files must stay unopened ("" for /etc).
struct Planted {
  std::string fileId;
  fs::path watched;
};

struct HostileCase {
  const char* name;
  std::function<Planted(const fs::path& disc, const fs::path& outside)> plant;
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

const HostileCase kHostile[] = {
    {"AbsolutePath", [](const fs::path&, const fs::path& outside) { return Planted{(outside / "OUT1").string(), outside}; }},
    {"SharePath",
     [](const fs::path&, const fs::path& outside) { return Planted{"/" + (outside / "OUT1").string(), outside}; }},
    // Started from the disc's root, "C:\OUT\IM1" would be the folder "C:" there.
    {"DriveLetter",
     [](const fs::path& disc, const fs::path&) {
       testing_fixtures::WriteImage(Image("OUTSIDE", 9), disc / "C:" / "OUT" / "IM1");
       fs::current_path(disc);
       return Planted{"C:\\OUT\\IM1", disc / "C:" / "OUT"};
     }},
    {"LinkToAFile",
     [](const fs::path& disc, const fs::path& outside) {
       fs::create_symlink(outside / "OUT1", disc / "dicom" / "s1" / "IM9");
       return Planted{"DICOM\\S1\\IM9", outside};
     }},
    {"LinkToAFolder",
     [](const fs::path& disc, const fs::path& outside) {
       fs::create_directory_symlink(outside, disc / "dicom" / "S9");
       return Planted{"DICOM\\S9\\OUT1", outside};
     }},
    // A series folder deep in the disc that leads out by a relative link.
    {"RelativeLinkOutOfASeriesFolder",
     [](const fs::path& disc, const fs::path& outside) {
       testing_fixtures::WriteImage(Image("OUTSIDE", 9), outside / "SERDIR" / "OUT1");
       fs::create_directories(disc / "PAT1" / "STU1");
       fs::create_directory_symlink(fs::path("..") / ".." / ".." / outside.filename() / "SERDIR",
                                    disc / "PAT1" / "STU1" / "SER1");
       return Planted{"PAT1\\STU1\\SER1\\OUT1", outside / "SERDIR"};
     }},
    // The same in lower case on the disc and outside: a lookup past letter
    // case would list the outside folder to find "out1" for "OUT1".
    {"LowerCaseLinkOutOfASeriesFolder",
     [](const fs::path& disc, const fs::path& outside) {
       testing_fixtures::WriteImage(Image("OUTSIDE", 9), outside / "serdir" / "out1");
       fs::create_directories(disc / "pat1" / "stu1");
       fs::create_directory_symlink(outside / "serdir", disc / "pat1" / "stu1" / "ser1");
       return Planted{"PAT1\\STU1\\SER1\\OUT1", outside / "serdir"};
     }},
    {"LinkToPasswd",
     [](const fs::path& disc, const fs::path&) {
       fs::create_symlink("/etc/passwd", disc / "dicom" / "s1" / "PASSWD");
       return Planted{"DICOM\\S1\\PASSWD", {}};
     }},
};

class HostileDisc : public ::testing::TestWithParam<HostileCase> {
 protected:
  void SetUp() override {
    platform::Application::Ensure();
    window.Move(0, 0, 15000, 10000);
    Config::SetWINPrintMatrix(512);
    DicomServers::Reset();
    Config::SetCurrentServer("");
    workingFolder_ = fs::current_path();

    fs::create_directories(outside_);
    testing_fixtures::WriteImage(Image("OUTSIDE", 9), outside_ / "OUT1");
    for (int i = 1; i <= 2; ++i)
      testing_fixtures::WriteImage(Image("PAT42", i), disc_ / "dicom" / "s1" / ("im" + std::to_string(i)));
    planted_ = GetParam().plant(disc_, outside_);
    // The outside patient's image comes first, as the disc would show it.
    tdd::WriteDicomdir(disc_ / "DICOMDIR",
                       {tdd::Patient("Kowalski^Jan", "PAT42",
                                     {tdd::Study("1.2.826.0.1.42", {tdd::Series("1.2.826.0.1.42.1", "CT",
                                                                                {tdd::Image(planted_.fileId, "1.2.826.0.1.42.1.9", "1"),
                                                                                 tdd::Image("DICOM\\S1\\IM1", "1.2.826.0.1.42.1.1", "2"),
                                                                                 tdd::Image("DICOM\\S1\\IM2", "1.2.826.0.1.42.1.2", "3")})})})});
    if (!planted_.watched.empty()) watch_ = std::make_unique<OpenWatch>(planted_.watched);
    modDICOMDIR_READ reader;
    ASSERT_EQ(reader.ReadDICOMDIR((disc_ / "DICOMDIR").string(), "DICOMDIR", list), 0);
    ASSERT_EQ(list.count(), 1);
    ASSERT_EQ(list.PatientData(1)->SeriesRecord(1)->ImagesCount(), 3);
    ExpectNothingOutsideOpened("while the disc opens");
  }

  void TearDown() override {
    fs::current_path(workingFolder_);
    DicomServers::Reset();
    Config::SetCurrentServer("");
  }

  void Show() {
    ASSERT_GE(testing::SampleCt::Show(assembly, list, disc_.string() + "/"), 1);
    testing::SampleCt::Settle(window);
  }

  void GoTo(int image) {
    window.scrImages.SetValue(image);
    testing::SampleCt::Settle(window);
  }

  void ExpectNothingOutsideOpened(const char* when) {
    if (!watch_) return;
    ASSERT_TRUE(watch_->Works());
    const auto opened = watch_->Opened();
    EXPECT_TRUE(opened.empty()) << when << ": " << opened.front();
  }

  // Patient IDs of DICOM files, read with DCMTK.
  static std::vector<std::string> PatientIds(const std::vector<fs::path>& files) {
    std::vector<std::string> ids;
    for (const auto& file : files) {
      DcmFileFormat format;
      OFString id;
      if (format.loadFile(file.c_str()).good()) format.getDataset()->findAndGetOFString(DCM_PatientID, id);
      ids.push_back(id.c_str());
    }
    return ids;
  }

  testing::EnvironmentScope env;
  fs::path disc_ = env.root / "disc";
  fs::path outside_ = env.root / "outside";
  fs::path workingFolder_;
  Planted planted_;
  std::unique_ptr<OpenWatch> watch_;
  clsDICOMPatients list;
  ImageWindowAssembly assembly;
  frmImageNew& window = assembly.Window();
  FormOutput output{assembly, [](const std::string&) {}, env.Program()};
  platform::ScriptedResponder responder;
  platform::ResponderScope scope{responder};
};

TEST_P(HostileDisc, NoRoadOpensWhatLiesOutsideAndEachSaysSo) {
  Show();
  auto& state = window.State();
  auto series = state.LookupCurrentSeries();
  ASSERT_TRUE(series);
  // The window orders the images by their numbers: find the outside one.
  int hostile = 0;
  for (int32_t k = 1; k <= series->ImagesCount(); ++k)
    if (series->ImageRecord(k)->ObjectFile == planted_.fileId) hostile = k;
  ASSERT_GT(hostile, 0);
  for (int32_t k = 1; k <= series->ImagesCount(); ++k)
    EXPECT_EQ(ImageFilePath(*series->ImageRecord(k), state.MainPath).empty(), k == hostile) << k;

  // Showing every image: the panes hold the disc's own files only.
  for (int image = 1; image <= 3; ++image) {
    GoTo(image);
    const std::string shown = state.PaneDCM(0).FileName();
    EXPECT_EQ(shown.find(outside_.string()), std::string::npos) << image << ": " << shown;
    EXPECT_NE(shown, "/etc/passwd");
  }
  GoTo(hostile);
  ASSERT_EQ(state.lCurrImage, hostile);
  EXPECT_EQ(state.PaneDCM(0).ReadStatus(), "Brak pliku DCM") << "shown as an image without a file";
  ExpectNothingOutsideOpened("by showing");

  // Sending the series and the outside image from the image window.
  testing_fixtures::StoreScpPeer peer(env.root / "scp");
  DicomServers::List().push_back({"PACS", "127.0.0.1", peer.PortText(), "KAVRIN", peer.AeTitle(), false, true, false});
  Config::SetCurrentServer("PACS");
  ImageWindowSending sending(state, {[](int) { return std::string(); }, [](bool) {}, [] {}});
  responder.AnswerMessageBox(platform::Ok);
  sending.mnuSendDCMSeries_Click();
  EXPECT_TRUE(peer.WaitForFiles(2, 10s));
  responder.AnswerMessageBox(platform::Ok);
  sending.mnuSendDCMImage_Click();
  ASSERT_EQ(responder.Asked().size(), 2u);
  for (const auto& asked : responder.Asked()) {
    EXPECT_NE(asked.Prompt.find(planted_.fileId), std::string::npos) << asked.Prompt;
    EXPECT_EQ(asked.Style, platform::OkOnly | platform::Exclamation);
  }
  EXPECT_EQ(PatientIds(peer.Received()), (std::vector<std::string>{"PAT42", "PAT42"}));

  // Printing the series on a recording printer: told, nothing painted.
  platform::RecordingSurface printer;
  std::vector<std::string> printMessages;
  ImagePrinting printing(window, assembly.Overlays(), &ImageWindowAssembly::Text,
                         {[&]() -> platform::Printer& { return printer; },
                          [&](const std::string& text, const std::string&) { printMessages.push_back(text); },
                          [](const std::string&, const std::string&) { return true; }});
  printing.PrintImagesPerPage(20);
  printing.PrintOneImage(true);
  ASSERT_EQ(printMessages.size(), 2u);
  for (const auto& text : printMessages)
    EXPECT_NE(text.find("Nie znaleziono pliku obrazu " + std::to_string(hostile)), std::string::npos) << text;

  // Saving the series as pictures: told at the outside image, which is not written.
  const fs::path saved = env.root / "saved";
  fs::create_directories(saved);
  Config::SetAddJPEGorBMP(false);
  responder.AnswerFileDialog((saved / "scan.bmp").string());
  responder.AnswerMessageBox(platform::Ok);
  const std::size_t askedBefore = responder.Asked().size();
  output.plcSaveSeries->OnMouseUp(1, 0, 0, 0);
  ASSERT_GT(responder.Asked().size(), askedBefore);
  EXPECT_EQ(responder.Asked().back().Prompt, "Nie znaleziono pliku obrazu " + std::to_string(hostile) + ".");
  EXPECT_EQ(static_cast<int>(std::distance(fs::directory_iterator(saved), fs::directory_iterator())), hostile - 1);

  // A new DICOM series from the window's button: the disc's images only,
  // the outside one named as skipped.
  const int32_t seriesBefore = state.Studies[0]->SeriesCount();
  responder.AnswerMessageBox(platform::Yes);
  responder.AnswerMessageBox(platform::Ok);
  output.plcCD_Click();
  ASSERT_EQ(state.Studies[0]->SeriesCount(), seriesBefore + 1);
  const std::string told = responder.Asked().back().Prompt;
  EXPECT_NE(told.find("Zapisano obrazów: 2 z 3."), std::string::npos) << told;
  EXPECT_NE(told.find("obraz " + std::to_string(hostile)), std::string::npos) << told;
  auto copies = state.Studies[0]->SeriesRecord(seriesBefore + 1);
  std::vector<fs::path> files;
  for (int32_t k = 1; k <= copies->ImagesCount(); ++k) files.push_back(copies->ImageRecord(k)->FilePath);
  EXPECT_EQ(PatientIds(files), (std::vector<std::string>{"PAT42", "PAT42"}));
  EXPECT_TRUE(responder.Errors().empty()) << responder.Errors().front();

  ExpectNothingOutsideOpened("by the window's roads");
}

INSTANTIATE_TEST_SUITE_P(Discs, HostileDisc, ::testing::ValuesIn(kHostile),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viewer
