/*
 * Wraps one transaction. The constructor sends BEGIN only on an idle connection. Commit sends
 * COMMIT. The destructor rolls back a transaction it began that was not committed. Each of these
 * statements uses the lock mode given at construction.
 */
#include "PgTransaction.h"

namespace discwriter {

PgTransaction::PgTransaction(PGconn* connection, StatementLock lock) : connection_(connection), lock_(lock) {
  // On a connection already inside a transaction, no BEGIN is sent, so the caller's statements
  // join that transaction and this object never commits or rolls it back.
  if (connection_ == nullptr || PQtransactionStatus(connection_) != PQTRANS_IDLE) return;
  PgResult result = Exec(connection_, "BEGIN", {}, lock_);
  begun_ = result.Ok();
  failed_ = !begun_;
}

PgTransaction::~PgTransaction() {
  if (begun_ && !done_) (void)Exec(connection_, "ROLLBACK", {}, lock_);
}

bool PgTransaction::Commit() {
  // Marked done before sending, so a failed COMMIT is not followed by a ROLLBACK from the
  // destructor.
  done_ = true;
  if (!begun_) return !failed_;
  PgResult result = Exec(connection_, "COMMIT", {}, lock_);
  // COMMIT of a transaction that a failed statement aborted answers "ROLLBACK".
  return result.Ok() && std::string_view(PQcmdStatus(result.Handle())) == "COMMIT";
}

}  // namespace discwriter
