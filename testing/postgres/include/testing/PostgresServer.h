#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testing_fixtures {

// A PostgreSQL server of its own for one test program: a fresh cluster (a copy
// of one initdb made once per user and server version) in a temporary folder,
// listening only on 127.0.0.1 on a free port, its socket in that folder. Run
// as root, the server programs run as the "postgres" user (the server refuses
// root). Connections over TCP must give a password
// (scram-sha-256); the superuser's is made up per server.
// The folder defaults to the system's temporary folder; the server programs
// come from KAVRIN_PG_BIN_DIR in the environment, else the built-in folder.
class PostgresServer {
 public:
  PostgresServer();
  ~PostgresServer();
  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;

  const std::string& Host() const { return host_; }
  int Port() const { return port_; }
  std::string PortText() const { return std::to_string(port_); }
  const std::string& SuperUser() const { return superUser_; }
  const std::string& SuperPassword() const { return superPassword_; }

  // Stops the server (fast shutdown: open connections are dropped) and starts
  // it again on the same port, keeping its data.
  void Stop();
  void Start();
  bool Running() const { return running_; }

  // Runs SQL as the superuser in the database; throws FixtureError with the
  // server's message on failure.
  void Execute(const std::string& database, const std::string& sql) const;
  // The rows of a query; NULL values are empty optionals.
  using Row = std::vector<std::optional<std::string>>;
  std::vector<Row> Query(const std::string& database, const std::string& sql) const;
  // The first value of the first row, "" when NULL or no row.
  std::string Value(const std::string& database, const std::string& sql) const;

  // A login role with a password, and a database owned by a role.
  void CreateRole(const std::string& name, const std::string& password) const;
  void CreateDatabase(const std::string& name, const std::string& owner) const;

 private:
  void RunServerProgram(const std::vector<std::string>& arguments) const;
  void HandOver(const std::filesystem::path& path) const;
  std::filesystem::path ModelCluster() const;

  std::filesystem::path folder_;
  std::string host_ = "127.0.0.1";
  int port_ = 0;
  std::string superUser_ = "postgres";
  std::string superPassword_;
  bool running_ = false;
  bool asPostgresUser_ = false;
};

// One server per test program, started on first use and stopped at exit
// (CTest runs each case in a process of its own, so each case gets a fresh one).
PostgresServer& SharedPostgresServer();

}  // namespace testing_fixtures
