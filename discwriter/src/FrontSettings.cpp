/*
 * Reads database settings from orvane.inf without ever saving it. It covers the fixed server and
 * login sets a job start needs, and the job database settings used by the status and stage
 * queries, where the only required key is the server name.
 */
#include "FrontSettings.h"

#include <discwriter/OrvaneInf.h>
#include <discwriter/ResultCodes.h>

#include <orvane/DebugOutput.h>
#include <orvane/FileFunctions.h>

namespace discwriter {

std::unique_ptr<orvane::CConfigFile> OpenOrvaneInf(const std::string& path) {
  auto file = std::make_unique<orvane::CConfigFile>(path);
  file->EnableSave(false);
  return file;
}

// Each key falls back to the struct's own default, so a file without section DBBurn logs in with
// the built-in robot login.
JobStartDatabases ReadJobStartDatabases(orvane::CConfigFile& file) {
  JobStartDatabases d;
  d.host = file.GetString("PostgresServerName", "Postgres", d.host);
  d.port = file.GetString("PostgresServerPort", "Postgres", d.port);
  d.robotUser = file.GetString("DBBurnUser", "DBBurn", d.robotUser);
  d.robotPassword = file.GetString("DBBurnPassword", "DBBurn", d.robotPassword);
  d.robotDatabase = file.GetString("DBBurnName", "DBBurn", d.robotDatabase);
  d.study = ReadStudyDatabaseSettings(file);
  return d;
}

int ReadJobDatabaseSettings(const char* reader, const char* defaultLogin, bool vanishedCode,
                            JobDatabaseSettings& settings) {
  std::optional<std::string> path = FindOrvaneInf(reader);
  if (!path) return Result::ConfigMissing;
  // Applies only with vanishedCode: the path was found, but the file is gone by the time it is
  // opened.
  if (vanishedCode && !orvane::IfFileExists(path->c_str())) return Result::ConfigVanished;
  auto file = OpenOrvaneInf(*path);
  settings.host = file->GetString("PostgresServerName", "Postgres", "");
  // Without a host nothing else is read; settings then holds an empty host and its other fields as
  // the caller passed them.
  if (settings.host.empty()) {
    orvane::OUTPUTDEBUGSTRING("%s: nie ma definicji PostgresServerName w sekcji Postgres w orvane.inf", reader);
    return Result::NoPostgresServerName;
  }
  settings.port = file->GetString("PostgresServerPort", "Postgres", settings.port);
  // User and password both fall back to defaultLogin, while port, database and table keep the
  // values settings held on entry.
  settings.user = file->GetString("DBUser", "DB", defaultLogin);
  settings.password = file->GetString("DBPassword", "DB", defaultLogin);
  settings.database = file->GetString("DBName", "DB", settings.database);
  settings.table = file->GetString("DBTable", "DB", settings.table);
  return 0;
}

}  // namespace discwriter
