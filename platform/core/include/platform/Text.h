#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Text inside the program is UTF-8. Files and DICOM values from the Windows
// era come in single-byte code pages; these convert at the edges.
namespace platform {

enum class Charset {
  Cp1250,     // Windows Central European, the system's ANSI code page
  Iso8859_2,  // DICOM ISO_IR 101 (Latin-2)
  Iso8859_1,  // DICOM ISO_IR 100 (Latin-1)
};

// Every byte has a code point (the five unassigned bytes of code page 1250
// map to the C1 controls of the same value), so decoding never fails and
// ToUtf8 followed by FromUtf8 gives the bytes back.
std::string ToUtf8(std::string_view bytes, Charset charset);

// Characters the code page lacks become `replacement`; bytes that are not
// valid UTF-8 become `replacement` too.
std::string FromUtf8(std::string_view utf8, Charset charset, char replacement = '?');

bool IsValidUtf8(std::string_view bytes);

// Legacy text files (language, configuration, node files) are UTF-8 when
// they decode as such, else code page 1250. A UTF-8 byte-order mark is dropped.
std::string DecodeLegacyText(std::string_view bytes);

// Reads and decodes a whole legacy text file; throws RuntimeFailure when the
// file cannot be read.
std::string ReadLegacyTextFile(const std::filesystem::path& path);

// Number of characters (code points) of a UTF-8 text, and its first `count`
// characters; byte-oriented limits of the Windows era count characters.
std::size_t CountCharacters(std::string_view utf8);
std::string_view LeftCharacters(std::string_view utf8, std::size_t count);

// Case folding for names compared without regard to case (INI sections and
// keys, registry keys, file names on a disc): ASCII and the Latin letters of
// U+00C0..U+017F, which covers Polish and the code pages above.
std::string FoldCase(std::string_view utf8);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace platform
