#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testing_fixtures {

class PeerProcess;

// A CUPS scheduler of the test's own: configuration, spool and output in a
// private folder, listening on a free port of 127.0.0.1, and made the
// process's CUPS server (CUPS_SERVER) while it lives. It offers two raw
// queues: kPdfQueue (the default) writes each job as it arrives, unchanged,
// to job-<id>.pdf in JobFolder(); kRefusingQueue accepts no jobs.
class CupsServer {
 public:
  static constexpr const char* kPdfQueue = "KavrinPdf";
  static constexpr const char* kRefusingQueue = "KavrinRefusing";

  // Throws std::runtime_error when cupsd cannot be started.
  explicit CupsServer(std::filesystem::path folder);
  ~CupsServer();
  CupsServer(const CupsServer&) = delete;
  CupsServer& operator=(const CupsServer&) = delete;

  // Whether a scheduler can be started here at all (cupsd installed); the
  // reason when not.
  static std::optional<std::string> Unavailable();

  std::string Server() const;  // "127.0.0.1:<port>"
  const std::filesystem::path& JobFolder() const { return jobs_; }
  // The job files written so far, in job order.
  std::vector<std::filesystem::path> Jobs() const;
  // Gives the queue its own default number of copies (through lpadmin).
  void SetDefaultCopies(const std::string& queue, int copies) const;
  // The number of copies the scheduler asked of the job (0 when unknown).
  static int Copies(const std::filesystem::path& job);
  // Waits until at least `count` jobs were written; the files, in job order.
  std::vector<std::filesystem::path> WaitForJobs(std::size_t count, std::chrono::milliseconds timeout) const;

 private:
  std::filesystem::path folder_;
  std::filesystem::path jobs_;
  int port_ = 0;
  std::optional<std::string> previousServer_;
  std::unique_ptr<PeerProcess> process_;
};

// What pdfinfo reports of a PDF file.
struct PdfInfo {
  int pages = 0;
  double widthPoints = 0;  // of the first page
  double heightPoints = 0;
};
// Throws std::runtime_error when pdfinfo fails.
PdfInfo ReadPdfInfo(const std::filesystem::path& pdf);

// One page of a PDF rendered in grey by pdftoppm.
struct GreyPage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // rows top-down, 0 black .. 255 white

  std::uint8_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  // The share of pixels darker than 128 in the rectangle (clipped to the page).
  double DarkShare(int left, int top, int right, int bottom) const;
  // The smallest rectangle holding every pixel darker than 128 inside the
  // given one; nothing when there is none. As {left, top, right, bottom}.
  std::optional<std::array<int, 4>> DarkBounds(int left, int top, int right, int bottom) const;
};
// Page numbers count from 1. Throws std::runtime_error when pdftoppm fails.
GreyPage RasterisePdfPage(const std::filesystem::path& pdf, int page, int dpi);

}  // namespace testing_fixtures
