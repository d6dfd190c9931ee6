// Registry files are edited by hand: any bytes must read, and every edit must
// keep the rest of the file as it was and read back as written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include <platform/RegistryText.h>

namespace {

using platform::KeyCreation;
using platform::RegistryData;
using platform::RegistryError;
using platform::RegistryText;

// A key and a value name the input itself mentions, so that edits land on
// what the file holds rather than beside it.
std::string Between(std::string_view text, char open, char close, std::string_view fallback) {
  const std::size_t start = text.find(open);
  if (start == std::string_view::npos) return std::string(fallback);
  const std::size_t end = text.find(close, start + 1);
  return std::string(text.substr(start + 1, end == std::string_view::npos ? 16 : end - start - 1));
}

void Check(bool condition) {
  if (!condition) std::abort();
}

// The text read again holds what the edited one holds.
void CheckReread(const RegistryText& text, std::string_view key, std::string_view name) {
  const RegistryText again(text.Text());
  Check(again.Text() == text.Text());
  Check(again.Lookup(key, name) == text.Lookup(key, name));
  Check(again.KeyExists(key) == text.KeyExists(key));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  RegistryText text(input);
  Check(text.Text() == input);

  const std::string key = Between(input, '[', ']', "K");
  const std::string name = Between(input, '"', '"', "v");
  const std::string other = "Software\\Norvale\\Orvane";
  try {
    const auto before = text.Lookup(other, "MDPWD");
    const RegistryData value = std::string("new \"value\"\r\n\x01") + name;

    // A change is read back, and storing it again changes nothing.
    text.SetValue(key, name, value, KeyCreation::CreateKey);
    Check(text.Lookup(key, name) == value);
    Check(!text.SetValue(key, name, value, KeyCreation::ExistingKey));
    CheckReread(text, key, name);
    if (RegistryText::NormaliseKey(key) != RegistryText::NormaliseKey(other)) {
      Check(text.Lookup(other, "MDPWD") == before);
    }

    text.SetValue(key, name, std::uint32_t{0xDEADBEEF}, KeyCreation::ExistingKey);
    Check(text.Lookup(key, name) == RegistryData(std::uint32_t{0xDEADBEEF}));
    CheckReread(text, key, name);

    Check(text.DeleteValue(key, name));
    Check(!text.Lookup(key, name));
    CheckReread(text, key, name);

    if (!RegistryText::NormaliseKey(key).empty()) {
      Check(text.DeleteKey(key));
      Check(!text.KeyExists(key));
      CheckReread(text, key, name);
    }
    text.CreateKey(key);
    Check(text.KeyExists(key));
  } catch (const RegistryError&) {
    // Key names the file cannot hold are refused.
  }
  return 0;
}
