#pragma once

#include "PgConnection.h"

namespace discwriter {

// BEGIN/COMMIT around a group of statements on a connection that is idle; on a
// connection whose caller already opened a transaction it sends nothing, so
// the caller's transaction is neither committed nor ended early. Rolls back
// unless Commit() ran.
class PgTransaction {
 public:
  PgTransaction(PGconn* connection, StatementLock lock);
  ~PgTransaction();
  PgTransaction(const PgTransaction&) = delete;
  PgTransaction& operator=(const PgTransaction&) = delete;

  bool Begun() const { return begun_; }
  bool Failed() const { return failed_; }
  // False when COMMIT failed.
  bool Commit();

 private:
  PGconn* connection_;
  StatementLock lock_;
  bool begun_ = false;
  bool failed_ = false;
  bool done_ = false;
};

}  // namespace discwriter
