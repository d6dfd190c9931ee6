// Rows come from the database server; the list and number texts from callers.
#include "PgConnection.h"
#include "TaskRows.h"

#include <libpq-fe.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The same bytes feed both text parsers and, below, the row builder.
  std::string_view input(reinterpret_cast<const char*>(data), size);
  (void)discwriter::ParseQuotedList(input);
  (void)discwriter::ParseOrderNumber(input);

  // One row of "name=value" lines; a value "\x01" stands for NULL.
  std::vector<std::string> names;
  std::vector<std::string> values;
  std::size_t start = 0;
  // Using <= lets a trailing newline or empty input yield one last empty line: "a=1\n" gives names
  // "a" and "". No more than 64 columns are made.
  while (start <= input.size() && names.size() < 64) {
    std::size_t end = input.find('\n', start);
    if (end == std::string_view::npos) end = input.size();
    std::string_view line = input.substr(start, end - start);
    std::size_t equals = line.find('=');
    names.emplace_back(line.substr(0, equals));
    // A line without '=' gets an empty value, not NULL.
    values.emplace_back(equals == std::string_view::npos ? std::string_view() : line.substr(equals + 1));
    start = end + 1;
  }
  PGresult* result = PQmakeEmptyPGresult(nullptr, PGRES_TUPLES_OK);
  if (result == nullptr) return 0;
  std::vector<PGresAttDesc> columns(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    columns[i] = PGresAttDesc{};
    columns[i].name = names[i].data();
    columns[i].format = 0;
  }
  discwriter::PgResult row(result);
  if (!PQsetResultAttrs(result, static_cast<int>(columns.size()), columns.data())) return 0;
  // There are as many values as names, so every column of row 0 gets a value.
  for (std::size_t i = 0; i < values.size(); ++i) {
    // A NULL is passed as a null pointer with length -1.
    bool null = values[i] == "\x01";
    PQsetvalue(result, 0, static_cast<int>(i), null ? nullptr : values[i].data(),
               null ? -1 : static_cast<int>(values[i].size()));
  }
  discwriter::t_cd_task task;
  discwriter::FillTaskFromRow(task, row, 0);
  // The history that the fill may set is released with std::free.
  std::free(task.history);
  return 0;
}
