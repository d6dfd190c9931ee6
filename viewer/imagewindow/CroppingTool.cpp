#include "CroppingTool.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <system_error>
#include <vector>

#include "Bramble_DICOM.h"
#include "DCMclass.h"
#include "ImagePath.h"
#include "ImageSorting.h"
#include "PixelRoutines.h"
#include "ResumeNext.h"
#include "Utils.h"
#include "ViewerState.h"
#include "clsImageRecord.h"
#include "clsSeriesRecord.h"
#include "clsWin.h"
#include "clsWindowing.h"
#include "clstDICOMSeries.h"
#include "clstDICOMStudy.h"

namespace viewer {

namespace {

namespace fs = std::filesystem;

// The smallest rubber band, in twips.
constexpr double kLeastBand = 60;
// What the window keeps free right of and below the cut picture, in twips.
constexpr double kPictureMargin = 150;

// Language texts of the tool.
constexpr int kCutQuestion = 92;
constexpr int kCutTitle = 93;
constexpr int kAddImageQuestion = 160;
constexpr int kAddSeriesQuestion = 161;
constexpr int kSaveTitle = 162;
constexpr int kNotSaved = 163;
constexpr int kSaved = 164;
constexpr int kSaveFailed = 165;
constexpr int kCutFailed = 166;
constexpr int kLoadFailed = 167;
constexpr int kOnePaneOnly = 271;

int32_t Nearest(double value) { return static_cast<int32_t>(std::nearbyint(value)); }

// Exactly `count` backslash-separated decimal strings, read whatever the
// process locale; nothing otherwise.
std::optional<std::vector<double>> Decimals(const std::string& text, size_t count) {
  std::vector<double> values;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\\', start);
    if (end == std::string::npos) end = text.size();
    size_t first = text.find_first_not_of(' ', start);
    size_t last = text.find_last_not_of(std::string(" \0", 2), end == 0 ? 0 : end - 1);
    if (first == std::string::npos || first >= end || last == std::string::npos || last < first) return std::nullopt;
    const char* from = text.data() + first;
    if (*from == '+') ++from;
    double v = 0;
    const auto result = std::from_chars(from, text.data() + last + 1, v);
    if (result.ec != std::errc() || result.ptr != text.data() + last + 1 || !std::isfinite(v)) return std::nullopt;
    values.push_back(v);
    start = end + 1;
  }
  if (values.size() != count) return std::nullopt;
  return values;
}

// A decimal string of at most 16 characters with "." whatever the locale.
std::string DecimalText(double value) {
  if (std::fabs(value) < 1e-9) value = 0;
  char text[32];
  for (int precision = 10;; --precision) {
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, precision);
    if (result.ptr - text <= 16 || precision == 1) return std::string(text, result.ptr);
  }
}

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool IsCrOrDx(const std::string& modality) {
  std::string code = Trim(modality);
  for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return code == "CR" || code == "DX";
}

void RemoveQuietly(const std::string& path) {
  std::error_code ec;
  if (!path.empty()) fs::remove(path, ec);
}

// Keeps [start, start + size) inside [0, limit).
void HoldInside(int32_t& start, int32_t& size, int32_t limit) {
  if (start < 0) {
    size += start;
    start = 0;
  }
  start = std::min(start, limit);
  if (start + size > limit) size = limit - start;
  size = std::max(size, 0);
}

// The data set held in dicomcore while the release works on it; released
// however the release ends.
class HeldDataSet {
 public:
  HeldDataSet() : dataSet_(std::make_unique<Bramble_DICOM>()) {}
  ~HeldDataSet() { Release(); }
  HeldDataSet(const HeldDataSet&) = delete;
  HeldDataSet& operator=(const HeldDataSet&) = delete;

  Bramble_DICOM& operator*() { return *dataSet_; }
  Bramble_DICOM* operator->() { return dataSet_.get(); }
  // Loads the file; false when dicomcore could not.
  bool Load(const std::string& file) {
    Release();
    dataSet_ = std::make_unique<Bramble_DICOM>();
    std::string name = file;
    held_ = dataSet_->AddItem1(name) >= 1;
    return held_;
  }
  void Release() {
    if (held_) Skip([&] { dataSet_->RemoveItem(); });
    held_ = false;
  }

 private:
  std::unique_ptr<Bramble_DICOM> dataSet_;
  bool held_ = false;
};

// A file the release made for its own use, deleted when it ends.
class ScratchFile {
 public:
  ~ScratchFile() { RemoveQuietly(path_); }
  void Take(std::string path) { path_ = std::move(path); }

 private:
  std::string path_;
};

}  // namespace

CroppingTool::CroppingTool(ViewerState& state, ICroppingView& view, FolderSource tempFolder,
                           ProcessSource processNumber)
    : state_(state), view_(view), tempFolder_(std::move(tempFolder)), processNumber_(std::move(processNumber)) {}

// --- rubber band --------------------------------------------------------------------

void CroppingTool::MM_Blind(int, int, int, float x, float y) {
  // The press point is the band's fixed corner: it grows right and down only.
  const double width = x - state_.sngDownX > kLeastBand ? x - state_.sngDownX : kLeastBand;
  const double height = y - state_.sngDownY > kLeastBand ? y - state_.sngDownY : kLeastBand;
  view_.SetRubberBandSize(width, height);
  view_.ShowRubberBand(true);
}

PixelRect CroppingTool::BandToPixels(const PaneRect& band, double paneWidth, double paneHeight, const DCMclass& image) {
  PixelRect cut;
  const float zoom = image.PixelZoom() > 0 ? image.PixelZoom() : 1.0f;
  const double cols = image.GetCols() / static_cast<double>(zoom);
  const double rows = image.GetRows() / static_cast<double>(zoom);
  if (!(paneWidth > 0) || !(paneHeight > 0) || !(cols >= 1) || !(rows >= 1)) return cut;
  // A pane point is a fraction of the picture; the picture shows a part of
  // the shifted image, which lies shifted against the stored one.
  const DCMclass::ShownPart& shown = image.Shown();
  auto column = [&](double twips) { return cols * (shown.left + twips / paneWidth * shown.width - shown.shiftX); };
  auto row = [&](double twips) { return rows * (shown.top + twips / paneHeight * shown.height - shown.shiftY); };
  const double left = column(band.Left);
  const double top = row(band.Top);
  cut.left = Nearest(left);
  cut.top = Nearest(top);
  cut.width = Nearest(column(band.Left + band.Width) - left);
  cut.height = Nearest(row(band.Top + band.Height) - top);
  HoldInside(cut.left, cut.width, Nearest(cols));
  HoldInside(cut.top, cut.height, Nearest(rows));
  return cut;
}

// --- release --------------------------------------------------------------------------

void CroppingTool::RestoreMenus(bool button) {
  switch (state_.iBlindStep) {
    case 1:
      view_.SetDataOffChecked(false);
      view_.SetPatientDataOffChecked(true);
      break;
    case 2:
      view_.SetDataOffChecked(false);
      view_.SetPatientDataOffChecked(false);
      if (button) view_.SetBlindButtonFace();
      break;
    case 3:
      view_.SetDataOffChecked(true);
      view_.SetPatientDataOffChecked(false);
      if (button) view_.SetBlindButtonFace();
      break;
    default:
      break;
  }
}

void CroppingTool::ShowTexts() {
  state_.isNotDispInfo = false;
  state_.isLoadedInfo = false;
  const int active = state_.iActivePane;
  Skip([&] { view_.ShowWindowLabel(active); });
  Skip([&] { view_.LoadInfo2Tbl(active); });
  Skip([&] { view_.PutInfo(0); });
}

void CroppingTool::Cancel() {
  view_.ShowRubberBand(false);
  RestoreMenus(false);
  ShowTexts();
  view_.SetBusy(false);
}

void CroppingTool::MU_Blind(int, int, int, float, float) {
  view_.SetBusy(true);
  // The tool is off from here on, whatever the answers.
  state_.bBlindMode = false;
  const int active = state_.iActivePane;
  const DCMclass& shown = state_.PaneDCM(active);
  // Only a single frame of 16 bits can be cut and written back.
  if (shown.GetOrgBitsAllocated() != 16 || shown.GetFramesNo() > 1) {
    view_.Beep();
    view_.SetStatusText(view_.Text(kOnePaneOnly));
    Cancel();
    return;
  }
  // The file is cut where the band lies on the picture: a turned or
  // mirrored picture would cut another part of it.
  if (shown.IsTurned()) {
    view_.Beep();
    view_.SetStatusText(view_.Text(kCutFailed));
    Cancel();
    return;
  }
  const PaneRect pane = view_.PaneBox(active);
  const PixelRect cut = BandToPixels(view_.RubberBand(), pane.Width, pane.Height, shown);
  view_.SetStatusText("");
  if (cut.width < 1 || cut.height < 1) {
    // A band that lies beside the image cuts nothing.
    view_.Beep();
    view_.SetStatusText(view_.Text(kCutFailed));
    Cancel();
    return;
  }
  if (!view_.AskYesNo(view_.Text(kCutQuestion), view_.Text(kCutTitle), false)) {
    Cancel();
    return;
  }
  // Taken again after the question: while it is shown the window's deferred
  // refresh may read the image into a new object of the pane's and free the
  // one it had.
  DCMclass& image = state_.PaneDCM(active);
  view_.ShowRubberBand(false);
  if (image.MakeImageBlind(cut.top, cut.left, cut.width, cut.height, 1) != 1) {
    view_.Beep();
    view_.SetStatusText(view_.Text(kCutFailed));
    Cancel();
    return;
  }

  // The cut picture as wide as the window leaves room for, no higher than
  // it: a cut taller than that room gets the width that fits its height.
  // The room is the window's inside, which the pane is placed in: measured
  // on the outer size, the picture ran below the window by the title and
  // menu bars.
  const PaneRect first = view_.PaneBox(0);
  int32_t w = Nearest(Nearest(view_.InsideWidth() - first.Left - kPictureMargin) /
                      static_cast<double>(std::max(1, view_.TwipsPerPixelX())));
  const int32_t h = Nearest(Nearest(view_.InsideHeight() - first.Top - kPictureMargin) /
                            static_cast<double>(std::max(1, view_.TwipsPerPixelY())));
  const int32_t rows = image.GetRows();
  const int32_t cols = image.GetCols();
  const bool taller = w > 0 && h > 0 && static_cast<float>(rows) / static_cast<float>(cols) >
                                            static_cast<float>(h) / static_cast<float>(w);
  if (taller) w = Nearest(static_cast<double>(h) * cols / rows);
  switch (state_.GetPanesCount()) {
    case 2:
    case 4: w = Nearest(w / 2.0); break;
    case 6: w = Nearest(w / 3.0); break;
    default: break;
  }

  auto record = state_.CWindowing().CurrentWin(state_.lCurrImage, state_.lCurrFrame);
  clsWin window;
  if (record) {
    if (record->Gamma <= 0) record->Gamma = 1;
    if (record->sZoom < 1) record->sZoom = 1;
    window.Copy(*record);
  }
  // The cut is the whole picture now: the image's zoom and pan stay in its
  // record for when it is shown again.
  window.sZoom = 1;
  window.offsetX = 0;
  window.offsetY = 0;
  Skip([&] {
    image.dLoadPictureN(state_.sTempPrefix, window, true, true, 1, state_.bUseLUT, true, w, true);
    view_.ShowPaneBitmap(active, state_.sTempPrefix + ".bmp");
  });
  // The file gets the window the cut is shown with.
  if (window.Width <= 0) {
    window.Center = image.GetCenter();
    window.Width = image.GetWidth();
  }
  RestoreMenus(true);
  ShowTexts();
  view_.SetBusy(false);
  const bool crOrDx = IsCrOrDx(image.GetModality());
  // The window's events may refresh the pane from here on.
  Skip([&] { view_.Resize(); });
  view_.DoEvents();

  std::string target;
  Skip([&] {
    // Files named with the process number go when the window closes; without
    // a number the file is still listed for the clean-up.
    const int32_t process = processNumber_();
    target = Utils::GetUniqueFileName(tempFolder_(), process > 0 ? "." + std::to_string(process) : ".dcm", "");
  });
  if (!view_.AskYesNo(view_.Text(crOrDx ? kAddImageQuestion : kAddSeriesQuestion), view_.Text(kSaveTitle), true)) {
    view_.SetStatusText(view_.Text(kNotSaved));
    Skip([&] { view_.ResetActiveWindow(); });
    Cancel();
    return;
  }
  view_.SetBusy(true);
  Skip([&] { SaveCut(cut, window, target, crOrDx); });
  view_.Beep();
  view_.SetBusy(false);
}

bool CroppingTool::SaveCut(const PixelRect& cut, const clsWin& window, const std::string& target, bool crOrDx) {
  const int32_t entry = state_.CWindowing().CurrentStudy();
  auto series = state_.LookupCurrentSeries();
  auto study = entry >= 1 && static_cast<size_t>(entry) <= state_.Studies.size()
                   ? state_.Studies[static_cast<size_t>(entry - 1)]
                   : nullptr;
  if (!study || !series || target.empty()) {
    view_.SetStatusText(view_.Text(kLoadFailed));
    return false;
  }
  const std::string file = ImageFilePath(*series->ImageRecord(state_.lCurrImage), state_.MainPath);
  HeldDataSet dataSet;
  if (file.empty() || !dataSet.Load(file)) {
    view_.SetStatusText(view_.Text(kLoadFailed));
    return false;
  }
  ScratchFile decompressed;
  if (dataSet->IsJPEGcompression()) {
    // The pixels are cut from a decompressed copy.
    const std::string copy = Utils::GetUniqueFileName(tempFolder_(), ".dcm", "");
    decompressed.Take(copy);
    // A copy that did not come about fails the load below.
    Skip([&] { PixelRoutines::JpegDecompressDcmFile(file, copy); });
    if (!dataSet.Load(copy)) {
      view_.SetStatusText(view_.Text(kCutFailed));
      return false;
    }
  }
  const int32_t fill = std::clamp(window.lMin, static_cast<int32_t>(std::numeric_limits<int16_t>::min()),
                                  static_cast<int32_t>(std::numeric_limits<int16_t>::max()));
  if (dataSet->Blind(cut.left, cut.top, cut.width, cut.height, state_.PaneDCM(state_.iActivePane).GetOrgBitsAllocated(),
                     fill) != 1) {
    view_.SetStatusText(view_.Text(kCutFailed));
    return false;
  }

  const int32_t seriesCount = study->SeriesCount();
  const int32_t imageCount = series->ImagesCount();
  const std::string sop =
      crOrDx ? Utils::GenerateUID(seriesCount, imageCount + 1) : Utils::GenerateUID(seriesCount + 1, 1);
  if (!crOrDx) {
    dataSet->ModifyDCMelement(0x0020, 0x000E, Utils::GenerateUID(seriesCount, imageCount + 1));
    dataSet->ModifyDCMelement(0x0020, 0x0011, std::to_string(seriesCount + 1));
  }
  dataSet->ModifyDCMelement(0x0008, 0x0018, sop);
  // The file's meta header names the instance too.
  if (dataSet->dcmElementExists(0x0002, 0x0003)) dataSet->ModifyDCMelement(0x0002, 0x0003, sop);
  dataSet->ModifyDCMelement(0x0020, 0x0013, crOrDx ? std::to_string(imageCount + 1) : "1");
  if (!crOrDx && window.Width > 0) {
    dataSet->ModifyDCMelement(0x0028, 0x1050, std::to_string(window.Center));
    dataSet->ModifyDCMelement(0x0028, 0x1051, std::to_string(window.Width));
  }
  // The cut's first pixel lies elsewhere in the patient than the source's,
  // and a cut image is one made from another.
  if (const auto moved = MovedPosition(dataSet->GetElementValue(0x0020, 0x0032), dataSet->GetElementValue(0x0020, 0x0037),
                                       dataSet->GetElementValue(0x0028, 0x0030), cut.left, cut.top))
    dataSet->ModifyDCMelement(0x0020, 0x0032, *moved);
  dataSet->ModifyDCMelement(0x0008, 0x0008, DerivedImageType(dataSet->GetElementValue(0x0008, 0x0008)));
  if (dataSet->SaveFile1(target, 4) != 0) {
    // Nothing half-written stays, and the study gets no record of it.
    RemoveQuietly(target);
    view_.SetStatusText(view_.Text(kSaveFailed));
    return false;
  }
  state_.BlindFiles().push_back(target);
  Skip([&] { AddBlindSeries(target, !crOrDx, *dataSet); });
  view_.SetStatusText(view_.Text(kSaved));
  return true;
}

std::optional<std::string> CroppingTool::MovedPosition(const std::string& position, const std::string& orientation,
                                                       const std::string& spacing, int32_t left, int32_t top) {
  const auto p = Decimals(position, 3);
  const auto o = Decimals(orientation, 6);
  auto s = Decimals(spacing, 2);
  if (!s) {
    s = Decimals(spacing, 1);
    if (s) s->push_back(s->front());
  }
  if (!p || !o || !s) return std::nullopt;
  // Spacing names the distance between rows first, between columns second;
  // the orientation the row's direction (columns grow) first.
  std::string text;
  for (size_t i = 0; i < 3; ++i) {
    const double v = (*p)[i] + left * (*s)[1] * (*o)[i] + top * (*s)[0] * (*o)[i + 3];
    text += (i == 0 ? "" : "\\") + DecimalText(v);
  }
  return text;
}

std::string CroppingTool::DerivedImageType(const std::string& imageType) {
  std::string type = "DERIVED\\SECONDARY";
  size_t cut = imageType.find('\\');
  if (cut != std::string::npos) cut = imageType.find('\\', cut + 1);
  if (cut != std::string::npos) {
    std::string rest = imageType.substr(cut);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\0')) rest.pop_back();
    type += rest;
  }
  return type;
}

// --- new records ----------------------------------------------------------------------

void CroppingTool::FillSeriesRecord(clsSeriesRecord& record, const Bramble_DICOM& dataSet) {
  record.ContrastBo = dataSet.GetElementValue(0x0018, 0x0010);
  record.Modality = dataSet.GetElementValue(0x0008, 0x0060);
  record.PatientPos = dataSet.GetElementValue(0x0018, 0x5100);
  record.SeriesDate = dataSet.GetElementValue(0x0008, 0x0021);
  record.SeriesDesc = dataSet.GetElementValue(0x0008, 0x103E);
  record.SeriesInst = dataSet.GetElementValue(0x0020, 0x000E);
  record.SeriesNumb = dataSet.GetElementValue(0x0020, 0x0011);
  record.SeriesPat = dataSet.GetElementValue(0x0010, 0x0020);
  record.SeriesTime = dataSet.GetElementValue(0x0008, 0x0031);
  record.StudyInsta = dataSet.GetElementValue(0x0020, 0x000D);
}

void CroppingTool::FillImageRecord(clsImageRecord& record, const Bramble_DICOM& dataSet, const std::string& file) {
  record.EchoNumber = dataSet.GetElementValue(0x0018, 0x0086);
  record.ImageDate = dataSet.GetElementValue(0x0008, 0x0023);
  record.ImageNumbe = dataSet.GetElementValue(0x0020, 0x0013);
  record.ImagePat = dataSet.GetElementValue(0x0010, 0x0020);
  record.ImageTime = dataSet.GetElementValue(0x0008, 0x0033);
  record.NumberOfFr = Trim(dataSet.GetElementValue(0x0028, 0x0008));
  record.ObjectFile = file;
  // The viewer wrote this file itself: it is shown by its own path.
  record.FilePath = file;
  record.FileStatus = MediumFileStatus::Found;
  record.SeriesInst = dataSet.GetElementValue(0x0020, 0x000E);
  record.SOPclassUI = dataSet.GetElementValue(0x0008, 0x0016);
}

void CroppingTool::AddBlindSeries(const std::string& file, bool newSeries, const Bramble_DICOM& dataSet) {
  auto& tree = state_.CWindowing();
  const int32_t entry = tree.CurrentStudy();
  if (entry < 1) return;
  if (state_.Studies.size() < static_cast<size_t>(entry)) state_.Studies.resize(static_cast<size_t>(entry));
  auto& study = state_.Studies[static_cast<size_t>(entry - 1)];
  if (!study) study = std::make_shared<clstDICOMStudy>();

  if (!newSeries) {
    auto series = study->SeriesRecord(tree.CurrentSeries());
    const int32_t n = series->AddImageRecord();
    FillImageRecord(*series->ImageRecord(n), dataSet, file);
    view_.SetBarMax(NavBar::Images, view_.Bar(NavBar::Images).Max + 1);
    ++state_.lImagesCount;
    if (auto node = tree.CurWin(entry)) {
      if (auto seriesNode = node->CurWin(tree.CurrentSeries())) seriesNode->AddImages(1);
    }
    Skip([&] { ImageSorting::SortByNumber(state_, state_.bSortReverse, true); });
    if (!view_.BarVisible(NavBar::Images)) view_.ShowBarControls(NavBar::Images, true);
    // The new image wherever its number sorted it.
    int32_t shown = view_.Bar(NavBar::Images).Max;
    for (int32_t i = 1; i <= series->ImagesCount(); ++i) {
      if (series->ImageRecord(i)->ObjectFile == file) shown = i;
    }
    // The pane holds none of the sorted records now: the bar's change reads
    // the image at its place from its file.
    state_.lCurrImage = 0;
    view_.SetBarValue(NavBar::Images, shown);
    view_.SetArrows(NavBar::Images, shown != 1, shown != series->ImagesCount());
    return;
  }

  study->AddSeriesRecord();
  const int32_t s = study->SeriesCount();
  auto series = study->SeriesRecord(s);
  series->AddImageRecord();
  FillSeriesRecord(*series->SeriesRec(), dataSet);
  FillImageRecord(*series->ImageRecord(1), dataSet, file);
  // The new series' display records of its own, so that its window does not
  // land on another series' records.
  auto node = tree.CurWin(entry);
  if (node && node->SeriesCount() < s) {
    node->AddSeries(s - node->SeriesCount());
    node->CurWin(s)->CreateImages(1);
  }
  state_.lSeriesCount = s;
  state_.lImagesCount = 1;
  if (!view_.BarVisible(NavBar::Series)) view_.ShowBarControls(NavBar::Series, true);
  view_.SetSeriesText(view_.Text(8) + std::to_string(s) + view_.Text(7) + std::to_string(state_.lSeriesCount));
  view_.SetBarMax(NavBar::Series, state_.lSeriesCount);
  // The series bar's change moves the window to the new series and reads
  // its file; the image bar follows the series shown.
  view_.SetBarValue(NavBar::Series, s);
  // The last series: back only.
  view_.SetArrows(NavBar::Series, s != 1, false);
  state_.isLoadedInfo = false;
  const int active = state_.iActivePane;
  Skip([&] { view_.LoadInfo2Tbl(active); });
  Skip([&] { view_.PutInfo(0); });
}

}  // namespace viewer
