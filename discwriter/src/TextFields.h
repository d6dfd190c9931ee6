#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace discwriter {

// Copies a text into a fixed field, cut to the field's width less one so that
// it always ends with a zero inside the field; the rest of the field is zeroed.
template <std::size_t N>
void CopyField(char (&field)[N], std::string_view text) {
  std::size_t length = text.size() < N - 1 ? text.size() : N - 1;
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), length);
}

}  // namespace discwriter
