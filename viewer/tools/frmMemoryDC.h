/*
 * Declares the thumbnail window form. It serves the main window through IThumbnailWindow and,
 * privately, its own ThumbnailViewer through IThumbnailView. Most public members pass straight to
 * viewer_. The controls are public, so the viewer and the window dialog can reach them. The Escape
 * key, the exit button, the title bar's close box and IThumbnailWindow::Unload all end in ExitSub.
 */
#pragma once

#include <array>
#include <memory>
#include <string>

#include <platform/Form.h>
#include <platform/Menu.h>
#include <platform/PictureBox.h>
#include <platform/PictureButton.h>
#include <platform/ScrollBar.h>
#include <platform/TextBox.h>

#include "IThumbnailWindow.h"
#include "ThumbnailViewer.h"

namespace viewer {

class frmWindowingO;

// The thumbnail window: one image of the series chosen in the main window,
// 128 pixels wide, with bars for the series and the images. The work is
// done by ThumbnailViewer.
class frmMemoryDC : public platform::Form, public IThumbnailWindow, private IThumbnailView {
 public:
  // presets may be null; it goes to the viewer as given.
  explicit frmMemoryDC(IPresetEditor* presets = nullptr);
  ~frmMemoryDC() override;

  // IThumbnailWindow
  bool DispMini() const override { return dispMini_; }
  // ExitSub clears this flag when the window closes.
  void SetDispMini(bool value) override { dispMini_ = value; }
  bool Visible() const override { return platform::Form::Visible(); }
  void RefreshID(const std::string& newPath, const std::string& seriesInst, int16_t noOfStudies,
                 int16_t studyNo) override;
  void Recall(int16_t entry) override { viewer_.Recall(entry); }
  void SetPosition(int16_t top, int16_t left, int16_t height, int16_t width) override;
  void ShowModeless() override { Show(platform::ShowMode::Modeless); }
  void SetFocus() override { platform::Form::SetFocus(); }
  // Routes the main window's unload through ExitSub, so the viewer is unloaded and the picture
  // emptied too.
  void Unload() override { ExitSub(); }

  void ExitSub();
  void DispImage() { viewer_.DispImage(); }
  // The kept window, read and written by the window dialog.
  int32_t ValueCenter() const { return viewer_.ValueCenter(); }
  void ValueCenter(int32_t value) { viewer_.ValueCenter(value); }
  int32_t ValueWidth() const { return viewer_.ValueWidth(); }
  void ValueWidth(int32_t value) { viewer_.ValueWidth(value); }
  void ReloadImage(int32_t center, int32_t width) { viewer_.ReloadImage(center, width); }
  ThumbnailViewer& Viewer() { return viewer_; }
  // The two lines of the window text printed last.
  const std::string& WindowText() const { return windowText_; }

  platform::PictureBox Picture1{*this};
  platform::TextBox lblSeria{*this};
  platform::ScrollBar ScrollSeries{*this, platform::Orientation::Horizontal};
  platform::TextBox txtImageInfo{*this};
  platform::ScrollBar scrImages{*this, platform::Orientation::Horizontal};
  platform::PictureButton cmdExit{*this};
  platform::PictureButton plcFullImage{*this};
  platform::PictureButton plcAutoWindow{*this};
  platform::PictureButton plcKeepWindow{*this};
  // A popup menu, hidden in the constructor and opened only through PopupMenu when the viewer asks
  // for it.
  platform::Menu mnuWindowing{*this, "OknaObrazowania"};
  platform::Menu mnuWPF{mnuWindowing, "P.F."};
  platform::Menu mnuWHead{mnuWindowing, "Head"};
  platform::Menu mnuWSpine{mnuWindowing, "Spine"};
  platform::Menu mnuWAbdomen{mnuWindowing, "Abdomen"};
  platform::Menu mnuWBone{mnuWindowing, "Bone"};
  platform::Menu mnuWLungs{mnuWindowing, "Lungs"};
  platform::Menu mnuWEar{mnuWindowing, "Ear"};
  platform::Menu mnuWs1{mnuWindowing, "-"};
  platform::Menu mnuWAuto{mnuWindowing, "Auto"};
  platform::Menu mnuWs2{mnuWindowing, "-"};
  platform::Menu mnuWHand{mnuWindowing, "Ręcznie ..."};

 private:
  // IThumbnailView
  void SetCaption(const std::string& caption) override { platform::Form::SetCaption(caption); }
  std::string Caption() const override { return platform::Form::Caption(); }
  void ShowPicture(const platform::Picture& picture) override;
  void PrintWindowText(const std::string& first, const std::string& second) override;
  void SetSeriesText(const std::string& text) override { lblSeria.SetText(text); }
  void SetImageText(const std::string& text) override { txtImageInfo.SetText(text); }
  void SetSeriesBar(int maximum, bool visible) override;
  void SetImagesBar(int maximum, int largeChange, bool visible) override;
  void SetPresetCaption(int index, const std::string& caption) override;
  void SetBusy(bool busy) override;

  void Form_Load();
  void Form_KeyDown(int& key, int shift);
  void CopyToClipboard();
  void Picture1_MouseDown(int button, int shift, float x, float y);
  void Picture1_MouseUp(int button, int shift, float x, float y);
  void plcKeepWindow_Click();
  void mnuWHand_Click();
  std::array<platform::Menu*, PresetList::kCount> PresetItems();

  // Declared after the controls, so they already exist when it is built with this window as its
  // view.
  ThumbnailViewer viewer_;
  IPresetEditor* presets_;
  bool dispMini_ = false;
  // True while the bars are set by code; their change handlers then stay silent.
  bool filling_ = false;
  std::string windowText_;
};

}  // namespace viewer
