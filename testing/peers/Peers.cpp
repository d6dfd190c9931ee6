/*
 * Starts real DICOM peer programs on loopback ports for network tests and stops each one when its
 * owning object is destroyed. FreePort picks a random port below the kernel's ephemeral range,
 * checks that it binds, and takes a per-port flock lease that every test process honours.
 * PeerProcess starts a program and polls /proc until that very process holds a listening socket on
 * the port, so a finished constructor means the peer accepts connections. Each peer class first
 * writes its configuration into its folder, then starts its PeerProcess. Results are read back
 * from the received files, logs, transcripts or HTTP.
 */
#include <testing/Peers.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <testing/ToolRun.h>

namespace testing_fixtures {

namespace {

namespace fs = std::filesystem;

// The port is cast to 16 bits before htons, so a value outside 0..65535 wraps instead of failing.
sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// Peers run with TCP_NODELAY=1 (DCMTK reads it), like the library's own sockets.
void PeerEnvironment() { setenv("TCP_NODELAY", "1", 1); }

// KAVRIN_PEERS_BIN_DIR comes from the build; the name is simply appended after a slash.
std::string PeerBinary(const std::string& name) { return std::string(KAVRIN_PEERS_BIN_DIR) + "/" + name; }

}  // namespace

namespace {

// The kernel hands out ports of its ephemeral range to outgoing connections
// too, and every test process asks it at once: a port taken from there may be
// some other connection's a moment later. Ports below that range, leased with
// a lock file that the system drops when this process ends, are ours alone.
std::pair<int, int> LeaseRange() {
  // 32768 is used when the proc file is missing or unreadable, or gives a non-positive low bound.
  int low = 32768;
  std::ifstream in("/proc/sys/net/ipv4/ip_local_port_range");
  int ephemeralLow = 0, ephemeralHigh = 0;
  if (in >> ephemeralLow >> ephemeralHigh && ephemeralLow > 0) low = ephemeralLow;
  // Returns the range [min(20000, low/2), low), and FreePort picks from low to high-1. With the
  // ephemeral range starting at 32768 this gives [16384, 32768). A start of 60000 gives [20000,
  // 60000).
  return {std::min(20000, low / 2), low};
}

// A trial bind that is released at once: it only shows the port was free at that moment, which is
// why FreePort leases it as well.
bool Bindable(int port) {
  int descriptor = socket(AF_INET, SOCK_STREAM, 0);
  if (descriptor < 0) return false;
  int on = 1;
  // A port some closed connection still waits on is fine for a listener.
  setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address = Loopback(port);
  const bool free = bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(descriptor);
  return free;
}

// Holds the lease of `port` until this process ends; false when another
// process holds it.
bool Lease(int port) {
  // One folder for every test process, whatever TMPDIR a test gives itself.
  const fs::path folder = "/tmp/kavrin-test-ports";
  std::error_code ec;
  // The folder is opened to everyone with the sticky bit only when this call created it. Other
  // users' processes can then add lease files there, but not delete ones they do not own. Errors
  // are kept in ec and ignored.
  if (fs::create_directory(folder, ec)) fs::permissions(folder, fs::perms::all | fs::perms::sticky_bit, ec);
  const std::string file = (folder / std::to_string(port)).string();
  // Another user's lease file is opened, never created over (the system
  // refuses O_CREAT on it in a shared sticky folder).
  int descriptor = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  // If two processes race to create the same file, O_EXCL makes one of them fail; that one returns
  // false and FreePort tries another port.
  if (descriptor < 0 && errno == ENOENT) descriptor = open(file.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (descriptor < 0) return false;
  // A non-blocking exclusive lock: when another open file holds it, this fails right away instead
  // of waiting. The lock goes away when the descriptor closes, which at the latest happens when
  // the process exits.
  if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    close(descriptor);
    return false;
  }
  return true;  // the descriptor stays open: the lease lasts as long as the process
}

}  // namespace

// The static state is shared by every thread of the process, and the mutex serialises it.
// handedOut keeps this process from picking a port it already leased, because a new descriptor on
// the same file could not take the lock again. After 1000 rejected picks it throws.
int FreePort() {
  static std::mutex guard;
  static std::set<int> handedOut;
  static std::mt19937 random{std::random_device{}()};
  std::lock_guard lock(guard);
  const auto [low, high] = LeaseRange();
  std::uniform_int_distribution<int> pick(low, high - 1);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const int port = pick(random);
    // The checks run from cheapest to dearest: a set lookup, then a trial bind, then the lock
    // file.
    if (handedOut.count(port) != 0 || !Bindable(port) || !Lease(port)) continue;
    handedOut.insert(port);
    return port;
  }
  throw std::runtime_error("no free port");
}

namespace {

// The socket inodes listening on `port` of 127.0.0.1 or any address.
std::set<std::string> ListeningInodes(int port) {
  // Each row's local address is hex "ADDR:PORT", and the port after the last colon is parsed in
  // base 16. For example "0100007F:2710" gives 0x2710 = 10000. The address itself is not compared,
  // so every listening row with that port counts. The tenth field is the socket inode.
  std::set<std::string> inodes;
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream in(table);
    std::string line;
    std::getline(in, line);  // the column heads
    while (std::getline(in, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
      fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
      const auto colon = local.rfind(':');
      // "0A" is the listening state in the kernel's TCP tables; rows in any other state are
      // skipped.
      if (state != "0A" || colon == std::string::npos) continue;
      if (std::stoi(local.substr(colon + 1), nullptr, 16) == port) inodes.insert(inode);
    }
  }
  return inodes;
}

// Whether the process `pid` holds one of the sockets listening on `port`
// (then it accepts): a port that answers may be another program's, when ours
// could not bind it.
bool ListensOn(int pid, int port) {
  // Each socket descriptor under /proc/<pid>/fd links to "socket:[INODE]". substr(8, size-9) drops
  // the 8-character prefix and the closing bracket: "socket:[12345]" has size 14 and gives
  // "12345". An unreadable directory ends the walk with false.
  const auto inodes = ListeningInodes(port);
  std::error_code ec;
  for (fs::directory_iterator entry("/proc/" + std::to_string(pid) + "/fd", ec), end; !ec && entry != end;
       entry.increment(ec)) {
    std::error_code linkError;
    // A failed readlink yields an empty path, which fails the prefix test below.
    const std::string target = fs::read_symlink(entry->path(), linkError).string();
    if (target.starts_with("socket:[") && inodes.count(target.substr(8, target.size() - 9)) != 0) return true;
  }
  return false;
}

}  // namespace

PeerProcess::PeerProcess(const std::string& program, const std::vector<std::string>& arguments, int port)
    : port_(port) {
  // Set before the start so the child inherits the variable.
  PeerEnvironment();
  process_ = std::make_unique<platform::ChildProcess>(platform::ChildProcess::Start(program, arguments));
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Polls every 20 ms for up to 20 seconds. If the zero-length Wait returns true or the deadline
  // passes, the child is killed and the constructor throws, so no PeerProcess is left half made.
  while (!ListensOn(process_->Id(), port)) {
    if (process_->Wait(std::chrono::milliseconds(0)) || std::chrono::steady_clock::now() > until) {
      process_->Kill();
      throw std::runtime_error(program + " did not listen on port " + std::to_string(port));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// process_ is null in an object that has been moved from, so only the owner kills the child. It
// then waits at most 5 seconds.
PeerProcess::~PeerProcess() {
  if (process_) {
    process_->Kill();
    (void)process_->Wait(std::chrono::seconds(5));
  }
}

// ---- storescp ---------------------------------------------------------------

namespace {
// A log4cplus configuration that writes storescp's log into a file.
fs::path LogConfig(const fs::path& folder, const fs::path& log) {
  // ImmediateFlush writes each event to the file as it happens, so CountAssociations can read the
  // log while storescp still runs. The pattern keeps only the message text and a newline.
  fs::path config = folder / "log.cfg";
  std::ofstream out(config);
  out << "log4cplus.rootLogger = INFO, file\n"
      << "log4cplus.appender.file = log4cplus::FileAppender\n"
      << "log4cplus.appender.file.File = " << log.string() << "\n"
      << "log4cplus.appender.file.ImmediateFlush = true\n"
      << "log4cplus.appender.file.layout = log4cplus::PatternLayout\n"
      << "log4cplus.appender.file.layout.ConversionPattern = %m%n\n";
  return config;
}

// The port is the last argument; extra options go between the fixed options and the port.
std::vector<std::string> StoreScpArguments(const fs::path& folder, const std::string& aeTitle,
                                           const std::vector<std::string>& extra, int port) {
  fs::path received = folder / "received";
  fs::create_directories(received);
  std::vector<std::string> arguments{"+xa", "-aet", aeTitle, "-od", received.string(),
                                     "-lc", LogConfig(folder, folder / "storescp.log").string()};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  arguments.push_back(std::to_string(port));
  return arguments;
}
}  // namespace

// The comma operator creates the folder before folder_ is stored. The lambda for process_ reads
// folder_ and aeTitle_, which works only because the header declares them before process_.
StoreScpPeer::StoreScpPeer(fs::path folder, const std::string& aeTitle, const std::vector<std::string>& extraOptions)
    : folder_((fs::create_directories(folder), folder)),
      log_(folder_ / "storescp.log"),
      aeTitle_(aeTitle),
      process_([&] {
        // The port is chosen inside the lambda because PeerProcess has no default constructor and
        // must be built in the initializer list.
        int port = FreePort();
        return PeerProcess("storescp", StoreScpArguments(folder_, aeTitle_, extraOptions, port), port);
      }()) {}

std::vector<fs::path> StoreScpPeer::Received() const {
  std::vector<fs::path> files;
  std::error_code error;
  // The peer writes while we look: a failed step ends this look instead of
  // throwing, and the caller's wait simply looks again.
  for (fs::directory_iterator entry(folder_ / "received", error), end; !error && entry != end;
       entry.increment(error)) {
    std::error_code kindError;
    // storescp writes into a temporary name first; only whole files count.
    if (entry->is_regular_file(kindError) && entry->path().extension() != ".tmp") files.push_back(entry->path());
  }
  // Directory iteration order is unspecified; sorting gives callers the same order on every call.
  std::sort(files.begin(), files.end());
  return files;
}

// Polls every 20 ms and looks once more after the deadline, so a zero timeout still checks once. A
// count of 0 is always met.
bool StoreScpPeer::WaitForFiles(std::size_t count, std::chrono::milliseconds timeout) const {
  auto until = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < until) {
    if (Received().size() >= count) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return Received().size() >= count;
}

// Rereads the whole log on each call; a missing log gives 0.
int StoreScpPeer::CountAssociations() const {
  std::ifstream in(log_);
  std::string line;
  int count = 0;
  while (std::getline(in, line)) {
    if (line.find("Association Acknowledged") != std::string::npos) ++count;
  }
  return count;
}

// ---- dcmqrscp ---------------------------------------------------------------

QrScpPeer::QrScpPeer(fs::path folder, const std::vector<KnownPeer>& destinations, const std::string& aeTitle)
    : folder_(std::move(folder)), aeTitle_(aeTitle) {
  fs::create_directories(folder_ / "db");
  int port = FreePort();
  fs::path config = folder_ / "dcmqrscp.cfg";
  std::ofstream out(config);
  // The same port goes into the config and to PeerProcess, which waits until dcmqrscp listens on
  // it.
  out << "NetworkTCPPort = " << port << "\nMaxPDUSize = 16384\nMaxAssociations = 16\n\n";
  out << "HostTable BEGIN\n";
  for (const auto& destination : destinations) {
    out << "peer_" << destination.aeTitle << " = (" << destination.aeTitle << ", 127.0.0.1, " << destination.port
        << ")\n";
  }
  out << "HostTable END\n\nVendorTable BEGIN\nVendorTable END\n\n";
  // The single served AE title, with its storage in the db folder, read-write, the quota given
  // here, and peers of any title.
  out << "AETable BEGIN\n" << aeTitle_ << " " << (folder_ / "db").string() << " RW (200, 1024mb) ANY\nAETable END\n";
  out.close();
  process_ = std::make_unique<PeerProcess>("dcmqrscp", std::vector<std::string>{"-c", config.string()}, port);
}

void QrScpPeer::Import(const std::vector<fs::path>& files) {
  std::vector<std::string> arguments{"dcmqridx", (folder_ / "db").string()};
  for (const auto& file : files) {
    // Files are copied under their own file name, so two inputs with the same name overwrite each
    // other in the database folder.
    fs::path target = folder_ / "db" / file.filename();
    fs::copy_file(file, target, fs::copy_options::overwrite_existing);
    arguments.push_back(target.string());
  }
  // dcmqridx gets the database folder first and then every copied file; a non-zero exit throws
  // with its error output.
  ToolResult result = RunTool(arguments);
  if (result.exitCode != 0) throw std::runtime_error("dcmqridx failed: " + result.err);
}

// ---- Orthanc ----------------------------------------------------------------

OrthancPeer::OrthancPeer(fs::path folder, const std::vector<KnownPeer>& modalities, const std::string& aeTitle)
    : folder_(std::move(folder)), aeTitle_(aeTitle), dicomPort_(FreePort()), httpPort_(FreePort()) {
  // Both ports were already leased in the initializer list, in member order: the DICOM port first,
  // then HTTP.
  fs::create_directories(folder_ / "storage");
  fs::path config = folder_ / "orthanc.json";
  std::ofstream out(config);
  out << "{\n  \"Name\": \"kavrin-test\",\n"
      << "  \"StorageDirectory\": \"" << (folder_ / "storage").string() << "\",\n"
      << "  \"IndexDirectory\": \"" << (folder_ / "storage").string() << "\",\n"
      << "  \"DicomAet\": \"" << aeTitle_ << "\",\n"
      << "  \"DicomPort\": " << dicomPort_ << ",\n"
      << "  \"HttpPort\": " << httpPort_ << ",\n"
      << "  \"RemoteAccessAllowed\": false,\n  \"AuthenticationEnabled\": false,\n"
      << "  \"DicomCheckCalledAet\": true,\n  \"DicomAlwaysAllowEcho\": true,\n  \"DicomAlwaysAllowStore\": true,\n"
      << "  \"Plugins\": [],\n  \"HttpDescribeErrors\": true,\n  \"StorageCompression\": false,\n"
      << "  \"DicomModalities\": {";
  // The first entry gets only a newline and later ones a comma first, so the JSON has no trailing
  // comma. An empty list writes an empty object.
  for (std::size_t i = 0; i < modalities.size(); ++i) {
    out << (i == 0 ? "\n" : ",\n") << "    \"" << modalities[i].aeTitle << "\": [\"" << modalities[i].aeTitle
        << "\", \"127.0.0.1\", " << modalities[i].port << "]";
  }
  out << "\n  }\n}\n";
  out.close();
  // Debian installs it in /usr/sbin, which a user's PATH may lack.
  const std::string program = fs::exists("/usr/sbin/Orthanc") ? "/usr/sbin/Orthanc" : "Orthanc";
  // PeerProcess only waits for the DICOM port, so the HTTP port is polled separately below. If
  // that wait throws, the constructed process_ member is destroyed, which kills Orthanc.
  process_ = std::make_unique<PeerProcess>(program, std::vector<std::string>{config.string()}, dicomPort_);
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!ListensOn(process_->ProcessId(), httpPort_)) {
    if (std::chrono::steady_clock::now() > until) throw std::runtime_error("Orthanc's HTTP did not start");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// An HTTP/1.0 request makes the server close the connection after replying, so the read loop ends
// at end of file. The body is everything after the first blank line; the status line is not
// checked. A failed connect gives "".
std::string OrthancPeer::Get(const std::string& path) const {
  int descriptor = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = Loopback(httpPort_);
  if (connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(descriptor);
    return "";
  }
  std::string request = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
  (void)!write(descriptor, request.data(), request.size());
  std::string response;
  char buffer[4096];
  ssize_t got;
  while ((got = read(descriptor, buffer, sizeof buffer)) > 0) response.append(buffer, static_cast<std::size_t>(got));
  close(descriptor);
  auto body = response.find("\r\n\r\n");
  return body == std::string::npos ? "" : response.substr(body + 4);
}

// Finds the key, then the first colon after it; atoi skips spaces and reads the digits. For
// example `"CountInstances" : 3,` gives 3. A missing key or colon gives -1.
int OrthancPeer::CountInstances() const {
  std::string statistics = Get("/statistics");
  auto key = statistics.find("\"CountInstances\"");
  if (key == std::string::npos) return -1;
  auto colon = statistics.find(':', key);
  return colon == std::string::npos ? -1 : std::atoi(statistics.c_str() + colon + 1);
}

void OrthancPeer::Upload(const std::vector<fs::path>& files) const {
  // Sends the files with storescu over DICOM to the DICOM port, with this peer's title as called
  // AE and "UPLOADER" as calling AE. The config's DicomAlwaysAllowStore lets an unlisted caller
  // store.
  std::vector<std::string> arguments{"storescu", "-aec", aeTitle_, "-aet", "UPLOADER", "127.0.0.1",
                                     std::to_string(dicomPort_)};
  for (const auto& file : files) arguments.push_back(file.string());
  ToolResult result = RunTool(arguments);
  if (result.exitCode != 0) throw std::runtime_error("storescu to Orthanc failed: " + result.err);
}

// ---- our failing peer -------------------------------------------------------

FailingPeer::FailingPeer(FailingMode mode, unsigned status) {
  int port = FreePort();
  // Indexed by the enumerator's value, so the order here must match FailingMode exactly; a new
  // mode needs its word at the same position.
  static const char* const kModes[] = {"reject",
                                       "silent",
                                       "store-status",
                                       "drop-during-store",
                                       "move-status",
                                       "close-on-associate",
                                       "wrong-pdu-type",
                                       "pdu-length-max",
                                       "sub-item-overflow",
                                       "accept-silent",
                                       "close-mid-transfer",
                                       "close-after-request",
                                       "undefined-length-command",
                                       "truncated-element",
                                       "garbage-pdv",
                                       "huge-pdv",
                                       "tiny-max-length",
                                       "overlong-waveform-reply",
                                       "overlong-waveform-answer",
                                       "large-answer",
                                       "large-unreadable-answer",
                                       "large-refused-answer",
                                       "large-cut-answer",
                                       "unreadable-answer",
                                       "large-icon-answer"};
  // In the test's own temporary folder; the port keeps it apart from other peers.
  transcript_ = fs::temp_directory_path() / ("failing-peer-" + std::to_string(port) + ".txt");
  // The arguments are mode word, port, status in decimal and transcript path. The default status
  // 0xA700 is passed as "42752".
  process_ = std::make_unique<PeerProcess>(PeerBinary("kavrin_failing_peer"),
                                           std::vector<std::string>{kModes[static_cast<int>(mode)],
                                                                    std::to_string(port), std::to_string(status),
                                                                    transcript_.string()},
                                           port);
}

FailingPeer::~FailingPeer() {
  // The peer is stopped first so it no longer writes the transcript when the file is removed.
  process_.reset();
  std::error_code ec;
  if (!transcript_.empty()) fs::remove(transcript_, ec);
}

// Reopens the transcript on each pass and keeps its last line, polling every 20 ms. It returns the
// first non-empty last line, or whatever is there once the wait runs out. A missing file reads as
// empty.
std::string FailingPeer::LastEnding(std::chrono::milliseconds wait) const {
  const auto until = std::chrono::steady_clock::now() + wait;
  for (;;) {
    std::ifstream in(transcript_);
    std::string line, last;
    while (std::getline(in, line)) last = line;
    if (!last.empty() || std::chrono::steady_clock::now() >= until) return last;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace testing_fixtures
