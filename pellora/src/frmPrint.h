#pragma once

#include <platform/CheckBox.h>
#include <platform/ComboBox.h>
#include <platform/CommandButton.h>
#include <platform/ControlArray.h>
#include <platform/Form.h>
#include <platform/Frame.h>
#include <platform/Label.h>
#include <platform/OptionButton.h>
#include <platform/PictureBox.h>
#include <platform/TextBox.h>

#include <pellora/Pellora.h>

#include "PrintRequest.h"

namespace pellora {

// The print options window: printer, pages, copies and collating. The
// preview sets the options, the current page and the page count, then the
// copies (which loads the window), shows it or accepts its defaults with
// MakePrint, and reads the answers.
class frmPrint : public platform::Form {
 public:
  frmPrint();

  void SetCopiesCount(int copies);
  bool PrintDoc() const { return printDoc_; }
  void SetPageCurrent(int page) { pageCurrent_ = page; }
  int PageStart() const { return pageStart_; }
  int PageEnd() const { return pageEnd_; }
  bool Collate() const { return collate_; }
  int Copies() const { return copies_; }
  int PrinterNumber() const { return printerNumber_; }
  void SetPageMax(int pages) { pageMax_ = pages; }
  // Accepts the options as the loaded window shows them, without showing it.
  void MakePrint();
  void SetPrintOptions(int flags) { printOptions_ = flags; }

  platform::Frame fraPrinter{*this};
  platform::Label lblName{fraPrinter};
  platform::ComboBox cboPrinter{fraPrinter, platform::ComboStyle::DropdownList};
  platform::Frame fraOptions{*this};
  platform::ControlArray<platform::OptionButton> optPrint;
  platform::TextBox txtFileName{fraOptions};
  platform::Label lblStatus{fraOptions};
  platform::Label lblPages{fraOptions};
  platform::Label lblStart{fraOptions};
  platform::TextBox txtStart{fraOptions};
  platform::Label lblEnd{fraOptions};
  platform::TextBox txtEnd{fraOptions};
  platform::Frame fraCopies{*this};
  platform::TextBox txtCopies{fraCopies};
  platform::PictureBox picCopies{fraCopies};
  platform::CheckBox chkCollate{fraCopies};
  platform::CommandButton cmdPrint{*this};
  platform::CommandButton cmdCancel{*this};

 private:
  void Form_Load();
  void optPrint_Click(int index);
  void cboPrinter_Click();
  void chkCollate_Click();
  void cmdPrint_Click();
  void cmdCancel_Click();
  void DrawCopies();
  PageChoice SelectedChoice() const;

  int printOptions_ = ShowPrinter_po | ShowCopies_po;
  int pageCurrent_ = 0;
  int pageMax_ = 0;
  int pageStart_ = 0;
  int pageEnd_ = 0;
  int copies_ = 0;
  bool collate_ = false;
  int printerNumber_ = 0;
  bool printDoc_ = false;
  bool closeOnPrint_ = true;
  bool loading_ = false;
};

}  // namespace pellora
