#pragma once

#include <string>
#include <utility>
#include <vector>

#include <platform/DialogBase.h>

namespace platform::twain {

// The source's own dialog, shown when a client enables a source with its
// user interface: the device's scan mode and resolution, then scan or cancel.
class SourceDialog : public DialogBase {
 public:
  static constexpr int kModeList = 10;
  static constexpr int kResolutionList = 11;

  SourceDialog(const std::string& device, std::vector<std::pair<std::string, int>> modes, std::vector<int> resolutions,
               int pixelType, int resolution);

  // After DoModal returned IDOK.
  const std::pair<std::string, int>& Mode() const { return chosenMode_; }
  int Resolution() const { return chosenResolution_; }

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  std::vector<std::pair<std::string, int>> modes_;
  std::vector<int> resolutions_;
  int pixelType_;
  int resolution_;
  std::pair<std::string, int> chosenMode_;
  int chosenResolution_ = 0;
};

}  // namespace platform::twain
