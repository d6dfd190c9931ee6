#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace viewer {

// The user's number and date conventions as the configuration dialog shows
// and writes them.
struct LocaleConventions {
  char DecimalSeparator = '.';
  char DateSeparator = '/';
  // The conventions of the running program's locale.
  static LocaleConventions FromSystem();
};

// The configuration dialog's six fields, as texts.
struct ConfigLiteFields {
  std::string CDROMPath;
  std::string TempDir;
  std::string DefaultDICOMExtension;
  std::string LocalAETitle;
  int WindowButtonItem = 0;  // 0 middle button, 1 right button
  std::string HeaderSpace;
};

// The configuration dialog's work: the fields from and into the
// configuration record, and the configuration file it writes.
class ConfigLiteSettings {
 public:
  // The name the file has in the user's settings folder.
  static constexpr const char* kFileName = "KavrinLite.inf";
  // The header space the file reader accepts back, in inches.
  static constexpr float kMaxHeaderSpace = 4.0f;
  static constexpr const char* kReplacementHeaderSpace = "0.3";

  explicit ConfigLiteSettings(LocaleConventions locale = LocaleConventions::FromSystem());

  // The file the dialog writes and the next start reads: the user's own, in
  // his settings folder, which outlives the temporary folder.
  static std::string UserFile();
  // A file's text split where its first "[section]" line begins: the
  // settings the dialog writes, then the sections the image window reads
  // from the same file, which a rewrite keeps.
  struct FileParts {
    std::string settings;
    std::string sections;
  };
  static FileParts SplitAtSections(const std::string& text);

  ConfigLiteFields ShowSettings() const;
  // Writes the fields into the record. A header space outside 0 to 4 is
  // replaced by 0.3 (also in the field); one that is no number is refused:
  // false, and nothing changes.
  bool ApplySettings(ConfigLiteFields& fields) const;
  // The file's lines from the record, without line ends.
  std::vector<std::string> FileLines(const std::tm& today) const;

  enum class SaveOutcome { Written, ReadOnly, Refused, WriteFailed };
  // The save button: `path` is the file to write (its folder is made when
  // missing). A new file is announced first; a read-only one is not
  // touched; the sections of an existing one are kept after the lines.
  SaveOutcome Save(ConfigLiteFields& fields, const std::string& path, const std::tm& today) const;

  // A number as the user reads it: the shortest text that gives it back,
  // with the user's decimal separator.
  std::string FormatSingle(float value) const;
  // Ten times the header space as the file holds it: a decimal point
  // whatever the locale, the digits of the value as typed.
  std::string FormatHeaderSpaceValue(float headerSpace) const;
  // The text as a number with "." or the user's separator; false when it is none.
  bool ParseSingle(const std::string& text, float& value) const;

 private:
  std::string Localised(std::string number) const;
  LocaleConventions locale_;
};

}  // namespace viewer
