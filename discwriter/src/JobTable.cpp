/*
 * Stores disc-writing jobs as rows of the discwriter table and reads them back into t_cd_task
 * records. A job is inserted with cd_InsertDB, which copies the new orderid into the task. Workers
 * later claim jobs with cd_GetJobToNeroBurnDB or list them with cd_GetJobToRimageBurnDB, and
 * report progress through cd_UpdateDB. Every statement goes through Exec with values passed apart
 * from the SQL text. The process-wide StatementMutex is held around each insert, and around each
 * hand-out from choosing a row to marking it. Status reads, copying an order and cancelling a
 * robot job share the same connection check and error reporting.
 */
#include <discwriter/JobConnection.h>
#include <discwriter/JobTable.h>

#include <discwriter/ResultCodes.h>

#include "DatabaseLog.h"
#include "PgConnection.h"
#include "PgTransaction.h"
#include "TaskRows.h"
#include "TextFields.h"

#include <orvane/CConfigFile.h>
#include <orvane/DebugOutput.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace discwriter {

namespace {

// Turns a null C string into an empty std::string, so optional arguments can be passed as
// parameters without a null check at each call.
std::string Text(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

// Returns 0 and the new orderid in task->orderid. Returns NoConnection when the held connection
// cannot be checked or reopened, and StatementFailed for a null task or a failed insert.
extern "C" int cd_InsertDB(t_cd_task* task, pg_conn** holder, orvane::CLog* log, const char* deviceName,
                           const char* studyId, const char* state) {
  if (task == nullptr) return Result::StatementFailed;
  if (cd_db_checkconn(holder, log) != 0) return Result::NoConnection;
  PGconn* connection = *holder;
  PgParams params;
  // The order of these values must match the column list below: the first value is $1 and studyId
  // is $15. DVD is reduced to 0 or 1, and a null state stores "image_waiting".
  params.Text(TaskText(task->image_dir))
      .Int(task->number_of_copies)
      .Text(TaskText(task->orvane_order_id))
      .Text(TaskText(task->client_id))
      .Int(cd_PriorityValue(std::string(TaskText(task->priority)).c_str()))
      .Text(TaskText(task->label))
      .Text(TaskText(task->btw_file))
      .Text(TaskText(task->btw_text))
      .Text(state != nullptr ? state : "image_waiting")
      .Text(TaskText(task->client_ip))
      .Text(TaskText(task->device))
      .Int(task->deviceid)
      .Int(task->drive)
      .Int(task->DVD != 0 ? 1 : 0)
      .Text(Text(studyId));
  std::string sql =
      "INSERT INTO discwriter (image_dir, number_of_copies, orvane_order_id, client_id, priority, label, btw_file, "
      "btw_text, state, client_ip, device, deviceid, drive, dvd, studyid";
  // The device_name column and its $16 value are added together, so the placeholder count always
  // matches the number of values.
  if (deviceName != nullptr) {
    sql += ", device_name) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16)";
    params.Text(deviceName);
  } else {
    sql += ") VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15)";
  }
  sql += " RETURNING orderid";
  PgResult result;
  {
    // The mutex is held for the statement and its log lines, so Exec is told the lock is already
    // held.
    std::lock_guard<std::mutex> guard(StatementMutex());
    result = Exec(connection, sql, params, StatementLock::AlreadyHeld);
    LogLine(log, 8, "Insert to database");
    LogLine(log, 8, "Query %s, finds %d jobs", sql.c_str(), result.Rows());
  }
  // Anything other than exactly one returned orderid counts as a failure, even if the statement
  // itself succeeded.
  if (!result.Ok() || result.Rows() != 1) {
    std::string message = result.Handle() != nullptr ? result.ErrorMessage() : ConnectionMessage(connection);
    orvane::OUTPUTDEBUGSTRING("cd_InsertDB - insert error - %s", message.c_str());
    orvane::OUTPUTDEBUGSTRING("%s", sql.c_str());
    if (result.Handle() == nullptr) LogLine(log, 3, "cd_InsertDB - DB ERR %s", ConnectionMessage(connection).c_str());
    LogLine(log, 3, "cd_InsertDB - Not started - DB Error %8x %s",
            static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(result.Handle())), result.ErrorMessage().c_str());
    LogLine(log, 6, "cd_InsertDB - Blad przy zapytaniu: %s", sql.c_str());
    return Result::StatementFailed;
  }
  // The orderid comes back as text from RETURNING and is copied unchanged into the task.
  CopyField(task->orderid, result.Value(0, 0));
  LogLine(log, 3, "Start order %s (%s) from %s", task->orderid, std::string(TaskText(task->label)).c_str(),
          std::string(TaskText(task->client_ip)).c_str());
  return 0;
}

namespace {

// The update of a job from its record. `writeImageSize` false leaves the
// stored image size alone (a hand-out that did not read it).
int UpdateJob(t_cd_task* task, PGconn* connection, orvane::CLog* log, StatementLock lock, int repeatIncrement,
              bool setFinishTime, bool writeImageSize) {
  // The task's orderid must parse as a number, because it is bound as an integer to the WHERE
  // clause ($12).
  std::optional<std::int32_t> orderId = ParseOrderNumber(TaskText(task->orderid));
  if (!orderId) {
    orvane::OUTPUTDEBUGSTRING("cd_UpdateDB - invalid orderid %s", std::string(TaskText(task->orderid)).c_str());
    LogLine(log, 0, "Update error - invalid order id");
    return Result::StatementFailed;
  }
  const char* history = task->history;
  PgParams params;
  // Progress above 100 is stored as 100. The first eleven values are the SET columns ($1 to $11),
  // and the orderid is $12.
  params.Int(task->current_copy)
      .Int(std::min<int>(task->progres, 100))
      .Text(TaskText(task->state))
      .Text(TaskText(task->stage))
      .Text(TaskText(task->errorcode))
      .Text(TaskText(task->errormsg))
      .Text(TaskText(task->currentoperation))
      .Text(TaskText(task->currentstatus))
      .Text(TaskText(task->stageex))
      .Text(history != nullptr ? history : "")
      .Int(task->drive)
      .Int(*orderId);
  std::string sql =
      "UPDATE discwriter SET current_copy = $1, progres = $2, state = $3, stage = $4, errorcode = $5, "
      "errormsg = $6, currentoperation = $7, currentstatus = $8, stageex = $9, history = $10, drive = $11";
  // Optional columns are numbered after $12. With image size and an increment of 1, image_size is
  // $13 and the increment is $14. Without the image size, the increment becomes $13.
  int next = 13;
  if (writeImageSize) {
    sql += ", image_size = $" + std::to_string(next++);
    params.Int(task->image_size);
  }
  // The increment is added to the stored counter, not assigned, so each call with 1 raises
  // repeat_counter by one.
  if (repeatIncrement > 0) {
    sql += ", repeat_counter = repeat_counter + $" + std::to_string(next++);
    params.Int(repeatIncrement);
  }
  if (setFinishTime) sql += ", czaszakonczenia = now()";
  sql += ", timemodify = now() WHERE orderid = $12";
  PgResult result = Exec(connection, sql, params, lock);
  LogLine(log, 8, "Update database");
  LogLine(log, 8, "Query %s, finds %d jobs", sql.c_str(), result.Rows());
  // An UPDATE that matches no row still reports PGRES_COMMAND_OK and returns 0.
  if (result.Handle() == nullptr || result.Status() != PGRES_COMMAND_OK) {
    ReportStatementFailure(log, connection, result, sql, {"cd_UpdateDB"});
    return Result::StatementFailed;
  }
  return 0;
}

}  // namespace

// Checks the orderid before the connection, so a task without one never opens a connection. The
// lock flag chooses whether Exec takes the statement mutex or relies on the caller holding it. The
// image size is always written.
extern "C" int cd_UpdateDB(t_cd_task* task, pg_conn** holder, orvane::CLog* log, bool lock, int repeatIncrement,
                           bool setFinishTime) {
  if (task == nullptr || task->orderid[0] == '\0') {
    orvane::OUTPUTDEBUGSTRING("cd_UpdateDB - no orderid");
    LogLine(log, 0, "Update error - no order id");
    return Result::NoOrderId;
  }
  if (cd_db_checkconn(holder, log) != 0) return Result::NoConnection;
  return UpdateJob(task, *holder, log, lock ? StatementLock::Take : StatementLock::AlreadyHeld, repeatIncrement,
                   setFinishTime, true);
}

// Claims at most one job for the given drive and fills the task with it. Returns StatementFailed
// both on an error and when neither query finds a job.
int cd_GetJobToNeroBurnDB(t_cd_task* task, pg_conn** holder, orvane::CLog* log, int days, int drive) {
  if (task == nullptr) return Result::StatementFailed;
  // The task is cleared before anything is checked, so a caller sees an empty task even on early
  // failure.
  ClearTask(*task);
  if (drive < 1) {
    orvane::OUTPUTDEBUGSTRING("cd_GetJobToNeroBurnDB - invalid nDriveID: %d", drive);
    return Result::InvalidDrive;
  }
  if (cd_db_checkconn(holder, log) != 0) return Result::NoConnection;
  PGconn* connection = *holder;
  // Interrupted jobs (finished less than 10 minutes ago, handed out fewer than
  // 5 times) come before new ones; a job is served from the machine that
  // inserted it.
  const std::string interrupted =
      std::string("select ") + kJobColumns +
      " from discwriter where czaszakonczenia >= now() - interval '10 minutes' and repeat_counter < 5"
      " and device_ip_addr = inet_client_addr() and timestart >= now() - make_interval(days => $1)"
      " and state in ('image_in_process', 'cd_not_started', 'cd_in_process', 'files_download')"
      " and (drive = $2 or drive = 0) order by priority, timestart limit 1";
  // New jobs are those still in image_not_started. Both queries accept jobs bound to this drive or
  // to drive 0, and put the lowest priority value and then the oldest start first.
  const std::string fresh = std::string("select ") + kJobColumns +
                            " from discwriter where device_ip_addr = inet_client_addr()"
                            " and timestart >= now() - make_interval(days => $1) and state = 'image_not_started'"
                            " and (drive = $2 or drive = 0) order by priority, timestart limit 1";
  PgParams params;
  params.Int(days).Int(drive);
  // No other statement of the process runs between the choice and its update.
  std::lock_guard<std::mutex> guard(StatementMutex());
  LogLine(log, 9, "Get breaked jobs");
  // The interrupted query runs first. The fresh query runs only when it returns no rows, and the
  // task is cleared again so nothing from the first pass remains.
  for (const std::string* sql : {&interrupted, &fresh}) {
    if (sql == &fresh) {
      LogLine(log, 9, "Get new jobs");
      ClearTask(*task);
    }
    PgResult result = Exec(connection, *sql, params, StatementLock::AlreadyHeld);
    LogLine(log, 8, "Query %s, finds %d jobs", sql->c_str(), result.Rows());
    if (!result.Ok()) {
      ReportStatementFailure(log, connection, result, *sql, {"cd_GetJobToNeroBurnDB"});
      return Result::StatementFailed;
    }
    if (result.Rows() > 0) {
      FillTaskFromRow(*task, result, 0);
      // The job is bound to the requesting drive. The update below stores that drive and raises
      // repeat_counter by one, which is what the "repeat_counter < 5" limit counts. Its result is
      // ignored, so the job is returned even if the mark fails.
      task->drive = drive;
      (void)UpdateJob(task, connection, log, StatementLock::AlreadyHeld, 1, false, false);
      return 0;
    }
  }
  return Result::StatementFailed;
}

// Builds a linked list of every matching job for the named device with deviceid 1. Returns
// JobNotFound when no row matches.
int cd_GetJobToRimageBurnDB(cd_task_list** list, const char* deviceName, pg_conn** holder, orvane::CLog* log,
                            int days, int drive, const char* states, const char* excludedStages) {
  if (list == nullptr) return Result::StatementFailed;
  *list = nullptr;
  if (cd_db_checkconn(holder, log) != 0) return Result::NoConnection;
  PGconn* connection = *holder;
  std::string sql = std::string("select ") + kJobColumns +
                    " from discwriter where device_ip_addr = inet_client_addr()"
                    " and timestart >= now() - make_interval(days => $1) and deviceid = 1 and device_name = $2";
  PgParams params;
  params.Int(days).Text(Text(deviceName));
  int next = 3;
  // Each non-null list adds one array condition with the next placeholder. With both lists and
  // drive 2, states is $3, excludedStages is $4 and the drive is $5.
  for (auto [list_text, condition] : {std::pair{states, " and state = ANY($"}, {excludedStages, " and stage <> ALL($"}}) {
    if (list_text == nullptr) continue;
    std::optional<std::vector<std::string>> items = ParseQuotedList(list_text);
    // A list that ParseQuotedList cannot read fails the whole call before any query is sent.
    if (!items) {
      orvane::OUTPUTDEBUGSTRING("cd_GetJobToRimageBurnDB - unreadable list %s", list_text);
      LogLine(log, 3, "cd_GetJobToRimageBurnDB - unreadable list %s", list_text);
      return Result::StatementFailed;
    }
    sql += condition + std::to_string(next++) + "::text[])";
    params.TextArray(*items);
  }
  // Drive 0 means any drive, so no drive condition is added.
  if (drive != 0) {
    sql += " and drive = $" + std::to_string(next++);
    params.Int(drive);
  }
  sql += " order by priority, timestart";
  PgResult result = Exec(connection, sql, params);
  if (!result.Ok()) {
    ReportStatementFailure(log, connection, result, sql, {"cd_GetJobToRimageBurnDB", " - blad przy zapytaniu: %s",
                                                          false, true});
    return Result::StatementFailed;
  }
  if (result.Rows() == 0) return Result::JobNotFound;
  for (int row = 0; row < result.Rows(); ++row) {
    t_cd_task* task = PushNewTask(list);
    // When PushNewTask returns null the remaining rows are skipped, and the call still returns 0
    // with the rows already filled.
    if (task == nullptr) break;
    FillTaskFromRow(*task, result, row);
  }
  return 0;
}

int cd_GetFullStatusDB(t_cd_task* task, pg_conn** holder, orvane::CLog* log) {
  if (task == nullptr) return Result::StatementFailed;
  if (cd_db_checkconn(holder, log) != 0) return Result::NoConnection;
  PGconn* connection = *holder;
  // The columns of a job with its image size, without its number.
  std::string columns =
      "image_dir,number_of_copies,current_copy,orvane_order_id,client_id,priority,label,btw_file,btw_text,progres,"
      "state,stage,errorcode,errormsg,currentoperation,currentstatus,stageex,client_ip,cd_processed,device,"
      "deviceid,drive,DVD,history,image_size";
  std::string sql;
  PgParams params;
  // A task with an orderid is looked up by that number. Otherwise it is looked up by the
  // orvane_order_id and client_id pair, and only the first matching row is used.
  if (task->orderid[0] != '\0') {
    std::optional<std::int32_t> orderId = ParseOrderNumber(TaskText(task->orderid));
    if (!orderId) {
      orvane::OUTPUTDEBUGSTRING("cd_GetFullStatusDB - invalid orderid %s",
                                std::string(TaskText(task->orderid)).c_str());
      return Result::StatementFailed;
    }
    sql = "select " + columns + " from discwriter where orderid = $1";
    params.Int(*orderId);
  } else {
    sql = "select " + columns + " from discwriter where orvane_order_id = $1 and client_id = $2";
    params.Text(TaskText(task->orvane_order_id)).Text(TaskText(task->client_id));
  }
  LogLine(log, 7, "GetFullStatusDB: query: %s", sql.c_str());
  PgResult result = Exec(connection, sql, params);
  if (!result.Ok()) {
    ReportStatementFailure(log, connection, result, sql, {"cd_GetFullStatusDB"});
    return Result::StatementFailed;
  }
  if (result.Rows() == 0) return Result::JobNotFound;
  FillTaskFromRow(*task, result, 0);
  return 0;
}

// Fills only orderid and state from the first row matching the orvane_order_id and client_id pair.
// No match returns StatementFailed, not JobNotFound.
int cd_GetStatusDB(t_cd_task* task, pg_conn** holder, orvane::CLog* log) {
  if (task == nullptr) return Result::StatementFailed;
  if (cd_db_checkconn(holder, log) != 0) return Result::NoConnection;
  PGconn* connection = *holder;
  const std::string sql = "SELECT orderid, state from discwriter where orvane_order_id = $1 AND client_id = $2";
  PgResult result =
      Exec(connection, sql, PgParams().Text(TaskText(task->orvane_order_id)).Text(TaskText(task->client_id)));
  if (!result.Ok()) {
    ReportStatementFailure(log, connection, result, sql, {"cd_GetStatusDB"});
    return Result::StatementFailed;
  }
  if (result.Rows() == 0) return Result::StatementFailed;
  CopyField(task->orderid, result.Value(0, 0));
  CopyField(task->state, result.Value(0, 1));
  return 0;
}

// task->history is a malloc-owned, newline-separated text. It is replaced by a new allocation on
// each append and released with free.
extern "C" void AddToHistory(t_cd_task* task, const char* text) {
  if (task == nullptr || text == nullptr) return;
  std::string line = text;
  orvane::Trim(line);
  // Text that is empty after trimming is never recorded.
  if (line.empty()) return;
  const char* history = task->history;
  if (history == nullptr) {
    char* copy = static_cast<char*>(std::malloc(line.size() + 1));
    if (copy == nullptr) return;
    std::memcpy(copy, line.c_str(), line.size() + 1);
    task->history = copy;
    return;
  }
  std::string_view old = history;
  orvane::OUTPUTDEBUGSTRING("AddToHistory - compare <%s> with the end of <%s>", line.c_str(), history);
  // An entry is skipped when the history already ends with it, compared as plain text. With
  // history "copy done" and text "done", nothing is added.
  if (old.size() >= line.size() && old.substr(old.size() - line.size()) == line) return;
  std::string joined = std::string(old) + "\n" + line;
  char* copy = static_cast<char*>(std::malloc(joined.size() + 1));
  // If allocation fails, the old history is kept unchanged.
  if (copy == nullptr) return;
  std::memcpy(copy, joined.c_str(), joined.size() + 1);
  orvane::OUTPUTDEBUGSTRING("AddToHistory - append <%s>", line.c_str());
  std::free(task->history);
  task->history = copy;
}

// Copies the job with the given order number into a new row and loads that new row into the task.
int cd_duplicateOrder(pg_conn** holder, orvane::CLog* log, const char* orderNumber, t_cd_task* task) {
  if (task == nullptr) return Result::StatementFailed;
  if (cd_db_checkconn(holder, log) != 0) return Result::NoConnection;
  PGconn* connection = *holder;
  std::optional<std::int32_t> orderId = ParseOrderNumber(Text(orderNumber));
  if (!orderId) {
    orvane::OUTPUTDEBUGSTRING("cd_duplicateOrder - invalid order number %s", Text(orderNumber).c_str());
    LogLine(log, 6, "cd_duplicateOrder - invalid order number %s", Text(orderNumber).c_str());
    return Result::StatementFailed;
  }
  // The copy gets "KOR" appended to orvane_order_id, restarts in state image_waiting, and has an
  // empty stage and history. All other columns are copied unchanged.
  const std::string sql =
      "insert into discwriter(device,image_dir,number_of_copies,current_copy,orvane_order_id,client_id,priority,"
      "label,btw_file,btw_text,progres,state,stage,errorcode,errormsg,currentoperation,currentstatus,stageex,"
      "client_ip,cd_processed,timestart,timemodify,deviceid,drive,dvd,device_ip_addr,device_ip_port,history,"
      "device_name,czaszakonczenia,repeat_counter,image_size,studyid) "
      "SELECT device,image_dir,number_of_copies,current_copy,orvane_order_id || 'KOR',client_id,priority,label,"
      "btw_file,btw_text,progres,'image_waiting','',errorcode,errormsg,currentoperation,currentstatus,stageex,"
      "client_ip,cd_processed,timestart,timemodify,deviceid,drive,dvd,device_ip_addr,device_ip_port,'',"
      "device_name,czaszakonczenia,repeat_counter,image_size,studyid from discwriter where orderid = $1 "
      "RETURNING orderid";
  // An early return before Commit lets the transaction's destructor roll the insert back.
  PgTransaction transaction(connection, StatementLock::Take);
  PgResult result = Exec(connection, sql, PgParams().Int(*orderId));
  if (!result.Ok()) {
    ReportStatementFailure(log, connection, result, sql,
                           {"cd_duplicateOrder", " - Blad przy zapytaniu: %s", false, true});
    return Result::StatementFailed;
  }
  // No row returned means the source orderid does not exist.
  if (result.Rows() != 1) {
    orvane::OUTPUTDEBUGSTRING("cd_duplicateOrder - no order %d", *orderId);
    LogLine(log, 6, "cd_duplicateOrder - no order %d", *orderId);
    return Result::StatementFailed;
  }
  // The new number is copied out before the commit, because the result's text is needed after the
  // transaction ends.
  std::string newOrder(result.Value(0, 0));
  if (!transaction.Commit()) {
    ReportStatementFailure(log, connection, PgResult(), "COMMIT", {"cd_duplicateOrder"});
    return Result::StatementFailed;
  }
  ClearTask(*task);
  CopyField(task->orderid, newOrder);
  (void)cd_GetFullStatusDB(task, holder, log);
  return 0;
}

// Marks dbburn rows of the robot job with status 'C'. Returns 0 even when no row matches.
int cd_DBBurnCancelJob(pg_conn** holder, orvane::CLog* log, int robotJobNumber) {
  if (cd_db_checkconn(holder, log) != 0) return Result::NoConnection;
  PGconn* connection = *holder;
  const std::string sql = "update dbburn set status = 'C' where zadanie_id = $1";
  PgResult result = Exec(connection, sql, PgParams().Int(robotJobNumber));
  if (result.Handle() == nullptr || result.Status() != PGRES_COMMAND_OK) {
    ReportStatementFailure(log, connection, result, sql, {"cd_DBBurnCancelJob"});
    return Result::StatementFailed;
  }
  return 0;
}

}  // namespace discwriter
