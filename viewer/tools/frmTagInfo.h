#pragma once

#include <string>

#include <platform/Form.h>
#include <platform/TextBox.h>

namespace viewer {

class DCMclass;

// The header dump of one loaded file: all its elements, one line each, in
// a read-only text box. Ctrl+S saves the text, Ctrl+P prints it, Ctrl+C
// copies the selection (or the whole text) to the clipboard, Esc closes.
class frmTagInfo : public platform::Form {
 public:
  static constexpr const char* kCaption = "DICOM header dump";

  frmTagInfo();

  // Fills the window from the object's element lines and appends the
  // element count to the caption; an object without elements leaves the
  // window empty and the caption as it was.
  void LoadData(const DCMclass& image);
  const std::string& DumpText() const { return dump_; }
  // Asks for a file and writes the dump into it; silent on every failure.
  void SaveDump();
  void CopyDump();
  // Prints the dump on the program's printer; silent on every failure.
  void PrintDump();

  platform::TextBox txtTaginfo{*this, true};

 private:
  void Form_Resize();
  void Form_KeyDown(int& key, int shift);

  std::string dump_;
  std::string patientName_;  // of the dumped image, for the printed heading
};

}  // namespace viewer
