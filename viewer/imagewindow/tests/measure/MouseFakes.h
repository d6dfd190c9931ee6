/*
 * Provides fakes for the window and the mouse workers that the pane mouse handlers call, recording
 * what was asked of them instead of acting. RecordingWorkers adds one short word to its log for
 * each worker call. The prepare, move and release calls of windowing all log "windowing", and
 * zoom, crop and graphics share a word between move and release. FakeMouseView exposes the
 * window's state as public fields and logs menus, rubber bands, ruler changes and busy resets to
 * its own log. It forwards pictures and window labels to a FakePaneRenderView and gives the same
 * FakeSurface for every pane.
 */
#pragma once

// The pane mouse handlers' window and workers as recording stand-ins.

#include <string>
#include <vector>

#include "FakePaneRenderView.h"
#include "IMouseWorkers.h"
#include "IPaneMouseView.h"
#include "MeasureFakes.h"
#include "PaneRenderer.h"

namespace viewer::testing {

class RecordingWorkers : public IMouseWorkers {
 public:
  std::vector<std::string> log;
  void MM_Browse(int, int, int, float, float) override { log.push_back("browse"); }
  void PrepareWindowing(int, float, float) override { log.push_back("windowing"); }
  void MM_Windowing(int, int, int, float, float) override { log.push_back("windowing"); }
  void MU_Windowing(int, int, int, float, float) override { log.push_back("windowing"); }
  void MM_Zoom(int, float, float) override { log.push_back("zoom"); }
  void MM_Move(int, float, float) override { log.push_back("pan"); }
  void MU_Zoom(int, int, int, float, float) override { log.push_back("zoom"); }
  void MM_Blind(int, int, int, float, float) override { log.push_back("crop"); }
  void MU_Blind(int, int, int, float, float) override { log.push_back("crop"); }
  void MM_Graphics(int, int, int, float, float) override { log.push_back("graphics"); }
  void MU_Graphics(int, int, int, float, float) override { log.push_back("graphics"); }
};

// The window as plain fields; rendering goes to a pane renderer over a
// fake render view, which records the pictures and window labels.
class FakeMouseView : public IPaneMouseView {
 public:
  FakeMouseView(PaneRenderer& r, FakePaneRenderView& v) : renderer(r), renderView(v) {}

  std::vector<std::string> log;
  bool fullRes = false, zoom = false, pan = false;
  std::string zoomText;
  double paneHeight = 4000;
  int tpp = 15;
  int framesRange = 0;
  // These are references, so the renderer and render view passed in must outlive this view.
  PaneRenderer& renderer;
  FakePaneRenderView& renderView;
  FakeSurface surface;
  std::vector<std::string> errors;

  // Pane n's box starts at x 1000*n and y 500, is 4000 wide and is paneHeight tall.
  PaneRect PaneBox(int pane) const override { return {1000.0 * pane, 500, 4000, paneHeight}; }
  int TwipsPerPixelY() const override { return tpp; }
  void DrawPaneFrame(int) override {}
  bool FullResOn() const override { return fullRes; }
  void LeaveFullRes() override { log.push_back("leave"); }
  void ReferenceChanged() override {}
  void SetZoomText(const std::string& text) override { zoomText = text; }
  bool ZoomToolOn() const override { return zoom; }
  bool PanToolOn() const override { return pan; }
  void PopupPaneMenu(double, double) override { log.push_back("menu"); }
  // Starting a rubber band logs "crop", the same word as the crop worker, and ending cropping logs
  // "pointer".
  void StartRubberBand(double, double) override { log.push_back("crop"); }
  void CroppingEnded() override { log.push_back("pointer"); }
  // Only switching busy on is logged, as "reset"; switching it off leaves no entry.
  void SetBusy(bool busy) override {
    if (busy) log.push_back("reset");
  }
  void DoEvents() override {}
  // Keeps the message text and drops the title.
  void ErrorBox(const std::string& text, const std::string&) override { errors.push_back(text); }
  PaneRenderer& Renderer() override { return renderer; }
  void ShowPicture(int pane, const platform::Picture& picture) override { renderView.ShowPicture(pane, picture); }
  void SetWindowLabel(int pane, const std::string& caption) override { renderView.SetWindowLabel(pane, caption); }
  int FramesRange() const override { return framesRange; }
  void LoadInfo2Tbl(int) override {}
  void PutInfo(int) override {}
  void DrawScale(int) override { log.push_back("ruler"); }
  void HideScale(int) override { log.push_back("no-ruler"); }
  // The image scroll bar always reports the same fixed position.
  ScrollPosition ImageBar() const override { return {1, 1, 10}; }
  void SetImageArrowsVisible(bool, bool) override {}
  // Every pane draws on the one surface, so its records mix all panes.
  IGraphSurface& Surface(int) override { return surface; }
};

}  // namespace viewer::testing
