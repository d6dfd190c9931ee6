/*
 * Holds the helpers behind every database statement. PgParams collects values as text, PgResult
 * owns a PGresult and reads values from it, and Exec sends the statement with PQexecParams. Exec
 * takes the process-wide StatementMutex when asked to, so statements on shared connections run one
 * at a time.
 */
#include "PgConnection.h"

#include <charconv>

namespace discwriter {

PgParams& PgParams::Text(std::string_view value) {
  values_.emplace_back(std::string(value));
  return *this;
}

PgParams& PgParams::Int(std::int64_t value) {
  values_.emplace_back(std::to_string(value));
  return *this;
}

// An empty optional becomes a null pointer in Pointers, which the server receives as SQL NULL.
PgParams& PgParams::Null() {
  values_.emplace_back();
  return *this;
}

// Each element is wrapped in double quotes, with quotes and backslashes escaped. {"a", "b\"c"} is
// sent as {"a","b\"c"} with the inner quote escaped, and an empty vector as "{}".
PgParams& PgParams::TextArray(const std::vector<std::string>& values) {
  std::string literal = "{";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) literal += ',';
    literal += '"';
    for (char c : values[i]) {
      if (c == '"' || c == '\\') literal += '\\';
      literal += c;
    }
    literal += '"';
  }
  literal += '}';
  values_.emplace_back(std::move(literal));
  return *this;
}

// The pointers point into values_, so they stay valid only while this object lives and no value is
// added.
std::vector<const char*> PgParams::Pointers() const {
  std::vector<const char*> pointers;
  pointers.reserve(values_.size());
  for (const auto& value : values_) pointers.push_back(value ? value->c_str() : nullptr);
  return pointers;
}

bool PgResult::Ok() const {
  if (!result_) return false;
  ExecStatusType status = Status();
  return status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK;
}

bool PgResult::HasField(std::string_view name) const {
  for (int column = 0; column < Fields(); ++column) {
    if (name == PQfname(result_.get(), column)) return true;
  }
  return false;
}

std::string_view PgResult::Value(int row, int column) const {
  // A row or column past the end, or a NULL value, gives an empty view. Any view points into the
  // result and is valid only while this PgResult lives.
  if (!result_ || row >= Rows() || column >= Fields() || IsNull(row, column)) return {};
  return {PQgetvalue(result_.get(), row, column), static_cast<std::size_t>(PQgetlength(result_.get(), row, column))};
}

std::int64_t PgResult::Number(int row, int column) const {
  std::string_view text = Value(row, column);
  std::int64_t number = 0;
  // A leading '+' is dropped because from_chars does not accept it. Text that does not parse
  // leaves the number at 0.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::from_chars(text.data(), text.data() + text.size(), number);
  return number;
}

std::mutex& StatementMutex() {
  static std::mutex mutex;
  return mutex;
}

// The SQL is copied into a std::string so the text passed to libpq ends with a terminator. With
// Take, the lock is held until the result is returned, even for a null connection. All values are
// sent as text, and results come back as text.
PgResult Exec(PGconn* connection, std::string_view sql, const PgParams& params, StatementLock lock) {
  std::string text(sql);
  std::vector<const char*> values = params.Pointers();
  std::unique_lock<std::mutex> guard(StatementMutex(), std::defer_lock);
  if (lock == StatementLock::Take) guard.lock();
  if (connection == nullptr) return PgResult();
  return PgResult(PQexecParams(connection, text.c_str(), params.Count(), nullptr, values.data(), nullptr, nullptr, 0));
}

std::string ConnectionMessage(PGconn* connection) {
  return connection != nullptr ? PQerrorMessage(connection) : "no connection";
}

}  // namespace discwriter
