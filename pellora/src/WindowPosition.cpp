/*
 * Keeps per-user settings as string values in the current user's registry store and uses them to
 * remember the preview window's place. GetUserSetting reads a value and may create its key and an
 * empty value. SaveUserSetting writes only into an existing key, so a save lands where an earlier
 * read has created the key. StoredPreviewPlace turns the four stored strings into twips with
 * defaults, and SavePreviewPlace writes them back as text.
 */
#include "WindowPosition.h"

#include <cmath>
#include <cstdlib>
#include <exception>

#include <platform/RegistryStore.h>

#include "BasicNumbers.h"

namespace pellora {

namespace {

constexpr const char* kComponent = "Pellora";
constexpr const char* kSuite = "Orvane";

std::string Trimmed(const std::string& s) {
  // Only spaces are trimmed, not tabs, and an all-space text gives empty.
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// A stored number as a 16-bit integer; anything that is not wholly a number,
// or does not fit, is 0.
int StoredInt16(const std::string& text) {
  const std::string t = Trimmed(text);
  if (t.empty()) return 0;
  char* end = nullptr;
  const double value = std::strtod(t.c_str(), &end);
  // strtod must use up the whole trimmed text: "12x" gives 0, while "1e3" reads as 1000.
  if (end == t.c_str() || *end != 0) return 0;
  return RoundToInt16(value).value_or(0);
}

}  // namespace

std::string UserSettingKey(const std::string& component, const std::string& suite) {
  return "Software\\Norvale\\" + suite + "\\" + component;
}

std::string GetUserSetting(const std::string& component, const std::string& valueName, const std::string& suite) {
  const std::string key = UserSettingKey(component, suite);
  try {
    auto store = platform::RegistryStore::ForRoot(platform::RegistryRoot::CurrentUser);
    std::string value = Trimmed(store.LookupString(key, valueName).value_or(""));
    // A stored zero ends the text, as it would a fixed buffer.
    if (auto zero = value.find('\0'); zero != std::string::npos) value.resize(zero);
    // An empty result, whether missing or stored empty, creates the key. An empty value is written
    // only when none exists, and then the value is read once more, so a value stored empty stays
    // as it is.
    if (value.empty()) {
      store.CreateKey(key);
      if (!store.LookupString(key, valueName)) store.WriteString(key, valueName, "");
      value = Trimmed(store.LookupString(key, valueName).value_or(""));
    }
    return value;
  } catch (const std::exception&) {
    return {};
  }
}

void SaveUserSetting(const std::string& component, const std::string& valueName, const std::string& text,
                     const std::string& suite) {
  try {
    platform::RegistryStore::ForRoot(platform::RegistryRoot::CurrentUser)
        .WriteString(UserSettingKey(component, suite), valueName, text, platform::KeyCreation::ExistingKey);
  } catch (const std::exception&) {
    // The place is only a convenience; the next preview falls back to defaults.
  }
}

WindowPlace StoredPreviewPlace(double screenHeightTwips) {
  WindowPlace place;
  const int left = StoredInt16(GetUserSetting(kComponent, "Left", kSuite));
  const int top = StoredInt16(GetUserSetting(kComponent, "Top", kSuite));
  const int height = StoredInt16(GetUserSetting(kComponent, "Height", kSuite));
  const int width = StoredInt16(GetUserSetting(kComponent, "Width", kSuite));
  // A 0 stands for missing, malformed or out of range, so each field falls back on its own
  // default; left and top fall back to 15 twips.
  place.left = left != 0 ? left : 15;
  place.top = top != 0 ? top : 15;
  place.height = height != 0 ? height : std::nearbyint(screenHeightTwips - 450);
  // The default width follows the height actually used, in an 8:11 page shape widened by 5%. A
  // stored height of 11000 with no width gives 11000 * 8 / 11 * 1.05 = 8400.
  place.width = width != 0 ? width : std::nearbyint(place.height * 8 / 11 * 1.05);
  return place;
}

void SavePreviewPlace(const WindowPlace& place) {
  // The values are read back through StoredInt16, so one beyond 16 bits saved here comes back as
  // its default next time.
  SaveUserSetting(kComponent, "Left", SingleText(place.left), kSuite);
  SaveUserSetting(kComponent, "Top", SingleText(place.top), kSuite);
  SaveUserSetting(kComponent, "Height", SingleText(place.height), kSuite);
  SaveUserSetting(kComponent, "Width", SingleText(place.width), kSuite);
}

}  // namespace pellora
