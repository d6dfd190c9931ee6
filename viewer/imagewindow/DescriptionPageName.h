#pragma once

#include <string>

namespace viewer {

// The names of a study's description pages on the medium: "<ID>_<accession>
// .html", else "<ID>_*.html", else "<ID>.html". The menu item's probe and
// the description command build them here, so the item never shows for a
// page the command cannot open.
class DescriptionPageName {
 public:
  // The patient ID as the page names carry it: each character the file-name
  // cleaner replaces by default, and the backslash, becomes "_"; the ID is
  // not trimmed.
  static std::string PatientPart(const std::string& patientId);
  // The accession number without its surrounding blanks; only its path
  // separators become "_", so "2023.5" stays "2023.5".
  static std::string AccessionPart(const std::string& accession);
  // The page of the patient ID and accession number in the medium folder,
  // looked up through the medium resolver (letter case ignored, never
  // outside the folder); "" when there is none or the ID is empty.
  static std::string ExactPage(const std::string& mediumFolder, const std::string& patientId,
                               const std::string& accession);
};

}  // namespace viewer
