/*
 * Asks fontconfig for the family names of every installed font and adds the Windows names of
 * installed Liberation families. It returns them sorted and without duplicates. The list is empty
 * when fontconfig cannot start.
 */
#include "ScreenFonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>

namespace viewer {

std::vector<std::string> ScreenFonts::Families() {
  std::vector<std::string> families;
  if (!FcInit()) return families;
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  // The empty pattern matches every font, and the object set limits each result to its family
  // names.
  if (FcFontSet* set = FcFontList(nullptr, pattern, objects)) {
    for (int i = 0; i < set->nfont; ++i) {
      FcChar8* family = nullptr;
      // A font may carry several family names, one per index n, and each one is taken.
      for (int n = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, n, &family) == FcResultMatch; ++n)
        families.emplace_back(reinterpret_cast<const char*>(family));
    }
    FcFontSetDestroy(set);
  }
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);

  static const std::pair<const char*, const char*> kStandIns[] = {
      {"Liberation Serif", "Times New Roman"},
      {"Liberation Sans", "Arial"},
      {"Liberation Mono", "Courier New"},
  };
  for (const auto& [installed, windowsName] : kStandIns)
    if (std::find(families.begin(), families.end(), installed) != families.end()) families.emplace_back(windowsName);
  std::sort(families.begin(), families.end());
  // This also removes a Windows name that was added while that family itself is installed.
  families.erase(std::unique(families.begin(), families.end()), families.end());
  return families;
}

}  // namespace viewer
