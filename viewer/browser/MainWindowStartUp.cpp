/*
 * Starts the viewer from its command line. Run reads the configuration files, sets up the
 * temporary folder and loads the texts before it resolves the argument, or a file dialog's choice,
 * into a DICOMDIR or a single image file. First-run setup then runs before either branch. Both
 * branches fill DICOM::SelectedPatients: the single-file branch keeps it as the image window's
 * data and pumps events until that window closes, while the DICOMDIR branch copies it into
 * state_.AllPatients, clears it and fills the tree. The returned Outcome tells the caller whether
 * to show the main window.
 */
#include "MainWindowStartUp.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string_view>

#include <platform/Application.h>
#include <platform/Paths.h>
#include <platform/Services.h>
#include <platform/Text.h>

#include "AppInfo.h"
#include "Config.h"
#include "ConfigLiteSettings.h"
#include "DicomServers.h"
#include "DCMclass.h"
#include "DICOM.h"
#include "DicomdirCodes.h"
#include "FirstRunSetup.h"
#include "IImageWindow.h"
#include "PatientTree.h"
#include "Utils.h"
#include "clsFileDialogue.h"
#include "clsWindowing.h"
#include "clstDICOMStudy.h"
#include "modDICOMDIR_READ.h"
#include "modStrInfos.h"

namespace viewer {

namespace fs = std::filesystem;

namespace {

constexpr int16_t kModule = 39;
constexpr const char* kConfigFileName = "KavrinLite.inf";
// IsImageFile compares against this to tell a present directory element from an absent one.
constexpr int32_t kAbsent = -100;  // ReadTagSize of an element the file lacks
constexpr const char* kDicomdirSopClass = "1.2.840.10008.1.3.10";  // Media Storage Directory Storage

std::string Text(int16_t number) { return modStrInfos::GetStrInfo(number, kModule); }

// An empty path is never a file, and a filesystem error counts as absent.
bool FileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(platform::ToSlashes(path), ec);
}

// The program ends on these, but never without telling which file.
void TellMissing(const std::string& path) {
  platform::MsgBox(Text(6) + path + Text(7) + "\n" + Text(8), platform::OkOnly | platform::Exclamation, Text(9));
}

// Part 10 files carry "DICM" after a 128-byte preamble, whatever their name.
bool HasPart10Preamble(const std::string& path) {
  std::ifstream in(platform::ToSlashes(path), std::ios::binary);
  char head[132] = {};
  // A file shorter than 132 bytes fails the read and counts as having no preamble.
  return in.read(head, sizeof head) && std::string_view(head + 128, 4) == "DICM";
}

// What the parser read is a DICOM image: a Part 10 file or a bare data set
// that names its SOP class, whose header reaches its pixel data. A file cut
// short inside its header, or no DICOM file at all, would otherwise open as
// the empty window of an unnamed patient.
bool IsWholeImageFile(const std::string& path, const DCMclass& file) {
  // A bare data set has no preamble, so it must at least carry a SOP class UID made only of digits
  // and dots once trailing NULs and spaces are trimmed. Both kinds then need pixel data that
  // FindPixelData locates.
  if (!HasPart10Preamble(path)) {
    std::string sopClass = file.GetTagValue1(0x0008, 0x0016, "UI", true, 1);
    while (!sopClass.empty() && (sopClass.back() == '\0' || sopClass.back() == ' ')) sopClass.pop_back();
    if (sopClass.empty() || sopClass.find_first_not_of("0123456789.") != std::string::npos) return false;
  }
  return file.FindPixelData() != 0;
}

// Throws when the file cannot be opened, so MoveOldConfigFile's catch leaves the old copy in
// place.
std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Moves the copy an earlier version's configuration dialog wrote into the
// temporary folder (emptied by many systems at every reboot) to the user's
// settings file. Sections the image window already keeps there stay. On any
// failure the old copy is left where it is; true when it is gone.
bool MoveOldConfigFile(const std::string& old, const std::string& target) {
  std::error_code ec;
  // No old copy counts as already moved.
  if (!fs::is_regular_file(old, ec)) return true;
  try {
    auto parts = ConfigLiteSettings::SplitAtSections(ReadWhole(old));
    if (fs::exists(target, ec)) {
      const auto kept = ConfigLiteSettings::SplitAtSections(ReadWhole(target)).sections;
      // Sections already in the target replace the old copy's, so only the old settings part is
      // always carried over.
      if (!kept.empty()) parts.sections = kept;
    }
    fs::create_directories(fs::path(target).parent_path());
    // Writing to a ".new" file and renaming it keeps the target whole if writing fails; the old
    // copy is removed only after the rename.
    const std::string fresh = target + ".new";
    {
      std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
      out << parts.settings << parts.sections;
      out.close();
      // close() flushes first, so a failed write or flush shows in the stream state here.
      if (!out) throw std::runtime_error("cannot write " + fresh);
    }
    fs::rename(fresh, target);
    fs::remove(old);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TellUnreadable(const std::string& path, int16_t what) {
  platform::MsgBox(Text(what) + "\n" + path + "\n" + Text(8), platform::OkOnly | platform::Exclamation,
                   AppInfo::Title());
}

}  // namespace

// An empty programFolder means the platform's program folder. The trailing '/' ensured below is
// relied on by PathFromCommandLine, which drops the last character to get the folder itself.
MainWindowStartUp::MainWindowStartUp(MainWindowState& state, PatientTree& tree, IImageWindow* imageWindow,
                                     Hooks hooks, std::string programFolder)
    : state_(state),
      tree_(tree),
      imageWindow_(imageWindow),
      hooks_(std::move(hooks)),
      programFolder_(programFolder.empty() ? platform::ProgramFolder() : std::move(programFolder)) {
  if (programFolder_.back() != '/') programFolder_ += '/';
}

void MainWindowStartUp::SetBusy(bool busy) const {
  if (hooks_.SetBusy) hooks_.SetBusy(busy);
}

std::string MainWindowStartUp::UserFolder() { return Utils::GetTempPath() + "KavrinLite/"; }

// The program folder's file always comes first. A second path follows only when it exists: the old
// temporary copy when it could not be moved, otherwise the user's own settings file. Run reads
// them in this order and names the last as the configuration file.
std::vector<std::string> MainWindowStartUp::ConfigFilePaths() const {
  std::vector<std::string> paths{programFolder_ + kConfigFileName};
  const std::string own = ConfigLiteSettings::UserFile();
  const std::string old = UserFolder() + kConfigFileName;
  if (!MoveOldConfigFile(old, own) && FileExists(old))
    paths.push_back(old);  // still the user's settings, where they could not be moved from
  else if (FileExists(own))
    paths.push_back(own);
  return paths;
}

// Removes at most one quote at each end, independently: "\"a b\"" becomes "a b" and "\"a" becomes
// "a".
std::string MainWindowStartUp::StripQuotes(const std::string& text) {
  std::string stripped = text;
  if (!stripped.empty() && stripped.front() == '"') stripped.erase(0, 1);
  if (!stripped.empty() && stripped.back() == '"') stripped.pop_back();
  return stripped;
}

// True when the first ".dcm", in any letter case, ends the path: "IMG.DCM" qualifies and
// "a.dcm.bak" does not.
bool MainWindowStartUp::IsSingleFile(const std::string& path) {
  const std::string folded = platform::FoldCase(path);
  const size_t at = folded.find(".dcm");
  return at != std::string::npos && at + 4 == folded.size();
}

// Needs a preamble and a parse that yields at least one element, then rejects a DICOMDIR by its
// media storage class or by either directory element being present.
bool MainWindowStartUp::IsImageFile(const std::string& path) {
  if (!HasPart10Preamble(path)) return false;
  DCMclass file;
  if (file.AnalyzeDICOM(platform::ToSlashes(path), false, false) != 0 || file.GetTagCount() == 0) return false;
  // A DICOMDIR is a Part 10 file too; its media storage class names it.
  std::string sopClass = file.GetTagValue1(0x0002, 0x0002, "UI", true, 1);
  while (!sopClass.empty() && (sopClass.back() == '\0' || sopClass.back() == ' ')) sopClass.pop_back();
  const bool directory = sopClass == kDicomdirSopClass || file.ReadTagSize(0x0004, 0x1220) != kAbsent ||
                         file.ReadTagSize(0x0004, 0x1200) != kAbsent;
  return !directory;
}

// Looks the name up ignoring letter case and accepts only a regular file.
std::optional<std::string> MainWindowStartUp::DicomdirInFolder(const std::string& folder) {
  auto found = platform::LookupFileIgnoringCase(platform::ToSlashes(folder), "DICOMDIR");
  std::error_code ec;
  if (!found || !fs::is_regular_file(*found, ec)) return std::nullopt;
  return found->string();
}

// Keeps the path up to its last separator, passed through platform::ToSlashes; a path without any
// separator is returned unchanged.
std::string MainWindowStartUp::FolderOfPath(const std::string& path) {
  const size_t sep = path.find_last_of("\\/");
  return sep == std::string::npos ? path : platform::ToSlashes(path.substr(0, sep + 1));
}

// An empty argument opens a file dialog offering DICOMDIR and .dcm files, and cancelling gives no
// path. Any argument other than "./" or ".\\" is returned as given, after quote stripping.
std::optional<std::string> MainWindowStartUp::PathFromCommandLine(const std::string& commandLine) const {
  const std::string argument = StripQuotes(commandLine);
  if (argument.empty()) {
    clsFileDialogue dialogue;
    dialogue.SetDialogTitle(Text(4));
    dialogue.SetInitDir(programFolder_);
    dialogue.SetFilter(Text(11) + "|Plik DICOM|*.dcm");
    dialogue.SetFileName("DICOMDIR");
    if (dialogue.ShowOpen().empty() || dialogue.FileName().empty()) return std::nullopt;
    return dialogue.FilePath() + dialogue.FileName();
  }
  if (argument == ".\\" || argument == "./") {
    // The DICOMDIR of a disc whose folder holds the program's folder.
    std::string folder = programFolder_;
    // Dropping the trailing '/' makes FolderOfPath return the parent: a program folder of
    // "E:/viewer/" gives "E:/DICOMDIR".
    folder.pop_back();
    const std::string path = FolderOfPath(folder) + "DICOMDIR";
    if (!FileExists(path)) {
      TellMissing(path);
      return std::nullopt;
    }
    return path;
  }
  return argument;
}

// When the text hook exists and fails, Run ends before any message could need the texts.
MainWindowStartUp::Outcome MainWindowStartUp::Run(const std::string& commandLine) {
  state_.bSending = false;
  const std::vector<std::string> configFiles = ConfigFilePaths();
  // Init takes the program folder's file, and the remaining files are then read over it in order.
  Config::SetConfigFileName(configFiles.back());
  Config::Init("", 0, configFiles.front());
  for (size_t i = 1; i < configFiles.size(); ++i) {
    std::string path = configFiles[i];
    Config::ReadConfigFile(path);
  }
  Config::SetTempDir(UserFolder());
  if (hooks_.LoadTexts && !hooks_.LoadTexts()) return Outcome::End;
  std::error_code ec;
  if (!fs::is_directory(Config::TempDir(), ec)) Config::MakeDirs(Config::TempDir());

  const auto chosen = PathFromCommandLine(commandLine);
  if (!chosen) return Outcome::End;
  std::string path = platform::ToSlashes(*chosen);
  std::error_code folderError;
  if (fs::is_directory(path, folderError)) {
    // A folder stands for the disc it holds: its DICOMDIR.
    const auto dicomdir = DicomdirInFolder(path);
    if (!dicomdir) {
      // The message names where the DICOMDIR was expected, with a '/' added when the folder lacks
      // one.
      TellMissing(FolderOfPath(path.back() == '/' ? path : path + "/") + "DICOMDIR");
      return Outcome::End;
    }
    path = *dicomdir;
  }
  if (!FileExists(path)) {
    // The message names the path as chosen, before slash conversion or DICOMDIR lookup.
    TellMissing(*chosen);
    return Outcome::End;
  }
  FirstRunSetup firstRun(state_, programFolder_);
  firstRun.PrepareServersFile();
  firstRun.SelfRegisterComponents(Config::GetMainPath() + Config::RegListFile(), true);
  // A name ending in .dcm is taken as a single image without being read. Otherwise the content
  // decides, and anything that is not a Part 10 image, a DICOMDIR included, is read as a DICOMDIR.
  return IsSingleFile(path) || IsImageFile(path) ? RunSingleFile(path) : RunDICOMDIR(path);
}

// Builds a one-entry SelectedPatients by hand from the file's header: one patient, one study,
// series 1 and image 1, with the image record pointing at the file itself. Returns the file's
// folder, or "" when the file is no whole DICOM image; in that case SelectedPatients is untouched
// because the checks come before Clear.
std::string MainWindowStartUp::LoadSingleDICOMFile(const std::string& path) {
  DCMclass file;
  // An empty file parses without error but is no DICOM file either.
  if (file.AnalyzeDICOM(path, false, false) != 0 || file.GetTagCount() == 0) return {};
  if (!IsWholeImageFile(path, file)) return {};
  auto& selected = DICOM::SelectedPatients();
  selected.Clear();
  selected.AddPATDAT();
  auto entry = selected.PatientData(1);
  auto patient = entry->DPAT();
  patient->liczba = 1;
  patient->PatientBirthDate.clear();
  patient->PatientID = file.GetPatID();
  patient->PatientNam = file.GetPatName();
  patient->PatientSex = file.GetPatSex();
  patient->StudyDate = file.GetStudyDate();
  auto study = entry->DStudy();
  // The window's title names the patient by the study record.
  study->PatientID = patient->PatientID;
  study->PatientNam = patient->PatientNam;
  study->Sex = patient->PatientSex;
  study->StudyDate = patient->StudyDate;
  study->StudyID = file.GetStudyID();
  study->StudyInsta = file.GetStudyUID();
  study->StudyModality = file.GetModality();
  study->StudyTime.clear();
  auto series = entry->SeriesRecord(1);
  series->SeriesRec()->Modality = file.GetModality();
  auto image = series->ImageRecord(1);
  image->ObjectFile = Config::GetFileName(path);
  // The user named this file: it is opened where it is.
  image->FilePath = path;
  // Any status other than NotChecked makes ImageFile pass true to MediumImagePath.
  image->FileStatus = MediumFileStatus::Found;
  return Config::GetFolder(path);
}

// Shows the image window modelessly and then pumps events until it is hidden, so the program ends
// with it; this path never shows the main window.
MainWindowStartUp::Outcome MainWindowStartUp::RunSingleFile(const std::string& path) {
  const std::string folder = LoadSingleDICOMFile(path);
  if (folder.empty()) {
    TellUnreadable(path, 36);
    return Outcome::End;
  }
  state_.SetPath(folder);
  // Without an image window the file is loaded but nothing is shown.
  if (imageWindow_ == nullptr) return Outcome::End;
  std::error_code ec;
  // The working folder is set to the main path before the servers file is loaded, and a failure to
  // change it is ignored.
  fs::current_path(Config::GetMainPath(), ec);
  if (!fs::is_directory(Config::TempDir(), ec)) Config::MakeDirs(Config::TempDir());
  Config::LoadDicomServers(Config::ArcNemaFile());
  IImageWindow& window = *imageWindow_;
  window.CWindowing().Create(DICOM::SelectedPatients());
  window.LoadWindow();
  Utils::Wait(30);
  window.Load1(1);
  window.SetUp();
  window.RefreshID(state_.ImagesPath, "", 0, 1, 0);
  window.ShowModeless();
  platform::Application::RunUntil([&window] { return !window.Visible(); }, -1);
  return Outcome::End;
}

// Reads into SelectedPatients and rejects a read error or an empty medium, each with its own text.
// It then copies every entry into AllPatients and empties SelectedPatients before filling the
// tree. SetBusy(false) is called on every exit.
MainWindowStartUp::Outcome MainWindowStartUp::RunDICOMDIR(const std::string& path) {
  SetBusy(true);
  auto& selected = DICOM::SelectedPatients();
  modDICOMDIR_READ reader;
  if (reader.ReadDICOMDIR(path, "DICOMDIR", 0) != DicomdirCode::kOk) {
    SetBusy(false);
    TellUnreadable(path, 36);
    return Outcome::End;
  }
  if (selected.IsEmptyMedium()) {
    SetBusy(false);
    TellUnreadable(path, 38);
    return Outcome::End;
  }
  state_.SetPath(FolderOfPath(path));
  state_.AllPatients.Clear();
  for (int32_t i = 1; i <= selected.count(); ++i)
    state_.AllPatients.InsertPATDAT(selected.PatientData(static_cast<int16_t>(i)));
  selected.Clear();
  tree_.Fill();
  Config::LoadDicomServers(Config::ArcNemaFile());
  SetBusy(false);
  // The first node is clicked only after the busy state has ended.
  tree_.ClickFirstNode();
  return Outcome::ShowMainWindow;
}

}  // namespace viewer
