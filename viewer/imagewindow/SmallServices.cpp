/*
 * Gives the window plain texts: one pass swaps each two-byte Polish letter for its Latin letter,
 * and the patient caption joins a name and an ID, each passed first through
 * Utils::ReplaceInvalidChars.
 */
#include "SmallServices.h"

#include <string_view>

#include "Utils.h"

namespace viewer {

namespace {
// Polish letters (UTF-8) and their plain counterparts, by position.
constexpr std::string_view kPolish[] = {"ą", "ć", "ę", "ł", "ń", "ó", "ś", "ż", "ź",
                                        "Ą", "Ć", "Ę", "Ł", "Ń", "Ó", "Ś", "Ż", "Ź"};
// Same order as kPolish: index k of both tables is one pair, so "ż" and "ź" both become 'z'.
constexpr char kPlain[] = "acelnoszzACELNOSZZ";
}  // namespace

std::string SmallServices::RemovePchars(const std::string& text) {
  std::string plain;
  plain.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (size_t k = 0; k < std::size(kPolish); ++k) {
      // Matches whole UTF-8 sequences at i; near the end compare sees fewer bytes and fails, and
      // any other byte is copied alone.
      if (text.compare(i, kPolish[k].size(), kPolish[k]) == 0) {
        plain += kPlain[k];
        i += kPolish[k].size();
        replaced = true;
        break;
      }
    }
    if (!replaced) plain += text[i++];
  }
  return plain;
}

std::string SmallServices::PatientCaption(const std::string& name, const std::string& id) {
  return "Pacjent: " + Utils::ReplaceInvalidChars(name, " ", "") + " <ID=" + Utils::ReplaceInvalidChars(id, " ", "") +
         ">";
}

}  // namespace viewer
