#pragma once

#include <sane/sane.h>

#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <platform/GlobalMemory.h>

namespace platform::twain {

// What one scan asks of a device. Lengths in millimetres.
struct ScanRequest {
  int pixelType = 2;  // 0 black and white, 1 grey, 2 colour
  std::string mode;   // the device's own mode name; "" chooses by pixelType
  double resolution = 0;  // dots per inch; 0 keeps the device's
  double left = 0, top = 0, right = 0, bottom = 0;  // right/bottom 0: the whole area
  int brightness = 0;  // -1000 .. 1000, 0 neutral
  int contrast = 0;
};

struct ScannedImage {
  MemoryHandle dib = nullptr;  // BITMAPINFOHEADER, colour table, rows bottom-up
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  double resolution = 0;
};

// One open SANE device and the settings a TWAIN session gave it.
class SaneSource {
 public:
  static std::optional<SaneSource> Open(const std::string& deviceName);
  SaneSource(SaneSource&& other) noexcept;
  SaneSource& operator=(SaneSource&&) = delete;
  SaneSource(const SaneSource&) = delete;
  ~SaneSource();

  // Largest scan area in millimetres.
  double PhysicalWidth() const;
  double PhysicalHeight() const;
  bool SupportsPixelType(int pixelType) const;
  // Whether the device can take the value; the nearest it can take.
  double NearestResolution(double dpi) const;
  // What the source's own dialog offers: the device's scan modes with the
  // image type each gives, and resolutions it can take.
  std::vector<std::pair<std::string, int>> Modes() const;
  std::vector<int> Resolutions() const;
  bool HasOption(const char* name) const;

  // Runs one scan and builds the bitmap; the text says what failed.
  bool Scan(const ScanRequest& request, ScannedImage& image, std::string& failure);
  // Stops a running scan from another thread.
  void Cancel();

 private:
  explicit SaneSource(SANE_Handle handle) : handle_(handle) {}
  int FindOption(const char* name) const;
  bool SetNumber(const char* name, double value);
  bool SetText(const char* name, const std::string& value);
  std::string ModeFor(int pixelType) const;
  // Ends the pass once, whichever thread gets there first.
  void FinishPass();

  SANE_Handle handle_ = nullptr;
  // A backend ends a pass by joining its reader: two threads ending the same
  // pass at once (the scan at its end, a cancel from the window) would join
  // it twice.
  std::mutex passLock_;
  bool inPass_ = false;
};

}  // namespace platform::twain
