#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace orvane::testing {

// Writes Elscint CT files: a 1024-byte header, the 1024-entry line table and
// each non-empty row as one delta-coded record starting at its first column.
class ElscintEncoder {
 public:
  ElscintEncoder(std::uint16_t rows, std::uint16_t columns) : header_(1024, 0), rows_(rows), columns_(columns) {
    Set16(0, 0xFACE);
    Set16(370, rows);
    Set16(372, columns);
    SetText(4, "KOWALSKI^JAN");
    SetText(24, "12345");
    SetText(570, "SZPITAL");
    Set16(374, 128);
    Set16(398, 1040);
    Set16(400, 400);
    pixels_.assign(size_t(rows) * columns, 0);
  }

  void Set16(size_t at, std::uint16_t value) {
    header_[at] = static_cast<char>(value & 0xFF);
    header_[at + 1] = static_cast<char>(value >> 8);
  }
  void Set32(size_t at, std::uint32_t value) {
    Set16(at, static_cast<std::uint16_t>(value));
    Set16(at + 2, static_cast<std::uint16_t>(value >> 16));
  }
  void SetByte(size_t at, unsigned char value) { header_[at] = static_cast<char>(value); }
  void SetText(size_t at, const std::string& text) { std::memcpy(header_.data() + at, text.data(), text.size()); }

  std::vector<std::uint16_t>& Pixels() { return pixels_; }

  // Steps must lie within -16384 .. 16383.
  // The row's record: start column 0, first sample as starting value,
  // deltas for samples 0 .. columns - 2, the last sample as final value.
  static std::vector<unsigned char> EncodeRow(const std::uint16_t* row, std::uint16_t columns) {
    std::vector<unsigned char> deltas;
    std::uint16_t current = row[0];
    for (std::uint16_t c = 0; c + 1 < columns; ++c) {
      // Samples wrap at 16 bits, so the shortest step may be the one across 0.
      const int step = static_cast<std::int16_t>(row[c] - current);
      current = row[c];
      if (step >= -64 && step <= 63) {
        deltas.push_back(static_cast<unsigned char>(step & 0x7F));
      } else {
        const unsigned code = 0x8000u | (unsigned(step) & 0x7FFFu);
        deltas.push_back(static_cast<unsigned char>(code >> 8));
        deltas.push_back(static_cast<unsigned char>(code & 0xFF));
      }
    }
    if (deltas.size() % 2) deltas.push_back(0);
    for (size_t i = 0; i < deltas.size(); i += 2) std::swap(deltas[i], deltas[i + 1]);
    std::vector<unsigned char> record;
    const auto put = [&record](std::uint16_t v) {
      record.push_back(static_cast<unsigned char>(v & 0xFF));
      record.push_back(static_cast<unsigned char>(v >> 8));
    };
    put(0);
    put(row[0]);
    put(static_cast<std::uint16_t>(columns > 0 ? columns - 1 : 0));
    record.insert(record.end(), deltas.begin(), deltas.end());
    put(row[columns - 1]);
    return record;
  }

  // Rows of all zeros are left out (line-table entry 0).
  std::string Encode() const {
    std::string table(2048, '\0');
    std::string body;
    for (size_t r = 0; r < rows_ && r < 1024; ++r) {
      const std::uint16_t* row = pixels_.data() + r * columns_;
      bool empty = true;
      for (size_t c = 0; c < columns_; ++c) empty = empty && row[c] == 0;
      if (empty || columns_ == 0) continue;
      const std::vector<unsigned char> record = EncodeRow(row, columns_);
      const size_t words = record.size() / 2;
      table[2 * r] = static_cast<char>(words & 0xFF);
      table[2 * r + 1] = static_cast<char>(words >> 8);
      body.append(record.begin(), record.end());
    }
    return header_ + table + body;
  }

 private:
  std::string header_;
  std::uint16_t rows_;
  std::uint16_t columns_;
  std::vector<std::uint16_t> pixels_;
};

}  // namespace orvane::testing
