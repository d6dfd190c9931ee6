/*
 * Test doubles for the image window. FakeWindowView implements IImageWindowView by keeping each
 * control's state in public fields that a test sets before a call and reads after it.
 * RecordingSeams implements the renderer, navigation, overlay, mouse-tool and output interfaces by
 * appending one text line per call to a shared log. The free helpers build inputs: ImageOfSize
 * encodes a small image in memory and parses it, and ShowStudy and ShowOneSeries install a study
 * in a ViewerState and select its first study and series. FakeWindowView also logs every
 * scroll-bar write, so a test can check the order in which the window moves its bars. The loading
 * hook lets a test change a pane while DispImage is still running.
 */
#pragma once

// The image window's controls as plain fields, and parts of the window that
// record what they are asked to do.

#include <array>
#include <cmath>
#include <functional>
#include <charconv>
#include <memory>
#include <string>
#include <vector>

#include <testing/ImageWriter.h>

#include "DCMclass.h"
#include "IImageWindowView.h"
#include "ViewerState.h"
#include "clsDICOMPatients.h"
#include "IInfoOverlay.h"
#include "IMouseTools.h"
#include "IOutputCommands.h"
#include "IPaneRenderer.h"
#include "ISeriesNavigation.h"
#include "clsWin.h"

namespace viewer::testing {

// An image object holding a parsed file of the given size (no pixels kept).
inline std::shared_ptr<DCMclass> ImageOfSize(int columns, int rows, int frames = 1, float pixelSpacing = 0,
                                             const std::string& photometric = "MONOCHROME2") {
  // The spec sets only size, frame count, 8-bit depth and optional extra attributes; every other
  // field keeps whatever default ImageSpec gives it.
  testing_fixtures::ImageSpec spec;
  // The default photometric value adds nothing; any other value is pushed as an extra text
  // attribute of VR CS.
  if (photometric != "MONOCHROME2")
    spec.attributes.push_back(testing_fixtures::Text({0x0028, 0x0004}, "CS", photometric));
  // The narrowing casts fit rows and columns into 16 bits and frames into 32 bits.
  spec.columns = static_cast<uint16_t>(columns);
  spec.rows = static_cast<uint16_t>(rows);
  spec.frames = static_cast<uint32_t>(frames);
  spec.bitsAllocated = 8;
  spec.bitsStored = 8;
  // A spacing of zero or less writes no spacing attribute. Otherwise the same text goes in twice
  // with a backslash between; in the C locale 0.5 becomes 0.500000\0.500000, because
  // std::to_string writes six decimals.
  if (pixelSpacing > 0) {
    std::string spacing = std::to_string(pixelSpacing);
    spec.attributes.push_back(testing_fixtures::Text({0x0028, 0x0030}, "DS", spacing + "\\" + spacing));
  }
  // The image is encoded into a byte buffer and parsed from it, so no file is written.
  auto bytes = testing_fixtures::EncodeImage(spec);
  auto image = std::make_shared<DCMclass>();
  image->AnalyzeDICOMBuffer(bytes.data(), bytes.size(), false, false);
  image->GetOrgCols(columns);
  image->GetOrgRows(rows);
  return image;
}

// The study shown by the state as its current study, at its first series.
inline void ShowStudy(ViewerState& state, const std::shared_ptr<clstDICOMStudy>& study) {
  // The patient list is local and ends with this call; only what Create takes from it during the
  // call is left afterwards.
  clsDICOMPatients list;
  list.InsertPATDAT(study);
  // Assignment replaces the state's studies, so any study shown before is dropped, not kept beside
  // the new one.
  state.Studies = {study};
  state.CWindowing().Create(list);
  state.CWindowing().CurrentStudy(1);
  state.CWindowing().CurrentSeries(1);
}

// One study of one series whose images are the given files, shown by the
// state as its current study.
inline void ShowOneSeries(ViewerState& state, const std::vector<std::string>& files, const std::string& frames = "1") {
  // SeriesRecord counts from 1, so the one series just added is fetched as number 1.
  auto study = std::make_shared<clstDICOMStudy>();
  study->AddSeriesRecord();
  auto series = study->SeriesRecord(1);
  // Every series built here is marked CT.
  series->SeriesRec()->Modality = "CT";
  for (const auto& file : files) {
    clsImageRecord record;
    record.ObjectFile = file;
    // The frame count is stored as text, and every file in the series gets the same count, "1"
    // unless the caller passes another.
    record.NumberOfFr = frames;
    series->InsertImageRecord(&record);
  }
  ShowStudy(state, study);
}

// Sizes are in twips. The defaults describe a 15000 by 10000 window at 15 twips per pixel, which
// is 1000 by about 667 pixels.
class FakeWindowView : public IImageWindowView {
 public:
  double outerWidth = 15000;
  double outerHeight = 10000;
  // What the frame and the menu bar take of the outer size.
  double frameWidth = 120;
  double frameHeight = 690;
  bool maxMin = false;
  // One twips-per-pixel value serves both axes; pixel sizes and OnScreen rounding both divide by
  // it.
  int tpp = 15;
  // When true, pane setters snap positions and sizes through OnScreen; when false they store what
  // they are given.
  bool wholePixels = false;
  // WindowTag returns this text unchanged; the default is the word False, not an empty string.
  std::string windowTag = "False";
  double panelWidth = 3360;
  bool panelVisible = true;
  bool frameVisible = true;
  double stripHeight = 600;
  bool stripVisible = true;
  std::string stripTag;
  // These arrays are indexed by pane number 0 to 23. at() throws std::out_of_range for any other
  // index, so a bad pane number fails the test instead of writing past the array.
  std::array<PaneRect, 24> panes{};
  std::array<bool, 24> paneVisible{};
  std::array<bool, 24> labelsVisible{};
  std::array<platform::Picture, 24> pictures{};
  // This counts PlaceInfoLabels calls for each pane; it is not a position.
  std::array<int, 24> labelPlacements{};
  // The value is 1 after DrawScale for that pane and 0 after HideScale.
  std::array<int, 24> scaleDrawn{};
  // DrawPaneFrame with hide set only raises this count. A draw stores its pane in frameDrawnPane,
  // where -1 means no frame has been drawn.
  int frameHiddenCount = 0;
  int frameDrawnPane = -1;
  // The value -1 means no format button is green.
  int greenButton = -1;
  // These are the starting bar positions. SetBarValue changes only their Value and logs the write.
  ScrollPosition images{1, 1, 10};
  ScrollPosition series{1, 1, 3};
  ScrollPosition frames{1, 1, 1};
  // SetBarLargeChange writes framesLargeChange for the frames bar and imagesLargeChange for both
  // other bars, so a large change on the series bar also lands in imagesLargeChange.
  int imagesLargeChange = 0;
  int framesLargeChange = 0;
  bool blindEnabled = true;
  std::string fullResTag;
  int statusText = 0;
  std::string zoomText;
  bool zoomTool = false;
  bool closeAvailable = true;
  bool dicomPrintEnabled = false;
  bool panelHidden = false;
  int panelCaption = 0;
  int stripCaption = 0;
  bool stripChecked = false;
  // Entries such as images=3 are added, one per SetBarValue, in call order.
  std::vector<std::string> log;

  double OuterWidth() const override { return outerWidth; }
  double OuterHeight() const override { return outerHeight; }
  // The inside size is the outer size less the frame and menu. With the defaults that is 15000-120
  // = 14880 wide and 10000-690 = 9310 high.
  double InsideWidth() const override { return outerWidth - frameWidth; }
  double InsideHeight() const override { return outerHeight - frameHeight; }
  // Only the outer size changes; the frame sizes stay, so the inside size follows the outer size.
  void SetOuterSize(double w, double h) override {
    outerWidth = w;
    outerHeight = h;
  }
  bool MaximisedOrMinimised() const override { return maxMin; }
  int TwipsPerPixelX() const override { return tpp; }
  int TwipsPerPixelY() const override { return tpp; }
  std::string WindowTag() const override { return windowTag; }
  // Busy cursor and event pumping have no effect in the fake.
  void SetBusy(bool) override {}
  void DoEvents() override {}
  double PanelWidth() const override { return panelWidth; }
  void SetPanelWidth(double w) override { panelWidth = w; }
  void SetPanelVisible(bool v) override { panelVisible = v; }
  bool PanelVisible() const override { return panelVisible; }
  bool NavigationFrameVisible() const override { return frameVisible; }
  void SetNavigationFrameVisible(bool v) override { frameVisible = v; }
  void MoveNavigationFrameToPanel() override {}
  double StripHeight() const override { return stripHeight; }
  void SetStripHeight(double h) override { stripHeight = h; }
  void SetStripVisible(bool v) override { stripVisible = v; }
  std::string StripTag() const override { return stripTag; }
  void SetStripTag(const std::string& t) override { stripTag = t; }
  // at() throws for an index outside 0 to 23, as the field arrays do.
  PaneRect Pane(int i) const override { return panes.at(static_cast<size_t>(i)); }
  // Each pane setter stores its value through OnScreen, so with wholePixels on the stored value is
  // a multiple of tpp.
  void SetPaneLeft(int i, double v) override { panes.at(static_cast<size_t>(i)).Left = OnScreen(v); }
  void SetPaneTop(int i, double v) override { panes.at(static_cast<size_t>(i)).Top = OnScreen(v); }
  void SetPaneWidth(int i, double v) override { panes.at(static_cast<size_t>(i)).Width = OnScreen(v); }
  void SetPaneHeight(int i, double v) override { panes.at(static_cast<size_t>(i)).Height = OnScreen(v); }
  // As a window on screen: places and sizes go to the nearest whole pixel.
  double OnScreen(double twips) const { return wholePixels ? std::lround(twips / tpp) * static_cast<double>(tpp) : twips; }
  // The division truncates: a 1005-twip pane at 15 twips per pixel gives 67 pixels, and a
  // 1000-twip pane gives 66.
  int PaneScaleWidthPixels(int i) const override { return static_cast<int>(Pane(i).Width / tpp); }
  int PaneScaleHeightPixels(int i) const override { return static_cast<int>(Pane(i).Height / tpp); }
  void SetPaneVisible(int i, bool v) override { paneVisible.at(static_cast<size_t>(i)) = v; }
  void SetPanePicture(int i, const platform::Picture& p) override { pictures.at(static_cast<size_t>(i)) = p; }
  void RefreshPane(int) override {}
  void SetPaneLabelsVisible(int i, bool v) override { labelsVisible.at(static_cast<size_t>(i)) = v; }
  void ClearPaneLabels(int) override {}
  // The call is counted per pane, and the second argument is ignored.
  void PlaceInfoLabels(int i, bool) override { ++labelPlacements.at(static_cast<size_t>(i)); }
  void DrawScale(int i) override { scaleDrawn.at(static_cast<size_t>(i)) = 1; }
  void HideScale(int i) override { scaleDrawn.at(static_cast<size_t>(i)) = 0; }
  // Hiding only counts, without noting a pane. Each draw overwrites frameDrawnPane, so only the
  // last drawn pane is kept.
  void DrawPaneFrame(int pane, bool hide) override {
    if (hide)
      ++frameHiddenCount;
    else
      frameDrawnPane = pane;
  }
  // At most one index is green. Turning a button on replaces the index; turning one off clears it
  // only when that button is the green one, so switching off any other button leaves it.
  void SetFormatButtonGreen(int index, bool green) override {
    if (green)
      greenButton = index;
    else if (greenButton == index)
      greenButton = -1;
  }
  int GreenFormatButton() const override { return greenButton; }
  ScrollPosition Bar(NavBar bar) const override {
    // Any bar other than Images or Series reads the frames position.
    return bar == NavBar::Images ? images : bar == NavBar::Series ? series : frames;
  }
  // The same three-way choice picks the bar whose Value is written and the log word, so a write to
  // the frames bar logs as frames=N.
  void SetBarValue(NavBar bar, int value) override {
    (bar == NavBar::Images ? images : bar == NavBar::Series ? series : frames).Value = value;
    log.push_back(std::string(bar == NavBar::Images ? "images=" : bar == NavBar::Series ? "series=" : "frames=") +
                  std::to_string(value));
  }
  // The frames bar has its own field; both other bars share imagesLargeChange.
  void SetBarLargeChange(NavBar bar, int change) override {
    (bar == NavBar::Frames ? framesLargeChange : imagesLargeChange) = change;
  }
  void SetNavigationArrows(bool, bool, bool, bool, bool, bool) override {}
  // The series bar is always reported hidden.
  bool SeriesBarVisible() const override { return false; }
  void FocusSeriesBar() override {}
  void SetBlindButtonEnabled(bool e) override { blindEnabled = e; }
  std::string FullResTag() const override { return fullResTag; }
  void SetFullResTag(const std::string& t) override { fullResTag = t; }
  void SetStatusText(int n) override { statusText = n; }
  void SetZoomText(const std::string& t) override { zoomText = t; }
  bool ZoomToolOn() const override { return zoomTool; }
  bool CloseButtonAvailable() const override { return closeAvailable; }
  bool DicomPrintMenuEnabled() const override { return dicomPrintEnabled; }
  bool PanelHiddenChecked() const override { return panelHidden; }
  void SetPanelHiddenChecked(bool c) override { panelHidden = c; }
  void SetPanelMenuCaption(int n) override { panelCaption = n; }
  void SetStripMenuCaption(int n) override { stripCaption = n; }
  void SetStripHiddenChecked(bool checked) override { stripChecked = checked; }
};

// Parts of the window that write what they were asked into one log.
class RecordingSeams : public IPaneRenderer,
                       public ISeriesNavigation,
                       public IInfoOverlay,
                       public IMouseTools,
                       public IOutputCommands {
 public:
  // One log is shared by all five interfaces and kept in call order; Count and Has search it.
  std::vector<std::string> log;
  // What DispImage returns (and the picture size it was asked for).
  platform::Picture rendered;
  // Each DispImage call appends its requested size here, in call order.
  std::vector<int> pictureSizes;
  // What a render does to the pane before it returns: the window's own full
  // load reads the file into a new object of the pane's and frees the old.
  std::function<void(int pane)> loading;

  // The log reads the same under every locale (std::to_string would write
  // a decimal comma on a Polish desktop).
  static std::string SixDecimals(double value) {
    char text[64];
    // to_chars writes no terminator, so the string is built from the buffer start up to the
    // returned end pointer; 1.0 gives 1.000000.
    return std::string(text, std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6).ptr);
  }

  // For pane 0, path /a/b, frame 1, size 512 and gamma 1 this logs "DispImage 0 /a/b 1 512 gamma
  // 1.000000". The log line is written before loading runs, so the call is recorded even when
  // loading changes the pane.
  platform::Picture DispImage(int pane, const std::string& path, clsWin& win, int frame, int size) override {
    log.push_back("DispImage " + std::to_string(pane) + " " + path + " " + std::to_string(frame) + " " +
                  std::to_string(size) + " gamma " + SixDecimals(win.Gamma));
    pictureSizes.push_back(size);
    // An empty loading function is skipped, so by default a render leaves the pane as it was.
    if (loading) loading(pane);
    // Every call returns the same stored picture, whatever the pane or path.
    return rendered;
  }
  void PlaceRefImage() override { log.push_back("PlaceRefImage"); }
  void SetPresets(const std::string& modality) override { log.push_back("SetPresets " + modality); }
  void RunDeferred(const std::string& word) override { log.push_back("RunDeferred " + word); }
  // A frames reload from 3 logs as PutNextImages frames 3 reload; without reload the last word is
  // left off.
  void PutNextImages(bool frames, int from, bool reload) override {
    log.push_back(std::string("PutNextImages ") + (frames ? "frames" : "images") + " " + std::to_string(from) +
                  (reload ? " reload" : ""));
  }
  void RemoveCurrentImage() override { log.push_back("RemoveCurrentImage"); }
  void ToggleCine() override { log.push_back("ToggleCine"); }
  void ImageChanged(int v) override { log.push_back("ImageChanged " + std::to_string(v)); }
  void SeriesChanged(int v) override { log.push_back("SeriesChanged " + std::to_string(v)); }
  void ScrollUp(int step) override { log.push_back("ScrollUp " + std::to_string(step)); }
  void ScrollDown(int step) override { log.push_back("ScrollDown " + std::to_string(step)); }
  void LoadInfo2Tbl(int pane) override { log.push_back("LoadInfo2Tbl " + std::to_string(pane)); }
  void ResetInfoTables() override { log.push_back("ResetInfoTables"); }
  void PutInfo(int pane) override { log.push_back("PutInfo " + std::to_string(pane)); }
  void SendToClipboard() override { log.push_back("SendToClipboard"); }
  void UnsetGraphics() override { log.push_back("UnsetGraphics"); }
  void ResetGraphicsTools() override { log.push_back("ResetGraphicsTools"); }
  void ClearAllGraphics() override { log.push_back("ClearAllGraphics"); }
  void DeleteAllGraphics() override { log.push_back("DeleteAllGraphics"); }
  void ToggleBlind() override { log.push_back("ToggleBlind"); }
  void ShowHelp() override { log.push_back("ShowHelp"); }
  void SaveImage() override { log.push_back("SaveImage"); }

  // Only exact matches are counted; after two cine toggles, Count("ToggleCine") is 2.
  int Count(const std::string& entry) const {
    int n = 0;
    for (const auto& e : log) n += e == entry;
    return n;
  }
  // rfind at position 0 is a prefix test, so Has("DispImage 0 ") finds any render of pane 0.
  bool Has(const std::string& prefix) const {
    for (const auto& e : log)
      if (e.rfind(prefix, 0) == 0) return true;
    return false;
  }
};

}  // namespace viewer::testing
