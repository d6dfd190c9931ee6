/*
 * Picks one of four codings from a Specific Character Set value and converts text between it and
 * UTF-8 through the platform conversions.
 */
#include "DicomTextCoding.h"

#include <platform/Text.h>

namespace viewer {

namespace {

// Strips blanks and NUL bytes from both ends before the value is compared.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\0')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
  return text;
}

}  // namespace

DicomTextCoding::DicomTextCoding(std::string_view characterSet) {
  // An empty first value means the default repertoire, with extensions after it.
  std::string_view value = characterSet;
  while (!value.empty() && (value.front() == ' ' || value.front() == '\\')) value.remove_prefix(1);
  value = TrimBlanks(value.substr(0, value.find('\\')));
  // Any other value, or none, leaves the default code page 1250.
  if (value == "ISO_IR 100" || value == "ISO 2022 IR 100") set_ = Set::Latin1;
  else if (value == "ISO_IR 101" || value == "ISO 2022 IR 101") set_ = Set::Latin2;
  else if (value == "ISO_IR 192") set_ = Set::Utf8;
}

std::string DicomTextCoding::Decode(std::string_view stored) const {
  switch (set_) {
    case Set::Latin1:
      return platform::ToUtf8(stored, platform::Charset::Iso8859_1);
    case Set::Latin2:
      return platform::ToUtf8(stored, platform::Charset::Iso8859_2);
    case Set::Utf8:
      // Bytes that are not valid UTF-8 leave the switch and are read as code page 1250 below, the
      // same path the Cp1250 set takes.
      if (platform::IsValidUtf8(stored)) return std::string(stored);
      break;
    case Set::Cp1250:
      break;
  }
  return platform::ToUtf8(stored, platform::Charset::Cp1250);
}

std::string DicomTextCoding::Encode(std::string_view utf8) const {
  switch (set_) {
    case Set::Latin1:
      return platform::FromUtf8(utf8, platform::Charset::Iso8859_1);
    case Set::Latin2:
      return platform::FromUtf8(utf8, platform::Charset::Iso8859_2);
    case Set::Utf8:
      // Input that is not valid UTF-8 is handed to the code page 1250 conversion instead of being
      // stored as it came.
      if (platform::IsValidUtf8(utf8)) return std::string(utf8);
      break;
    case Set::Cp1250:
      break;
  }
  return platform::FromUtf8(utf8, platform::Charset::Cp1250);
}

}  // namespace viewer
