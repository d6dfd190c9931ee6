#pragma once

#include <functional>
#include <string>
#include <vector>

namespace viewer {

class ViewerState;

// The study's description pages on the medium and the viewer's help page,
// handed to the desktop's opener.
class DescriptionAndHelp {
 public:
  using Opener = std::function<void(const std::string& document)>;

  // The description pages of a study in the medium folder: the page of the
  // patient ID and accession number; when there is none, every page of the
  // patient ID followed by "_" (sorted by name); when there is none either,
  // the page of the patient ID alone. The names are DescriptionPageName's,
  // matched as plain text, letter case ignored; only files inside the folder
  // count. An empty patient ID finds nothing.
  static std::vector<std::string> DescriptionDocuments(const std::string& mediumFolder, const std::string& patientId,
                                                       const std::string& accession);
  // "Viewer.htm" in the program folder, else "Viewer.mhtml"; "" for neither.
  static std::string HelpDocument(const std::string& programFolder);

  DescriptionAndHelp(ViewerState& state, std::string programFolder, Opener opener);

  // Opens every description page of the current study (nothing found:
  // nothing happens).
  void mnuDispDescr_Click();
  // Opens the help page, when it is there.
  void mnuHelp_Click();

 private:
  ViewerState& state_;
  std::string programFolder_;
  Opener opener_;
};

}  // namespace viewer
