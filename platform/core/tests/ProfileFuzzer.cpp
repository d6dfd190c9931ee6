// INI files are outside input: any bytes must read, write and delete cleanly,
// and the code page conversions must round-trip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <platform/Profile.h>
#include <platform/Text.h>
#include <testing/FuzzFolder.h>

namespace {

// A folder of this run's own, removed when the run ends.
struct WorkFolder {
  std::string path = testing_fixtures::FuzzFolder("profile-fuzz").string() + "/";
};

void CheckText(std::string_view bytes) {
  for (auto charset : {platform::Charset::Cp1250, platform::Charset::Iso8859_2,
                       platform::Charset::Iso8859_1}) {
    const std::string utf8 = platform::ToUtf8(bytes, charset);
    if (!platform::IsValidUtf8(utf8) || platform::FromUtf8(utf8, charset) != bytes) std::abort();
  }
  const std::string decoded = platform::DecodeLegacyText(bytes);
  if (!platform::IsValidUtf8(decoded)) std::abort();
  if (platform::FoldCase(platform::FoldCase(decoded)) != platform::FoldCase(decoded)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckText(bytes);

  static const WorkFolder folder;
  const std::string file = folder.path + "fuzz.inf";
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
  // Section and key names taken from the input too.
  const std::string section(bytes.substr(0, std::min<size_t>(size, 8)));
  const std::string key(bytes.substr(std::min<size_t>(size, 8), 8));
  platform::ReadProfileString(section, key, "d", 255, file);
  platform::ReadProfileString("Display", "ShowReference", "", 255, file);
  platform::WriteProfileString(section, key, "value", file);
  // A value written reads back, unless blanks or quotes at its ends go.
  if (platform::WriteProfileString("Display", "k", key, file) && !key.empty() &&
      key.find_first_of(" \t\"'") == std::string::npos &&
      platform::ReadProfileString("Display", "k", "", 4096, file) !=
          platform::DecodeLegacyText(key)) {
    std::abort();
  }
  platform::DeleteProfileKey(section, key, file);
  platform::DeleteProfileSection("Display", file);
  return 0;
}
