// The source manager: DSM_Entry over SANE. One manager per process, opened
// for one window; one source open at a time. A scan runs on a thread of its
// own once the source is enabled; its end reaches the client as a window
// message posted to the client's window, which the client hands back through
// PROCESSEVENT, as TWAIN sources signal on Windows.

#include <sane/sane.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <platform/GlobalMemory.h>
#include <platform/Twain.h>
#include <platform/WindowMessages.h>

#include "SaneSource.h"
#include "SourceChooser.h"
#include "SourceDialog.h"

namespace platform::twain {
namespace {

// The message the manager posts to the client's window; wParam is the source's Id.
constexpr unsigned kSourceEvent = 0xC1A5;
constexpr double kMillimetresPerInch = 25.4;
// Queued like a source event, but handled by the manager: shows the source's dialog.
constexpr TW_UINT16 kShowSourceDialog = 0xFFFF;

struct Device {
  std::string name;
  std::string vendor;
  std::string model;
};

// Everything the one open source keeps between calls. The client's thread sets the capability
// fields. The worker thread writes only image, failure and events, and does so under lock;
// StartWorker copies the settings into a ScanRequest, so the worker never reads them.
struct OpenSourceState {
  TW_IDENTITY identity{};
  std::optional<SaneSource> sane;
  TW_UINT16 units = TWUN_INCHES;
  TW_UINT32 transferCount = 1;
  int pixelType = TWPT_RGB;
  std::string mode;  // chosen in the source's dialog; "" follows the pixel type
  double resolution = 0;  // 0: the device's
  double frame[4] = {0, 0, 0, 0};  // millimetres; right 0: whole area
  int brightness = 0;
  int contrast = 0;
  bool enabled = false;
  WindowHandle window = nullptr;
  // Joinable from StartWorker until StopWorker or ImageInfo joins it. Assigning a new thread to a
  // joinable std::thread calls std::terminate, so Enable stops the old worker first.
  std::thread worker;
  std::mutex lock;  // guards what the worker hands over
  // Messages waiting for the client, in order. Each kSourceEvent posted matches one entry pushed
  // just before it, and ProcessEvent pops one entry per message.
  std::deque<TW_UINT16> events;
  std::optional<ScannedImage> image;
  std::string failure;
};

// Process-wide state reached only through TheManager. The manager itself takes Id 1, listed
// devices take 100 plus their place in the list, and opened sources take Ids counting up from
// nextId.
struct Manager {
  bool open = false;
  bool saneStarted = false;
  WindowHandle window = nullptr;
  std::vector<Device> devices;
  // Cursor for MSG_GETNEXT; MSG_GETFIRST relists the devices and resets it to zero.
  std::size_t nextDevice = 0;
  TW_UINT32 nextId = 2;
  std::unique_ptr<OpenSourceState> source;
};

// A function-local static, so the manager is built on the first DSM_Entry call and lasts for the
// process.
Manager& TheManager() {
  static Manager manager;
  return manager;
}

// Zeroes the whole field, then copies at most one byte less than it holds, so the text is always
// terminated and longer text is cut. With TWAIN's 34-byte TW_STR32, a 40-character name keeps its
// first 33 characters.
void CopyText(char* out, const std::string& text) {
  std::memset(out, 0, sizeof(TW_STR32));
  std::strncpy(out, text.c_str(), sizeof(TW_STR32) - 1);
}

// Clears the identity and describes a TWAIN 1.9 source offering the control and image groups; the
// caller chooses the Id.
void FillIdentity(TW_IDENTITY& identity, const Device& device, TW_UINT32 id) {
  std::memset(&identity, 0, sizeof identity);
  identity.Id = id;
  identity.Version.MajorNum = 1;
  identity.ProtocolMajor = 1;
  identity.ProtocolMinor = 9;
  identity.SupportedGroups = DG_CONTROL | DG_IMAGE;
  CopyText(identity.Manufacturer, device.vendor);
  CopyText(identity.ProductFamily, device.model);
  // The SANE device name is what tells two devices of one model apart.
  CopyText(identity.ProductName, device.name);
}

// Replaces the list with what SANE reports now; local-only is false, so network devices are
// included. On failure the list stays empty.
void ListDevices(Manager& m) {
  m.devices.clear();
  const SANE_Device** list = nullptr;
  if (sane_get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || list == nullptr) return;
  for (const SANE_Device** d = list; *d != nullptr; ++d) {
    m.devices.push_back(Device{(*d)->name ? (*d)->name : "", (*d)->vendor ? (*d)->vendor : "",
                               (*d)->model ? (*d)->model : ""});
  }
}

// Rounds to the nearest 1/65536 and splits the result into a signed whole and an unsigned
// fraction. For example, 1.5 becomes 98304: whole 1, fraction 32768. Likewise -1.5 gives whole -2
// and fraction 32768, which FromFix32 reads back as -1.5.
TW_FIX32 ToFix32(double value) {
  const auto v = static_cast<std::int32_t>(value * 65536.0 + (value < 0 ? -0.5 : 0.5));
  TW_FIX32 fix;
  fix.Whole = static_cast<TW_INT16>(v >> 16);
  fix.Frac = static_cast<TW_UINT16>(v & 0xFFFF);
  return fix;
}

double FromFix32(TW_FIX32 fix) { return fix.Whole + fix.Frac / 65536.0; }

// Centimetres scale by ten and any other unit is treated as inches; SetCapability lets units be
// only inches or centimetres.
double ToMillimetres(const OpenSourceState& s, double value) {
  return s.units == TWUN_CENTIMETERS ? value * 10.0 : value * kMillimetresPerInch;
}
double FromMillimetres(const OpenSourceState& s, double mm) {
  return s.units == TWUN_CENTIMETERS ? mm / 10.0 : mm / kMillimetresPerInch;
}

// Allocates a global-memory TW_ONEVALUE for a GET reply, which the caller hands to the client in
// hContainer; returns null if allocation fails.
TW_HANDLE OneValue(TW_UINT16 itemType, TW_UINT32 item) {
  TW_HANDLE handle = GlobalAlloc(sizeof(TW_ONEVALUE));
  if (handle == nullptr) return nullptr;
  auto* one = static_cast<TW_ONEVALUE*>(GlobalLock(handle));
  one->ItemType = itemType;
  one->Item = item;
  GlobalUnlock(handle);
  return handle;
}

// Copies a TW_FIX32 bit for bit into the 32-bit Item field, where a one-value container carries
// it.
TW_UINT32 FixItem(double value) {
  const TW_FIX32 fix = ToFix32(value);
  TW_UINT32 item = 0;
  std::memcpy(&item, &fix, sizeof fix);
  return item;
}

// Reads Item as its declared type, so an INT16 of 0xFFFF becomes -1 rather than 65535; unknown
// types are read as unsigned.
double ItemNumber(const TW_ONEVALUE& one) {
  switch (one.ItemType) {
    case TWTY_FIX32: {
      TW_FIX32 fix;
      std::memcpy(&fix, &one.Item, sizeof fix);
      return FromFix32(fix);
    }
    case TWTY_INT8: return static_cast<std::int8_t>(one.Item);
    case TWTY_INT16: return static_cast<std::int16_t>(one.Item);
    case TWTY_INT32: return static_cast<std::int32_t>(one.Item);
    case TWTY_UINT8: return static_cast<std::uint8_t>(one.Item);
    case TWTY_UINT16:
    case TWTY_BOOL: return static_cast<std::uint16_t>(one.Item);
    default: return one.Item;
  }
}

// The value a capability has now, as a container.
std::optional<std::pair<TW_UINT16, TW_UINT32>> CurrentValue(OpenSourceState& s, TW_UINT16 cap) {
  // Three cases give nullopt, which Capability turns into a failure: an unlisted capability, a
  // physical size the device reports as zero or less, and brightness or contrast the device lacks.
  // An unset resolution reports the device's nearest to 150 dpi, the same value the dialog starts
  // from.
  switch (cap) {
    case CAP_XFERCOUNT: return std::pair{TWTY_INT16, static_cast<TW_UINT32>(s.transferCount)};
    case ICAP_UNITS: return std::pair{TWTY_UINT16, static_cast<TW_UINT32>(s.units)};
    case ICAP_PIXELTYPE: return std::pair{TWTY_UINT16, static_cast<TW_UINT32>(s.pixelType)};
    // Always reported as online.
    case CAP_DEVICEONLINE: return std::pair{TWTY_BOOL, TW_UINT32{1}};
    case ICAP_PHYSICALWIDTH:
      if (s.sane->PhysicalWidth() <= 0) return std::nullopt;
      return std::pair{TWTY_FIX32, FixItem(FromMillimetres(s, s.sane->PhysicalWidth()))};
    case ICAP_PHYSICALHEIGHT:
      if (s.sane->PhysicalHeight() <= 0) return std::nullopt;
      return std::pair{TWTY_FIX32, FixItem(FromMillimetres(s, s.sane->PhysicalHeight()))};
    case ICAP_XRESOLUTION:
    case ICAP_YRESOLUTION:
      return std::pair{TWTY_FIX32, FixItem(s.resolution > 0 ? s.resolution : s.sane->NearestResolution(150))};
    case ICAP_BRIGHTNESS:
      if (!s.sane->HasOption("brightness")) return std::nullopt;
      return std::pair{TWTY_FIX32, FixItem(s.brightness)};
    case ICAP_CONTRAST:
      if (!s.sane->HasOption("contrast")) return std::nullopt;
      return std::pair{TWTY_FIX32, FixItem(s.contrast)};
    default: return std::nullopt;
  }
}

// Applies a client's one-value setting. TWRC_CHECKSTATUS means a different value was stored. For
// example, asking 310 dpi of a device whose nearest is 300 stores 300 and returns CHECKSTATUS.
TW_UINT16 SetCapability(OpenSourceState& s, TW_UINT16 cap, const TW_ONEVALUE& one) {
  const double value = ItemNumber(one);
  switch (cap) {
    case CAP_XFERCOUNT:
      s.transferCount = static_cast<TW_UINT32>(value);
      return TWRC_SUCCESS;
    case ICAP_UNITS:
      if (value != TWUN_INCHES && value != TWUN_CENTIMETERS) return TWRC_FAILURE;
      s.units = static_cast<TW_UINT16>(value);
      return TWRC_SUCCESS;
    case ICAP_PIXELTYPE:
      // Only 0 to 2 are accepted, and only when SupportsPixelType agrees.
      if (value < 0 || value > 2 || !s.sane->SupportsPixelType(static_cast<int>(value))) return TWRC_FAILURE;
      s.pixelType = static_cast<int>(value);
      return TWRC_SUCCESS;
    case ICAP_XRESOLUTION:
    case ICAP_YRESOLUTION: {
      if (value <= 0) return TWRC_FAILURE;
      s.resolution = s.sane->NearestResolution(value);
      return s.resolution == value ? TWRC_SUCCESS : TWRC_CHECKSTATUS;
    }
    case ICAP_BRIGHTNESS:
    case ICAP_CONTRAST: {
      int& target = cap == ICAP_BRIGHTNESS ? s.brightness : s.contrast;
      const bool device = s.sane->HasOption(cap == ICAP_BRIGHTNESS ? "brightness" : "contrast");
      // A device without the option scans as at the neutral value, and only that.
      if (!device) return value == 0 ? TWRC_SUCCESS : TWRC_FAILURE;
      // Clamped to the range ScanRequest takes, so 1500 stores 1000 and returns CHECKSTATUS.
      target = static_cast<int>(std::clamp(value, -1000.0, 1000.0));
      return target == value ? TWRC_SUCCESS : TWRC_CHECKSTATUS;
    }
    default: return TWRC_FAILURE;
  }
}

// GET and GETCURRENT both answer with the current value in a fresh one-value container. SET
// accepts only a one-value container; it copies the value out and unlocks the handle before
// applying it. Other messages fail.
TW_UINT16 Capability(OpenSourceState& s, TW_UINT16 msg, TW_CAPABILITY* capability) {
  if (capability == nullptr) return TWRC_FAILURE;
  if (msg == MSG_GET || msg == MSG_GETCURRENT) {
    const auto current = CurrentValue(s, capability->Cap);
    if (!current) return TWRC_FAILURE;
    capability->ConType = TWON_ONEVALUE;
    capability->hContainer = OneValue(current->first, current->second);
    return capability->hContainer ? TWRC_SUCCESS : TWRC_FAILURE;
  }
  if (msg == MSG_SET) {
    if (capability->ConType != TWON_ONEVALUE || capability->hContainer == nullptr) return TWRC_FAILURE;
    auto* one = static_cast<TW_ONEVALUE*>(GlobalLock(capability->hContainer));
    if (one == nullptr) return TWRC_FAILURE;
    const TW_ONEVALUE copy = *one;
    GlobalUnlock(capability->hContainer);
    return SetCapability(s, capability->Cap, copy);
  }
  return TWRC_FAILURE;
}

// Queues the event before posting the message, so the entry is already there when the client hands
// the message back through PROCESSEVENT. Called from both the worker and the client's thread.
void Post(OpenSourceState& s, TW_UINT16 event) {
  {
    std::lock_guard guard(s.lock);
    s.events.push_back(event);
  }
  PostWindowMessage(s.window, kSourceEvent, s.identity.Id, 0);
}

// Cancel makes a running scan return early, and join then waits for the worker to post its last
// messages. A worker that already finished is only joined.
void StopWorker(OpenSourceState& s) {
  if (!s.worker.joinable()) return;
  s.sane->Cancel();
  s.worker.join();
}

// Frees an image the client never took and forgets queued events. Messages still in the client's
// queue then find nothing, and ProcessEvent answers them with MSG_NULL.
void DropImage(OpenSourceState& s) {
  std::lock_guard guard(s.lock);
  if (s.image && s.image->dib) GlobalFree(s.image->dib);
  s.image.reset();
  s.events.clear();
}

// Settings are copied into the request before the thread starts, so capability changes during a
// scan do not reach it. The thread keeps a reference to s, so s must outlive it; CloseSource joins
// it through Disable before destroying the state.
void StartWorker(OpenSourceState& s) {
  ScanRequest request;
  request.pixelType = s.pixelType;
  request.mode = s.mode;
  request.resolution = s.resolution;
  request.left = s.frame[0];
  request.top = s.frame[1];
  request.right = s.frame[2];
  request.bottom = s.frame[3];
  request.brightness = s.brightness;
  request.contrast = s.contrast;
  s.worker = std::thread([&s, request] {
    ScannedImage image;
    std::string failure;
    const bool scanned = s.sane->Scan(request, image, failure);
    {
      std::lock_guard guard(s.lock);
      if (scanned) s.image = image;
      s.failure = failure;
    }
    // A failed scan still announces a transfer; the image information then
    // fails, and the source asks to be closed.
    Post(s, MSG_XFERREADY);
    if (!scanned) Post(s, MSG_CLOSEDSREQ);
  });
}

// Fails if the source is already enabled or ui is null. Any earlier worker is joined and its
// leftovers dropped before a new pass. The dialog's earlier mode is cleared, so the pixel type
// picks the mode unless the dialog sets one again. Without a parent, messages go to the window the
// manager was opened with.
TW_UINT16 Enable(OpenSourceState& s, TW_USERINTERFACE* ui, WindowHandle managerWindow) {
  if (s.enabled || ui == nullptr) return TWRC_FAILURE;
  StopWorker(s);
  DropImage(s);
  s.window = ui->hParent ? ui->hParent : managerWindow;
  s.enabled = true;
  s.mode.clear();
  // The dialog opens once the client is back in its message loop.
  if (ui->ShowUI) {
    Post(s, kShowSourceDialog);
  } else {
    StartWorker(s);
  }
  return TWRC_SUCCESS;
}

// The source's own dialog; scanning starts when the user asks for it.
void RunSourceDialog(OpenSourceState& s) {
  // ProductName holds the SANE device name, cut to fit the field.
  const std::string device(s.identity.ProductName, strnlen(s.identity.ProductName, sizeof(TW_STR32)));
  // Preselects the stored resolution or, when none is set, the device's nearest to 150 dpi.
  const double resolution = s.resolution > 0 ? s.resolution : s.sane->NearestResolution(150);
  SourceDialog dialog(device, s.sane->Modes(), s.sane->Resolutions(), s.pixelType, static_cast<int>(resolution));
  // Cancelling asks the client to close the source instead of announcing a transfer.
  if (dialog.DoModal() != DialogBase::IDOK) {
    Post(s, MSG_CLOSEDSREQ);
    return;
  }
  // An empty mode name leaves both mode and pixel type as they were.
  if (!dialog.Mode().first.empty()) {
    s.mode = dialog.Mode().first;
    s.pixelType = dialog.Mode().second;
  }
  if (dialog.Resolution() > 0) s.resolution = dialog.Resolution();
  // Runs on the client's thread inside ProcessEvent; the scan starts only if the source is still
  // enabled once the dialog closes.
  if (s.enabled) StartWorker(s);
}

// Works whether or not the source is enabled, so CloseSource can call it in any state.
TW_UINT16 Disable(OpenSourceState& s) {
  StopWorker(s);
  DropImage(s);
  s.enabled = false;
  return TWRC_SUCCESS;
}

// Every client message comes through here, and only kSourceEvent carrying this source's Id is
// claimed. One queued entry is popped per message; an empty queue still returns DSEVENT with
// MSG_NULL. A dialog request is handled here and reaches the client as MSG_NULL.
TW_UINT16 ProcessEvent(OpenSourceState& s, TW_EVENT* event) {
  if (event == nullptr || event->pEvent == nullptr) return TWRC_NOTDSEVENT;
  // Set before any check, so the client never reads a stale message back.
  event->TWMessage = MSG_NULL;
  const auto* message = static_cast<const WindowMessage*>(event->pEvent);
  if (message->Message != kSourceEvent || message->WParam != s.identity.Id) return TWRC_NOTDSEVENT;
  TW_UINT16 next = MSG_NULL;
  {
    std::lock_guard guard(s.lock);
    if (!s.events.empty()) {
      next = s.events.front();
      s.events.pop_front();
    }
  }
  if (next == kShowSourceDialog) {
    RunSourceDialog(s);
    next = MSG_NULL;
  }
  event->TWMessage = next;
  return TWRC_DSEVENT;
}

TW_UINT16 ImageInfo(OpenSourceState& s, TW_IMAGEINFO* info) {
  if (info == nullptr) return TWRC_FAILURE;
  // Joining makes sure the worker has stored its result before it is read. After a failed scan
  // there is no image, so this fails.
  if (s.worker.joinable()) s.worker.join();  // the ready message comes from the worker's end
  std::lock_guard guard(s.lock);
  if (!s.image) return TWRC_FAILURE;
  std::memset(info, 0, sizeof *info);
  info->XResolution = info->YResolution = ToFix32(s.image->resolution);
  info->ImageWidth = s.image->width;
  info->ImageLength = s.image->height;
  // 24 bits means three 8-bit samples; 8 bits means one 8-bit sample; 1 bit means one 1-bit
  // sample.
  info->SamplesPerPixel = s.image->bitsPerPixel == 24 ? 3 : 1;
  for (int i = 0; i < info->SamplesPerPixel; ++i) info->BitsPerSample[i] = s.image->bitsPerPixel == 1 ? 1 : 8;
  info->BitsPerPixel = static_cast<TW_INT16>(s.image->bitsPerPixel);
  // The session's pixel type, which the dialog may have changed.
  info->PixelType = static_cast<TW_INT16>(s.pixelType);
  return TWRC_SUCCESS;
}

// Hands over the DIB and forgets it, so DropImage never frees memory the client owns; a second
// call fails.
TW_UINT16 NativeTransfer(OpenSourceState& s, TW_HANDLE* out) {
  if (out == nullptr) return TWRC_FAILURE;
  std::lock_guard guard(s.lock);
  if (!s.image || s.image->dib == nullptr) return TWRC_FAILURE;
  *out = s.image->dib;  // the client owns it now
  s.image.reset();
  return TWRC_XFERDONE;
}

TW_UINT16 SourceCall(Manager& m, TW_IDENTITY* destination, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg,
                     TW_MEMREF data) {
  // Calls to any Id other than the open source's fail, as do the triplets not handled below.
  if (!m.source || destination->Id != m.source->identity.Id) return TWRC_FAILURE;
  OpenSourceState& s = *m.source;
  if (dg == DG_CONTROL && dat == DAT_CAPABILITY) return Capability(s, msg, static_cast<TW_CAPABILITY*>(data));
  if (dg == DG_CONTROL && dat == DAT_EVENT && msg == MSG_PROCESSEVENT) {
    return ProcessEvent(s, static_cast<TW_EVENT*>(data));
  }
  if (dg == DG_CONTROL && dat == DAT_USERINTERFACE) {
    if (msg == MSG_ENABLEDS) return Enable(s, static_cast<TW_USERINTERFACE*>(data), m.window);
    if (msg == MSG_DISABLEDS) return Disable(s);
    return TWRC_FAILURE;
  }
  if (dg == DG_CONTROL && dat == DAT_PENDINGXFERS && msg == MSG_ENDXFER) {
    // Each enable scans once, so no transfers remain after one.
    if (auto* pending = static_cast<TW_PENDINGXFERS*>(data)) pending->Count = 0;
    return TWRC_SUCCESS;
  }
  if (dg == DG_IMAGE && dat == DAT_IMAGELAYOUT) {
    auto* layout = static_cast<TW_IMAGELAYOUT*>(data);
    if (layout == nullptr) return TWRC_FAILURE;
    if (msg == MSG_SET) {
      // Reads the frame in the current units and stores it in millimetres. An empty or inverted
      // frame resets to the whole area and fails. For example, in inches a frame of 0, 0, 8.5, 11
      // stores 0, 0, 215.9, 279.4.
      const TW_FIX32* edges[4] = {&layout->Frame.Left, &layout->Frame.Top, &layout->Frame.Right, &layout->Frame.Bottom};
      for (int i = 0; i < 4; ++i) s.frame[i] = ToMillimetres(s, FromFix32(*edges[i]));
      if (s.frame[2] <= s.frame[0] || s.frame[3] <= s.frame[1]) {
        s.frame[0] = s.frame[1] = s.frame[2] = s.frame[3] = 0;
        return TWRC_FAILURE;
      }
      return TWRC_SUCCESS;
    }
    if (msg == MSG_GETDEFAULT || msg == MSG_GET || msg == MSG_GETCURRENT) {
      // Left and top are always reported as zero. Right and bottom come from the stored frame, or
      // from the device's full size for GETDEFAULT or when none is set.
      std::memset(layout, 0, sizeof *layout);
      const double right = msg == MSG_GETDEFAULT || s.frame[2] <= 0 ? s.sane->PhysicalWidth() : s.frame[2];
      const double bottom = msg == MSG_GETDEFAULT || s.frame[3] <= 0 ? s.sane->PhysicalHeight() : s.frame[3];
      layout->Frame.Right = ToFix32(FromMillimetres(s, right));
      layout->Frame.Bottom = ToFix32(FromMillimetres(s, bottom));
      layout->DocumentNumber = layout->PageNumber = layout->FrameNumber = 1;
      return TWRC_SUCCESS;
    }
    return TWRC_FAILURE;
  }
  if (dg == DG_IMAGE && dat == DAT_IMAGEINFO && msg == MSG_GET) return ImageInfo(s, static_cast<TW_IMAGEINFO*>(data));
  if (dg == DG_IMAGE && dat == DAT_IMAGENATIVEXFER && msg == MSG_GET) {
    return NativeTransfer(s, static_cast<TW_HANDLE*>(data));
  }
  return TWRC_FAILURE;
}

// Stops any scan and frees any untaken image before the state, with its SaneSource, is destroyed.
void CloseSource(Manager& m) {
  if (!m.source) return;
  Disable(*m.source);
  m.source.reset();
}

// OPENDSM starts SANE once, gives the client Id 1 and lists the devices. CLOSEDSM closes any
// source and ends SANE, so a later OPENDSM starts it again. Every other call needs the manager
// open and, apart from CLOSEDSM, a DAT_IDENTITY triplet.
TW_UINT16 ManagerCall(Manager& m, TW_IDENTITY* origin, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data) {
  if (dat == DAT_PARENT && msg == MSG_OPENDSM) {
    if (m.open) return TWRC_FAILURE;
    if (!m.saneStarted) {
      SANE_Int version = 0;
      if (sane_init(&version, nullptr) != SANE_STATUS_GOOD) return TWRC_FAILURE;
      m.saneStarted = true;
    }
    // data points at the parent window handle; without it there is no window.
    m.window = data ? *static_cast<WindowHandle*>(data) : nullptr;
    m.open = true;
    origin->Id = 1;
    ListDevices(m);
    return TWRC_SUCCESS;
  }
  if (!m.open) return TWRC_FAILURE;
  if (dat == DAT_PARENT && msg == MSG_CLOSEDSM) {
    CloseSource(m);
    m.open = false;
    sane_exit();
    m.saneStarted = false;
    return TWRC_SUCCESS;
  }
  if (dat != DAT_IDENTITY) return TWRC_FAILURE;
  auto* identity = static_cast<TW_IDENTITY*>(data);
  if (identity == nullptr) return TWRC_FAILURE;
  switch (msg) {
    case MSG_GETFIRST:
      ListDevices(m);
      m.nextDevice = 0;
      [[fallthrough]];
    case MSG_GETNEXT:
      // ENDOFLIST once the cursor passes the last device; each Id is 100 plus the device's place
      // in the list.
      if (m.nextDevice >= m.devices.size()) return TWRC_ENDOFLIST;
      FillIdentity(*identity, m.devices[m.nextDevice], static_cast<TW_UINT32>(100 + m.nextDevice));
      ++m.nextDevice;
      return TWRC_SUCCESS;
    case MSG_GETDEFAULT:
      // The first device is the default.
      if (m.devices.empty()) return TWRC_FAILURE;
      FillIdentity(*identity, m.devices.front(), 100);
      return TWRC_SUCCESS;
    case MSG_USERSELECT: {
      // Relisted so the chooser's indices line up with m.devices.
      ListDevices(m);
      std::vector<std::string> names;
      for (const Device& d : m.devices) names.push_back(d.name);
      SourceChooser chooser(names);
      // An out-of-range choice counts as a cancel too.
      if (chooser.DoModal() != DialogBase::IDOK || chooser.Chosen() < 0 ||
          chooser.Chosen() >= static_cast<int>(m.devices.size()))
        return TWRC_CANCEL;
      FillIdentity(*identity, m.devices[chooser.Chosen()], static_cast<TW_UINT32>(100 + chooser.Chosen()));
      return TWRC_SUCCESS;
    }
    case MSG_OPENDS: {
      if (m.source) return TWRC_FAILURE;
      // Compares against the name FillIdentity wrote, which CopyText cuts to 33 characters, so
      // each device name is cut the same way.
      const std::string wanted(identity->ProductName, strnlen(identity->ProductName, sizeof(TW_STR32)));
      const auto device = std::find_if(m.devices.begin(), m.devices.end(),
                                       [&](const Device& d) { return d.name.substr(0, 33) == wanted; });
      if (device == m.devices.end()) return TWRC_FAILURE;
      auto sane = SaneSource::Open(device->name);
      if (!sane) return TWRC_FAILURE;
      auto state = std::make_unique<OpenSourceState>();
      // The identity is rewritten with a fresh Id from nextId, and the client must use that Id on
      // later calls.
      FillIdentity(*identity, *device, m.nextId++);
      state->identity = *identity;
      state->sane.emplace(std::move(*sane));
      m.source = std::move(state);
      return TWRC_SUCCESS;
    }
    case MSG_CLOSEDS:
      if (!m.source || m.source->identity.Id != identity->Id) return TWRC_FAILURE;
      CloseSource(m);
      return TWRC_SUCCESS;
    default: return TWRC_FAILURE;
  }
}

}  // namespace
}  // namespace platform::twain

using namespace platform::twain;

// A call with no destination goes to the manager and must be a control call; any other call goes
// to the open source.
extern "C" __attribute__((visibility("default"))) TW_UINT16 DSM_Entry(TW_IDENTITY* origin, TW_IDENTITY* destination,
                                                                     TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg,
                                                                     TW_MEMREF data) {
  if (origin == nullptr) return TWRC_FAILURE;
  Manager& m = TheManager();
  if (destination == nullptr) {
    if (dg != DG_CONTROL) return TWRC_FAILURE;
    return ManagerCall(m, origin, dat, msg, data);
  }
  return SourceCall(m, destination, dg, dat, msg, data);
}
