#pragma once

#include <functional>
#include <string>

#include "IMouseTools.h"

namespace viewer {

class ViewerState;

// The window's controls as the masking switch sees them.
class IMaskingView {
 public:
  virtual ~IMaskingView() = default;
  virtual bool FullResOn() const = 0;
  virtual bool PanToolOn() const = 0;
  virtual void SwitchPanOff() = 0;
  virtual bool ZoomToolOn() const = 0;
  virtual void SwitchZoomOff() = 0;
  virtual void Beep() = 0;
  // The tool panel's information line from a language text.
  virtual void SetStatusText(int number) = 0;
  // The button's back colour: red while the tool is on.
  virtual void SetBlindButtonRed(bool red) = 0;
  // The rubber band at the top left corner of pane 0, 150 x 150 twips, hidden.
  virtual void PlaceRubberBand() = 0;
  // "Wyłącz wyświetlanie danych" and "Wyłącz dane pacjenta".
  virtual bool DataOffChecked() const = 0;
  virtual void SetDataOffChecked(bool checked) = 0;
  virtual void ClickDataOff() = 0;
  virtual bool PatientDataOffChecked() const = 0;
  virtual void ShowWindowLabel(int pane) = 0;
  // Fills the pane's text tables from its image and shows pane 0's texts.
  virtual void ShowPaneTexts(int pane) = 0;
  // Pane 0's pointer while masking: the icon file, or size-all for "".
  virtual void SetMaskPointer(const std::string& iconFile) = 0;
  // The window's and pane 0's pointers back to the default.
  virtual void ResetPointers() = 0;
};

// The masking tool's button: on for one pane showing a single-frame 16-bit
// image, with its pointer and rubber band, all pane texts hidden; off again
// with the active pane's texts shown. The masking drag itself belongs to the
// mouse tools, which read ViewerState::bBlindMode.
class MaskingSwitch {
 public:
  // iconFolder: the folder of "blenda.ico", ending in "/".
  MaskingSwitch(ViewerState& state, IMaskingView& view, std::string iconFolder);

  void plcBlind_Click();

 private:
  ViewerState& state_;
  IMaskingView& view_;
  std::string iconFolder_;
};

// Mouse tools whose masking button is the switch above; everything else goes
// to the tools given.
class MaskingTools : public IMouseTools {
 public:
  MaskingTools(IMouseTools& tools, std::function<void()> toggle) : tools_(tools), toggle_(std::move(toggle)) {}
  void UnsetGraphics() override { tools_.UnsetGraphics(); }
  void ResetGraphicsTools() override { tools_.ResetGraphicsTools(); }
  void ClearAllGraphics() override { tools_.ClearAllGraphics(); }
  void DeleteAllGraphics() override { tools_.DeleteAllGraphics(); }
  void ToggleBlind() override {
    if (toggle_) toggle_();
  }
  void GraphicMenuChoice(int item) override { tools_.GraphicMenuChoice(item); }
  void MouseDown(int pane, int button, int shift, float x, float y) override {
    tools_.MouseDown(pane, button, shift, x, y);
  }
  void MouseMove(int pane, int button, int shift, float x, float y) override {
    tools_.MouseMove(pane, button, shift, x, y);
  }
  void MouseUp(int pane, int button, int shift, float x, float y) override {
    tools_.MouseUp(pane, button, shift, x, y);
  }
  void RedrawMeasurements(int pane, int32_t image) override { tools_.RedrawMeasurements(pane, image); }

 private:
  IMouseTools& tools_;
  std::function<void()> toggle_;
};

}  // namespace viewer
