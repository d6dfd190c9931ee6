#include "ImageFileAdding.h"

#include <fstream>
#include <string_view>

#include <platform/Paths.h>

#include "Config.h"
#include "DCMclass.h"
#include "Utils.h"
#include "ViewerState.h"
#include "clsDICOMPatients.h"
#include "clsFileDialogue.h"
#include "clsImageRecord.h"
#include "clsSeriesRecord.h"
#include "clsStudyRecord.h"
#include "clsWindowing.h"
#include "clstDICOMSeries.h"
#include "clstDICOMStudy.h"

namespace viewer {

namespace {

std::string Trimmed(std::string value) {
  while (!value.empty() && (value.back() == '\0' || value.back() == ' ')) value.pop_back();
  return value;
}

// Each statement of the filling goes on when one before it failed.
template <typename F>
void Try(F&& step) {
  try {
    step();
  } catch (const std::exception&) {
  }
}

// A Part 10 file, or one that starts with a group 8 element as files
// written without the preamble do.
bool IsDicomFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char head[132] = {};
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) {
    in.clear();
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(head), 4)) return false;
    return head[0] == 0x08 && head[1] == 0x00;
  }
  if (std::string_view(reinterpret_cast<char*>(head) + 128, 4) == "DICM") return true;
  return head[0] == 0x08 && head[1] == 0x00;
}

}  // namespace

ImageFileAdding::ImageFileAdding(ViewerState& state, clsDICOMPatients& selected, Hooks hooks)
    : state_(state), selected_(selected), hooks_(std::move(hooks)) {}

ImageFileAdding::~ImageFileAdding() = default;

clsFileDialogue& ImageFileAdding::Dialogue() {
  if (!dialogue_) dialogue_ = std::make_unique<clsFileDialogue>();
  return *dialogue_;
}

void ImageFileAdding::ReadImageFiles(bool replace, const std::string& deviceSuffix) {
  auto text = [this](int n) { return hooks_.text ? hooks_.text(n) : std::string(); };
  clsFileDialogue& dialogue = Dialogue();
  dialogue.SetDialogTitle(text(kTitleText) + (replace ? "" : kAddingSuffix));
  dialogue.SetInitDir(Config::GetMainPath());
  const std::string filter = text(kFilterText);
  dialogue.SetFilter(filter.empty() ? kOwnFilter : filter);
  dialogue.SetFileName(Utils::ReplaceInvalidChars(state_.sPatientName, " ", ""));
  dialogue.ShowOpen();
  if (dialogue.FileName().empty()) return;
  const std::string path = dialogue.FilePath() + dialogue.FileName();
  int entry = 0;
  if (!AddFile(path, replace, deviceSuffix, entry)) return;
  Try([&] {
    // The display records must cover the entry just added.
    state_.CWindowing().Create(selected_);
    state_.CWindowing().CurrentStudy(1);
    state_.CWindowing().CurrentSeries(1);
  });
  state_.lCurrImage = 1;
  Try([&] {
    if (hooks_.setUp) hooks_.setUp();
  });
  Try([&] {
    if (!hooks_.refreshID) return;
    if (replace) {
      hooks_.refreshID(Config::GetFolder(path), "", 0, 1);
    } else {
      hooks_.refreshID("", "", entry, entry);
    }
  });
  // The opening shows pane 0 alone, but the other panes of the format shown
  // before would keep the last patient's pictures and texts.
  Try([&] {
    if (hooks_.onePane) hooks_.onePane();
  });
  if (hooks_.refreshSoon) hooks_.refreshSoon();
}

bool ImageFileAdding::AddFile(const std::string& path, bool replace, const std::string& deviceSuffix, int& entry) {
  const std::string file = platform::ToSlashes(path);
  if (!IsDicomFile(file)) return false;
  DCMclass header;
  // An empty or foreign file parses to nothing: it is refused as it is.
  if (header.AnalyzeDICOM(file, false, false) != 0 || header.GetTagCount() == 0) return false;
  // The parser reads any bytes as elements; an image names its instance.
  if (header.ReadTagSize(0x0008, 0x0018) <= 0 && header.ReadTagSize(0x0008, 0x0016) <= 0) return false;
  if (replace) {
    selected_.Clear();
    selected_.AddPATDAT();
    entry = 1;
    state_.MainPath = Config::GetFolder(file);
  } else {
    selected_.AddPATDAT();
    entry = selected_.count();
  }
  auto study = selected_.PatientData(static_cast<int16_t>(entry));
  if (!study) return false;
  const std::string sopInstance = Trimmed(header.GetTagValue1(0x0008, 0x0018, "string", true, 0));
  const std::string seriesUid = header.GetSeriesUID();
  const std::string modality = header.GetModality();
  Try([&] {
    auto record = study->DStudy();
    record->PatientNam = header.GetPatName();
    record->PatientID = header.GetPatID();
    // The file's instance UID stands where the accession number goes.
    record->AccessionN = sopInstance;
    record->Sex = header.GetPatSex();
    record->StudyDate = header.GetStudyDate();
    record->StudyDescr = header.GetStudyDescr();
    record->StudyID = header.GetStudyID();
    record->StudyInsta = header.GetStudyUID();
    record->StudyModality = modality;
    record->typ = modality;
  });
  Try([&] {
    auto series = study->SeriesRecord(1);
    auto seriesRecord = series->SeriesRec();
    seriesRecord->Modality = modality;
    seriesRecord->StudyInsta = header.GetStudyUID();
    seriesRecord->SeriesInst = seriesUid;
    series->Clear();
    auto image = series->ImageRecord(1);
    image->DeviceName = "MAG" + deviceSuffix;
    image->ObjectFile = replace ? Config::GetFileName(file) : file;
    // The user chose this file: it is shown by its own path, not looked up on the disc.
    image->FilePath = file;
    image->FileStatus = MediumFileStatus::Found;
    image->SeriesInst = seriesUid;
    image->SOPInstanc = sopInstance;
  });
  return true;
}

}  // namespace viewer
