#pragma once

#include <string>

namespace platform {

class Picture;

class Clipboard {
 public:
  static void Clear();
  static void SetText(const std::string& text);
  static std::string GetText();
  static void SetPicture(const Picture& picture);
  // An empty picture when the clipboard holds none.
  static Picture GetPicture();
};

}  // namespace platform
