#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>

namespace viewer {

// A table value: empty (never set), null (cleared), a number or a text.
struct TableNull {
  bool operator==(const TableNull&) const = default;
};
using TableValue = std::variant<std::monostate, TableNull, int32_t, double, std::string>;

// The three 32-entry tables every study record carries for generic,
// table-like access (values, their names and type codes), indexed 1..32.
// An index outside throws std::out_of_range, as a subscript error would.
class RecordTables {
 public:
  static constexpr int16_t kSize = 32;

  const TableValue& vTbl(int16_t index) const;
  void vTbl(int16_t index, TableValue value);
  const std::string& VtblNames(int16_t index) const;
  void VtblNames(int16_t index, std::string name);
  int16_t vTblTypes(int16_t index) const;
  void vTblTypes(int16_t index, int16_t code);
  int16_t UboundvTblNames() const { return kSize; }
  // Every value null, every name empty, every type code `typeCode`.
  int32_t ClearTables(int16_t typeCode = 1);

 protected:
  static std::size_t Slot(int16_t index);

  // A record's Copy: every field of `source` but liczba; the tables stay.
  template <typename Record>
  static void CopyFields(Record& target, const Record& source) {
    const int16_t keep = target.liczba;
    const RecordTables tables = target;
    target = source;
    static_cast<RecordTables&>(target) = tables;
    target.liczba = keep;
  }

  std::array<TableValue, kSize> values_{};
  std::array<std::string, kSize> names_{};
  std::array<int16_t, kSize> types_{};
};

}  // namespace viewer
