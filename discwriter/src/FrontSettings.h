#pragma once

#include <discwriter/JobConnection.h>

#include <orvane/CConfigFile.h>

#include <memory>
#include <optional>
#include <string>

struct pg_conn;

namespace discwriter {

// "orvane.inf" opened for reading only: discwriter never rewrites it.
std::unique_ptr<orvane::CConfigFile> OpenOrvaneInf(const std::string& path);

// Where the job start reaches its databases: the database server of section
// [Postgres] (the robot table's and the study database's), and the robot
// table's login. Installations that changed the login name it in section
// [DBBurn] (DBBurnUser, DBBurnPassword, DBBurnName); empty values keep the
// defaults.
struct JobStartDatabases {
  std::string host = "127.0.0.1";
  std::string port = "5432";
  std::string robotUser = "tuvel8";
  std::string robotPassword = "tuvel8";
  std::string robotDatabase = "dsystem";
  StudyDatabaseSettings study;
};
JobStartDatabases ReadJobStartDatabases(orvane::CConfigFile& file);

// The job database as the status and stage queries reach it.
struct JobDatabaseSettings {
  std::string host;
  std::string port = "5432";
  std::string user;
  std::string password;
  std::string database = "dsystem";
  std::string table = "discwriter";
};
// 0 with the settings, or 51 (no "orvane.inf"), 257 (it vanished before it
// was read, when `vanishedCode` asks for that) or 1539 (no database server);
// traces begin with `reader`.
int ReadJobDatabaseSettings(const char* reader, const char* defaultLogin, bool vanishedCode,
                            JobDatabaseSettings& settings);

// A connection that closes itself.
class HeldConnection {
 public:
  HeldConnection() = default;
  explicit HeldConnection(pg_conn* connection) : connection_(connection) {}
  ~HeldConnection() { cd_db_disconnect(&connection_); }
  HeldConnection(const HeldConnection&) = delete;
  HeldConnection& operator=(const HeldConnection&) = delete;

  pg_conn** Holder() { return &connection_; }
  bool Connected() const { return connection_ != nullptr; }
  void Close() { cd_db_disconnect(&connection_); }

 private:
  pg_conn* connection_ = nullptr;
};

}  // namespace discwriter
