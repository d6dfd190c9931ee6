#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace viewer {

// Paths as the settings and callers write them: "\" and "/" are both
// separators on input, "/" is written. A drive-letter ("C:...") or network
// ("\\host\...") path names nothing on this platform.
class PathText {
 public:
  // The path with "/" separators, or nothing for a drive-letter or network
  // path (never read as a relative one). An empty text stays empty.
  static std::optional<std::string> Local(std::string_view path);
  static bool IsForeign(std::string_view path);
  // "/" appended unless the text is empty or already ends in a separator.
  static std::string WithTrailingSlash(std::string text);
};

}  // namespace viewer
