/*
 * Backs the configuration dialog. ShowSettings copies the Config record into text fields,
 * ApplySettings parses them back, and Save validates the header space, checks the target file,
 * applies the fields and rewrites the file. Numbers are shown with the locale's decimal separator
 * but written to the file with a point, and the header space is written as ten times its value.
 * Any "[section]" part of an existing file is carried over unchanged after the regenerated
 * settings lines.
 */
#include "ConfigLiteSettings.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include <platform/Services.h>

#include "Config.h"
#include "DecimalText.h"
#include "Utils.h"

namespace viewer {

namespace {

// The title of every message box that Save shows.
constexpr const char* kSaveTitle = "Zapisywanie zmienionej konfiguracji";
// The record's codes for the two window buttons; dialog item 0 maps to the middle button and item
// 1 to the right one.
constexpr int16_t kMiddleButton = 4;
constexpr int16_t kRightButton = 2;

// Strips only spaces and tabs at both ends, so " 1,5 " becomes "1,5"; an all-blank text gives
// empty.
std::string Trimmed(const std::string& text) {
  const size_t b = text.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  return text.substr(b, text.find_last_not_of(" \t") - b + 1);
}

// Zero-pads to two digits: 7 gives "07", and 12 stays "12".
std::string TwoDigits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

}  // namespace

LocaleConventions LocaleConventions::FromSystem() {
  LocaleConventions conventions;
  // Only the first character of the locale's decimal point is kept; a missing or empty one leaves
  // '.'.
  if (const std::lconv* numbers = std::localeconv(); numbers != nullptr && numbers->decimal_point != nullptr &&
                                                     numbers->decimal_point[0] != '\0')
    conventions.DecimalSeparator = numbers->decimal_point[0];
  // The separator the locale puts into a short date.
  std::tm sample{};
  // A date with a two-digit day and month is formatted with %x, and the first non-digit character
  // of the result becomes the separator. If strftime writes nothing or only digits, '/' stays.
  sample.tm_year = 99;
  sample.tm_mon = 10;
  sample.tm_mday = 22;
  char text[64];
  if (std::strftime(text, sizeof text, "%x", &sample) > 0)
    for (const char* c = text; *c != '\0'; ++c)
      if (*c < '0' || *c > '9') {
        conventions.DateSeparator = *c;
        break;
      }
  return conventions;
}

ConfigLiteSettings::ConfigLiteSettings(LocaleConventions locale) : locale_(locale) {}

// The folder text is joined to the name without adding a separator.
std::string ConfigLiteSettings::UserFile() { return Utils::UserSettingsFolder() + kFileName; }

// Looks at the start of each line, including a last line without a newline. The first line whose
// first non-blank character is '[' begins the sections, and everything before it, newline
// included, is the settings. Example: "A=1\n [x]\n" splits into "A=1\n" and " [x]\n". With no such
// line, the whole text is settings.
ConfigLiteSettings::FileParts ConfigLiteSettings::SplitAtSections(const std::string& text) {
  size_t line = 0;
  while (line < text.size()) {
    const size_t first = text.find_first_not_of(" \t", line);
    if (first != std::string::npos && text[first] == '[') return {text.substr(0, line), text.substr(line)};
    const size_t end = text.find('\n', line);
    if (end == std::string::npos) break;
    line = end + 1;
  }
  return {text, {}};
}

// Every '.' becomes the locale's separator, so under a comma locale "0.3" becomes "0,3".
std::string ConfigLiteSettings::Localised(std::string number) const {
  for (char& c : number)
    if (c == '.') c = locale_.DecimalSeparator;
  return number;
}

std::string ConfigLiteSettings::FormatSingle(float value) const {
  return DecimalText::Shortest(value, locale_.DecimalSeparator);
}

// The file is read back with a decimal point only, and the user typed a short
// decimal: ten times that decimal, not ten times its nearest single, which
// would write 0.3 as 3.00000011920929.
std::string ConfigLiteSettings::FormatHeaderSpaceValue(float headerSpace) const {
  // Example: 0.3f gives "0.3", which is read back as the double 0.3; ten times that, printed with
  // 15 significant digits, is "3". Text that fails to parse writes 0.
  const double typed = DecimalText::Whole(DecimalText::Shortest(headerSpace, '.'), ".").value_or(0);
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, typed * 10.0, std::chars_format::general, 15);
  return std::string(text, result.ptr);
}

bool ConfigLiteSettings::ParseSingle(const std::string& text, float& value) const {
  // Accepts both '.' and the locale's separator, so a comma locale reads "0.3" and "0,3" alike.
  const std::string separators = std::string(".") + locale_.DecimalSeparator;
  const auto number = DecimalText::Whole(Trimmed(text), separators);
  // A value beyond float's range is refused rather than cast to infinity.
  if (!number || std::fabs(*number) > std::numeric_limits<float>::max()) return false;
  value = static_cast<float>(*number);
  return true;
}

ConfigLiteFields ConfigLiteSettings::ShowSettings() const {
  ConfigLiteFields fields;
  fields.CDROMPath = Config::CDROMPath();
  fields.TempDir = Config::TempDir();
  fields.DefaultDICOMExtension = Config::DefaultDICOMExtension();
  fields.LocalAETitle = Config::LocalAETitle();
  fields.HeaderSpace = FormatSingle(Config::HeaderSpace());
  // A left-button setting has no item: it shows as the middle button.
  fields.WindowButtonItem = Config::WindowButton() == kRightButton ? 1 : 0;
  return fields;
}

bool ConfigLiteSettings::ApplySettings(ConfigLiteFields& fields) const {
  float headerSpace = 0;
  if (!ParseSingle(fields.HeaderSpace, headerSpace)) return false;
  // The replacement is localised and parsed again, so the field the user sees and the stored value
  // agree. It parses because ParseSingle accepts the locale's separator. Example: "5" becomes
  // "0,3" under a comma locale, and 0.3f is stored.
  if (headerSpace < 0 || headerSpace > kMaxHeaderSpace) {
    fields.HeaderSpace = Localised(kReplacementHeaderSpace);
    ParseSingle(fields.HeaderSpace, headerSpace);
  }
  Config::SetCDROMPath(fields.CDROMPath);
  Config::SetTempDir(fields.TempDir);
  Config::SetDefaultDICOMExtension(fields.DefaultDICOMExtension);
  Config::SetLocalAETitle(fields.LocalAETitle);
  Config::SetHeaderSpace(headerSpace);
  // Any item other than 1 stores the middle button.
  Config::SetWindowButton(fields.WindowButtonItem == 1 ? kRightButton : kMiddleButton);
  return true;
}

std::vector<std::string> ConfigLiteSettings::FileLines(const std::tm& today) const {
  const std::string sep(1, locale_.DateSeparator);
  // tm_mon counts from 0 and tm_year from 1900, so tm_mon 2 writes "03" and tm_year 99 writes
  // 1999.
  const std::string date = TwoDigits(today.tm_mday) + sep + TwoDigits(today.tm_mon + 1) + sep +
                           std::to_string(today.tm_year + 1900);
  // Only the record's values vary; every other line is fixed text. WindowButton reads MiddleButton
  // only for the middle-button code, and any other code writes RightButton. HeaderSpace goes
  // through FormatHeaderSpaceValue.
  return {
      "# ++++++++++ Configuration file of KavrinLite - for reading DICOMDIR files",
      "# sign '#' on the beginning - means comments",
      "# All values have to be correct (exept CDROMPath)",
      "# if selected directories are not exists - they are built",
      "# +++++ Create date: " + date + " ++++++++++",
      "#",
      "",
      "# ++++++++++ path to CDR - please Verify it!",
      "CDROMPath     = " + Config::CDROMPath(),
      "",
      "# +++++++++ temporary path",
      "TempDir = " + Config::TempDir(),
      "",
      "# ++++++++++ file with DICOM Servers configuration",
      "ARCNemaFile = arcnema.txt",
      "",
      "# ++++++++++ Log filename",
      "LogFileName      = " + Config::GetLogFilePath(),
      "",
      "# ++++++++++ Size format of archive. Please use DECIMAL DOT!",
      "SizeFormat = 0.0MB",
      "",
      "# ++++++++++ date format for displaening",
      "DateFormat = yyyymmdd",
      "",
      "# defout extension of DICOM files. PLEASE DO NOT CHANGE!!!",
      "DefaultDICOMExtension = " + Config::DefaultDICOMExtension(),
      "",
      "# own DICOM AE Title. Important upper and lower case!",
      "LocalAETitle = " + Config::LocalAETitle(),
      "",
      "# Whitch button will change windowing. Accepted: MiddleButton or RightButton",
      Config::WindowButton() == kMiddleButton ? "WindowButton = MiddleButton" : "WindowButton = RightButton",
      "",
      "#Image quality during storing to JPEG file (100 image without compression)",
      "JPGQuality = " + std::to_string(Config::JPGQuality()),
      "",
      "# Auto zoom for images in matrix: 128x128 and 256x256",
      "AutoZoom = yes",
      "",
      "# file with register's information. Do not change!!!",
      "RegListFile = List.txt",
      "",
      "# Space in inches for header in printing, by default = 0",
      "HeaderSpace = " + FormatHeaderSpaceValue(Config::HeaderSpace()),
      "",
      "# is put on the print copy description on the image?, default - yes",
      "PrintImgInfo = yes",
      "",
  };
}

ConfigLiteSettings::SaveOutcome ConfigLiteSettings::Save(ConfigLiteFields& fields, const std::string& path,
                                                         const std::tm& today) const {
  std::error_code ec;
  const int style = platform::OkOnly | platform::Exclamation;
  float headerSpace = 0;
  // An unparsable header space stops the save before the file or the record is touched.
  if (!ParseSingle(fields.HeaderSpace, headerSpace)) {
    platform::MsgBox("Nagłówek wydruku musi być liczbą: " + fields.HeaderSpace, style, kSaveTitle);
    return SaveOutcome::Refused;
  }
  // Errors from the file checks are swallowed, so a failed exists check counts as a new file. A
  // new file is only announced, and the save goes on.
  if (!std::filesystem::exists(path, ec)) {
    platform::MsgBox("Plik konfiguracji:\n" + path + "\nzostanie utowrzony", style, kSaveTitle);
  } else if ((std::filesystem::status(path, ec).permissions() & std::filesystem::perms::owner_write) ==
             std::filesystem::perms::none) {
    platform::MsgBox("Plik konfiguracji\n" + path + "\njest tylko do odczytu\nNie zostanie on zapisany", style,
                     kSaveTitle);
    return SaveOutcome::ReadOnly;
  }
  // Its result can be ignored because the header space has already parsed, but it may still swap
  // an out-of-range value for the replacement.
  ApplySettings(fields);
  std::string sections;
  // Read in binary so the kept sections are copied byte for byte, while the old settings part is
  // dropped and regenerated. A file that cannot be opened keeps no sections.
  if (std::ifstream in(path, std::ios::binary); in) {
    std::ostringstream text;
    text << in.rdbuf();
    sections = SplitAtSections(text.str()).sections;
  }
  // A failure here is not reported by itself; it shows up as a write failure below.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // Lines end in "\r\n", and the kept sections follow the last, empty line directly.
  for (const std::string& line : FileLines(today)) out << line << "\r\n";
  out << sections;
  out.close();
  // Checked after close so that failures to open, write or flush all land here.
  if (!out) {
    platform::MsgBox("Nie można zapisać pliku konfiguracji:\n" + path, style, kSaveTitle);
    return SaveOutcome::WriteFailed;
  }
  return SaveOutcome::Written;
}

}  // namespace viewer
