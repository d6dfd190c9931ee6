// Feeds arbitrary bytes to the flat option reader, with the option name and
// the output size taken from the input's first bytes.
#include <orvane/DebugOutput.h>
#include <orvane/FlatOptions.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (orvane::SwitchDebugString(false), true);
  (void)quiet;
  if (size < 2) return 0;
  const int outLength = data[0] % 40;
  const size_t nameLength = data[1] % 16;
  if (size < 2 + nameLength) return 0;
  const std::string name(reinterpret_cast<const char*>(data + 2), nameLength);
  const char* text = reinterpret_cast<const char*>(data + 2 + nameLength);
  const size_t textLength = size - 2 - nameLength;
  // Exactly the bytes given, so that a read past the end shows under ASan.
  std::vector<char> copy(text, text + textLength);
  std::vector<char> out(static_cast<size_t>(outLength));
  orvane::GetIniOptions(copy.data(), name.c_str(), static_cast<int>(copy.size()), out.data(), outLength);
  return 0;
}
