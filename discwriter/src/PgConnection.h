#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <libpq-fe.h>

namespace discwriter {

struct PgConnectionCloser {
  void operator()(PGconn* connection) const { PQfinish(connection); }
};
using PgConnectionPtr = std::unique_ptr<PGconn, PgConnectionCloser>;

// The values of one statement, sent apart from its text ($1, $2 ...), so no
// value ever changes what the statement does.
class PgParams {
 public:
  PgParams& Text(std::string_view value);
  PgParams& Int(std::int64_t value);
  PgParams& Null();
  // A text array parameter ("{...}" with every element quoted).
  PgParams& TextArray(const std::vector<std::string>& values);

  int Count() const { return static_cast<int>(values_.size()); }
  std::vector<const char*> Pointers() const;

 private:
  std::vector<std::optional<std::string>> values_;
};

// One statement's result; clears itself. A missing result (no connection, out
// of memory) is a result whose Ok() is false and whose Handle() is null.
class PgResult {
 public:
  PgResult() = default;
  explicit PgResult(PGresult* result) : result_(result) {}

  PGresult* Handle() const { return result_.get(); }
  ExecStatusType Status() const { return PQresultStatus(result_.get()); }
  // PGRES_TUPLES_OK for queries, PGRES_COMMAND_OK for everything else.
  bool Ok() const;
  int Rows() const { return result_ ? PQntuples(result_.get()) : 0; }
  int Fields() const { return result_ ? PQnfields(result_.get()) : 0; }
  std::string FieldName(int column) const { return PQfname(result_.get(), column); }
  bool HasField(std::string_view name) const;
  bool IsNull(int row, int column) const { return PQgetisnull(result_.get(), row, column) != 0; }
  // The value's text, "" for NULL.
  std::string_view Value(int row, int column) const;
  // The value read as a decimal number, 0 for NULL or text that is no number.
  std::int64_t Number(int row, int column) const;
  std::string ErrorMessage() const { return result_ ? PQresultErrorMessage(result_.get()) : ""; }

 private:
  struct Clearer {
    void operator()(PGresult* result) const { PQclear(result); }
  };
  std::unique_ptr<PGresult, Clearer> result_;
};

// Statements on the job and message databases run one at a time in the
// process, whatever connection carries them, so a connection shared by
// threads never carries two at once.
std::mutex& StatementMutex();

// Take: the statement takes the lock. AlreadyHeld: its caller holds it.
// Unshared: a connection no other thread uses (the study database's).
enum class StatementLock { Take, AlreadyHeld, Unshared };

// Sends one parameterised statement (PQexecParams, text values).
PgResult Exec(PGconn* connection, std::string_view sql, const PgParams& params = {},
              StatementLock lock = StatementLock::Take);

// The connection's error message, "" without a connection.
std::string ConnectionMessage(PGconn* connection);

}  // namespace discwriter
