#pragma once

#include <string>
#include <vector>

namespace platform {
class Printer;
}

namespace viewer {

// The text of a header dump: one line per element as the image object
// lists them, each cut to 1024 characters, NULs shown as "_", ended by
// CR LF.
class HeaderDump {
 public:
  static constexpr size_t kMaxLine = 1024;

  static std::string Text(const std::vector<std::string>& lines);
  // Text copied from the dump's text box, its lines ended by CR LF as in
  // the dump itself, whatever ends the box gave them.
  static std::string CopiedText(const std::string& selected);
  // What a saved dump file holds: the text and one more CR LF.
  static std::string FileText(const std::string& dump);
  // Writes the dump file, replacing one of the same name; false when it
  // cannot be written.
  static bool Save(const std::string& path, const std::string& dump);
  // Prints the dump under a heading "<" patient name ">", a line at a time
  // in the printer's font, starting a new page where a line would not fit.
  // An unfinished document of the printer is thrown away first. A failure
  // of the printer throws; the document is then thrown away too.
  static void Print(platform::Printer& printer, const std::string& patientName, const std::string& dump);
};

}  // namespace viewer
