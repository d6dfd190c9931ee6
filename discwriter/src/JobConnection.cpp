/*
 * Opens, checks and closes the libpq connections to the job database and the study database, runs
 * transaction statements, and makes sure the job tables exist. Every cd_db_connect records its
 * host and port, and its login too unless it targets the study database, so cd_db_checkconn can
 * later rebuild a lost job connection from what was last used. cd_db_checkstudyconn takes only
 * host and port from that record and the login from orvane.inf. Failures go to debug traces and to
 * the caller's log, which may be null.
 */
#include <discwriter/JobConnection.h>
#include <discwriter/OrvaneInf.h>

#include <discwriter/ResultCodes.h>

#include "ConnectionParameters.h"
#include "DatabaseLog.h"
#include "PgConnection.h"

#include <orvane/CConfigFile.h>
#include <orvane/DebugOutput.h>

#include <thread>

namespace discwriter {

namespace {

const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

void ReportFailedConnect(PGconn* connection, orvane::CLog* log) {
  std::string message = ConnectionMessage(connection);
  LogLine(log, 3, "cd_db_connect - %s", message.c_str());
  orvane::OUTPUTDEBUGSTRING("cd_db_connect - db error - %s", message.c_str());
}

}  // namespace

// Makes one attempt; when it fails and retryWaitMs is positive, up to 11 more follow, each after
// sleeping retryWaitMs. With the default job wait of 10000 ms, that can hold the caller for 110 s
// of sleep before null comes back. The table name is not used.
pg_conn* cd_db_connect(const char* host, const char* port, const char* user, const char* password,
                       const char* dbName, const char* /*tableName*/, orvane::CLog* log, int retryWaitMs) {
  ConnectionParameters parameters{OrEmpty(host), OrEmpty(port), OrEmpty(user), OrEmpty(password), OrEmpty(dbName)};
  // The study database has a login of its own: remembering it here would make
  // the next job reconnect log in to the job database with it.
  if (parameters.database == LoadStudyDatabaseSettings().database) {
    RememberJobConnection(host, port, nullptr, nullptr, nullptr);
  } else {
    RememberJobConnection(host, port, OrEmpty(user), OrEmpty(password), OrEmpty(dbName));
  }
  // The owning pointer closes a failed attempt; release hands a working connection to the caller,
  // who closes it later with cd_db_disconnect.
  PgConnectionPtr connection(ConnectOnce(parameters));
  if (PQstatus(connection.get()) == CONNECTION_OK) return connection.release();
  ReportFailedConnect(connection.get(), log);
  connection.reset();
  if (retryWaitMs <= 0) return nullptr;
  for (int attempt = 0; attempt < 11; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(retryWaitMs));
    connection.reset(ConnectOnce(parameters));
    if (PQstatus(connection.get()) != CONNECTION_BAD) return connection.release();
    ReportFailedConnect(connection.get(), log);
    connection.reset();
  }
  return nullptr;
}

// Closes the connection and clears the held pointer, so Connected checks on the holder see it as
// gone; a null holder pointer is ignored.
void cd_db_disconnect(pg_conn** holder) {
  if (holder == nullptr) return;
  PQfinish(*holder);
  *holder = nullptr;
}

// The replacement uses the remembered job parameters, with the job reconnect wait as its retry
// wait; going through cd_db_connect again records the same values.
int cd_db_checkconn(pg_conn** holder, orvane::CLog* log) {
  return CheckHeldConnection(holder, "cd_db_checkconn - reset invalid dsystem connection",
                             "cd_db_checkconn - (dsystem connection) - disconnect", [log] {
                               ConnectionParameters p = RememberedJobParameters();
                               return cd_db_connect(p.host.c_str(), p.port.c_str(), p.user.c_str(),
                                                    p.password.c_str(), p.database.c_str(), "discwriter", log,
                                                    static_cast<int>(JobReconnectWait().count()));
                             });
}

// The replacement logs in with the study login from orvane.inf on the remembered host and port and
// makes a single attempt. Because its database is the study database, cd_db_connect records only
// host and port, and the remembered job login stays.
int cd_db_checkstudyconn(pg_conn** holder, orvane::CLog* log) {
  return CheckHeldConnection(holder, "cd_db_checkconn - reset invalid zelmar connection",
                             "cd_db_checkconn - (zelmar connection) - disconnect", [log] {
                               ConnectionParameters p = RememberedJobParameters();
                               StudyDatabaseSettings study = LoadStudyDatabaseSettings();
                               return cd_db_connect(p.host.c_str(), p.port.c_str(), study.user.c_str(),
                                                    study.password.c_str(), study.database.c_str(),
                                                    study.database.c_str(), log, 0);
                             });
}

namespace {

// Only traces and logs a failure; the caller is not told of it. A result with any status other
// than PGRES_COMMAND_OK counts as failed, and noResultLine takes the connection message for its
// one %s.
void TransactionStatement(pg_conn** holder, orvane::CLog* log, const char* sql, const char* name,
                          const char* noResultLine) {
  PGconn* connection = holder != nullptr ? *holder : nullptr;
  PgResult result = Exec(connection, sql);
  if (result.Handle() != nullptr && result.Status() == PGRES_COMMAND_OK) return;
  std::string message = result.Handle() != nullptr ? result.ErrorMessage() : ConnectionMessage(connection);
  orvane::OUTPUTDEBUGSTRING("%s - error - %s", name, message.c_str());
  if (result.Handle() == nullptr) LogLine(log, 3, noResultLine, ConnectionMessage(connection).c_str());
  LogLine(log, 3, "%s - DB Error %8x %s", name,
          static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(result.Handle())), result.ErrorMessage().c_str());
}

}  // namespace

void cd_db_begin(pg_conn** holder, orvane::CLog* log) {
  TransactionStatement(holder, log, "BEGIN", "cd_db_begin", "cd_db_begin - DB ERR %s");
}

void cd_db_commit(pg_conn** holder, orvane::CLog* log) {
  TransactionStatement(holder, log, "COMMIT", "cd_db_commit", "DB ERR %s");
}

void cd_db_rollback(pg_conn** holder, orvane::CLog* log) {
  TransactionStatement(holder, log, "ROLLBACK", "cd_db_rollback", "cd_db_rollback - DB ERR %s");
}

namespace {

// Creates the job table with every column, including image_size and studyid, which
// cd_db_checktables otherwise adds to older tables.
constexpr const char* kCreateJobTable =
    "CREATE TABLE discwriter ("
    "orderid serial NOT NULL, "
    "device character varying(64), "
    "image_dir character varying(256), "
    "number_of_copies smallint DEFAULT 1, "
    "current_copy smallint DEFAULT 0, "
    "orvane_order_id character varying(65), "
    "client_id character varying(17), "
    "priority smallint DEFAULT 1, "
    "label character varying(128), "
    "btw_file character varying(512), "
    "btw_text character varying(256), "
    "progres smallint DEFAULT 0, "
    "state character varying(33), "
    "stage character varying(33), "
    "errorcode character varying(17), "
    "errormsg character varying(511), "
    "currentoperation character varying(511), "
    "currentstatus character varying(511), "
    "stageex character varying(256), "
    "client_ip character varying(32), "
    "cd_processed integer DEFAULT 0, "
    "timestart timestamp without time zone DEFAULT now(), "
    "timemodify timestamp without time zone DEFAULT now(), "
    "deviceid smallint DEFAULT 0, "
    "drive smallint DEFAULT 0, "
    "dvd smallint DEFAULT 0, "
    "device_ip_addr inet DEFAULT inet_client_addr(), "
    "device_ip_port smallint DEFAULT 0, "
    "history character varying, "
    "device_name character varying(65), "
    "czaszakonczenia timestamp DEFAULT now(), "
    "repeat_counter integer DEFAULT 0, "
    "image_size int8 DEFAULT 0, "
    "studyid varchar DEFAULT '', "
    "primary key(orderid))";

// A schema statement; false (after the trace and log lines) when it failed.
bool SchemaStatement(PGconn* connection, orvane::CLog* log, const char* sql, const char* failureTrace) {
  // failureTrace is a format with one %s, filled with the result's error or, when there is no
  // result, the connection's message.
  PgResult result = Exec(connection, sql);
  if (result.Ok()) return true;
  std::string message = result.Handle() != nullptr ? result.ErrorMessage() : ConnectionMessage(connection);
  orvane::OUTPUTDEBUGSTRING(failureTrace, message.c_str());
  orvane::OUTPUTDEBUGSTRING("%s", sql);
  if (result.Handle() == nullptr) LogLine(log, 3, "cd_db_checktables - DB ERR %s", ConnectionMessage(connection).c_str());
  LogLine(log, 3, "cd_db_checktables - DB Error %8x %s",
          static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(result.Handle())), result.ErrorMessage().c_str());
  return false;
}

// Whether the table exists, asked without a statement that fails (a failing
// statement would end a transaction the caller may have open).
std::optional<bool> TableExists(PGconn* connection, orvane::CLog* log, const char* table) {
  // The name is bound as a parameter. to_regclass gives null for a missing table instead of an
  // error, so one row with true or false comes back, and true reads as "t" in libpq's text form.
  PgResult result = Exec(connection, "SELECT to_regclass($1) IS NOT NULL", PgParams().Text(table));
  if (!result.Ok() || result.Rows() != 1) {
    ReportStatementFailure(log, connection, result, "SELECT to_regclass($1) IS NOT NULL", {"cd_db_checktables"});
    return std::nullopt;
  }
  return result.Value(0, 0) == "t";
}

}  // namespace

// Checks discwriter, events and order_disks in that order and creates whatever is missing;
// discwriter must come first because order_disks refers to its orderid. The first failure returns
// Result::StatementFailed and leaves any table already created in place, unless the caller rolls
// back an open transaction.
int cd_db_checktables(pg_conn** holder, orvane::CLog* log) {
  PGconn* connection = holder != nullptr ? *holder : nullptr;
  std::optional<bool> jobTable = TableExists(connection, log, "discwriter");
  if (!jobTable) return Result::StatementFailed;
  if (!*jobTable) {
    orvane::OUTPUTDEBUGSTRING("cd_db_checktables - check db error - %s", "no table discwriter");
    if (!SchemaStatement(connection, log, kCreateJobTable, "cd_db_checktables - create table discwriter error - %s")) {
      return Result::StatementFailed;
    }
  } else {
    // LIMIT 0 returns no rows but still returns the column descriptions that HasField looks up.
    PgResult columns = Exec(connection, "SELECT * FROM discwriter LIMIT 0");
    if (!columns.Ok()) {
      ReportStatementFailure(log, connection, columns, "SELECT * FROM discwriter LIMIT 0", {"cd_db_checktables"});
      return Result::StatementFailed;
    }
    // The ALTER runs only when the column is missing, so repeated checks change nothing.
    if (!columns.HasField("image_size") &&
        !SchemaStatement(connection, log, "ALTER TABLE discwriter ADD COLUMN image_size int8 default 0",
                         "cd_db_checktables - add column image_size error - %s")) {
      return Result::StatementFailed;
    }
    if (!columns.HasField("studyid") &&
        !SchemaStatement(connection, log, "ALTER TABLE discwriter ADD COLUMN studyid varchar default ''",
                         "cd_db_checktables - add column studyid error - %s")) {
      return Result::StatementFailed;
    }
  }
  std::optional<bool> events = TableExists(connection, log, "events");
  if (!events) return Result::StatementFailed;
  if (!*events) {
    orvane::OUTPUTDEBUGSTRING("cd_db_checktables - exists test of events table - %s", "no table events");
    if (!SchemaStatement(connection, log, "CREATE TABLE events ( function_r int, param varchar, log_text varchar)",
                         "cd_db_checktables - create events table error - %s")) {
      return Result::StatementFailed;
    }
  }
  std::optional<bool> orderDisks = TableExists(connection, log, "order_disks");
  if (!orderDisks) return Result::StatementFailed;
  if (!*orderDisks) {
    orvane::OUTPUTDEBUGSTRING("cd_db_checktables - exists test of order_disks table - %s", "no table order_disks");
    if (!SchemaStatement(connection, log,
                         "CREATE TABLE order_disks (orderid int4, disk_recorded int4, disk_destroyed int4, "
                         "disk_type varchar(6), FOREIGN KEY (orderid) REFERENCES discwriter(orderid))",
                         "cd_db_checktables - create order_disks table error - %s")) {
      return Result::StatementFailed;
    }
  }
  return 0;
}

// Keys missing from section Zelmar keep StudyDatabaseSettings' own defaults.
StudyDatabaseSettings ReadStudyDatabaseSettings(orvane::CConfigFile& file) {
  StudyDatabaseSettings settings;
  settings.user = file.GetString("ZelmarDBUser", "Zelmar", settings.user);
  settings.password = file.GetString("ZelmarDBPassword", "Zelmar", settings.password);
  settings.database = file.GetString("ZelmarDBName", "Zelmar", settings.database);
  return settings;
}

// Reads orvane.inf afresh on every call, and cd_db_connect makes such a call on each connect;
// without the file, all defaults come back.
StudyDatabaseSettings LoadStudyDatabaseSettings() {
  std::optional<std::string> path = FindOrvaneInf("LoadStudyDatabaseSettings");
  if (!path) return {};
  orvane::CConfigFile file(*path);
  file.EnableSave(false);
  return ReadStudyDatabaseSettings(file);
}

}  // namespace discwriter
