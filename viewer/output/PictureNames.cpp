/*
 * Turns the name the user typed into the names that saved pictures and videos are written under.
 * Extensions are compared without regard to letter case. A known picture or video extension is cut
 * off before the chosen one is appended, and series files add the study, series and picture
 * numbers to the base. All functions are static and keep no state.
 */
#include "PictureNames.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace viewer {
namespace {

bool EndsWithNoCase(const std::string& text, const std::string& ending) {
  if (text.size() < ending.size()) return false;
  // Compares the text's last ending.size() characters with the ending, both lowered. The size
  // check above keeps the start iterator inside the text.
  return std::equal(ending.begin(), ending.end(), text.end() - static_cast<std::ptrdiff_t>(ending.size()),
                    [](char a, char b) {
                      return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                    });
}

// The length of the known extension the name ends in, 0 when none.
size_t KnownExtension(const std::string& name, bool withVideo) {
  // None of these endings ends another, so at most one of them can match a name.
  static const std::array<const char*, 4> known = {".bmp", ".jpg", ".jpeg", ".avi"};
  for (const char* ext : known) {
    const std::string e(ext);
    // SingleTarget asks without video, so "clip.avi" with Bmp becomes "clip.avi.bmp", while
    // BaseName and VideoFile strip ".avi".
    if (!withVideo && e == ".avi") continue;
    // A name that is nothing but the extension keeps it: it is a name.
    if (name.size() > e.size() && EndsWithNoCase(name, e) && name[name.size() - e.size() - 1] != '/')
      return e.size();
  }
  return 0;
}

}  // namespace

std::string PictureNames::SingleTarget(const std::string& chosen, Type type) {
  const std::string wanted = Extension(type);
  // A Jpeg choice also accepts ".jpeg", so "scan.JPEG" is kept as typed.
  if (EndsWithNoCase(chosen, wanted) || (type == Type::Jpeg && EndsWithNoCase(chosen, ".jpeg"))) return chosen;
  const size_t known = KnownExtension(chosen, false);
  // "scan.jpg" with Bmp gives known 4 and "scan.bmp", while "scan.txt" gives known 0 and
  // "scan.txt.bmp".
  return chosen.substr(0, chosen.size() - known) + wanted;
}

std::string PictureNames::BaseName(const std::string& chosen) {
  return chosen.substr(0, chosen.size() - KnownExtension(chosen, true));
}

std::string PictureNames::SeriesFile(const std::string& base, int study, int series, int picture, Type type) {
  // Base "p", study 3, series 12, picture 7 and Jpeg give "p_03_12_7.jpg"; the picture number is
  // not padded.
  return base + "_" + TwoDigits(study) + "_" + TwoDigits(series) + "_" + std::to_string(picture) + Extension(type);
}

std::string PictureNames::VideoFile(const std::string& chosen) { return BaseName(chosen) + ".avi"; }

std::string PictureNames::TwoDigits(int number) {
  // The sign is set aside before padding, so -5 gives "-05" rather than "0-5".
  std::string text = std::to_string(number < 0 ? -number : number);
  if (text.size() < 2) text.insert(0, 2 - text.size(), '0');
  return number < 0 ? "-" + text : text;
}

}  // namespace viewer
