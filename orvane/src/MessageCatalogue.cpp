#include <orvane/MessageCatalogue.h>

#include <orvane/DebugOutput.h>
#include <orvane/ErrorCodes.h>

#include <platform/Text.h>

#include "PathText.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace orvane {

namespace {

constexpr size_t kGrowth = 256;
constexpr size_t kTextStart = 9;  // after the quote, three module and four index digits and the colon

// The array of entries in steps of 256, always with a null entry after the
// last one, so that freeing never depends on a count written in the file.
class MessageArray {
 public:
  ~MessageArray() {
    sAppMsg* entries = entries_;
    UnloadMessages(&entries);
  }

  bool Reserve() {
    entries_ = static_cast<sAppMsg*>(std::calloc(kGrowth, sizeof(sAppMsg)));
    capacity_ = entries_ ? kGrowth : 0;
    return entries_ != nullptr;
  }

  enum class Appended { kOk, kArrayFull, kNoMemory };

  // On failure the entries so far stay owned by the array.
  Appended Append(int number, std::string_view text) {
    if (count_ + 1 >= capacity_) {
      auto* bigger = static_cast<sAppMsg*>(std::realloc(entries_, (capacity_ + kGrowth) * sizeof(sAppMsg)));
      if (!bigger) return Appended::kArrayFull;
      std::memset(bigger + capacity_, 0, kGrowth * sizeof(sAppMsg));
      entries_ = bigger;
      capacity_ += kGrowth;
    }
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (!copy) return Appended::kNoMemory;
    if (!text.empty()) std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    entries_[count_++] = sAppMsg{copy, number};
    return Appended::kOk;
  }

  int Count() const { return static_cast<int>(count_); }
  sAppMsg* Release() {
    sAppMsg* entries = entries_;
    entries_ = nullptr;
    return entries;
  }

 private:
  sAppMsg* entries_ = nullptr;
  size_t capacity_ = 0;
  size_t count_ = 0;
};

}  // namespace

int LoadMessages(const char* path, int module, sAppMsg** messages) {
  if (messages) *messages = nullptr;
  if (!path) {
    OUTPUTDEBUGSTRING("[LoadMessages] - empty file name");
    return -1;
  }
  if (!messages) return -1;
  const std::string localPath = ToLocalPath(path);
  std::ifstream in(localPath, std::ios::binary);
  if (!in) {
    OUTPUTSYSTEMDEBUGSTRING("[LoadMessages] - cannot open file %s", localPath.c_str());
    return -1;
  }
  std::ostringstream raw;
  raw << in.rdbuf();
  const std::string text = platform::DecodeLegacyText(raw.str());

  MessageArray array;
  if (!array.Reserve()) {
    OUTPUTERRORDEBUGSTRING(kOutOfMemory, "[LoadMessages] - memory error");
    return -2;
  }
  const long long first = static_cast<long long>(module) * 10000;
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + begin, end - begin);
    begin = end + 1;
    if (line.size() < kTextStart) continue;
    // The closing quote and the line end are not part of the text, whether
    // the line ends with CR LF, LF or, on the last line, nothing.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() > kTextStart && line.back() == '"') line.remove_suffix(1);
    const long long number = std::strtoll(std::string(line.substr(1)).c_str(), nullptr, 10);
    if (number < first || number >= first + 10000) continue;
    const std::string_view message = line.size() > kTextStart ? line.substr(kTextStart) : std::string_view();
    const auto appended = array.Append(static_cast<int>(number), message);
    if (appended != MessageArray::Appended::kOk) {
      OUTPUTERRORDEBUGSTRING(kOutOfMemory, appended == MessageArray::Appended::kArrayFull
                                               ? "[LoadMessages] - memory realloc error"
                                               : "[LoadMessages] - memory error");
      return -2;
    }
  }
  const int last = array.Count() - 1;
  *messages = array.Release();
  return last;
}

void UnloadMessages(sAppMsg** messages) {
  if (!messages || !*messages) return;
  for (sAppMsg* entry = *messages; entry->text; ++entry) std::free(entry->text);
  std::free(*messages);
  *messages = nullptr;
}

}  // namespace orvane
