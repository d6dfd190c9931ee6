/*
 * Reads and updates the dicomstudies table over the study connection that cd_db_checkstudyconn
 * checks. cd_GetZelmarInfo builds a parameterised selection from optional prefix, date and type
 * filters. It reads the server clock and the table's total row count, then returns the matching
 * rows as a calloc'd array of tagZelmarInfo. The three counter updates share UpdateCounter, which
 * adds the named column if the table lacks it and then changes it for a blank-separated list of
 * study UIDs inside one PgTransaction. ListFailed and CounterFailed log failures and report the
 * connection's message when there is no result object.
 */
#include <discwriter/JobConnection.h>
#include <discwriter/StudyDatabase.h>

#include <discwriter/ResultCodes.h>

#include "DatabaseLog.h"
#include "PgConnection.h"
#include "PgTransaction.h"
#include "TextFields.h"

#include <orvane/DebugOutput.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace discwriter {

namespace {

bool Given(const char* text) { return text != nullptr && *text != '\0'; }

// A prefix for LIKE: its own % and _ (and the escape character) match only
// themselves.
std::string LikePrefix(const char* prefix) {
  // Example: "50%_a" becomes "50\%\_a%", so ILIKE matches texts that begin with 50%_a in any
  // letter case; backslash is the default LIKE escape character in PostgreSQL.
  std::string pattern;
  for (const char* c = prefix; *c != '\0'; ++c) {
    if (*c == '%' || *c == '_' || *c == '\\') pattern += '\\';
    pattern += *c;
  }
  return pattern + '%';
}

tagZelmarInfo* ListFailed(orvane::CLog* log, PGconn* connection, const PgResult& result, const std::string& sql,
                          int* count) {
  orvane::OUTPUTDEBUGSTRING("cd_GetZelmarInfo - error - %s",
                            (result.Handle() != nullptr ? result.ErrorMessage() : ConnectionMessage(connection)).c_str());
  orvane::OUTPUTDEBUGSTRING("%s", sql.c_str());
  // A null result handle means the statement produced no result, so only the connection's message
  // is available.
  if (result.Handle() == nullptr) {
    LogLine(log, 3, "cd_GetZelmarInfo - DB ERR %s", ConnectionMessage(connection).c_str());
    std::fputs(ConnectionMessage(connection).c_str(), stdout);
  }
  LogLine(log, 6, "cd_GetZelmarInfo - blad przy zapytaniu:  %s", sql.c_str());
  LogLine(log, 3, "cd_GetZelmarInfo - DB Error %8x %s",
          static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(result.Handle())), result.ErrorMessage().c_str());
  // -3 reports a failed query or allocation, distinct from -2 for no connection.
  if (count != nullptr) *count = -3;
  return nullptr;
}

}  // namespace

tagZelmarInfo* cd_GetZelmarInfo(pg_conn** holder, int* count, const char* namePrefix, const char* patientIdPrefix,
                                const char* studyDate, const char* type, orvane::CLog* log, int limit, int offset,
                                int* total) {
  // A non-zero return means there is no usable connection, and count becomes -2.
  if (cd_db_checkstudyconn(holder, log) != 0) {
    if (count != nullptr) *count = -2;
    return nullptr;
  }
  PGconn* connection = *holder;
  LogLine(log, 7, "cd_GetZelmarInfo function started");

  std::vector<std::string> filters;
  PgParams params;
  int next = 1;
  // Each filter takes the next $n placeholder and binds its value in the same order, so
  // placeholder numbers and parameters line up.
  auto add = [&](const std::string& condition, const std::string& value) {
    filters.push_back(condition + std::to_string(next++));
    params.Text(value);
  };
  if (Given(namePrefix)) add("patientnam ILIKE $", LikePrefix(namePrefix));
  if (Given(patientIdPrefix)) add("patientid ILIKE $", LikePrefix(patientIdPrefix));
  if (Given(studyDate)) add("studydate = $", studyDate);
  // The type "ALL" means no type filter.
  if (Given(type) && std::strcmp(type, "ALL") != 0) add("typ = $", type);

  std::string tail;
  // Paging needs a positive limit. With no filters at all, a positive limit still pages.
  bool paged = limit > 0;
  if (!filters.empty()) {
    tail = " WHERE ";
    for (std::size_t i = 0; i < filters.size(); ++i) tail += (i > 0 ? " AND " : "") + filters[i];
    // A list filtered only by date or type is read whole.
    paged = paged && (Given(namePrefix) || Given(patientIdPrefix));
  }
  if (paged) {
    // Example: a name prefix and a date give "WHERE patientnam ILIKE $1 AND studydate = $2 LIMIT
    // $3 OFFSET $4". A negative offset is sent as 0.
    tail += " LIMIT $" + std::to_string(next) + " OFFSET $" + std::to_string(next + 1);
    params.Int(limit).Int(offset < 0 ? 0 : offset);
  }

  const std::string clockSql = "select date_part('epoch', now())";
  // The server's clock, in epoch seconds, is stamped into every returned entry as querytime.
  PgResult clock = Exec(connection, clockSql, {}, StatementLock::Unshared);
  if (!clock.Ok()) return ListFailed(log, connection, clock, clockSql, count);
  if (clock.Rows() == 0) {
    if (count != nullptr) *count = 0;
    return nullptr;
  }
  // The conversion to an integer drops fractional seconds.
  std::int64_t queryTime = static_cast<std::int64_t>(std::strtod(std::string(clock.Value(0, 0)).c_str(), nullptr));

  const std::string totalSql = "select count(*) from dicomstudies";
  PgResult all = Exec(connection, totalSql, {}, StatementLock::Unshared);
  if (!all.Ok()) return ListFailed(log, connection, all, totalSql, count);
  // total counts every study in the table and ignores the filters and paging.
  if (total != nullptr) *total = static_cast<int>(all.Number(0, 0));

  const std::string sql =
      "select studyinsta, patientnam, studydate, studytime, studyid, typ, studydescr, referphysi, patientbir, sex, "
      "accessionn, department, patientid, accesstime, qtimestamp, qflags, qspare, disks, disks_wait, disks_error, "
      "accesstime from dicomstudies" +
      tail;
  PgResult rows = Exec(connection, sql, params, StatementLock::Unshared);
  if (!rows.Ok()) return ListFailed(log, connection, rows, sql, count);
  if (rows.Rows() == 0) {
    if (count != nullptr) *count = 0;
    return nullptr;
  }
  // Zeroed memory leaves unset fields at zero. The array goes to the caller and is not freed here.
  auto* entries = static_cast<tagZelmarInfo*>(std::calloc(static_cast<std::size_t>(rows.Rows()), sizeof(tagZelmarInfo)));
  if (entries == nullptr) {
    if (count != nullptr) *count = -3;
    return nullptr;
  }
  for (int r = 0; r < rows.Rows(); ++r) {
    tagZelmarInfo& e = entries[r];
    // The column indexes follow the select list above, where accesstime appears both at 13 and at
    // 20.
    CopyField(e.studyinsta, rows.Value(r, 0));
    CopyField(e.patientnam, rows.Value(r, 1));
    CopyField(e.studydate, rows.Value(r, 2));
    CopyField(e.studytime, rows.Value(r, 3));
    CopyField(e.studyid, rows.Value(r, 4));
    CopyField(e.typ, rows.Value(r, 5));
    CopyField(e.studydescr, rows.Value(r, 6));
    CopyField(e.referphysi, rows.Value(r, 7));
    CopyField(e.patientbir, rows.Value(r, 8));
    CopyField(e.sex, rows.Value(r, 9));
    CopyField(e.accessionn, rows.Value(r, 10));
    CopyField(e.department, rows.Value(r, 11));
    CopyField(e.patientid, rows.Value(r, 12));
    e.accesstime = static_cast<std::int32_t>(rows.Number(r, 13));
    e.qtimestamp = static_cast<std::int32_t>(rows.Number(r, 14));
    e.qflags = static_cast<std::int32_t>(rows.Number(r, 15));
    CopyField(e.qspare, rows.Value(r, 16));
    e.disks = static_cast<std::int32_t>(rows.Number(r, 17));
    e.disks_wait = static_cast<std::int32_t>(rows.Number(r, 18));
    e.disks_error = static_cast<std::int32_t>(rows.Number(r, 19));
    e.accesstimeWide = static_cast<std::int32_t>(rows.Number(r, 20));
    e.querytime = queryTime;
  }
  // count matches the number of entries in the array. When there are no rows it is 0 and the
  // result is null.
  if (count != nullptr) *count = rows.Rows();
  return entries;
}

namespace {

// Names what UpdateCounter changes and the level at which it logs the query.
struct Counter {
  const char* name;    // the operation
  const char* column;  // its counter
  int queryLevel;      // level of the "Query" line
};

// The UIDs as the blank-separated text gives them; two blanks in a row give an
// empty one, which matches no study.
std::vector<std::string> SplitUids(const char* text) {
  // Example: "a  b" gives "a", "" and "b", and "" gives a single empty UID.
  std::vector<std::string> uids;
  std::string current;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c == ' ') {
      uids.push_back(current);
      current.clear();
    } else {
      current += *c;
    }
  }
  uids.push_back(current);
  return uids;
}

int CounterFailed(orvane::CLog* log, PGconn* connection, const PgResult& result, const std::string& sql,
                  const Counter& counter) {
  orvane::OUTPUTDEBUGSTRING("%s - error - %s", counter.name,
                            (result.Handle() != nullptr ? result.ErrorMessage() : ConnectionMessage(connection)).c_str());
  orvane::OUTPUTDEBUGSTRING("%s", sql.c_str());
  if (result.Handle() == nullptr) {
    LogLine(log, 3, "%s - DB ERR %s", counter.name, ConnectionMessage(connection).c_str());
  } else {
    LogLine(log, 6, "%s - blad przy zapytaniu:  %s", counter.name, sql.c_str());
    LogLine(log, 3, "%s - DB Error %8x %s", counter.name,
            static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(result.Handle())), result.ErrorMessage().c_str());
  }
  return Result::StatementFailed;
}

// Adds the counter's column when missing, then adds the delta to every study
// of the list in one statement (a UID given twice counts twice), all in one
// transaction: either every study is counted or none.
int UpdateCounter(PGconn* connection, const char* studyUids, int delta, orvane::CLog* log, const Counter& counter) {
  LogLine(log, 7, "%s function started", counter.name);
  // Any return before Commit leaves the transaction to roll back, so a failed alter or update
  // leaves nothing behind.
  PgTransaction transaction(connection, StatementLock::Unshared);
  const std::string probeSql = "select * from dicomstudies limit 0";
  // A selection of zero rows still describes every column, which is all this probe needs.
  PgResult probe = Exec(connection, probeSql, {}, StatementLock::Unshared);
  if (!probe.Ok()) return CounterFailed(log, connection, probe, probeSql, counter);
  std::string column = counter.column;
  if (!probe.HasField(column)) {
    // The column name comes only from the Counter constants below, never from the caller.
    std::string alterSql = "alter table dicomstudies add column " + column + " int default 0";
    PgResult alter = Exec(connection, alterSql, {}, StatementLock::Unshared);
    if (!alter.Ok()) return CounterFailed(log, connection, alter, alterSql, counter);
  }
  // Example: with UIDs "a b a" and delta 2, the grouping counts a twice and b once, so a's counter
  // rises by 4 and b's by 2 in one statement.
  std::string sql = "UPDATE dicomstudies SET " + column + " = " + column +
                    " + $1 * wanted.times FROM (SELECT uid, count(*) AS times FROM unnest($2::text[]) AS uid "
                    "GROUP BY uid) AS wanted WHERE studyinsta = wanted.uid";
  LogLine(log, counter.queryLevel, "Query %s", sql.c_str());
  PgResult update = Exec(connection, sql, PgParams().Int(delta).TextArray(SplitUids(studyUids)),
                         StatementLock::Unshared);
  if (!update.Ok()) return CounterFailed(log, connection, update, sql, counter);
  // An empty PgResult has no handle, so the failure is reported with the connection's message.
  if (!transaction.Commit()) return CounterFailed(log, connection, PgResult(), "COMMIT", counter);
  return 0;
}

}  // namespace

int cd_UpdateZelmarDisks(pg_conn** holder, const char* studyUids, int delta, orvane::CLog* log) {
  if (cd_db_checkstudyconn(holder, log) != 0) {
    LogLine(log, 3, "cd_UpdateZelmarDisks connection error");
    return Result::StatementFailed;
  }
  // A null list becomes an empty one, which matches no study. A connection failure here gives
  // StatementFailed, where the other two counters give NoConnection.
  return UpdateCounter(*holder, studyUids != nullptr ? studyUids : "", delta, log,
                       {"cd_UpdateZelmarDisks", "disks", 8});
}

int cd_UpdateZelmarWaitDisks(pg_conn** holder, const char* studyUids, int delta, orvane::CLog* log) {
  // Unlike the other two counters, this one refuses an empty or null list before checking the
  // connection.
  if (studyUids == nullptr || *studyUids == '\0') {
    orvane::OUTPUTDEBUGSTRING("cd_UpdateZelmarWaitDisks - studyinsta null");
    LogLine(log, 6, "cd_UpdateZelmarWaitDisks - studyinsta null");
    return Result::NoStudyUid;
  }
  if (cd_db_checkstudyconn(holder, log) != 0) {
    orvane::OUTPUTDEBUGSTRING("cd_UpdateZelmarWaitDisks - connection error");
    LogLine(log, 6, "cd_UpdateZelmarWaitDisks connection error");
    return Result::NoConnection;
  }
  return UpdateCounter(*holder, studyUids, delta, log, {"cd_UpdateZelmarWaitDisks", "disks_wait", 6});
}

int cd_UpdateZelmarErrorDisks(pg_conn** holder, const char* studyUids, int delta, orvane::CLog* log) {
  if (cd_db_checkstudyconn(holder, log) != 0) {
    LogLine(log, 6, "cd_UpdateZelmarErrorDisks connection error");
    return Result::NoConnection;
  }
  // Treats a null list like cd_UpdateZelmarDisks does, but logs query lines at level 6.
  return UpdateCounter(*holder, studyUids != nullptr ? studyUids : "", delta, log,
                       {"cd_UpdateZelmarErrorDisks", "disks_error", 6});
}

}  // namespace discwriter
