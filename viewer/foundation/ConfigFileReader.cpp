/*
 * Turns a configuration file into record settings. ReadFile finds the file, as written or
 * regardless of letter case, reads its text through the platform reader and hands it to ReadText.
 * ReadText splits the text into lines. SplitLine cuts each line at '#' and '=' and lower-cases the
 * key, and ConfigKeys::ProcessKey applies each pair to the record. Once every line is read, a
 * share whose name or path is still empty is reset, so a half-filled share never stays in the
 * record.
 */
#include "ConfigFileReader.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include <platform/Paths.h>
#include <platform/RuntimeFailure.h>
#include <platform/Text.h>

#include "ConfigKeys.h"
#include "PathText.h"
#include "TextCase.h"

namespace viewer {
namespace {

// Only the space character counts as a blank: a tab is part of the text.
std::string_view TrimBlanks(std::string_view s) {
  // Example: "  a = b " gives "a = b"; a line of spaces only gives an empty view.
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  const size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

// Everything from the first '#' on is dropped, also inside a value: "path=c:\a#b" keeps only
// "c:\a".
std::string_view CutAtHash(std::string_view s) {
  const size_t hash = s.find('#');
  return hash == std::string_view::npos ? s : s.substr(0, hash);
}

// A share needs both a name and a path; with either one empty, every part, the user included, is
// cleared.
void CleanUpShare(ConfigShare& share) {
  if (share.name.empty() || share.path.empty()) share = {};
}

// The file at `path`: as written, else the same path found regardless of
// letter case (files copied from Windows often change case).
std::optional<std::filesystem::path> ExistingFile(const std::string& path) {
  std::error_code ec;
  // The error-code overloads make a permission or missing-folder error count as no file instead of
  // throwing.
  if (std::filesystem::is_regular_file(path, ec)) return std::filesystem::path(path);
  auto found = platform::LookupPathIgnoringCase(path);
  if (found && std::filesystem::is_regular_file(*found, ec)) return found;
  return std::nullopt;
}

}  // namespace

bool ConfigFileReader::SplitLine(std::string_view line, Setting& setting) {
  // The lower-cased copy only supplies the key; the value is taken again from the original line so
  // that its letter case is kept.
  const std::string work = TextCase::LowerAscii(CutAtHash(TrimBlanks(line)));
  const size_t eq = work.find('=');
  if (eq == std::string::npos || work.starts_with("/*") || work.starts_with("#")) return false;
  setting.key = std::string(TrimBlanks(std::string_view(work).substr(0, eq)));
  const std::string_view kept = CutAtHash(TrimBlanks(line));
  // Example: "  Temp Dir = /tmp/X # note" gives key "temp dir" and value "/tmp/X".
  setting.value = std::string(TrimBlanks(kept.substr(kept.find('=') + 1)));
  return true;
}

void ConfigFileReader::ReadText(ConfigRecord& record, std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    // A line ends at CR, CR LF or LF.
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    Setting setting;
    if (SplitLine(text.substr(pos, end - pos), setting)) ConfigKeys::ProcessKey(record, setting.key, setting.value);
    pos = end;
    // CR LF is one break; two CRs in a row make an empty line, which SplitLine skips.
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
  }
  // Done after all lines because a share's name and path may come on separate lines in any order.
  CleanUpShare(record.cdaShare);
  for (ConfigShare& drive : record.netDrives) CleanUpShare(drive);
}

int16_t ConfigFileReader::ReadFile(ConfigRecord& record, std::string& path) {
  std::optional<std::filesystem::path> file;
  if (path.empty()) {
    // The default name is stored back in the record, so later calls and ConfigFileName see it.
    if (record.configFileName.empty()) record.configFileName = "Orvane.inf";
    record.programFolder = PathText::WithTrailingSlash(record.programFolder);
    const auto name = PathText::Local(record.configFileName);
    if (!name) return -1;
    // An absolute local name stands alone; a relative one lies in the program folder.
    const std::string full = name->starts_with('/') ? *name : record.programFolder + *name;
    file = ExistingFile(full);
    if (!file) return -1;
    // `path` is handed back only when the file exists; on -1 it stays empty.
    path = full;
  } else {
    // Recorded before the lookup, so it is kept even when the file turns out to be missing.
    record.lastPath = path;
    const auto local = PathText::Local(path);
    if (!local) return -1;
    file = ExistingFile(*local);
    if (!file) return -1;
  }
  std::string text;
  try {
    text = platform::ReadLegacyTextFile(*file);
  } catch (const std::exception&) {
    return -1;  // exists but cannot be read: the defaults stand
  }
  ReadText(record, text);
  return 1;
}

}  // namespace viewer
