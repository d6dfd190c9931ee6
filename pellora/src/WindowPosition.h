#pragma once

#include <string>

namespace pellora {

// Per-user settings of the suite's components, kept in the user's registry
// store under Software\Norvale\<suite>\<component>.
std::string UserSettingKey(const std::string& component, const std::string& suite);
// The value as text; a value that is missing (or whose key is missing) is
// created empty first, so the first reading leaves the key with empty values.
// Registry failures read as empty.
std::string GetUserSetting(const std::string& component, const std::string& valueName, const std::string& suite);
// Writes into an existing key only; a failure is lost.
void SaveUserSetting(const std::string& component, const std::string& valueName, const std::string& text,
                     const std::string& suite);

// The preview window's place on the screen, in twips.
struct WindowPlace {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
};

// The stored place of the preview window, with the defaults for values that
// are empty, not numbers, 0 or beyond 16 bits: 15, 15 and a page-shaped
// window as high as the screen less 450 twips.
WindowPlace StoredPreviewPlace(double screenHeightTwips);
void SavePreviewPlace(const WindowPlace& place);

}  // namespace pellora
