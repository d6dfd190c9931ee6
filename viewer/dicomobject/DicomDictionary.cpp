/*
 * Reads a text data dictionary into a flat list of entries and answers tag lookups from it. Load
 * cuts each line into comma-separated records, turns each record into an Entry by fixed columns in
 * ParseRecord, and appends the entries in file order. Shared keeps one dictionary per path for the
 * whole process behind a mutex. LookupDictionary scans that list in the same order, so the file's
 * sort order decides where a scan may stop.
 */
#include "DicomDictionary.h"

#include <cctype>
#include <fstream>
#include <map>
#include <mutex>
#include <system_error>

namespace viewer {

namespace {

// Reads the leading hexadecimal digits of a text, as a 16-bit bit pattern.
int16_t Hex16(const std::string& text) {
  // Example: "7FE0" gives 0x7FE0, and "FFFE" gives 0xFFFE, kept as the int16_t -2. An empty text,
  // or one that starts with a non-hex character, gives 0.
  uint32_t value = 0;
  for (char c : text) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) break;
    value = (value << 4) | static_cast<uint32_t>(std::isdigit(static_cast<unsigned char>(c))
                                                     ? c - '0'
                                                     : std::toupper(static_cast<unsigned char>(c)) - 'A' + 10);
  }
  return static_cast<int16_t>(static_cast<uint16_t>(value));
}

std::string Mid(const std::string& s, size_t from1, size_t count) {
  // from1 is 1-based. A start past the end gives an empty text, and substr cuts count down to what
  // remains.
  if (from1 - 1 >= s.size()) return {};
  return s.substr(from1 - 1, count);
}

std::string TrimBlanks(const std::string& s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// Splits one line into records the way free-format input does: a comma
// ends a record, leading blanks are skipped, a quoted record runs to the
// closing quote.
std::vector<std::string> Records(const std::string& line) {
  std::vector<std::string> out;
  // Example: a, "b,c" ,d gives the records a, b,c and d. Text between a closing quote and the next
  // comma is dropped. An empty line gives one empty record, and a trailing comma adds an empty
  // last record.
  size_t i = 0;
  while (true) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::string item;
    if (i < line.size() && line[i] == '"') {
      size_t close = line.find('"', i + 1);
      item = line.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
      i = close == std::string::npos ? line.size() : close + 1;
      size_t comma = line.find(',', i);
      i = comma == std::string::npos ? line.size() + 1 : comma + 1;
    } else {
      size_t comma = line.find(',', i);
      item = line.substr(std::min(i, line.size()), comma == std::string::npos ? std::string::npos : comma - i);
      i = comma == std::string::npos ? line.size() + 1 : comma + 1;
    }
    out.push_back(item);
    // Setting i past the size marks that the last record has been taken.
    if (i > line.size()) break;
  }
  return out;
}

}  // namespace

DicomDictionary::Entry DicomDictionary::ParseRecord(const std::string& record) {
  Entry entry;
  // Example: "0010 0020 LO Patient ID" gives group 0x0010, element 0x0020, VR "LO" and name
  // "Patient ID". A record shorter than the columns gives zeros and empty texts.
  entry.group = Hex16(Mid(record, 1, 4));
  entry.element = Hex16(Mid(record, 6, 4));
  entry.VR = Mid(record, 11, 2);
  entry.name = record.size() > 13 ? TrimBlanks(record.substr(13)) : std::string();
  return entry;
}

bool DicomDictionary::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    // getline leaves the '\r' of a CRLF line end in place, and TrimBlanks would not remove it from
    // the last name.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    for (const std::string& record : Records(line)) entries_.push_back(ParseRecord(record));
  }
  // getline stops both at the end of the file and on a read error, and only the end sets eof.
  complete_ = in.eof();
  return complete_;
}

std::shared_ptr<const DicomDictionary> DicomDictionary::Shared(const std::filesystem::path& file) {
  // The lock is held while a file is read, so two first requests read it
  // once; the entries are never written after they are published.
  static std::mutex mutex;
  static std::map<std::filesystem::path, std::shared_ptr<const DicomDictionary>> loaded;
  std::lock_guard<std::mutex> lock(mutex);
  auto found = loaded.find(file);
  if (found != loaded.end()) return found->second;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return nullptr;
  auto dictionary = std::make_shared<DicomDictionary>();
  // The result of Load is not checked, so a dictionary read only in part is cached too, with
  // Complete() false.
  dictionary->Load(file);
  loaded.emplace(file, dictionary);
  return dictionary;
}

std::string DicomDictionary::LookupDictionary(std::string& name, int16_t group, int16_t element) const {
  uint16_t g = static_cast<uint16_t>(group);
  if (g >= 0x6000 && g <= 0x60FF) g = 0x6000;
  if (g >= 0x5000 && g <= 0x50FF) g = 0x5000;
  if (g >= 0x7F00 && g <= 0x7FFF) g = 0x7F00;
  auto wanted = static_cast<int16_t>(g);
  bool wholeTable = g == 0xFFFE;
  for (const Entry& entry : entries_) {
    if (entry.group == wanted && entry.element == element) {
      name = entry.name;
      return entry.VR;
    }
    // Groups compare as signed numbers, so 0x8000 and above sort below 0x0000. For FFFE, held as
    // -2, the scan runs to the end instead of stopping at the first greater group.
    if (entry.group > wanted && !wholeTable) break;
  }
  return {};
}

}  // namespace viewer
