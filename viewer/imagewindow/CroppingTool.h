#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "IImageWindowView.h"
#include "IMouseWorkers.h"

namespace viewer {

class Bramble_DICOM;
class DCMclass;
class ViewerState;
class clsImageRecord;
class clsSeriesRecord;
class clsWin;

// The image window as the cropping tool sees it: the form implements it over
// its controls, tests over plain fields. Positions in twips.
class ICroppingView {
 public:
  virtual ~ICroppingView() = default;

  // The rubber band, relative to pane 0.
  virtual PaneRect RubberBand() const = 0;
  virtual void SetRubberBandSize(double width, double height) = 0;
  virtual void ShowRubberBand(bool visible) = 0;
  virtual PaneRect PaneBox(int pane) const = 0;
  // The window's inside (below its menu bar) and the screen's twips per pixel.
  virtual double InsideWidth() const = 0;
  virtual double InsideHeight() const = 0;
  virtual int TwipsPerPixelX() const = 0;
  virtual int TwipsPerPixelY() const = 0;

  virtual void SetBusy(bool busy) = 0;
  virtual void DoEvents() = 0;
  virtual void Beep() = 0;
  // The window's message line.
  virtual void SetStatusText(const std::string& text) = 0;
  // A Yes/No box (question or information icon): true for Yes.
  virtual bool AskYesNo(const std::string& prompt, const std::string& title, bool question) = 0;
  virtual std::string Text(int number) const = 0;

  // The bitmap file as the pane's picture.
  virtual void ShowPaneBitmap(int pane, const std::string& bitmapFile) = 0;
  virtual void ShowWindowLabel(int pane) = 0;
  virtual void LoadInfo2Tbl(int pane) = 0;
  virtual void PutInfo(int pane) = 0;
  virtual void Resize() = 0;
  // "Wyłącz wyświetlanie danych" and "Wyłącz dane pacjenta".
  virtual void SetDataOffChecked(bool checked) = 0;
  virtual void SetPatientDataOffChecked(bool checked) = 0;
  virtual void SetBlindButtonFace() = 0;
  // The active pane's own window again, its image read from its file.
  virtual void ResetActiveWindow() = 0;

  // Navigation. Setting a bar's value runs its handler, as a user's change
  // does.
  virtual ScrollPosition Bar(NavBar bar) const = 0;
  virtual void SetBarMax(NavBar bar, int max) = 0;
  virtual void SetBarValue(NavBar bar, int value) = 0;
  virtual bool BarVisible(NavBar bar) const = 0;
  // The bar with its arrows, counter and caption.
  virtual void ShowBarControls(NavBar bar, bool visible) = 0;
  virtual void SetArrows(NavBar bar, bool previous, bool next) = 0;
  virtual void SetSeriesText(const std::string& text) = 0;
};

// A rectangle of image pixels.
struct PixelRect {
  int32_t top = 0;
  int32_t left = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// The cropping tool of the image window: the rubber band dragged on pane 0,
// and at its release the image cut down to it, shown, and, when the user
// agrees, written as a new DICOM file in the temporary folder and added to
// the shown study (CR and DX: a further image of the series; others: a new
// series of one image).
class CroppingTool : public IMouseWorkers {
 public:
  // The tool's files go to the folder given (ending in "/").
  using FolderSource = std::function<std::string()>;
  // The program's process number (-1 when none is found); the files carry it
  // as their extension, so that the window's clean-up finds them.
  using ProcessSource = std::function<int32_t()>;

  CroppingTool(ViewerState& state, ICroppingView& view, FolderSource tempFolder, ProcessSource processNumber);

  void MM_Blind(int pane, int button, int shift, float x, float y) override;
  void MU_Blind(int pane, int button, int shift, float x, float y) override;

  // The rubber band (twips of a pane of the given size) as pixels of the
  // stored image, through the zoom and pan the picture was rendered with;
  // held inside the image. A width or height below 1: nothing to cut.
  static PixelRect BandToPixels(const PaneRect& band, double paneWidth, double paneHeight, const DCMclass& image);

  // Image Position (Patient) of a cut whose first pixel lies `left` columns
  // and `top` rows into the source: moved along the row and column
  // directions by that many pixel spacings. Nothing when the source's
  // position, orientation or spacing is missing or not a number.
  static std::optional<std::string> MovedPosition(const std::string& position, const std::string& orientation,
                                                  const std::string& spacing, int32_t left, int32_t top);
  // Image Type of an image made from another: DERIVED\SECONDARY, then the
  // source's further values.
  static std::string DerivedImageType(const std::string& imageType);

  // Makes the saved file part of the shown study and shows it.
  void AddBlindSeries(const std::string& file, bool newSeries, const Bramble_DICOM& dataSet);
  static void FillSeriesRecord(clsSeriesRecord& record, const Bramble_DICOM& dataSet);
  static void FillImageRecord(clsImageRecord& record, const Bramble_DICOM& dataSet, const std::string& file);

 private:
  // The display menus back as they were before the tool; with the button
  // too, the tool button's colour.
  void RestoreMenus(bool button);
  void ShowTexts();
  void Cancel();
  // Cuts the file's data set and writes it; true when written.
  bool SaveCut(const PixelRect& cut, const clsWin& window, const std::string& target, bool crOrDx);

  ViewerState& state_;
  ICroppingView& view_;
  FolderSource tempFolder_;
  ProcessSource processNumber_;
};

}  // namespace viewer
