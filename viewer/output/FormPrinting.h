#pragma once

#include <functional>
#include <memory>

#include <platform/Menu.h>
#include <platform/PictureButton.h>

#include "ImagePrinting.h"

namespace viewer {

class ImageWindowAssembly;
class frmImageNew;

// Printing plugged into an assembled image window: the print menu (under
// "Plik" and popped up by the print button) and its handlers, each handed to
// ImagePrinting or the printer choice. Build it after the assembly; it takes
// its button off the tool strip when dropped.
class FormPrinting {
 public:
  explicit FormPrinting(ImageWindowAssembly& assembly, ImagePrinting::Hooks hooks = {});
  ~FormPrinting();
  FormPrinting(const FormPrinting&) = delete;
  FormPrinting& operator=(const FormPrinting&) = delete;

  void plcDrukujObrazek_MouseDown(int button, int shift);
  void mnuSelectPrinter_Click();
  void mnPrintOne_Click() { printing_.PrintOneImage(mnuPrintImgInfo->Checked()); }
  void mnuPrint20_Click() { printing_.mnuPrint20_Click(); }
  void mnuPrintImgInfo_Click() { mnuPrintImgInfo->SetChecked(!mnuPrintImgInfo->Checked()); }
  void mnuDispDinv_Click();

  ImagePrinting& Printing() { return printing_; }

  std::unique_ptr<platform::PictureButton> plcDrukujObrazek;
  platform::Menu* mnuPrint = nullptr;  // the window's, which these items fill
  std::unique_ptr<platform::Menu> mnuSelectPrinter;
  std::unique_ptr<platform::Menu> mnus3;
  std::unique_ptr<platform::Menu> mnPrintOne;
  std::unique_ptr<platform::Menu> mnuprint4;
  std::unique_ptr<platform::Menu> mnuPrint6;
  std::unique_ptr<platform::Menu> mnuPrint12;
  std::unique_ptr<platform::Menu> mnuPrint20;
  std::unique_ptr<platform::Menu> mnus4;
  std::unique_ptr<platform::Menu> mnuPrintImgInfo;
  std::unique_ptr<platform::Menu> mnuspinv;
  std::unique_ptr<platform::Menu> mnuDispDinv;

 private:
  frmImageNew& window_;
  ImagePrinting printing_;
  std::function<void()> windowLoad_;  // the window's own load handler
};

}  // namespace viewer
