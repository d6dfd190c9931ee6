/*
 * Runs a private PostgreSQL server for tests. A cluster is made once per user and server build by
 * initdb, and each server copies it, starts it with pg_ctl on a free loopback port and then
 * replaces the superuser password with its own random one. When running as root, server programs
 * run as the postgres user through runuser, and the folders are handed to that user. Queries open
 * a libpq connection over TCP as the superuser. The destructor stops the server and deletes its
 * folder, and SharedPostgresServer keeps one server for the whole program.
 */
#include <testing/PostgresServer.h>

#include <testing/FixtureError.h>
#include <testing/SharedTempFolder.h>
#include <testing/ToolRun.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <system_error>

namespace testing_fixtures {

namespace {

namespace fs = std::filesystem;

std::string BinDir() {
  const char* fromEnvironment = std::getenv("KAVRIN_PG_BIN_DIR");
  // A non-empty KAVRIN_PG_BIN_DIR in the environment wins over the build-time default.
  return fromEnvironment != nullptr && *fromEnvironment != '\0' ? fromEnvironment : KAVRIN_PG_BIN_DIR;
}

int FreeLoopbackPort() {
  int descriptor = socket(AF_INET, SOCK_STREAM, 0);
  if (descriptor < 0) throw FixtureError("no socket for a free port");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // Binding to port 0 lets the kernel choose a port. The socket closes before the server binds, so
  // another program may take the port meanwhile; the constructor retries for that case.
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
  // sizeof counts the terminating NUL, so the last valid index is sizeof - 2. Each of the 24
  // letters comes from random_device.
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
  std::string password;
  for (int i = 0; i < 24; ++i) password += kLetters[pick(device)];
  return password;
}

fs::path MakeFolder() {
  std::string pattern = (fs::temp_directory_path() / "kavrin-pg-XXXXXX").string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  // mkdtemp replaces the XXXXXX in place, so it needs a writable, NUL-terminated buffer rather
  // than the string's own data.
  if (mkdtemp(buffer.data()) == nullptr) throw FixtureError("cannot create a folder from " + pattern);
  return buffer.data();
}

struct ConnectionCloser {
  void operator()(PGconn* connection) const { PQfinish(connection); }
};
struct ResultClearer {
  void operator()(PGresult* result) const { PQclear(result); }
};

// Names made by the tests are plain words; quoting keeps any other one harmless.
std::string QuotedName(const std::string& name) {
  std::string quoted = "\"";
  // Doubles embedded quotes: a"b becomes "a""b".
  for (char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}
std::string QuotedText(const std::string& text) {
  std::string quoted = "'";
  // Doubles single quotes: O'Brien becomes 'O''Brien'.
  for (char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

PostgresServer::PostgresServer() : folder_(MakeFolder()), superPassword_(MadeUpPassword()) {
  asPostgresUser_ = geteuid() == 0;
  if (asPostgresUser_) HandOver(folder_);
  const fs::path model = ModelCluster();
  std::string modelPassword;
  {
    std::ifstream in(model / "superuser");
    std::getline(in, modelPassword);
  }
  // cp -a runs as the server's user when root, keeping the copied cluster's owners and modes.
  RunServerProgram({"cp", "-a", (model / "data").string(), (folder_ / "data").string()});
  // A port that another program takes between choosing and binding makes the
  // start fail; another port is tried then.
  for (int attempt = 0;; ++attempt) {
    port_ = FreeLoopbackPort();
    try {
      Start();
      break;
    } catch (const FixtureError&) {
      // Attempts 0 to 4, so at most five starts, each on a newly chosen port; the fifth failure
      // propagates.
      if (attempt == 4) throw;
    }
  }
  // Every copy of the model starts with its password; each server gets its own.
  const std::string ownPassword = superPassword_;
  // Query connects with superPassword_, so it holds the model's password just long enough to set
  // this server's own.
  superPassword_ = modelPassword;
  Execute("postgres", "ALTER ROLE " + QuotedName(superUser_) + " PASSWORD " + QuotedText(ownPassword));
  superPassword_ = ownPassword;
}

void PostgresServer::HandOver(const fs::path& path) const {
  passwd* user = getpwnam("postgres");
  if (user == nullptr) throw FixtureError("running as root needs the postgres user for the test server");
  // Changes only the given path, not its contents.
  if (chown(path.c_str(), user->pw_uid, user->pw_gid) != 0) throw FixtureError("cannot hand over " + path.string());
}

// initdb costs about a second of work, more than the rest of a test that
// needs a server; it runs once per user and server version, and each server
// starts from a copy of that cluster. The model lives in the temporary folder
// the tests were started with, not in the test program's own: a reboot only
// costs one more initdb.
fs::path PostgresServer::ModelCluster() const {
  const fs::path base = SharedTempFolder() / ("kavrin-pg-models-" + std::to_string(geteuid()));
  // Traversable by the server's user when it is another one, listable by no one else.
  if (mkdir(base.c_str(), asPostgresUser_ ? 0711 : 0700) != 0 && errno != EEXIST) {
    throw FixtureError("cannot create " + base.string());
  }
  struct stat status {};
  // lstat does not follow a symlink. The folder must be a real directory owned by this user and
  // not writable by group or others (mask 0022).
  if (lstat(base.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != geteuid() ||
      (status.st_mode & 0022) != 0) {
    throw FixtureError(base.string() + " is not a private folder of this user");
  }
  struct stat program {};
  const std::string initdb = BinDir() + "/initdb";
  if (stat(initdb.c_str(), &program) != 0) throw FixtureError("no " + initdb);
  // The model is made anew when the server programs or the way it is made change.
  const std::vector<std::string> options = {"-U", superUser_, "--auth-local=peer", "--auth-host=scram-sha-256",
                                            "-E", "UTF8", "--no-locale", "--no-sync"};
  // Reinstalling initdb changes its size or time, and changing an option changes the text; either
  // gives a new hash and so a new model folder.
  std::string identity = initdb + "|" + std::to_string(program.st_size) + "|" + std::to_string(program.st_mtime);
  for (const std::string& option : options) identity += "|" + option;
  const std::size_t key = std::hash<std::string>{}(identity);
  const fs::path model = base / std::to_string(key);

  // Test programs run side by side: one makes the model, the others wait for it.
  const std::string lockPath = (base / "lock").string();
  // Blocks until no other test process holds the lock, so only one of them runs initdb.
  const int lock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock < 0) throw FixtureError("cannot open " + lockPath);
  if (flock(lock, LOCK_EX) != 0) {
    close(lock);
    throw FixtureError("cannot lock " + lockPath);
  }
  try {
    // "complete" is written last, so a model that a crash left half made lacks it and is deleted
    // and rebuilt.
    if (!fs::exists(model / "complete")) {
      std::error_code ignored;
      fs::remove_all(model, ignored);
      fs::create_directory(model);
      fs::permissions(model, fs::perms::owner_all);
      if (asPostgresUser_) HandOver(model);
      const fs::path passwordFile = model / "superuser";
      {
        std::ofstream out(passwordFile);
        out << MadeUpPassword() << "\n";
      }
      fs::permissions(passwordFile, fs::perms::owner_read | fs::perms::owner_write);
      if (asPostgresUser_) HandOver(passwordFile);
      std::vector<std::string> command = {initdb, "-D", (model / "data").string(), "--pwfile", passwordFile.string()};
      command.insert(command.end(), options.begin(), options.end());
      RunServerProgram(command);
      std::ofstream(model / "complete") << "\n";
    }
  } catch (...) {
    flock(lock, LOCK_UN);
    close(lock);
    throw;
  }
  flock(lock, LOCK_UN);
  close(lock);
  return model;
}

PostgresServer::~PostgresServer() {
  try {
    // Stop errors are swallowed so the destructor never throws; the folder is removed either way.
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
  // Every server program runs with a 60-second limit. The error names arguments.front(), the
  // program itself rather than runuser.
  ToolResult result = RunTool(command, std::chrono::seconds(60));
  if (result.exitCode != 0) {
    throw FixtureError(arguments.front() + " failed (" + std::to_string(result.exitCode) + "): " + result.out +
                       result.err);
  }
}

void PostgresServer::Start() {
  // -k puts the Unix socket in the private folder. The server listens only on loopback, and fsync
  // and full-page writes are off, trading crash safety for speed.
  std::string options = "-p " + std::to_string(port_) + " -k " + folder_.string() +
                        " -c listen_addresses=127.0.0.1 -c fsync=off -c full_page_writes=off";
  RunServerProgram({BinDir() + "/pg_ctl", "-D", (folder_ / "data").string(), "-l", (folder_ / "server.log").string(),
                    "-w", "-t", "30", "-o", options, "start"});
  // Set only after pg_ctl succeeded, so the destructor stops only a server that started.
  running_ = true;
}

void PostgresServer::Stop() {
  RunServerProgram({BinDir() + "/pg_ctl", "-D", (folder_ / "data").string(), "-w", "-t", "30", "-m", "fast", "stop"});
  running_ = false;
}

// Opens a new connection for each call; the deleters close it and clear the result on every path,
// including throws.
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
  // Only plain command and row results count as success; any other status throws with the server's
  // message.
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    throw FixtureError("test server refused \"" + sql + "\": " + PQerrorMessage(connection.get()));
  }
  std::vector<Row> rows;
  for (int r = 0; r < PQntuples(result.get()); ++r) {
    Row row;
    for (int c = 0; c < PQnfields(result.get()); ++c) {
      if (PQgetisnull(result.get(), r, c)) {
        // SQL NULL becomes an empty element, which Value reads as no value.
        row.emplace_back();
      } else {
        // The explicit length keeps any embedded NUL bytes.
        row.emplace_back(std::string(PQgetvalue(result.get(), r, c), PQgetlength(result.get(), r, c)));
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

void PostgresServer::Execute(const std::string& database, const std::string& sql) const { (void)Query(database, sql); }

// The first column of the first row; no rows, no columns or NULL all give "".
std::string PostgresServer::Value(const std::string& database, const std::string& sql) const {
  std::vector<Row> rows = Query(database, sql);
  if (rows.empty() || rows.front().empty() || !rows.front().front()) return {};
  return *rows.front().front();
}

void PostgresServer::CreateRole(const std::string& name, const std::string& password) const {
  Execute("postgres", "CREATE ROLE " + QuotedName(name) + " LOGIN PASSWORD " + QuotedText(password));
}

void PostgresServer::CreateDatabase(const std::string& name, const std::string& owner) const {
  Execute("postgres", "CREATE DATABASE " + QuotedName(name) + " OWNER " + QuotedName(owner));
}

// Made on first use and destroyed at program exit; its initialization is thread-safe under C++11
// rules.
PostgresServer& SharedPostgresServer() {
  static PostgresServer server;
  return server;
}

}  // namespace testing_fixtures
