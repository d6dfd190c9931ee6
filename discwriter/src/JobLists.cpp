/*
 * Reads and updates the job tables behind the disc writer: job lists, single order values, client
 * addresses, order disk counters, events, and the removal of old records. Every public function
 * first runs cd_db_checkconn on the caller's connection holder and then sends parameterized
 * statements through Exec, reporting failures through ReportStatementFailure. List queries put
 * their filters together in a Conditions object, which numbers each placeholder in the order
 * values are added. The rows are then copied one by one into task records that PushNewTask appends
 * to a caller-owned list.
 */
#include <discwriter/JobConnection.h>
#include <discwriter/JobLists.h>

#include <discwriter/ResultCodes.h>

#include "DatabaseLog.h"
#include "PgConnection.h"
#include "PgTransaction.h"
#include "TaskRows.h"
#include "TextFields.h"

#include <orvane/DebugOutput.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace discwriter {

namespace {

// Turns a null pointer into an empty string so it can be used as a std::string or statement
// parameter.
std::string Text(const char* text) { return text != nullptr ? text : ""; }
bool Given(const char* text) { return text != nullptr && *text != '\0'; }

// Builds the short job list for a fixed statement and returns nullptr when the connection check
// fails, when the statement fails, or when no rows come back, so the caller sees all three cases
// the same way.
cd_task_list* ShortList(pg_conn** holder, orvane::CLog* log, const char* name, const std::string& sql) {
  if (cd_db_checkconn(holder, log) != 0) return nullptr;
  PGconn* connection = *holder;
  PgResult result = Exec(connection, sql);
  if (!result.Ok()) {
    ReportStatementFailure(log, connection, result, sql, {name});
    return nullptr;
  }
  // The list starts empty and each row appends one record, so the records keep the order of the
  // result rows.
  cd_task_list* list = nullptr;
  for (int row = 0; row < result.Rows(); ++row) {
    t_cd_task* task = PushNewTask(&list);
    // If a record cannot be added, filling stops and the rows copied so far are returned as the
    // list.
    if (task == nullptr) break;
    CopyField(task->orderid, result.Value(row, 0));
    // The numeric priority column is turned into its name, and an empty name is stored when
    // cd_PriorityName returns null.
    const char* priority = cd_PriorityName(static_cast<int>(result.Number(row, 1)));
    CopyField(task->priority, priority != nullptr ? priority : "");
    // A job without a number of copies is a test job.
    if (result.IsNull(row, 2)) {
      task->number_of_copies = 1;
      CopyField(task->label, "test");
    } else {
      task->number_of_copies = static_cast<std::int16_t>(result.Number(row, 2));
      CopyField(task->label, result.Value(row, 3));
    }
    CopyField(task->btw_file, result.Value(row, 4));
    CopyField(task->btw_text, result.Value(row, 5));
  }
  return list;
}

// tm_year counts years from 1900 and tm_mon counts months from 0, so both are shifted to give the
// calendar year and month in YYYY-MM-DD form.
std::string DateText(const std::tm& date) {
  char text[32];
  std::snprintf(text, sizeof text, "%d-%02d-%02d", date.tm_year + 1900, date.tm_mon + 1, date.tm_mday);
  return text;
}

std::vector<std::string> Texts(const std::vector<platform::CString>& values) {
  std::vector<std::string> texts;
  for (const auto& value : values) texts.push_back(value.Str());
  return texts;
}

// The conditions of a list and their values, numbered as they are added.
class Conditions {
 public:
  // The value is added to params_ first, so the new count is this value's placeholder number. For
  // example, a device filter followed by a from-date gives "device = $1" and then "timestart::date
  // >= $2::date".
  void Add(const std::string& before, const std::string& value, const std::string& after = "") {
    params_.Text(value);
    parts_.push_back(before + "$" + std::to_string(params_.Count()) + after);
  }
  void AddArray(const std::string& before, const std::vector<std::string>& values, const std::string& after) {
    params_.TextArray(values);
    parts_.push_back(before + "$" + std::to_string(params_.Count()) + after);
  }
  void AddFixed(const std::string& condition) { parts_.push_back(condition); }
  std::string Where() const {
    std::string where;
    for (std::size_t i = 0; i < parts_.size(); ++i) where += (i == 0 ? " where " : " and ") + parts_[i];
    return where;
  }
  // A limit of zero or less adds no clause and no parameter. Otherwise the limit takes the next
  // placeholder number, so with two filters it becomes " limit $3".
  std::string Limit(int limit) {
    if (limit <= 0) return "";
    params_.Int(limit);
    return " limit $" + std::to_string(params_.Count());
  }
  const PgParams& Params() const { return params_; }

 private:
  std::vector<std::string> parts_;
  PgParams params_;
};

// A missing bound leaves that side of the date range open, and the dates are compared by day
// because both sides are cast to date.
void AddDates(Conditions& conditions, const char* column, const std::tm* from, const std::tm* to) {
  if (from != nullptr) conditions.Add(std::string(column) + "::date >= ", DateText(*from), "::date");
  if (to != nullptr) conditions.Add(std::string(column) + "::date <= ", DateText(*to), "::date");
}

// Runs a list statement and lets fill copy each row into a new record. A failed statement returns
// StatementFailed, an empty result returns JobNotFound, and a result with rows returns 0.
int RunList(cd_task_list** list, PGconn* connection, orvane::CLog* log, const char* name, const std::string& sql,
            const PgParams& params, void (*fill)(t_cd_task&, const PgResult&, int)) {
  PgResult result = Exec(connection, sql, params);
  if (!result.Ok()) {
    ReportStatementFailure(log, connection, result, sql, {name});
    return Result::StatementFailed;
  }
  if (result.Rows() == 0) return Result::JobNotFound;
  for (int row = 0; row < result.Rows(); ++row) {
    t_cd_task* task = PushNewTask(list);
    // If a record cannot be added, filling stops and 0 is still returned along with the records
    // filled so far.
    if (task == nullptr) break;
    fill(*task, result, row);
  }
  return 0;
}

void FillRobotEntry(t_cd_task& task, const PgResult& result, int row) {
  // zadanie_id, ilosckopii, device_id, dvd, clientid, label, clientaddr, start, status
  task.orderid[0] = '\0';
  // The order number is the row's id plus 1000000, so id 42 becomes "1000042" and a null id
  // becomes "1000000".
  CopyField(task.orderid, std::to_string((result.IsNull(row, 0) ? 0 : result.Number(row, 0)) + 1000000));
  if (!result.IsNull(row, 1)) task.number_of_copies = static_cast<std::int16_t>(result.Number(row, 1));
  CopyField(task.device, result.Value(row, 2));
  task.DVD = result.Number(row, 3) != 0 ? 1 : 0;
  CopyField(task.client_id, result.Value(row, 4));
  CopyField(task.label, result.Value(row, 5));
  CopyField(task.client_ip, result.Value(row, 6));
  CopyField(task.timestart, result.Value(row, 7));
  // Each status letter sets both state and stage: N and R give the same word for both, C and E
  // both give stage cd_completed, and any other letter leaves both empty.
  std::string_view status = result.Value(row, 8);
  const char* state = "";
  const char* stage = "";
  if (status == "N") state = stage = "image_waiting";
  else if (status == "R") state = stage = "image_in_process";
  else if (status == "C") state = "cd_cancelled", stage = "cd_completed";
  else if (status == "E") state = "cd_failed", stage = "cd_completed";
  CopyField(task.state, state);
  CopyField(task.stage, stage);
  // Every robot entry gets device kind 5, whatever the row holds.
  task.deviceid = 5;
}

// One value of an order into a caller's buffer of `width` + 1 bytes.
int OrderValue(const char* name, const char* column, std::size_t width, const char* orderNumber, char* out,
               pg_conn** holder, orvane::CLog* log) {
  if (cd_db_checkconn(holder, log) != 0) return Result::NoConnection;
  // The output is cleared before the order number is checked, so each failure after a successful
  // connection check leaves an empty string.
  if (out != nullptr) out[0] = '\0';
  std::optional<std::int32_t> orderId = ParseOrderNumber(Text(orderNumber));
  if (!orderId) {
    orvane::OUTPUTDEBUGSTRING("%s - invalid order number %s", name, Text(orderNumber).c_str());
    return Result::StatementFailed;
  }
  PGconn* connection = *holder;
  std::string sql = std::string("SELECT ") + column + " from discwriter where orderid = $1";
  PgResult result = Exec(connection, sql, PgParams().Int(*orderId));
  if (!result.Ok()) {
    ReportStatementFailure(log, connection, result, sql, {name});
    return Result::StatementFailed;
  }
  // An order that has no row is reported as StatementFailed, the same code as a failed statement.
  if (result.Rows() == 0) return Result::StatementFailed;
  if (out != nullptr) {
    // The value is cut to width bytes before it is copied. For example, a 40-character value with
    // width 32 copies 32 bytes and writes the terminator at out[32].
    std::string_view value = result.Value(0, 0).substr(0, width);
    std::memcpy(out, value.data(), value.size());
    out[value.size()] = '\0';
  }
  return 0;
}

int LastOrder(const char* name, const char* startedLine, const std::string& sql, const std::string& level6,
              int* orderId, pg_conn** holder, orvane::CLog* log) {
  if (cd_db_checkconn(holder, log) != 0) return Result::NoConnection;
  PGconn* connection = *holder;
  LogLine(log, 7, "%s", startedLine);
  PgResult result = Exec(connection, sql);
  if (!result.Ok()) {
    ReportStatementFailure(log, connection, result, sql, {name, level6.c_str(), true, true});
    return Result::StatementFailed;
  }
  // Only the first column of the first row is read, so the statement must yield that single value.
  if (orderId != nullptr) *orderId = static_cast<int>(result.Number(0, 0));
  return 0;
}

}  // namespace

// Lists jobs whose state is image_completed, using the columns ShortList expects in its fixed
// order.
cd_task_list* cd_GetTaskListDB(pg_conn** holder, orvane::CLog* log) {
  return ShortList(holder, log, "cd_GetTaskListDB",
                   "SELECT orderid, priority, number_of_copies, label, btw_file, btw_text from discwriter "
                   "where state = 'image_completed'");
}

// Lists jobs left in image_in_process or cd_in_process so that they can be picked up again.
cd_task_list* cd_GetRecoverList(pg_conn** holder, orvane::CLog* log) {
  return ShortList(holder, log, "cd_GetRecoverList",
                   "SELECT orderid, priority, number_of_copies, label, btw_file, btw_text from discwriter "
                   "where state in ('image_in_process', 'cd_in_process')");
}

int cd_GetMonitorTaskListDB(cd_task_list** list, pg_conn** holder, orvane::CLog* log, const char* device,
                            const char* clientId, const std::tm* from, const std::tm* to, int limit,
                            const std::vector<platform::CString>& clientAddresses) {
  // A null list pointer is rejected before the connection is checked. The caller's list is reset
  // only after the connection check passes, so on NoConnection it keeps its previous value.
  if (list == nullptr) return Result::StatementFailed;
  if (cd_db_checkconn(holder, log) != 0) return Result::NoConnection;
  *list = nullptr;
  Conditions conditions;
  if (Given(device)) conditions.Add("device = ", device);
  AddDates(conditions, "timestart", from, to);
  if (Given(clientId)) conditions.Add("client_id = ", clientId);
  // All client addresses are sent as one text array parameter and matched with ANY, so the
  // placeholder count does not depend on how many addresses there are.
  if (!clientAddresses.empty()) conditions.AddArray("client_ip = ANY(", Texts(clientAddresses), "::text[])");
  std::string sql = std::string("SELECT ") + kJobColumns +
                    ", to_char(timestart, 'YYYY-MM-DD HH24:MI:SS') AS timestart_text, czaszakonczenia, image_size "
                    "from discwriter" +
                    conditions.Where() + " order by orderid desc";
  // The limit is added after the where clause and the order by, so its placeholder comes after
  // every filter value.
  sql += conditions.Limit(limit);
  return RunList(list, *holder, log, "cd_GetMonitorTaskListDB", sql, conditions.Params(), FillTaskFromRow);
}

int cd_GetMonitorTaskListDBBurn(cd_task_list** list, pg_conn** holder, orvane::CLog* log, const char* robotId,
                                const char* clientId, const std::tm* from, const std::tm* to, int limit,
                                const std::vector<platform::CString>& clientAddresses) {
  if (list == nullptr) return Result::StatementFailed;
  if (cd_db_checkconn(holder, log) != 0) return Result::NoConnection;
  *list = nullptr;
  Conditions conditions;
  // This fixed filter has no parameter, so it takes no placeholder number, and the first given
  // value still becomes $1.
  conditions.AddFixed("status in ('N', 'C', 'R')");
  if (Given(robotId)) conditions.Add("robot_id = ", robotId);
  AddDates(conditions, "data_zadania", from, to);
  if (Given(clientId)) conditions.Add("clientid = ", clientId);
  if (!clientAddresses.empty()) conditions.AddArray("clientaddr = ANY(", Texts(clientAddresses), "::text[])");
  std::string sql =
      "SELECT zadanie_id, ilosckopii, device_id, dvd, clientid, label, clientaddr, "
      "to_char(data_zadania, 'YYYY-MM-DD HH24:MI:SS'), status from dbburn" +
      conditions.Where() + " order by zadanie_id desc";
  sql += conditions.Limit(limit);
  return RunList(list, *holder, log, "cd_GetMonitorTaskListDBBurn", sql, conditions.Params(), FillRobotEntry);
}

int cd_GetClientIP(const char* orderNumber, char* clientIp, pg_conn** holder, orvane::CLog* log) {
  return OrderValue("cd_GetClientIP", "client_ip", 32, orderNumber, clientIp, holder, log);
}

int cd_GetLabel(const char* orderNumber, char* label, pg_conn** holder, orvane::CLog* log) {
  return OrderValue("cd_GetLabel", "label", 128, orderNumber, label, holder, log);
}

int cd_GetStudyIDforOrderID(const char* orderNumber, platform::CString& studyId, pg_conn** holder,
                            orvane::CLog* log) {
  if (cd_db_checkconn(holder, log) != 0) return Result::NoConnection;
  PGconn* connection = *holder;
  LogLine(log, 7, "cd_GetStudyIDforOrderID function started");
  std::optional<std::int32_t> orderId = ParseOrderNumber(Text(orderNumber));
  if (!orderId) {
    orvane::OUTPUTDEBUGSTRING("cd_GetStudyIDforOrderID - invalid order number %s", Text(orderNumber).c_str());
    return Result::StatementFailed;
  }
  const std::string sql = "select studyid FROM discwriter WHERE orderid = $1";
  PgResult result = Exec(connection, sql, PgParams().Int(*orderId));
  if (!result.Ok()) {
    ReportStatementFailure(log, connection, result, sql,
                           {"cd_GetStudyIDforOrderID", " - blad przy zapytaniu: %s", false, true});
    return Result::StatementFailed;
  }
  // When no row matches, studyId keeps its earlier value and 0 is still returned.
  if (result.Rows() > 0) studyId = platform::CString(std::string(result.Value(0, 0)));
  return 0;
}

int cd_GetIpAddresses(pg_conn** holder, orvane::CLog* log, char*** addresses, int* count, int days) {
  if (cd_db_checkconn(holder, log) != 0) return Result::NoConnection;
  PGconn* connection = *holder;
  const std::string sql =
      "select distinct(client_ip) from discwriter where timestart > now() - make_interval(days => $1)";
  PgResult result = Exec(connection, sql, PgParams().Int(days));
  if (!result.Ok()) {
    ReportStatementFailure(log, connection, result, sql, {"cd_GetIpAddresses"});
    return Result::StatementFailed;
  }
  // An empty result sets the outputs to null and 0 and returns StatementFailed rather than 0.
  if (result.Rows() == 0) {
    if (addresses != nullptr) *addresses = nullptr;
    if (count != nullptr) *count = 0;
    return Result::StatementFailed;
  }
  // The caller owns the pointer array and each string, all made with calloc, so they are released
  // with free. A string whose allocation failed stays null in the array.
  auto* array = static_cast<char**>(std::calloc(static_cast<std::size_t>(result.Rows()), sizeof(char*)));
  if (array == nullptr) return Result::StatementFailed;
  for (int row = 0; row < result.Rows(); ++row) {
    std::string_view value = result.Value(row, 0);
    // The buffer is zero-filled and larger than the value, so the copied bytes are always followed
    // by a terminator.
    array[row] = static_cast<char*>(std::calloc(value.size() + 5, 1));
    if (array[row] != nullptr) std::memcpy(array[row], value.data(), value.size());
  }
  if (addresses != nullptr) *addresses = array;
  if (count != nullptr) *count = result.Rows();
  return 0;
}

int cd_GetLastOrderID(int* orderId, pg_conn** holder, orvane::CLog* log) {
  return LastOrder("cd_GetLastOrderID", "cd_GetLastOrderID function started", "select max (orderid) FROM discwriter",
                   "cd_GetLastOrderID - blad przy zapytaniu: select max (orderid) from discwriter", orderId, holder,
                   log);
}

int cd_GetLastServicedImageOrderID(int* orderId, pg_conn** holder, orvane::CLog* log) {
  // Takes the highest order whose state is none of image_not_started, image_waiting or the empty
  // string.
  const std::string sql =
      "select max (orderid) from discwriter where state <> 'image_not_started' and state <> '' and state <> "
      "'image_waiting'";
  return LastOrder("cd_GetLastServicedImageOrderID", "cd_GetLastServicedOrderID function started", sql,
                   "cd_GetLastServicedImageOrderID - blad przy zapytaniu: " + sql, orderId, holder, log);
}

int cd_UpdateOrderDisks(int orderId, pg_conn** holder, orvane::CLog* log, int recorded, int destroyed,
                        const char* diskType) {
  if (cd_db_checkconn(holder, log) != 0) return Result::NoConnection;
  PGconn* connection = *holder;
  LogLine(log, 7, "cd_UpdateOrderDisks function started");
  // One statement adds to the order's counters, or makes them when the order
  // has none yet, so two callers never both add to the same old values.
  const std::string sql =
      "WITH counted AS (UPDATE order_disks SET disk_recorded = disk_recorded + $2, "
      "disk_destroyed = disk_destroyed + $3 WHERE orderid = $1 RETURNING 1) "
      "INSERT INTO order_disks (orderid, disk_recorded, disk_destroyed, disk_type) "
      "SELECT $1, $2, $3, $4 WHERE NOT EXISTS (SELECT 1 FROM counted)";
  // The disk counters are changed under a transaction created with StatementLock::Take. Each
  // failure path returns without calling Commit.
  PgTransaction transaction(connection, StatementLock::Take);
  PgResult result =
      Exec(connection, sql, PgParams().Int(orderId).Int(recorded).Int(destroyed).Text(Text(diskType)));
  // The INSERT has no RETURNING clause, so success is reported as PGRES_COMMAND_OK rather than as
  // a tuple result.
  if (result.Handle() == nullptr || result.Status() != PGRES_COMMAND_OK) {
    ReportStatementFailure(log, connection, result, sql,
                           {"cd_UpdateOrderDisks", " - blad przy zapytaniu:  %s ", false, true});
    return Result::StatementFailed;
  }
  if (!transaction.Commit()) {
    ReportStatementFailure(log, connection, PgResult(), "COMMIT", {"cd_UpdateOrderDisks"});
    return Result::StatementFailed;
  }
  return 0;
}

int cd_GetDiskInfo(pg_conn** holder, int* recorded, int* destroyed, const char* fromDate, const char* toDate,
                   const char* diskType, orvane::CLog* log) {
  if (cd_db_checkconn(holder, log) != 0) return Result::NoConnection;
  PGconn* connection = *holder;
  LogLine(log, 7, "cd_GetDiskInfo function started");
  const std::string sql =
      "select sum(disk_recorded), sum(disk_destroyed) FROM order_disks o, discwriter c WHERE o.orderid = c.orderid "
      "and timestart::date >= $1::date and timestart::date <= $2::date and disk_type = $3";
  // The dates are sent as text and cast to date in the statement, and only rows whose disk_type
  // equals the given type are summed.
  PgResult result = Exec(connection, sql, PgParams().Text(Text(fromDate)).Text(Text(toDate)).Text(Text(diskType)));
  orvane::OUTPUTDEBUGSTRING("cd_GetDiskInfo - query");
  if (!result.Ok()) {
    ReportStatementFailure(log, connection, result, sql, {"cd_GetDiskInfo", " - blad przy zapytaniu: %s", false, true});
    return Result::StatementFailed;
  }
  orvane::OUTPUTDEBUGSTRING("cd_GetDiskInfo - query 2");
  // Both outputs are set to 0 before the rows are read, so they read 0 whenever no row comes back.
  if (recorded != nullptr) *recorded = 0;
  if (destroyed != nullptr) *destroyed = 0;
  if (result.Rows() > 0) {
    orvane::OUTPUTDEBUGSTRING("cd_GetDiskInfo - query 3");
    if (recorded != nullptr) *recorded = static_cast<int>(result.Number(0, 0));
    if (destroyed != nullptr) *destroyed = static_cast<int>(result.Number(0, 1));
  }
  return 0;
}

int cd_RegisterEventDB(const char* /*first*/, const char* /*second*/, int /*third*/, int functionNumber,
                       const char* param, const char* /*sixth*/, const char* text, pg_conn** holder,
                       orvane::CLog* log) {
  if (cd_db_checkconn(holder, log) != 0) return Result::NoConnection;
  PGconn* connection = *holder;
  LogLine(log, 7, "RegisterEventDB function started");
  const std::string sql = "INSERT INTO events (function_r, param, log_text) VALUES ($1, $2, $3)";
  // A null param or text is stored as the four-letter text NULL, not as an SQL null.
  PgResult result = Exec(connection, sql,
                         PgParams().Int(functionNumber).Text(param != nullptr ? param : "NULL").Text(
                             text != nullptr ? text : "NULL"));
  if (result.Handle() == nullptr || result.Status() != PGRES_COMMAND_OK) {
    ReportStatementFailure(log, connection, result, sql,
                           {"cd_RegisterEventDB", " - blad przy zapytaniu: %s ", false, true});
    return Result::StatementFailed;
  }
  return 0;
}

int cd_RemoveOldRecords(pg_conn** holder, orvane::CLog* log, int ageDays, const char* table, const char* address) {
  if (cd_db_checkconn(holder, log) != 0) return Result::NoConnection;
  PGconn* connection = *holder;
  // Only a table of the database's own that has both columns is named in the
  // statement, quoted as a name.
  const std::string probe =
      "SELECT count(DISTINCT column_name) FROM information_schema.columns WHERE table_name = $1 "
      "AND table_schema = ANY(current_schemas(false)) AND column_name IN ('address_ip', 'timestart')";
  PgResult known = Exec(connection, probe, PgParams().Text(Text(table)));
  if (!known.Ok()) {
    ReportStatementFailure(log, connection, known, probe,
                           {"cd_RemoveOldRecords", " - Blad przy zapytaniu: %s", false, true});
    return Result::StatementFailed;
  }
  // The probe must count exactly two distinct column names, meaning both address_ip and timestart
  // exist on the named table.
  if (known.Number(0, 0) != 2) {
    orvane::OUTPUTDEBUGSTRING("cd_RemoveOldRecords - no table %s with address_ip and timestart", Text(table).c_str());
    LogLine(log, 6, "cd_RemoveOldRecords - no table %s with address_ip and timestart", Text(table).c_str());
    return Result::StatementFailed;
  }
  std::string name = Text(table);
  // A table name cannot be a statement parameter, so it is quoted as an identifier and put into
  // the text. The quoted copy is released with PQfreemem once it has been added.
  char* quoted = PQescapeIdentifier(connection, name.c_str(), name.size());
  if (quoted == nullptr) return Result::StatementFailed;
  std::string sql = std::string("delete FROM ") + quoted +
                    " WHERE address_ip = $1 and timestart < now() - make_interval(days => $2)";
  PQfreemem(quoted);
  // The age is passed as a number of days to make_interval, and only rows for the given address
  // that are older than that are deleted.
  PgResult result = Exec(connection, sql, PgParams().Text(Text(address)).Int(ageDays));
  if (result.Handle() == nullptr || result.Status() != PGRES_COMMAND_OK) {
    ReportStatementFailure(log, connection, result, sql,
                           {"cd_RemoveOldRecords", " - Blad przy zapytaniu: %s", false, true});
    return Result::StatementFailed;
  }
  return 0;
}

}  // namespace discwriter
