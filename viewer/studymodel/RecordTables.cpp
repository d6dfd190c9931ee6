/*
 * Gives bounds-checked 1-based access to the three parallel 32-entry tables, plus a reset of all
 * of them; Slot holds the one range check every accessor uses.
 */
#include "RecordTables.h"

#include <stdexcept>

namespace viewer {

// Index 1 maps to slot 0 and 32 to slot 31; 0 or 33 throws before any table is touched.
std::size_t RecordTables::Slot(int16_t index) {
  if (index < 1 || index > kSize) throw std::out_of_range("Subscript out of range");
  return static_cast<std::size_t>(index - 1);
}

const TableValue& RecordTables::vTbl(int16_t index) const { return values_[Slot(index)]; }
void RecordTables::vTbl(int16_t index, TableValue value) { values_[Slot(index)] = std::move(value); }
const std::string& RecordTables::VtblNames(int16_t index) const { return names_[Slot(index)]; }
void RecordTables::VtblNames(int16_t index, std::string name) { names_[Slot(index)] = std::move(name); }
int16_t RecordTables::vTblTypes(int16_t index) const { return types_[Slot(index)]; }
void RecordTables::vTblTypes(int16_t index, int16_t code) { types_[Slot(index)] = code; }

int32_t RecordTables::ClearTables(int16_t typeCode) {
  // Cleared values become TableNull, not the empty alternative, so they stay distinct from values
  // never set.
  values_.fill(TableNull{});
  for (auto& name : names_) name.clear();
  types_.fill(typeCode);
  return 0;
}

}  // namespace viewer
