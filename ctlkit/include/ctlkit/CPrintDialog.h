#pragma once

#include <memory>
#include <string>

namespace ctlkit {

// The print dialog: the user picks one of the installed printers and the
// number of copies. DoModal gives IDOK or IDCANCEL.
class CPrintDialog {
 public:
  CPrintDialog();
  virtual ~CPrintDialog();
  CPrintDialog(const CPrintDialog&) = delete;
  CPrintDialog& operator=(const CPrintDialog&) = delete;

  virtual int DoModal();
  // The chosen printer; the default printer until the dialog has run.
  std::string GetDeviceName() const { return deviceName_; }
  void SetDeviceName(const std::string& name) { deviceName_ = name; }
  int GetCopies() const { return copies_; }
  void SetCopies(int copies) { copies_ = copies; }

 private:
  std::string deviceName_;
  int copies_ = 1;
};

}  // namespace ctlkit
