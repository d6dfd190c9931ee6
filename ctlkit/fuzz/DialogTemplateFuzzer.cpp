#include <ctlkit/DialogTemplate.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first two bytes choose the control id; the rest is the template.
  if (size < 2) return 0;
  std::int16_t id;
  std::memcpy(&id, data, 2);
  ctlkit::RECT rect;
  ctlkit::GetResControlSize(data + 2, size - 2, id, rect);
  return 0;
}
