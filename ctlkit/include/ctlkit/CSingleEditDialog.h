#pragma once

#include <string>

#include <platform/DialogBase.h>

namespace ctlkit {

// Asks for one line of text under a prompt (dialog 425); OK works only
// while the field is not empty.
class CSingleEditDialog : public platform::DialogBase {
 public:
  static constexpr int kFieldId = 436;

  CSingleEditDialog(const std::string& text, const std::string& prompt);

  // The confirmed text after OK, the initial text otherwise.
  void GetText(std::string& text) const { text = text_; }
  // Puts a text into the field of the open dialog; the stored text stays.
  void SetText(const std::string& text);

 protected:
  bool OnInitDialog() override;
  bool OnWindowMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;
  void OnOK() override;
  void OnBnClickedOk();
  void OnEditChange();

 private:
  std::string text_;
  std::string prompt_;
};

}  // namespace ctlkit
