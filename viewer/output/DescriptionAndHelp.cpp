/*
 * Finds the pages to open for the description and help menu items and passes each one to the
 * opener it was given. Description pages are searched in the medium folder in three tiers: the
 * exact page of patient ID and accession number, then every page named after the patient ID and
 * "_", then the page named after the patient ID alone. A later tier is searched only when the
 * earlier ones found nothing. The click handler takes the IDs from the current study in the shared
 * viewer state. The help page is the first of two names found as a regular file in the program
 * folder.
 */
#include "DescriptionAndHelp.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <system_error>

#include <platform/MediumPathResolver.h>
#include <platform/Paths.h>

#include "DescriptionPageName.h"
#include "ViewerState.h"
#include "clsStudyRecord.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;

// Lowers bytes one at a time through unsigned char, so only single-byte letters change case.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::vector<std::string> DescriptionAndHelp::DescriptionDocuments(const std::string& mediumFolder,
                                                                  const std::string& patientId,
                                                                  const std::string& accession) {
  std::vector<std::string> found;
  // The page of the study itself is the one the menu item was shown for.
  if (std::string exact = DescriptionPageName::ExactPage(mediumFolder, patientId, accession); !exact.empty()) {
    found.push_back(std::move(exact));
    return found;
  }
  const std::string id = DescriptionPageName::PatientPart(patientId);
  // Without an ID every page beginning with "_" would be taken for this patient's.
  if (mediumFolder.empty() || id.empty()) return found;

  try {
    const platform::MediumPathResolver resolver(platform::ToSlashes(mediumFolder));
    const std::string prefix = Lower(id) + "_";
    std::vector<std::string> names;
    std::error_code ec;
    // An error while listing stops the loop quietly, and the pages gathered so far are kept.
    for (fs::directory_iterator it(resolver.Root(), ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      const std::string lower = Lower(name);
      // The length test demands the prefix plus at least ".html". For the ID "123", "123_.html" (9
      // characters) qualifies, while a shorter name cannot hold both prefix and ".html".
      if (lower.size() >= prefix.size() + 5 && lower.starts_with(prefix) && lower.ends_with(".html"))
        names.push_back(name);
    }
    // Names are sorted by their original spelling, so pages open in byte order.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      // The resolver refuses links that lead out of the medium.
      if (auto file = resolver.Lookup(name)) found.push_back(file->string());
    }
    if (!found.empty()) return found;
    if (auto file = resolver.Lookup(id + ".html")) found.push_back(file->string());
  } catch (const std::exception&) {
    // A folder that cannot be read holds no pages.
  }
  return found;
}

std::string DescriptionAndHelp::HelpDocument(const std::string& programFolder) {
  for (const char* name : {"Viewer.htm", "Viewer.mhtml"}) {
    const fs::path page = fs::path(platform::ToSlashes(programFolder)) / name;
    std::error_code ec;
    if (fs::is_regular_file(page, ec)) return page.string();
  }
  return {};
}

DescriptionAndHelp::DescriptionAndHelp(ViewerState& state, std::string programFolder, Opener opener)
    : state_(state), programFolder_(std::move(programFolder)), opener_(std::move(opener)) {}

void DescriptionAndHelp::mnuDispDescr_Click() {
  std::string patientId;
  std::string accession;
  // The current study number is 1-based. One outside the list leaves both IDs empty.
  const int32_t study = state_.CWindowing().CurrentStudy();
  if (study >= 1 && static_cast<size_t>(study) <= state_.Studies.size()) {
    auto& slot = state_.Studies[static_cast<size_t>(study) - 1];
    // A null slot is filled with an empty study before its record is asked for.
    if (!slot) slot = std::make_shared<clstDICOMStudy>();
    if (auto record = slot->DStudy()) {
      patientId = record->PatientID;
      accession = record->AccessionN;
    }
  }
  for (const std::string& page : DescriptionDocuments(state_.MainPath, patientId, accession)) {
    // One page that cannot be opened does not keep the others shut.
    try {
      opener_(page);
    } catch (const std::exception&) {
    }
  }
}

void DescriptionAndHelp::mnuHelp_Click() {
  const std::string page = HelpDocument(programFolder_);
  // With no help page found nothing is opened.
  if (!page.empty()) opener_(page);
}

}  // namespace viewer
