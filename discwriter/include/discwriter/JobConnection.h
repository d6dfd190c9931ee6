#pragma once

#include <chrono>
#include <string>

// libpq's connection; callers hold a `pg_conn*` and pass its address (the
// holder), which the operations may reset or replace.
struct pg_conn;

namespace orvane {
class CLog;
class CConfigFile;
}  // namespace orvane

namespace discwriter {

// Opens a connection to a job (or study) database. With a positive retry wait
// a failed attempt is followed by up to 11 more, the wait apart. The table
// name is accepted for the callers' sake; the statements name their tables.
// The host and port are remembered for the connection checks; the user,
// password and database name too, unless the database is the study database,
// whose own settings the study check uses.
pg_conn* cd_db_connect(const char* host, const char* port, const char* user, const char* password,
                       const char* dbName, const char* tableName, orvane::CLog* log, int retryWaitMs);
void cd_db_disconnect(pg_conn** holder);

// 0 when the held connection works, after a reset or a reconnect with the
// remembered parameters if need be; 1024 when the database stays out of reach.
int cd_db_checkconn(pg_conn** holder, orvane::CLog* log);
// The same for a study-database connection: one reconnect attempt with the
// remembered host and port and the study database's settings.
int cd_db_checkstudyconn(pg_conn** holder, orvane::CLog* log);

void cd_db_begin(pg_conn** holder, orvane::CLog* log);
void cd_db_commit(pg_conn** holder, orvane::CLog* log);
void cd_db_rollback(pg_conn** holder, orvane::CLog* log);

// Creates the job tables that are missing and adds the later columns to an
// older job table; 0 or 1025.
int cd_db_checktables(pg_conn** holder, orvane::CLog* log);

// The pause between the reconnect attempts of cd_db_checkconn (10 s by
// default: up to 12 attempts over about 110 s). Burn servers that prefer to
// fail sooner, and tests, shorten it.
void SetJobReconnectWait(std::chrono::milliseconds wait);

// Login of the study database. Defaults to the values its product installs;
// an installation that changed them names them in "orvane.inf", section
// [Zelmar], keys ZelmarDBUser, ZelmarDBPassword and ZelmarDBName (an empty
// value keeps the default).
struct StudyDatabaseSettings {
  std::string user = "tuvel8";
  std::string password = "tuvel8";
  std::string database = "tuvel8";
};
StudyDatabaseSettings ReadStudyDatabaseSettings(orvane::CConfigFile& file);
// The settings from "orvane.inf" (the current folder's, else the
// installation's), the defaults when there is none.
StudyDatabaseSettings LoadStudyDatabaseSettings();

}  // namespace discwriter
