#pragma once

#include <string>
#include <vector>

#include <platform/DialogBase.h>

namespace platform::twain {

// The manager's choice of a source among the installed ones.
class SourceChooser : public DialogBase {
 public:
  static constexpr int kSourceList = 10;

  explicit SourceChooser(std::vector<std::string> sources);
  // After DoModal returned IDOK: the chosen source's place in the list given.
  int Chosen() const { return chosen_; }

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  std::vector<std::string> sources_;
  int chosen_ = -1;
};

}  // namespace platform::twain
