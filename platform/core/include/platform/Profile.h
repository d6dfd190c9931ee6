#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// INI ("profile") files: [section] lines followed by key=value lines, ";"
// starts a comment line. Section and key names are compared without regard
// to case, and so is the file name: "Orvane.inf" and "orvane.inf" are one
// file. Paths take "\" or "/". Files are decoded as legacy text (UTF-8 when
// valid, else code page 1250) and written back in the encoding they had
// (a code page 1250 file becomes UTF-8 only to hold letters it lacks).
namespace platform {

// The value of `key` in `section`, blanks around it removed and one pair of
// enclosing quotes dropped; `defaultValue` when the file, section or key is
// missing. Like a read into a buffer of `capacity` characters with its
// terminating NUL, the result holds at most capacity - 1 characters.
std::string ReadProfileString(std::string_view section, std::string_view key,
                              std::string_view defaultValue, std::size_t capacity,
                              std::string_view fileName);

// Sets `key` in `section` to `value`, adding the key, the section and the
// file as needed (a file is created only when its folder exists). False when
// the file cannot be written or a name or value holds a line break (or the
// section name a "]", the key a "=").
bool WriteProfileString(std::string_view section, std::string_view key, std::string_view value,
                        std::string_view fileName);

// Removes one key, or a whole section with its keys. True when the file is
// as asked afterwards (also when there was nothing to remove).
bool DeleteProfileKey(std::string_view section, std::string_view key, std::string_view fileName);
bool DeleteProfileSection(std::string_view section, std::string_view fileName);

}  // namespace platform
