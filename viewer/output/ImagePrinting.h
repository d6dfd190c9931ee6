#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <platform/Printer.h>

#include "PrintLayout.h"

namespace viewer {

class FormOverlays;
class clsWin;
class frmImageNew;

// Printing what the image window shows on the program's printer: the whole
// current series (or the frames of a multi-frame image) 20 images a page
// under a page header, or the current image alone as large as the page
// allows. Every image is rendered anew at the print matrix with the window
// of the current image and its data texts burnt in. A failure of the
// printer is told to the user and ends the print; the window is left as it
// was before (pointer, window-values label, the active pane's picture) and
// the temporary bitmap is gone.
class ImagePrinting {
 public:
  using Text = std::function<std::string(int number)>;
  using PrinterSource = std::function<platform::Printer&()>;
  // Shows a message (text, title); the default is the system message box.
  using Message = std::function<void(const std::string& text, const std::string& title)>;
  // Asks a Yes/No question (text, title); true for Yes.
  using Question = std::function<bool(const std::string& text, const std::string& title)>;

  struct Hooks {
    PrinterSource printer;  // default: the program's current printer
    Message message;
    Question question;
  };

  ImagePrinting(frmImageNew& window, FormOverlays& overlays, Text text, Hooks hooks = {});

  // The menu items.
  void mnuPrint20_Click();
  void mnPrintOne_Click(bool withHeader) { PrintOneImage(withHeader); }

  // True while a print runs. Window messages pass during a print; a second
  // print or a new printer then would pull the document from under it, so
  // both wait for the end of this one.
  bool Busy() const { return busy_; }

  // The current series, `count` images a page (the page holds 4 × 5 cells).
  void PrintImagesPerPage(int16_t count);
  // The current image at the current frame on a page of its own.
  void PrintOneImage(bool withHeader);

 private:
  struct PrintRun;
  std::string T(int number, const char* own) const;
  platform::Printer& Printer() const { return hooks_.printer(); }
  // A base name for the temporary bitmap, unique for this print.
  static std::string TempBaseName();
  // The display record of the current image and frame, as the tree holds it.
  std::shared_ptr<clsWin> CurrentRecord();
  std::string ImageFile(int32_t image);
  // Renders the image for the printer and burns its texts in; the picture
  // ends up in the window's print canvas.
  void RenderPrintPicture(const std::string& file, clsWin& record, int32_t frame, const std::string& base);
  // Renders the current image into the active pane again, for the screen.
  void RenderForScreen(const std::string& file, clsWin& record);
  void PrintPageHeader(platform::Printer& printer, float scaleWidth, float headerSpace);
  void PrintImageInCell(platform::Printer& printer, PrintCell& cell);
  void PrinterFailed(const std::string& why);

  frmImageNew& window_;
  FormOverlays& overlays_;
  Text text_;
  Hooks hooks_;
  int pane_ = 0;  // the active pane when the print began
  bool busy_ = false;
};

}  // namespace viewer
