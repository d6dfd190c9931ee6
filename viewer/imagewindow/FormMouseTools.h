/*
 * Declares the mouse tools of an image window and the small helpers around them. MouseToolsSeam
 * lets the window be built against IMouseTools before the tools exist, and forwards to them once
 * they are attached. MouseToolHooks carries the optional links to other parts of the window.
 * FormMouseTools owns every tool part and is also each part's view, implementing the private
 * interfaces by reading and changing window controls. Inside it, PaneSurface lets the measurement
 * parts draw on a pane's picture, and Workers routes each drag that the pane mouse starts to the
 * part that handles it.
 */
#pragma once

#include <array>
#include <functional>
#include <memory>

#include <platform/ControlArray.h>
#include <platform/Label.h>
#include <platform/Line.h>
#include <platform/Menu.h>
#include <platform/PictureBox.h>
#include <platform/PictureButton.h>
#include <platform/Shape.h>

#include "IGraphSurface.h"
#include "IMeasurementShapes.h"
#include "IMouseTools.h"
#include "IMouseWorkers.h"
#include "IPaneMouseView.h"
#include "AuxWindowButtons.h"
#include "BrowseDrag.h"
#include "HistogramButton.h"
#include "MeasurementDrawing.h"
#include "MeasurementTools.h"
#include "PaneMeasurements.h"
#include "PaneMouse.h"
#include "WindowingDrag.h"
#include "ZoomPanTools.h"

namespace viewer {

class frmImageNew;

// The mouse tools handed to the window before the window exists; the tools
// attach to it once they are built.
class MouseToolsSeam : public IMouseTools {
 public:
  // Until a target is attached, and again after Attach(nullptr), every call below does nothing.
  // The seam does not own its target, so it must be detached before the target is destroyed.
  void Attach(IMouseTools* target) { target_ = target; }
  void UnsetGraphics() override {
    if (target_) target_->UnsetGraphics();
  }
  void ResetGraphicsTools() override {
    if (target_) target_->ResetGraphicsTools();
  }
  void ClearAllGraphics() override {
    if (target_) target_->ClearAllGraphics();
  }
  void DeleteAllGraphics() override {
    if (target_) target_->DeleteAllGraphics();
  }
  void ToggleBlind() override {
    if (target_) target_->ToggleBlind();
  }
  void GraphicMenuChoice(int item) override {
    if (target_) target_->GraphicMenuChoice(item);
  }
  void MouseDown(int pane, int button, int shift, float x, float y) override {
    if (target_) target_->MouseDown(pane, button, shift, x, y);
  }
  void MouseMove(int pane, int button, int shift, float x, float y) override {
    if (target_) target_->MouseMove(pane, button, shift, x, y);
  }
  void MouseUp(int pane, int button, int shift, float x, float y) override {
    if (target_) target_->MouseUp(pane, button, shift, x, y);
  }
  void RedrawMeasurements(int pane, int32_t image) override {
    if (target_) target_->RedrawMeasurements(pane, image);
  }

 private:
  IMouseTools* target_ = nullptr;
};

// What the mouse tools reach of other parts of the assembled window.
struct MouseToolHooks {
  // The reference picture chosen again after a press on a pane.
  std::function<void()> referenceChanged;
  // The panes after the active one filled again, reloaded.
  std::function<void()> refillFollowingPanes;
  // The histogram button pressed with a button; none: the window's own.
  std::function<void(int button)> pressHistogram;
  // The cropping drag, which the window does not build itself. None: that
  // drag does nothing.
  IMouseWorkers* workers = nullptr;
  // The magnifier and the manual window dialog; none: their buttons only
  // keep the window's place.
  IMagnifierWindow* magnifier = nullptr;
  IManualWindowDialog* manualWindow = nullptr;
};

// The mouse tools plugged into an image window: adds the measurement
// shapes of every pane and the tool buttons, and joins the pane mouse
// handlers, the windowing drag, the measurement store and the tool
// selection to the window's controls. Build it after the window and drop it
// first.
class FormMouseTools : public IMouseTools,
                       private IMeasurementShapes,
                       private IPaneMouseView,
                       private IToolButtonsView,
                       private IZoomPanView,
                       private IMeasurementDrawingView,
                       private IHistogramView,
                       private IAuxButtonsView {
 public:
  // hooks defaults to empty: no reference hook, the window's own histogram, no cropping drag, and
  // no magnifier or manual window dialog.
  FormMouseTools(frmImageNew& window, MouseToolHooks hooks = {});
  ~FormMouseTools() override;

  // These accessors return the owned parts, which stay valid as long as this object lives.
  PaneMouse& Mouse() { return mouse_; }
  PaneMeasurements& Measurements() { return measurements_; }
  MeasurementTools& Tools() { return tools_; }
  WindowingDrag& Windowing() { return windowing_; }
  ZoomPanTools& ZoomPan() { return zoomPan_; }
  BrowseDrag& Browse() { return browse_; }
  MeasurementDrawing& Drawing() { return drawing_; }
  HistogramButton& Histogram() { return histogram_; }
  AuxWindowButtons& AuxButtons() { return auxButtons_; }
  // Returns the shapes interface, which is inherited privately, so code outside the class can
  // reach it only through this accessor.
  IMeasurementShapes& Shapes() { return *this; }

  // IMouseTools
  void UnsetGraphics() override { tools_.plcUnsetGraphics_Click(); }
  void ResetGraphicsTools() override { tools_.ResetGraphicsTools(); }
  void ClearAllGraphics() override { measurements_.ClearAllGraphics(); }
  void DeleteAllGraphics() override { tools_.DeleteAllGraphics(); }
  void GraphicMenuChoice(int item) override;
  void MouseDown(int pane, int button, int shift, float x, float y) override {
    mouse_.Picture1_MouseDown(pane, button, shift, x, y);
  }
  void MouseMove(int pane, int button, int shift, float x, float y) override {
    mouse_.Picture1_MouseMove(pane, button, shift, x, y);
  }
  void MouseUp(int pane, int button, int shift, float x, float y) override {
    mouse_.Picture1_MouseUp(pane, button, shift, x, y);
  }
  void RedrawMeasurements(int pane, int32_t image) override;

  // The shapes and labels of each pane.
  platform::ControlArray<platform::Line> Line1, Line2, Line3, LineAng1, LineAng2;
  platform::ControlArray<platform::Shape> Shape1;
  platform::ControlArray<platform::Label> labLine, labROI, labCross, labAngle;
  // Tool buttons of the side panel.
  std::unique_ptr<platform::PictureButton> plcLine, plcROI, plcCursor, plcAngle, plcMoveGraphics,
      plcRemoveGraphics, plcUnsetGraphics, plcHistogram, plcMoveEdit;
  // Back to the image's own window (left) or that of the series (right).
  std::unique_ptr<platform::PictureButton> plcAutoWindow;
  // The magnifier and the manual window dialog.
  std::unique_ptr<platform::PictureButton> plcZoomGlass, plcSetWindowing;
  // "Powiększenie" and "Przesuwanie" of the pane menu's "Obróbka".
  std::unique_ptr<platform::Menu> mnuZ1, mnuM1;

 private:
  // The picture of one pane as the store draws on it.
  class PaneSurface : public IGraphSurface {
   public:
    // Holds only a reference: the pane's picture box belongs to the window and must outlive the
    // surface.
    explicit PaneSurface(platform::PictureBox& box) : box_(box) {}
    void DrawLine(double x1, double y1, double x2, double y2, int32_t colour) override;
    void DrawEllipse(double x, double y, double radius, int32_t colour, double aspect) override;
    void SetTextPosition(double x, double y) override;
    double TextY() const override { return box_.CurrentY(); }
    void Print(const std::string& text) override { box_.Print(text); }
    float FontSize() const override { return box_.FontSize(); }
    void SetFontSize(float points) override { box_.SetFontSize(points); }
    int32_t TextColour() const override { return static_cast<int32_t>(box_.ForeColor()); }
    void SetTextColour(int32_t colour) override { box_.SetForeColor(static_cast<platform::Color>(colour)); }
    double TextWidth(const std::string& text) const override { return box_.TextWidth(text); }
    double TextHeight(const std::string& text) const override { return box_.TextHeight(text); }

   private:
    platform::PictureBox& box_;
  };

  // The window's own drags, with the cropping drag given.
  class Workers : public IMouseWorkers {
   public:
    // others_ is hooks_.workers or noWorkers_. Only the blind drag goes there; every other drag
    // goes to the owned parts through tools_.
    Workers(FormMouseTools& tools, IMouseWorkers& others) : tools_(tools), others_(others) {}
    void PrepareBrowse(int pane) override { tools_.browse_.PrepareBrowse(pane); }
    // Most forwarders drop the button and shift arguments, because the parts they call take only
    // the pane and the position.
    void MM_Browse(int p, int, int, float x, float y) override { tools_.browse_.MM_Browse(p, x, y); }
    void PrepareWindowing(int pane, float x, float y) override { tools_.windowing_.Prepare(pane, x, y); }
    void MM_Windowing(int p, int, int, float x, float y) override { tools_.windowing_.MM_Windowing(p, x, y); }
    void MU_Windowing(int p, int, int, float x, float y) override { tools_.windowing_.MU_Windowing(p, x, y); }
    void MM_Zoom(int pane, float x, float y) override { tools_.zoomPan_.MM_Zoom(pane, x, y); }
    void MM_Move(int pane, float x, float y) override { tools_.zoomPan_.MM_Move(pane, x, y); }
    // MU_Zoom needs only the pane; the release position is not used.
    void MU_Zoom(int p, int, int, float, float) override { tools_.zoomPan_.MU_Zoom(p); }
    void MM_Blind(int p, int b, int s, float x, float y) override { others_.MM_Blind(p, b, s, x, y); }
    void MU_Blind(int p, int b, int s, float x, float y) override { others_.MU_Blind(p, b, s, x, y); }
    void MM_Graphics(int p, int, int, float x, float y) override { tools_.drawing_.MM_Graphics(p, x, y); }
    void MU_Graphics(int p, int, int, float x, float y) override { tools_.drawing_.MU_Graphics(p, x, y); }

   private:
    FormMouseTools& tools_;
    IMouseWorkers& others_;
  };

  // IMeasurementShapes
  LineEnds Line(int pane, ShapeLine line) const override;
  void SetLine(int pane, ShapeLine line, const LineEnds& ends) override;
  bool LineVisible(int pane, ShapeLine line) const override;
  void SetLineVisible(int pane, ShapeLine line, bool visible) override;
  void SetLineColour(int pane, ShapeLine line, int32_t colour) override;
  PaneRect Oval(int pane) const override;
  void SetOval(int pane, const PaneRect& box) override;
  bool OvalVisible(int pane) const override;
  void SetOvalVisible(int pane, bool visible) override;
  void SetOvalColour(int pane, int32_t colour) override;
  PaneRect LabelBox(int pane, ShapeLabel label) const override;
  void MoveLabel(int pane, ShapeLabel label, double left, double top) override;
  std::string Caption(int pane, ShapeLabel label) const override;
  void SetCaption(int pane, ShapeLabel label, const std::string& caption) override;
  bool LabelShown(int pane, ShapeLabel label) const override;
  void ShowLabel(int pane, ShapeLabel label, bool visible) override;
  void SetLabelColour(int pane, ShapeLabel label, int32_t colour) override;
  PaneRect PaneArea(int pane) const override;
  int TwipsX() const override;
  int TwipsY() const override;

  // IPaneMouseView
  PaneRect PaneBox(int pane) const override;
  // The pane mouse asks for twips per pixel under its own names; both answers come from the same
  // screen values as the shapes interface.
  int TwipsPerPixelY() const override { return TwipsY(); }
  void DrawPaneFrame(int pane) override;
  bool FullResOn() const override;
  void LeaveFullRes() override;
  void ReferenceChanged() override;
  void SetZoomText(const std::string& text) override;
  bool ZoomToolOn() const override;
  bool PanToolOn() const override;
  void PopupPaneMenu(double x, double y) override;
  void StartRubberBand(double x, double y) override;
  void CroppingEnded() override;
  void SetBusy(bool busy) override;
  void DoEvents() override;
  void ErrorBox(const std::string& text, const std::string& title) override;
  PaneRenderer& Renderer() override;
  void ShowPicture(int pane, const platform::Picture& picture) override;
  void SetWindowLabel(int pane, const std::string& caption) override;
  int FramesRange() const override;
  void LoadInfo2Tbl(int pane) override;
  void PutInfo(int pane) override;
  void DrawScale(int pane) override;
  void HideScale(int pane) override;
  ScrollPosition ImageBar() const override;
  void SetImageArrowsVisible(bool previous, bool next) override;
  IGraphSurface& Surface(int pane) override;

  // IToolButtonsView
  int32_t ButtonColour(ToolButton button) const override;
  void SetButtonColour(ToolButton button, int32_t colour) override;
  void PressZoomButton() override;
  void PressPanButton() override;
  void FocusSeriesBar() override;
  void ReloadImage() override;
  void RefillFollowingPanes() override;
  void PressHistogram(int button) override;

  // IZoomPanView
  void SetZoomTool(bool on) override;
  void SetPanTool(bool on) override;
  std::string ZoomText() const override;
  void SetZoomBoxVisible(bool visible) override;
  void SelectZoomText(bool focus) override;
  void SetPanePointer(int pane, PanePointer pointer) override;
  int TwipsPerPixelX() const override { return TwipsX(); }

  // IMeasurementDrawingView
  void CriticalBox(const std::string& text, const std::string& title) override;
  std::string LanguageText(int number) const override;

  // IHistogramView
  void SaveGeometry() override;
  std::optional<std::string> AskExportFile(const std::string& title, const std::string& folder,
                                           const std::string& filter, const std::string& name) override;
  void SetStatusText(const std::string& text) override;
  void ShowChart(const HistogramTable& table) override;

  // IAuxButtonsView
  void WindowRect(double& top, double& left, double& height, double& width) const override;

  // pane must be one of the loaded indices, 0 to kMaxPanes - 1.
  platform::Line& LineOf(int pane, ShapeLine line) const;
  platform::Label& LabelOf(int pane, ShapeLabel label) const;
  platform::PictureButton* ButtonOf(ToolButton button) const;
  // true anchors the menu under CommandGraph; false opens it at the mouse.
  void OpenGraphMenu(bool belowButton);
  void BuildShapes();
  void BuildButtons();
  void WireLabels();

  // Not owned: the window must outlive this object, which is why the tools are dropped before the
  // window.
  frmImageNew& window_;
  // Moved in by the constructor; the parts that are given the workers, the magnifier and the
  // manual window dialog read them from here.
  MouseToolHooks hooks_;
  // The drag target used when hooks_.workers is null.
  IMouseWorkers noWorkers_;
  // One surface per pane, in pane order, kept behind unique_ptr so that each surface keeps its
  // address while the vector grows.
  std::vector<std::unique_ptr<PaneSurface>> surfaces_;
  // The parts are constructed in this order, which the constructor's initializer list cannot
  // change: measurements_ comes before mouse_ and drawing_, which take it; mouse_ before
  // windowing_; tools_ before zoomPan_; and hooks_ and noWorkers_ before workers_.
  PaneMeasurements measurements_;
  PaneMouse mouse_;
  WindowingDrag windowing_;
  Workers workers_;
  MeasurementTools tools_;
  BrowseDrag browse_;
  ZoomPanTools zoomPan_;
  MeasurementDrawing drawing_;
  HistogramButton histogram_;
  AuxWindowButtons auxButtons_;
};

}  // namespace viewer
