#pragma once

#include <string>

#include <platform/ComboBox.h>
#include <platform/CommandButton.h>
#include <platform/Form.h>
#include <platform/Label.h>
#include <platform/PictureBox.h>
#include <platform/ScrollBar.h>
#include <platform/Timer.h>

#include "PreviewDocument.h"
#include "WindowPosition.h"

namespace pellora {

class frmPrint;

// A picture box as the container of another one (not a copy of it).
inline platform::Container& AsContainer(platform::PictureBox& box) { return box; }

// The print preview: one page of a document at a chosen zoom, paging and
// printing through the print options window. In unattended mode (bDisplay)
// it shows no toolbar and, driven by its timer, prints the document at once
// or writes every page as a bitmap named after PrintFileName, then closes.
class frmPreview : public platform::Form {
 public:
  frmPreview();

  void SetDocument(PreviewDocument* document) { document_ = document; }
  PreviewDocument* Document() const { return document_; }
  void Preview_Display(int page);
  void Preview_Status();
  bool bDisplay() const { return display_; }
  void SetbDisplay(bool display) { display_ = display; }
  void SetPrintFileName(const std::string& name) { printFileName_ = name; }

  // The page at full size as last rendered, and the view's state.
  const platform::Picture& FullPage() const { return picNormal.Picture(); }
  double Zoom() const { return zoom_; }
  int CurrentPage() const { return currentPage_; }
  int PageCount() const { return pageCount_; }

  platform::PictureBox picControl{*this};
  platform::Label lblView{picControl};
  platform::ComboBox cboZoom{picControl, platform::ComboStyle::DropdownCombo};
  platform::CommandButton cmdPrevious{picControl};
  platform::CommandButton cmdNext{picControl};
  platform::PictureBox picPages{AsContainer(picControl)};
  platform::Label lblStatus{picPages};
  platform::CommandButton cmdPrint{picControl};
  platform::CommandButton cmdClose{picControl};
  platform::PictureBox picScroll{*this};
  platform::ScrollBar vsPreview{picScroll, platform::Orientation::Vertical};
  platform::ScrollBar hsPreview{picScroll, platform::Orientation::Horizontal};
  platform::PictureBox picShow{AsContainer(picScroll)};
  platform::PictureBox picHold{AsContainer(picShow)};
  platform::PictureBox picDoc{AsContainer(picHold)};
  platform::PictureBox picNormal{AsContainer(picShow)};
  platform::Timer Timer1{*this};

 private:
  void Form_Load();
  void Form_Activate();
  void Form_Resize();
  void Form_KeyDown(int& keyCode);
  void picScroll_Resize();
  void Preview_Zoom();
  void cboZoom_Click();
  void cboZoom_KeyDown(int& keyCode);
  void cmdNext_Click();
  void cmdPrevious_Click();
  void cmdPrint_MouseDown(int button);
  void cmdClose_Click();
  void Timer1_Timer();
  void PrintFromPreview(bool direct);
  void ReportPrintFailure(const std::string& description);

  PreviewDocument* document_ = nullptr;
  bool display_ = false;
  std::string printFileName_;
  double zoom_ = 100;
  int currentPage_ = 1;
  int pageCount_ = 1;
  bool busy_ = false;
  // The pages of a preview run are written once: a later resize (the window
  // system framing the window, the user) only lays the window out again.
  bool pagesStarted_ = false;
};

// The process's one preview window and print options window; made on first
// use and kept until the process ends.
frmPreview& PreviewWindow();
frmPrint& PrintOptionsWindow();

// Where a document last showed its preview: the window state (-1 before the
// first preview, then 0 normal, 1 minimised, 2 maximised) and the last
// normal place.
struct PreviewPlacement {
  int state = -1;
  WindowPlace place;
};

// Shows the document in the preview window modally and returns when the
// window is hidden; keeps the window's place in the placement and in the
// user's registry, and ends with unattended mode off. Nothing is reported.
void RunPreview(PreviewDocument& document, PreviewPlacement& placement);

}  // namespace pellora
