#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace orvane {

struct st_key {
  std::string name;
  std::string value;
  std::string comment;
};

struct st_section {
  std::string name;
  std::string comment;
  std::vector<st_key> keys;
};

// A sectioned configuration file: "[section]" headers, "key=value" lines and
// comment lines (";" or "#") that belong to the header or key after them.
// Names compare without regard to case; the section with the empty name holds
// the keys before the first header. Reading a file never marks the object
// modified, so only a change made through the setters rewrites the file when
// the object is destroyed (unless EnableSave(false)).
class CConfigFile {
 public:
  // Flag bits: create a missing section / a missing key when a value is set.
  static constexpr int kCreateSection = 2;
  static constexpr int kCreateKey = 4;

  CConfigFile();
  explicit CConfigFile(std::string fileName);
  CConfigFile(const CConfigFile&) = default;
  CConfigFile& operator=(const CConfigFile&) = default;
  virtual ~CConfigFile();

  void EnableSave(bool enable) { saveEnabled_ = enable; }
  void Clear();
  void SetFileName(std::string name);
  const std::string& GetFileName() const { return fileName_; }
  bool IsModified() const { return modified_; }

  // Merges the file into the object; false only when it cannot be opened.
  // Text that is not valid UTF-8 is read as code page 1250.
  bool Load(std::string fileName);
  bool Save();

  bool SetValue(std::string key, std::string value, std::string comment = "", std::string section = "");
  bool SetString(std::string key, std::string value, std::string comment = "", std::string section = "");
  bool SetInt(std::string key, int value, std::string comment = "", std::string section = "");
  bool SetFloat(std::string key, float value, std::string comment = "", std::string section = "");
  bool SetBool(std::string key, bool value, std::string comment = "", std::string section = "");

  std::string GetValue(std::string key, std::string section = "");
  // The value (or, when it is empty, the default) without surrounding white
  // space; equals signs are part of the value and stay.
  std::string GetString(std::string key, std::string section = "", std::string defaultValue = "");
  int GetInt(std::string key, std::string section = "", int defaultValue = 0);
  float GetFloat(std::string key, std::string section = "", float defaultValue = 0.0f);
  bool GetBool(std::string key, std::string section = "", bool defaultValue = false);

  bool SetKeyComment(std::string key, std::string comment, std::string section = "");
  bool SetSectionComment(std::string section, std::string comment);

  bool CreateSection(std::string name, std::string comment);
  bool CreateSection(std::string name, std::string comment, std::vector<st_key> keys);
  bool CreateKey(std::string key, std::string value, std::string comment = "", std::string section = "");
  bool DeleteSection(std::string name);
  bool DeleteKey(std::string key, std::string section = "");

  int SectionCount() const;
  int KeyCount() const;

  // Pointers into the object, valid until a section or key is added or removed.
  st_section* GetSection(std::string name);
  st_key* GetKey(std::string key, std::string section = "");
  st_key* GetKey(int index, std::string section = "");
  st_section* GetFirstSection();
  st_section* GetNextSection(std::string name);
  std::vector<st_section> GetSectionList() const;

  // The comment as Save writes it: each line that has no ";" or "#" mark
  // gets "# ", so a comment reads back as a comment.
  std::string CommentStr(std::string comment) const;

 private:
  int flags_ = kCreateSection | kCreateKey;
  std::vector<st_section> sections_;
  std::string fileName_;
  bool modified_ = false;
  bool saveEnabled_ = true;
};

// Compares two texts with A-Z read as a-z: negative, 0 or positive.
int CompareNoCase(std::string a, std::string b);
// Removes blanks, tabs, line feeds, carriage returns and "=" from both ends.
void Trim(std::string& text);
void Trim(char* text);
// Formats one line (at most 65,533 characters), appends a line feed, writes it
// and returns the number of characters written; -1 when the text is too long
// (nothing is written then) or the format fails.
[[gnu::format(printf, 2, 3)]] int WriteLn(std::ostream& stream, const char* format, ...);
// Sends "<debug> ".."<critical> " tagged text (levels 0 to 5) to the debug
// output and to GlobalLog.
[[gnu::format(printf, 2, 3)]] void ReportLevelTagged(int level, const char* format, ...);

}  // namespace orvane
