#pragma once

#include <string>
#include <string_view>

namespace viewer {

// Texts of a data set by its Specific Character Set (0008,0005): the first
// named set counts ("ISO 2022 IR 101" is Latin-2 with code extensions).
// Latin-1, Latin-2 and UTF-8 are taken as declared; a data set that declares
// no set, or one these do not cover, is read and written as code page 1250,
// which discs written on Polish systems carry and which gives every byte back
// unchanged.
class DicomTextCoding {
 public:
  // No set declared: code page 1250.
  DicomTextCoding() = default;
  explicit DicomTextCoding(std::string_view characterSet);

  // Stored bytes to UTF-8; bytes that are not valid UTF-8 in an ISO_IR 192
  // data set are read as code page 1250.
  std::string Decode(std::string_view stored) const;
  // UTF-8 to the bytes to store; characters the set lacks become "?".
  std::string Encode(std::string_view utf8) const;

 private:
  enum class Set { Cp1250, Latin1, Latin2, Utf8 };
  Set set_ = Set::Cp1250;
};

}  // namespace viewer
