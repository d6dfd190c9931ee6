#pragma once

#include <string>

namespace viewer {

// The names under which saved pictures and videos are written.
class PictureNames {
 public:
  enum class Type { Bmp, Jpeg };

  // The file one picture goes to: the typed name ending in the chosen type's
  // extension. A name carrying the other picture extension gets the chosen
  // one instead; any other name keeps its text and gets the extension
  // appended, so a BMP choice never writes a JPEG file and no file is
  // written without an extension.
  static std::string SingleTarget(const std::string& chosen, Type type);
  // The typed name without a known extension (".bmp", ".jpg", ".jpeg",
  // ".avi", any letter case); other endings are part of the name.
  static std::string BaseName(const std::string& chosen);
  // base, "_", study, "_", series, "_", picture and the type's extension;
  // study and series with at least two digits.
  static std::string SeriesFile(const std::string& base, int study, int series, int picture, Type type);
  // The video of a series: the base name followed by ".avi".
  static std::string VideoFile(const std::string& chosen);
  // At least two digits: 1 gives "01", 123 gives "123".
  static std::string TwoDigits(int number);
  static const char* Extension(Type type) { return type == Type::Bmp ? ".bmp" : ".jpg"; }
};

}  // namespace viewer
