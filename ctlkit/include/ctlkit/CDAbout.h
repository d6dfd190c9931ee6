#pragma once

#include <functional>
#include <string>
#include <vector>

#include <orvane/MessageCatalogue.h>

namespace platform {
class Form;
}

namespace ctlkit {

// What the about box shows, worked out when it starts.
struct AboutTexts {
  std::string caption;
  std::string version;        // 109, 12 pt bold
  std::string platformLine;   // 119, 18 pt bold
  std::string name;           // 113, 18 pt bold
  std::string copyrightMark;  // 111, 14 pt bold
  std::string authors;        // 121
  std::string company;        // 104
  std::string webText;        // 103
  std::string webTarget;
  std::string mailText;       // 105
  std::string mailTarget;
  std::string notice;         // 115
  std::vector<std::string> modules;  // 309
};

// The library that lists a program's modules: called with the program's
// path, the number 9 and the address of a text it allocates with new[]
// (lines separated by "\n") or leaves null.
using DependsFunction = void (*)(const char* path, int what, char** text);

// The about box (dialog 100): the program's name and version from its
// version resource, a platform line, the maker's lines, web and e-mail
// links and the modules the program has loaded. Each fixed text has a
// default that entries of the message catalogue's module replace.
class CDAbout {
 public:
  CDAbout(const char* messageFile, int module, const char* caption = nullptr, const char* version = nullptr,
          platform::Form* parent = nullptr);
  ~CDAbout();
  CDAbout(const CDAbout&) = delete;
  CDAbout& operator=(const CDAbout&) = delete;

  int DoModal();
  // The text of a catalogue entry, or the default when the catalogue ends before it.
  std::string GetMessages(int index, const char* defaultText) const;
  int LastEntry() const { return lastEntry_; }
  // Works out the texts; DoModal shows them.
  AboutTexts OnInitDialog();
  void OnLbnSelchangeList1() {}

  // The modules library; by default the one listing the libraries this
  // process has loaded.
  static void SetDepends(DependsFunction depends);
  // The program whose version resource is read (by default this process's).
  static void SetProgramPath(const std::string& path);

 private:
  std::string messageFile_;
  orvane::sAppMsg* messages_ = nullptr;
  int lastEntry_ = -1;
  bool hasCaption_;
  std::string caption_;
  bool hasVersion_;
  std::string version_;
  platform::Form* parent_;
};

// The default modules library: every shared library loaded by this process.
void ListLoadedModules(const char* path, int what, char** text);

// The string values of a program's version resource, kept beside it in
// "<program>.version" as lines "<language><code page>/<name>=<value>"
// ("041504B0/FileVersion=2.1.0"); false when there is none.
bool ReadVersionValue(const std::string& programPath, unsigned language, unsigned codePage,
                      const std::string& name, std::string& value);
// The user's default language id (0x0415 Polish, 0x0409 English ...).
unsigned UserDefaultLanguage();

extern "C" void ShowAbout(const char* messageFile, const char* text, unsigned module, unsigned value);

}  // namespace ctlkit
