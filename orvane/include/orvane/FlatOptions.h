#pragma once

namespace orvane {

// Flat reading of option files: the first line "name=value" whose name (blanks
// around it removed, compared with regard to case) matches, whatever section
// it stands in. Lines whose first character after blanks is "#" are comments.
// The value runs to the end of its line, leading blanks and any "=" included.

// Scans text[0..textLength) for the option; the output (zero-filled first)
// receives at most outLength - 1 characters of the value.
bool GetIniOptions(const char* text, const char* name, int textLength, char* out, int outLength);
// The same over a whole file (UTF-8, or code page 1250 read as UTF-8).
bool GetIniOptionsFromFile(const char* path, const char* name, int outLength, char* out);
// The suite's installation folder from the machine registry, ending with "/";
// out must hold at least 128 characters. False (out untouched) when no
// registry value names it or the folder does not fit in 127 characters.
bool GetOrvaneMainPath(char* out);

extern "C" {
// The option from "orvane.inf" in the installation folder, leading white
// space removed; out holds at most min(outLength, 127) characters with its
// terminating zero.
bool GetOptionsFromOrvaneInf(const char* name, char* out, int outLength);
}

}  // namespace orvane
