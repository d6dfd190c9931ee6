#include "DescriptionPageName.h"

#include <exception>

#include <platform/MediumPathResolver.h>
#include <platform/Paths.h>

#include "Utils.h"

namespace viewer {
namespace {

std::string SeparatorsReplaced(std::string text, const char* separators) {
  for (char& c : text)
    for (const char* s = separators; *s != '\0'; ++s)
      if (c == *s) c = '_';
  return text;
}

}  // namespace

std::string DescriptionPageName::PatientPart(const std::string& patientId) {
  // The default set has the slash but not the backslash; both would split
  // the name into folders.
  return SeparatorsReplaced(Utils::ReplaceInvalidChars(patientId, "_", ""), "\\");
}

std::string DescriptionPageName::AccessionPart(const std::string& accession) {
  const auto first = accession.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return SeparatorsReplaced(accession.substr(first, accession.find_last_not_of(' ') - first + 1), "\\/");
}

std::string DescriptionPageName::ExactPage(const std::string& mediumFolder, const std::string& patientId,
                                           const std::string& accession) {
  const std::string id = PatientPart(patientId);
  // Without an ID a page beginning with "_" would be taken for this patient's.
  if (mediumFolder.empty() || id.empty()) return {};
  try {
    const platform::MediumPathResolver resolver(platform::ToSlashes(mediumFolder));
    if (auto page = resolver.Lookup(id + "_" + AccessionPart(accession) + ".html")) return page->string();
  } catch (const std::exception&) {
    // A medium folder that cannot be read holds no page.
  }
  return {};
}

}  // namespace viewer
