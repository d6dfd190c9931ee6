#pragma once

#include <functional>
#include <memory>
#include <string>

namespace viewer {

class ViewerState;
class clsDICOMPatients;
class clsFileDialogue;

// The tool button that opens one more DICOM file from anywhere: the left
// button shows that file alone, any other button adds it to the shown
// studies as a further entry. The file becomes a one-study, one-series,
// one-image entry built from its own header.
class ImageFileAdding {
 public:
  static constexpr int kTitleText = 60;
  static constexpr int kFilterText = 132;
  static constexpr const char* kAddingSuffix = " (dodawanie obrazów do wyświetlanej listy)";
  // A filter that still lets the user find a file when the language has none.
  static constexpr const char* kOwnFilter = "Pliki DICOM (*.dcm)|*.dcm|Wszystkie pliki (*.*)|*.*";

  // What the window does once the entry is in the list.
  struct Hooks {
    std::function<std::string(int number)> text;
    std::function<void()> setUp;
    // new path, series UID, number of studies, study number.
    std::function<void(const std::string&, const std::string&, int, int)> refreshID;
    // Switches to the one-pane format as its button does.
    std::function<void()> onePane;
    std::function<void()> refreshSoon;
  };

  ImageFileAdding(ViewerState& state, clsDICOMPatients& selected, Hooks hooks);
  ~ImageFileAdding();

  // The button's mouse-down.
  void plcReadImg_MouseDown(int button) { ReadImageFiles(button == 1, "0"); }
  void ReadImageFiles(bool replace, const std::string& deviceSuffix);
  // Puts the file into the list; false (nothing changed) when it is no
  // readable DICOM file. The entry's number, and the folder in replace mode.
  bool AddFile(const std::string& path, bool replace, const std::string& deviceSuffix, int& entry);

  clsFileDialogue& Dialogue();

 private:
  ViewerState& state_;
  clsDICOMPatients& selected_;
  Hooks hooks_;
  std::unique_ptr<clsFileDialogue> dialogue_;
};

}  // namespace viewer
