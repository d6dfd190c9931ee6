#include <testing/PostgresServer.h>

#include <testing/FixtureError.h>
#include <testing/ToolRun.h>

#include <arpa/inet.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <system_error>

namespace testing_fixtures {

namespace {

namespace fs = std::filesystem;

std::string BinDir() {
  const char* fromEnvironment = std::getenv("KAVRIN_PG_BIN_DIR");
  return fromEnvironment != nullptr && *fromEnvironment != '\0' ? fromEnvironment : KAVRIN_PG_BIN_DIR;
}

int FreeLoopbackPort() {
  int descriptor = socket(AF_INET, SOCK_STREAM, 0);
  if (descriptor < 0) throw FixtureError("no socket for a free port");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(descriptor);
    throw FixtureError("no free port");
  }
  close(descriptor);
  return ntohs(address.sin_port);
}

std::string MadeUpPassword() {
  static const char kLetters[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::random_device device;
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  std::string password;
  for (int i = 0; i < 24; ++i) password += kLetters[pick(device)];
  return password;
}

fs::path MakeFolder() {
  std::string pattern = (fs::temp_directory_path() / "kavrin-pg-XXXXXX").string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) throw FixtureError("cannot create a folder from " + pattern);
  return buffer.data();
}

struct ConnectionCloser {
  void operator()(PGconn* connection) const { PQfinish(connection); }
};
struct ResultClearer {
  void operator()(PGresult* result) const { PQclear(result); }
};

}  // namespace

PostgresServer::PostgresServer() : folder_(MakeFolder()), superPassword_(MadeUpPassword()) {
  asPostgresUser_ = geteuid() == 0;
  if (asPostgresUser_) {
    passwd* user = getpwnam("postgres");
    if (user == nullptr) throw FixtureError("running as root needs the postgres user for the test server");
    if (chown(folder_.c_str(), user->pw_uid, user->pw_gid) != 0) throw FixtureError("cannot hand the folder over");
  }
  fs::path passwordFile = folder_ / "superuser";
  {
    std::ofstream out(passwordFile);
    out << superPassword_ << "\n";
  }
  fs::permissions(passwordFile, fs::perms::owner_read | fs::perms::owner_write);
  if (asPostgresUser_) {
    passwd* user = getpwnam("postgres");
    if (chown(passwordFile.c_str(), user->pw_uid, user->pw_gid) != 0) throw FixtureError("cannot hand the file over");
  }
  RunServerProgram({BinDir() + "/initdb", "-D", (folder_ / "data").string(), "-U", superUser_, "--pwfile",
                    passwordFile.string(), "--auth-local=peer", "--auth-host=scram-sha-256", "-E", "UTF8",
                    "--no-locale", "--no-sync"});
  fs::remove(passwordFile);
  // A port that another program takes between choosing and binding makes the
  // start fail; another port is tried then.
  for (int attempt = 0;; ++attempt) {
    port_ = FreeLoopbackPort();
    try {
      Start();
      return;
    } catch (const FixtureError&) {
      if (attempt == 4) throw;
    }
  }
}

PostgresServer::~PostgresServer() {
  try {
    if (running_) Stop();
  } catch (...) {
  }
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

void PostgresServer::RunServerProgram(const std::vector<std::string>& arguments) const {
  std::vector<std::string> command;
  if (asPostgresUser_) command = {"runuser", "-u", "postgres", "--"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  ToolResult result = RunTool(command, std::chrono::seconds(60));
  if (result.exitCode != 0) {
    throw FixtureError(arguments.front() + " failed (" + std::to_string(result.exitCode) + "): " + result.out +
                       result.err);
  }
}

void PostgresServer::Start() {
  std::string options = "-p " + std::to_string(port_) + " -k " + folder_.string() +
                        " -c listen_addresses=127.0.0.1 -c fsync=off -c full_page_writes=off";
  RunServerProgram({BinDir() + "/pg_ctl", "-D", (folder_ / "data").string(), "-l", (folder_ / "server.log").string(),
                    "-w", "-t", "30", "-o", options, "start"});
  running_ = true;
}

void PostgresServer::Stop() {
  RunServerProgram({BinDir() + "/pg_ctl", "-D", (folder_ / "data").string(), "-w", "-t", "30", "-m", "fast", "stop"});
  running_ = false;
}

std::vector<PostgresServer::Row> PostgresServer::Query(const std::string& database, const std::string& sql) const {
  std::string port = PortText();
  const char* keys[] = {"host", "port", "user", "password", "dbname", nullptr};
  const char* values[] = {host_.c_str(), port.c_str(), superUser_.c_str(), superPassword_.c_str(), database.c_str(),
                          nullptr};
  std::unique_ptr<PGconn, ConnectionCloser> connection(PQconnectdbParams(keys, values, 0));
  if (PQstatus(connection.get()) != CONNECTION_OK) {
    throw FixtureError("cannot reach the test server: " + std::string(PQerrorMessage(connection.get())));
  }
  std::unique_ptr<PGresult, ResultClearer> result(PQexec(connection.get(), sql.c_str()));
  ExecStatusType status = PQresultStatus(result.get());
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    throw FixtureError("test server refused \"" + sql + "\": " + PQerrorMessage(connection.get()));
  }
  std::vector<Row> rows;
  for (int r = 0; r < PQntuples(result.get()); ++r) {
    Row row;
    for (int c = 0; c < PQnfields(result.get()); ++c) {
      if (PQgetisnull(result.get(), r, c)) {
        row.emplace_back();
      } else {
        row.emplace_back(std::string(PQgetvalue(result.get(), r, c), PQgetlength(result.get(), r, c)));
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

void PostgresServer::Execute(const std::string& database, const std::string& sql) const { (void)Query(database, sql); }

std::string PostgresServer::Value(const std::string& database, const std::string& sql) const {
  std::vector<Row> rows = Query(database, sql);
  if (rows.empty() || rows.front().empty() || !rows.front().front()) return {};
  return *rows.front().front();
}

namespace {
// Names made by the tests are plain words; quoting keeps any other one harmless.
std::string QuotedName(const std::string& name) {
  std::string quoted = "\"";
  for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}
std::string QuotedText(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  return quoted + "'";
}
}  // namespace

void PostgresServer::CreateRole(const std::string& name, const std::string& password) const {
  Execute("postgres", "CREATE ROLE " + QuotedName(name) + " LOGIN PASSWORD " + QuotedText(password));
}

void PostgresServer::CreateDatabase(const std::string& name, const std::string& owner) const {
  Execute("postgres", "CREATE DATABASE " + QuotedName(name) + " OWNER " + QuotedName(owner));
}

PostgresServer& SharedPostgresServer() {
  static PostgresServer server;
  return server;
}

}  // namespace testing_fixtures
