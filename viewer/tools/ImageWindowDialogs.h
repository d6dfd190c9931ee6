#pragma once

#include <memory>
#include <string>

#include "IHeaderDumpWindow.h"
#include "AuxWindowButtons.h"
#include "IWindowDialogTarget.h"
#include "frmImgOpc.h"
#include "frmWindowing.h"

namespace viewer {

class ImageWindowAssembly;
class frmImageNew;

// The auxiliary windows of the image window and of the main window: the
// manual window dialog, the image options, and the header dump of a tree
// image or of a pane. Built before the image window (its seams point here)
// and attached to it once it exists.
class ImageWindowDialogs : public IHeaderDumpWindow, private IWindowDialogTarget {
 public:
  explicit ImageWindowDialogs(std::string application = {});
  ~ImageWindowDialogs() override;

  // What the image window's assembly takes.
  IImageOptions* Options() { return &optionsOverWindow_; }
  IManualWindowDialog* ManualWindow() { return &manualWindow_; }
  // Connects the panes' double-click and the dialogs' calls to the window.
  void Attach(ImageWindowAssembly& assembly);

  // IHeaderDumpWindow: the dump of an image of the main window's tree.
  void LoadData(DCMclass& image) override;
  // A double-click on a pane: it becomes the active pane and, when the
  // configuration asks for it, its image's header is shown.
  void PaneDoubleClick(int pane);
  // The image comment editor on the active pane's image.
  void EditImageComment();

 private:
  // IWindowDialogTarget
  void ValueCenter(int pane, int32_t centre) override;
  void ValueWidth(int pane, int32_t width) override;
  void ValueGamma(int pane, double gamma) override;
  void ReloadImage() override;
  void PutInfo(int pane) override;
  void PutNextImages1() override;
  void DispImageCall(int pane, const std::string& path, float gamma) override;
  void SetBusy(bool busy) override;
  void Focus() override;

  // The options dialog, owned by the image window and centred over it.
  class OptionsOverWindow : public IImageOptions {
   public:
    explicit OptionsOverWindow(ImageWindowDialogs& owner) : owner_(owner) {}
    void Load() override { owner_.options_.Load(); }
    void LoadData(DCMclass& dcm) override { owner_.options_.LoadData(dcm); }
    void Reload() override { owner_.options_.Reload(); }
    void ShowModal() override;
    bool LineScaleOn() override { return owner_.options_.LineScaleOn(); }

   private:
    ImageWindowDialogs& owner_;
  };

  // The window dialog as the image window's button opens it: a newly
  // loaded dialog for every opening, dropped when the window unloads it.
  class ManualWindowDialog : public IManualWindowDialog {
   public:
    explicit ManualWindowDialog(ImageWindowDialogs& owner) : owner_(owner) {}
    void SetWindow(DCMclass& image, int16_t top, int16_t left, int16_t height, int16_t width) override;
    void CurrImagePath(const std::string& path) override { Dialog().CurrImagePath(path); }
    void SetValues(int pane, int32_t centre, int32_t width, double gamma) override {
      Dialog().SetValues(pane, centre, width, gamma);
    }
    void ClearLoaded() override { Dialog().ClearLoaded(); }
    void ShowModal() override;
    double GetGamma() const override;
    void Unload() override;

   private:
    frmWindowing& Dialog();
    ImageWindowDialogs& owner_;
    std::unique_ptr<frmWindowing> dialog_;
  };

  std::string application_;
  ManualWindowDialog manualWindow_{*this};
  frmImgOpc options_;
  OptionsOverWindow optionsOverWindow_{*this};
  ImageWindowAssembly* assembly_ = nullptr;
};

}  // namespace viewer
