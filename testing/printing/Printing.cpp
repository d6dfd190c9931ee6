/*
 * Runs a private CUPS scheduler for a test and offers helpers to read back what it printed. The
 * constructor lays out a folder tree, writes the backend script and three configuration files,
 * starts cupsd through PeerProcess and only then points CUPS_SERVER and libcups at it; the
 * destructor undoes this in reverse order. Printed jobs reach the test only as files: the backend
 * drops job-<id>.pdf and job-<id>.copies into the job folder, and Jobs, WaitForJobs and Copies
 * poll that folder. ReadPdfInfo and RasterisePdfPage run pdfinfo and pdftoppm on such a file, and
 * GreyPage measures dark pixels in the rendered page.
 */
#include <testing/Printing.h>

#include <cups/cups.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <testing/Peers.h>
#include <testing/ScratchDir.h>
#include <testing/ToolRun.h>

namespace testing_fixtures {

namespace fs = std::filesystem;

namespace {

// Returns the first of the two usual install paths that is executable, or an empty string; both
// Unavailable and the constructor read empty as "not installed".
std::string Cupsd() {
  for (const char* candidate : {"/usr/sbin/cupsd", "/usr/local/sbin/cupsd"})
    if (::access(candidate, X_OK) == 0) return candidate;
  return {};
}

// The inner scope closes the stream, so the text is flushed before the mode is set; the stream
// check also catches a file that could not be opened. Existing content is replaced.
void WriteFile(const fs::path& path, const std::string& text, fs::perms perms) {
  {
    std::ofstream out(path, std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path.string());
  }
  fs::permissions(path, perms);
}

// The scheduler hands a raw queue's job to this backend unchanged; it writes
// the whole job under a hidden name first, so a job file is always complete.
const char* kBackend =
    "#!/bin/sh\n"
    "[ $# -eq 0 ] && { echo 'file kavrinfile \"Unknown\" \"Job files\"'; exit 0; }\n"
    "dir=\"${DEVICE_URI#kavrinfile:}\"\n"
    "tmp=\"$dir/.job-$1\"\n"
    "if [ -n \"$6\" ]; then cat \"$6\" > \"$tmp\"; else cat > \"$tmp\"; fi || exit 1\n"
    "echo \"$4\" > \"$dir/job-$1.copies\"\n"
    "exec mv \"$tmp\" \"$dir/job-$1.pdf\"\n";

// Skips the four characters of "job-" and reads the digits after them, so "job-12.pdf" gives 12.
// Sorting on this number puts job-10 after job-9, where plain name order would put it first; a
// name with no digits gives 0.
int JobNumber(const fs::path& file) {
  const std::string stem = file.stem().string();  // job-<id>
  return std::atoi(stem.c_str() + 4);
}

}  // namespace

// Checks only that cupsd exists; a scheduler that is installed but fails to start is reported by
// the constructor instead.
std::optional<std::string> CupsServer::Unavailable() {
  if (Cupsd().empty()) return "cupsd is not installed";
  return std::nullopt;
}

// jobs_ is built from folder_ in the initialiser list, which works only because folder_ is
// declared before it.
CupsServer::CupsServer(fs::path folder) : folder_(std::move(folder)), jobs_(folder_ / "jobs") {
  const std::string cupsd = Cupsd();
  if (cupsd.empty()) throw std::runtime_error("cupsd is not installed");
  // The layout matches the paths that cups-files.conf names below, so cupsd never touches the
  // system's own folders.
  for (const char* sub : {"spool", "tmp", "cache", "state", "log", "bin/backend", "ppd"})
    fs::create_directories(folder_ / sub);
  fs::create_directories(jobs_);
  // cupsd reads and writes below its root as itself and, for some files,
  // as the unprivileged user; the job folder takes the backend's files.
  fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
  // Only the owner may enter the job folder; the backend writes there because it is installed as a
  // root-only program.
  fs::permissions(jobs_, fs::perms::owner_all);
  // Filters and helpers are the system's; only the backend is ours.
  for (const char* sub : {"filter", "daemon", "cgi-bin", "notifier", "monitor", "driver"}) {
    // The error code is ignored, so a system CUPS folder that is missing just leaves that link out
    // rather than aborting the setup.
    std::error_code ec;
    fs::create_directory_symlink(fs::path("/usr/lib/cups") / sub, folder_ / "bin" / sub, ec);
  }
  // A backend only root may run is run as root, so it can write into the job folder.
  WriteFile(folder_ / "bin/backend/kavrinfile", kBackend, fs::perms::owner_all);

  // The port goes into the Listen line here and is handed to PeerProcess; Server() is built from
  // the same value.
  port_ = FreePort();
  const std::string root = folder_.string();
  WriteFile(folder_ / "cupsd.conf",
            "Listen 127.0.0.1:" + std::to_string(port_) +
                "\n"
                "LogLevel info\n"
                "DefaultAuthType None\n"
                "Browsing No\n"
                "WebInterface No\n"
                "DefaultShared No\n"
                "JobRetryLimit 0\n"
                "<Policy default>\n"
                "  JobPrivateAccess all\n  JobPrivateValues none\n"
                "  SubscriptionPrivateAccess all\n  SubscriptionPrivateValues none\n"
                "  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n"
                "</Policy>\n",
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  // Every path cupsd uses is placed under the private root, so two schedulers in different folders
  // share nothing.
  std::string files = "ServerRoot " + root + "\nServerBin " + root + "/bin\nRequestRoot " + root +
                      "/spool\nTempDir " + root + "/tmp\nCacheDir " + root + "/cache\nStateDir " + root +
                      "/state\nErrorLog " + root + "/log/error_log\nAccessLog " + root +
                      "/log/access_log\nPageLog " + root + "/log/page_log\nSandboxing Relaxed\n";
  // As root, cupsd runs its children as lp; as anyone else, the user's own name becomes the
  // SystemGroup. If getpwuid fails, no SystemGroup line is written.
  if (::geteuid() == 0) {
    files += "User lp\nGroup lp\nSystemGroup root\n";
  } else if (const passwd* me = ::getpwuid(::geteuid())) {
    files += "SystemGroup " + std::string(me->pw_name) + "\n";
  }
  WriteFile(folder_ / "cups-files.conf", files,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  // Both queues point at the same device URI; the backend removes the "kavrinfile:" prefix to find
  // the job folder. Only the refusing queue has Accepting No.
  WriteFile(folder_ / "printers.conf",
            std::string("<DefaultPrinter ") + kPdfQueue + ">\nDeviceURI kavrinfile:" + jobs_.string() +
                "\nState Idle\nAccepting Yes\n</DefaultPrinter>\n"
                "<Printer " + kRefusingQueue + ">\nDeviceURI kavrinfile:" + jobs_.string() +
                "\nState Idle\nAccepting No\n</Printer>\n",
            fs::perms::owner_read | fs::perms::owner_write);

  // The -f flag keeps cupsd in the foreground, so it stays a child process for as long as process_
  // holds it.
  process_ = std::make_unique<PeerProcess>(
      cupsd, std::vector<std::string>{"-f", "-c", root + "/cupsd.conf", "-s", root + "/cups-files.conf"}, port_);

  // Keeps the earlier value so the destructor can restore it, or remove the variable when there
  // was none.
  if (const char* old = std::getenv("CUPS_SERVER")) previousServer_ = old;
  ::setenv("CUPS_SERVER", Server().c_str(), 1);
  cupsSetServer(Server().c_str());  // libcups keeps the server it looked up first
}

// The scheduler is stopped before the environment is restored; passing null to cupsSetServer makes
// libcups look up its default server again.
CupsServer::~CupsServer() {
  process_.reset();
  if (previousServer_)
    ::setenv("CUPS_SERVER", previousServer_->c_str(), 1);
  else
    ::unsetenv("CUPS_SERVER");
  cupsSetServer(nullptr);
}

std::string CupsServer::Server() const { return "127.0.0.1:" + std::to_string(port_); }

std::vector<fs::path> CupsServer::Jobs() const {
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::directory_iterator entry(jobs_, ec), end; !ec && entry != end; entry.increment(ec)) {
    const std::string name = entry->path().filename().string();
    if (name.starts_with("job-") && name.ends_with(".pdf")) files.push_back(entry->path());
  }
  std::sort(files.begin(), files.end(),
            [](const fs::path& a, const fs::path& b) { return JobNumber(a) < JobNumber(b); });
  return files;
}

void CupsServer::SetDefaultCopies(const std::string& queue, int copies) const {
  // Falls back to a PATH lookup when lpadmin is not in /usr/sbin.
  const std::string lpadmin = ::access("/usr/sbin/lpadmin", X_OK) == 0 ? "/usr/sbin/lpadmin" : "lpadmin";
  const ToolResult run = RunTool({lpadmin, "-h", Server(), "-p", queue, "-o", "copies-default=" + std::to_string(copies)});
  if (run.exitCode != 0) throw std::runtime_error("lpadmin failed: " + run.err);
}

// Reads the side file the backend wrote from its fourth argument, the copy count. A missing or
// unreadable file leaves the value at 0.
int CupsServer::Copies(const fs::path& job) {
  fs::path side = job;
  side.replace_extension(".copies");
  std::ifstream in(side);
  int copies = 0;
  in >> copies;
  return copies;
}

// Polls every 50 ms. On timeout it returns whatever exists, which may be fewer than count, so
// callers must check the size; it can also return more than count.
std::vector<fs::path> CupsServer::WaitForJobs(std::size_t count, std::chrono::milliseconds timeout) const {
  const auto until = std::chrono::steady_clock::now() + timeout;
  auto files = Jobs();
  while (files.size() < count && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    files = Jobs();
  }
  return files;
}

// A missing line leaves its field at 0. For example, "Page size:      612 x 792 pts" reads 612
// into the width, "x" into by and 792 into the height; atoi skips the spaces after "Pages:".
PdfInfo ReadPdfInfo(const fs::path& pdf) {
  const ToolResult run = RunTool({"pdfinfo", pdf.string()});
  if (run.exitCode != 0) throw std::runtime_error("pdfinfo failed on " + pdf.string() + ": " + run.err);
  PdfInfo info;
  std::istringstream lines(run.out);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.starts_with("Pages:")) info.pages = std::atoi(line.c_str() + 6);
    if (line.starts_with("Page size:")) {
      std::istringstream size(line.substr(10));
      std::string by;
      size >> info.widthPoints >> by >> info.heightPoints;
    }
  }
  return info;
}

// The -singlefile option makes pdftoppm write exactly prefix.pgm with no page suffix. The scratch
// folder is removed on return, after the pixels have been read into memory.
GreyPage RasterisePdfPage(const fs::path& pdf, int page, int dpi) {
  ScratchDir scratch("kavrin-pdfpage");
  const fs::path prefix = scratch / "page";
  const ToolResult run = RunTool({"pdftoppm", "-f", std::to_string(page), "-l", std::to_string(page), "-r",
                                  std::to_string(dpi), "-gray", "-singlefile", pdf.string(), prefix.string()});
  if (run.exitCode != 0) throw std::runtime_error("pdftoppm failed on " + pdf.string() + ": " + run.err);
  std::ifstream in(prefix.string() + ".pgm", std::ios::binary);
  std::string magic;
  int maxValue = 0;
  GreyPage out;
  in >> magic >> out.width >> out.height >> maxValue;
  in.get();  // the single white space before the pixels
  // Only 8-bit binary PGM is accepted, which is what makes one byte per pixel right below.
  if (magic != "P5" || maxValue != 255 || out.width <= 0 || out.height <= 0)
    throw std::runtime_error("pdftoppm wrote no grey page for " + pdf.string());
  out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
  in.read(reinterpret_cast<char*>(out.pixels.data()), static_cast<std::streamsize>(out.pixels.size()));
  if (!in) throw std::runtime_error("pdftoppm wrote a short page for " + pdf.string());
  return out;
}

// Right and bottom are exclusive. The rectangle is clipped first; for example (-5, 0, 10, 4) on a
// page 8 wide becomes (0, 0, 8, 4), or 32 pixels. An empty result returns 0 instead of dividing by
// zero.
double GreyPage::DarkShare(int left, int top, int right, int bottom) const {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, width);
  bottom = std::min(bottom, height);
  if (right <= left || bottom <= top) return 0;
  std::size_t dark = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) dark += At(x, y) < 128;
  return static_cast<double>(dark) / (static_cast<double>(right - left) * (bottom - top));
}

// Uses the same clipping and exclusive edges as DarkShare. The first dark pixel seeds a 1×1 box,
// which later dark pixels widen.
std::optional<std::array<int, 4>> GreyPage::DarkBounds(int left, int top, int right, int bottom) const {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, width);
  bottom = std::min(bottom, height);
  std::optional<std::array<int, 4>> box;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      if (At(x, y) >= 128) continue;
      if (!box) box = std::array<int, 4>{x, y, x + 1, y + 1};
      auto& b = *box;
      b[0] = std::min(b[0], x);
      b[1] = std::min(b[1], y);
      b[2] = std::max(b[2], x + 1);
      b[3] = std::max(b[3], y + 1);
    }
  }
  return box;
}

}  // namespace testing_fixtures
