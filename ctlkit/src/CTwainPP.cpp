/*
 * Drives a TWAIN data source manager that is loaded from a shared library. Create loads the
 * manager and opens it with the owner window, and OpenSource picks and opens a source. The Select
 * and Set helpers send single-value capabilities, and GetBitmap uses them to set layout, pixel
 * type, resolution, brightness and contrast before it enables the source. While the source is
 * enabled, the event handler routes window messages through OnWinMsg to the manager; a ready image
 * is fetched by OnTransfer, which ends the transfer, disables the source and unhooks. A zero
 * m_Source Id means no open source, and a zero m_AppId Id means the manager is closed.
 */
#include <ctlkit/CTwainPP.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <dlfcn.h>

#include <platform/GlobalMemory.h>

namespace ctlkit {

using namespace platform::twain;

// The source reads the message it is handed in the window layer's layout.
static_assert(sizeof(MSG) == sizeof(platform::WindowMessage));
static_assert(offsetof(MSG, message) == offsetof(platform::WindowMessage, Message));
static_assert(offsetof(MSG, wParam) == offsetof(platform::WindowMessage, WParam));
static_assert(offsetof(MSG, time) == offsetof(platform::WindowMessage, Time));

namespace {

// Linux has no TWAIN_32.DLL: our manager over SANE takes its place.
std::string& ManagerLibrary() {
  // Function-local so it is initialised on first use; SetManagerLibrary overwrites it for every
  // later Create.
  static std::string name = "libtwainsane.so";
  return name;
}

// The file Create loads for a manager's name: the one beside this library.
// Given a bare name, the loader searches the run path of whoever calls
// dlopen, and that need not be us: under AddressSanitizer its runtime makes
// the call, and it has no run path. A manager that is not beside us is left
// to the loader's own search (one installed with the system's libraries).
std::string ManagerFile(const std::string& name) {
  // A name containing a slash is a path and is returned unchanged.
  if (name.find('/') != std::string::npos) return name;
  Dl_info self{};
  // dladdr on a function of this library yields this library's own file; if it fails, the bare
  // name goes to the loader.
  if (dladdr(reinterpret_cast<const void*>(&ManagerFile), &self) == 0 || self.dli_fname == nullptr) return name;
  const std::filesystem::path beside = std::filesystem::path(self.dli_fname).parent_path() / name;
  std::error_code ec;
  // Errors from the check land in ec, so an unreadable directory also falls back to the bare name.
  return std::filesystem::is_regular_file(beside, ec) ? beside.string() : name;
}

}  // namespace

CTwainPP::CTracerDummy CTwainPP::m_TracerDummy;

// A zeroed identity has Id 0, which the code reads as "no source".
CTwainPP::CTwainId::CTwainId() { std::memset(&m_Id, 0, sizeof m_Id); }
CTwainPP::CTwainId::CTwainId(const CTwainId& other) { std::memcpy(&m_Id, &other.m_Id, sizeof m_Id); }
CTwainPP::CTwainId& CTwainPP::CTwainId::operator=(const CTwainId& other) {
  std::memcpy(&m_Id, &other.m_Id, sizeof m_Id);
  return *this;
}

int CTwainPP::CSourceSelector::OnSource(const CTwainId& source) {
  // ProductName may fill its array without a terminator, so its length is bounded by the array
  // size; the comparison is case-sensitive.
  const std::size_t length = strnlen(source.m_Id.ProductName, sizeof source.m_Id.ProductName);
  // Returning 1 makes EnumSources stop at this source.
  if (std::string(source.m_Id.ProductName, length) != m_Name) return 0;
  m_Source = source;
  return 1;
}

CTwainPP::CTwainPP(const char* productName, ITracer* tracer) : m_pTracer(tracer ? tracer : &m_TracerDummy) {
  TW_IDENTITY& id = m_AppId.m_Id;
  // Under the TWAIN protocol the manager assigns this Id on MSG_OPENDSM; Close treats zero as "not
  // open".
  id.Id = 0;
  id.Version.MajorNum = 1;
  id.Version.MinorNum = 0;
  id.Version.Language = 0;
  id.Version.Country = 49;
  id.ProtocolMajor = 1;
  id.ProtocolMinor = 8;
  id.SupportedGroups = 2;
  const char* name = productName != nullptr && *productName != '\0' ? productName : "TwainPP";
  // strncpy leaves no terminator when the name has 33 or more characters, so index 33 is set
  // explicitly; a 40-character name keeps its first 33.
  std::strncpy(id.ProductName, name, 33);
  id.ProductName[33] = '\0';
}

CTwainPP::~CTwainPP() {
  // Close returns early when the manager was never opened, so the hook is still removed here.
  Close();
  m_EventHandler.Unhook();
}

void CTwainPP::SetManagerLibrary(const std::string& fileName) { ManagerLibrary() = fileName; }
std::string CTwainPP::GetManagerLibrary() { return ManagerLibrary(); }

void CTwainPP::SetError(ETWainError error) {
  if (m_pReceiver != nullptr) m_pReceiver->OnTwainError(error);
}

unsigned short CTwainPP::CallDSMEntry(TW_IDENTITY* destination, DG dg, DAT dat, MSGID msg, void* data) {
  // Without a loaded manager the call is not made and a failure is reported.
  if (m_pDSMEntry == nullptr) return TWRC_FAILURE;
  const TW_UINT16 rc = m_pDSMEntry(&m_AppId.m_Id, destination, static_cast<TW_UINT32>(dg), dat, msg, data);
  m_pTracer->Trace("CallDSMEntry %d, %d, %d -> %d", static_cast<int>(dg), dat, msg, rc);
  return rc;
}

int CTwainPP::DSMManagerEntry(DG dg, DAT dat, MSGID msg, void* data) {
  // Only TWRC_SUCCESS counts; cancel, check-status and every other code give 0.
  return CallDSMEntry(nullptr, dg, dat, msg, data) == TWRC_SUCCESS ? 1 : 0;
}

int CTwainPP::DSMSourceEntry(DG dg, DAT dat, MSGID msg, void* data) {
  return CallDSMEntry(&m_Source.m_Id, dg, dat, msg, data) == TWRC_SUCCESS ? 1 : 0;
}

int CTwainPP::Create(platform::WindowHandle window, ITwainResult* receiver) {
  m_pReceiver = receiver;
  // Both the load and the entry-point lookup must succeed; on either failure the library is
  // unloaded and the receiver is told.
  if (!Load(ManagerFile(ManagerLibrary()).c_str()) || !GetEntry(kEntryName, m_pDSMEntry)) {
    m_pDSMEntry = nullptr;
    Unload();
    SetError(TWERR_NO_MANAGER);
    return 0;
  }
  // The window is kept for MSG_CLOSEDSM, for hooking and as the parent of the source's UI; the
  // manager gets the address of a local copy of the handle.
  m_EventHandler.SetWindow(window);
  platform::WindowHandle parent = window;
  return DSMManagerEntry(DG_CONTROL, DAT_PARENT, MSG_OPENDSM, &parent);
}

unsigned CTwainPP::EnumSources(ITwainSourceEnum* sink) {
  CTwainId source;
  // With no source at all, 0 is returned before the sink is called.
  if (!DSMManagerEntry(DG_CONTROL, DAT_IDENTITY, MSG_GETFIRST, &source.m_Id)) return 0;
  unsigned count = 0;
  for (;;) {
    // When the sink stops the walk, the matching source is not counted: with three sources and a
    // match on the second, the result is 1.
    if (sink != nullptr && sink->OnSource(source) != 0) return count;
    ++count;
    if (!DSMManagerEntry(DG_CONTROL, DAT_IDENTITY, MSG_GETNEXT, &source.m_Id)) return count;
  }
}

int CTwainPP::SelectSource(const char* name) {
  if (name != nullptr) {
    CSourceSelector selector(name);
    EnumSources(&selector);
    // The selector's copy keeps Id 0 when no product name matched.
    if (selector.m_Source.m_Id.Id == 0) return 0;
    m_Source = selector.m_Source;
    return 1;
  }
  // With exactly one source its default is taken without asking; with none or several, the
  // manager's selection dialog decides.
  if (EnumSources(nullptr) == 1) return DSMManagerEntry(DG_CONTROL, DAT_IDENTITY, MSG_GETDEFAULT, &m_Source.m_Id);
  return DSMManagerEntry(DG_CONTROL, DAT_IDENTITY, MSG_USERSELECT, &m_Source.m_Id);
}

int CTwainPP::OpenSource(const char* name) {
  if (!SelectSource(name)) return 0;
  if (!DSMManagerEntry(DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &m_Source.m_Id)) {
    // Cleared so that Id 0 again means no open source.
    m_Source = CTwainId();
    return 0;
  }
  // A transfer count of one is requested at once, and its result becomes OpenSource's result.
  return SelectImageCount(1);
}

int CTwainPP::CloseSource() {
  if (m_Source.m_Id.Id != 0) {
    // The close result is ignored, and 1 is returned whether or not a source was open.
    DSMManagerEntry(DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &m_Source.m_Id);
    m_Source = CTwainId();
  }
  return 1;
}

int CTwainPP::Close() {
  if (m_AppId.m_Id.Id == 0) return 0;
  // The hook goes first so that no message is routed to a source that is being closed.
  m_EventHandler.Unhook();
  CloseSource();
  // The manager gets the same window it was given in MSG_OPENDSM.
  platform::WindowHandle parent = m_EventHandler.GetWindow();
  DSMManagerEntry(DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, &parent);
  // Only the manager's number goes: the name stays for a later Create.
  m_AppId.m_Id.Id = 0;
  m_pDSMEntry = nullptr;
  // The result reflects only whether the library unloaded.
  return Unload() ? 1 : 0;
}

void CTwainPP::SetFloatToIntPair(float value, short& whole, unsigned short& fraction) {
  // Converts to 16.16 fixed point with rounding: 1.25 becomes 81920.5, truncated to 81920, giving
  // whole 1 and fraction 16384.
  const auto v = static_cast<std::int32_t>(value * 65536.0f + 0.5f);
  whole = static_cast<short>(v >> 16);
  fraction = static_cast<unsigned short>(v & 0xFFFF);
}

void CTwainPP::SetFrame(TW_FRAME& frame, float left, float top, float right, float bottom) {
  SetFloatToIntPair(left, frame.Left.Whole, frame.Left.Frac);
  SetFloatToIntPair(top, frame.Top.Whole, frame.Top.Frac);
  SetFloatToIntPair(right, frame.Right.Whole, frame.Right.Frac);
  SetFloatToIntPair(bottom, frame.Bottom.Whole, frame.Bottom.Frac);
}

void CTwainPP::SetFix32ToFloat(const TW_FIX32& fix, float& value) {
  // The fraction is unsigned and adds to the signed whole: whole -1 and fraction 32768 give -0.5.
  value = static_cast<float>(fix.Whole) + static_cast<float>(fix.Frac) / 65536.0f;
}

int CTwainPP::GetCapabilityValue(MSGID msg, CAP cap, float& value) {
  m_pTracer->Trace("GetCapabilityValue %d", cap);
  // The container is left empty for the source to allocate; this method frees it afterwards.
  TW_CAPABILITY capability{};
  capability.Cap = cap;
  capability.ConType = TWON_ONEVALUE;
  capability.hContainer = nullptr;
  if (CallDSMEntry(&m_Source.m_Id, DG_CONTROL, DAT_CAPABILITY, msg, &capability) != TWRC_SUCCESS) {
    m_pTracer->Trace(" -> not supported capability");
    return 0;
  }
  auto* one = static_cast<const TW_ONEVALUE*>(platform::GlobalLock(capability.hContainer));
  // If locking fails, the container is still freed.
  if (one == nullptr) {
    platform::GlobalFree(capability.hContainer);
    return 0;
  }
  // Narrower types sit in the low bits of Item, so each case casts to the right width and sign: an
  // INT16 Item of 0xFFFF reads as -1.
  const TW_UINT32 item = one->Item;
  switch (one->ItemType) {
    case TWTY_INT8: value = static_cast<float>(static_cast<std::int8_t>(item)); break;
    case TWTY_INT16: value = static_cast<float>(static_cast<std::int16_t>(item)); break;
    case TWTY_INT32: value = static_cast<float>(static_cast<std::int32_t>(item)); break;
    case TWTY_UINT8: value = static_cast<float>(static_cast<std::uint8_t>(item)); break;
    case TWTY_UINT16:
    case TWTY_BOOL: value = static_cast<float>(static_cast<std::uint16_t>(item)); break;
    case TWTY_UINT32: value = static_cast<float>(item); break;
    case TWTY_FIX32: {
      TW_FIX32 fix;
      // A FIX32 value takes up Item's bytes, so it is copied out rather than converted.
      std::memcpy(&fix, &one->Item, sizeof fix);
      SetFix32ToFloat(fix, value);
      break;
    }
    default:
      m_pTracer->Trace(" -> unsupported type");
      // An unknown item type still returns 1, with value 0.
      value = 0;
      break;
  }
  m_pTracer->Trace(" %d -> %f", one->ItemType, static_cast<double>(value));
  platform::GlobalUnlock(capability.hContainer);
  platform::GlobalFree(capability.hContainer);
  return 1;
}

int CTwainPP::SelectCapability(CAP cap, unsigned long value) {
  TW_CAPABILITY capability{};
  capability.Cap = cap;
  capability.ConType = TWON_ONEVALUE;
  capability.hContainer = platform::GlobalAlloc(sizeof(TW_ONEVALUE));
  if (capability.hContainer == nullptr) return 0;
  auto* one = static_cast<TW_ONEVALUE*>(platform::GlobalLock(capability.hContainer));
  // The value is always tagged INT16, whatever the capability.
  one->ItemType = TWTY_INT16;
  one->Item = static_cast<TW_UINT32>(value);
  platform::GlobalUnlock(capability.hContainer);
  const TW_UINT16 rc = CallDSMEntry(&m_Source.m_Id, DG_CONTROL, DAT_CAPABILITY, MSG_SET, &capability);
  // The container is freed whatever the call returned.
  platform::GlobalFree(capability.hContainer);
  if (rc == TWRC_SUCCESS) return 1;
  if (rc == TWRC_FAILURE) return 0;
  // Other codes, such as check-status, mean the source may have stored a nearby value; it is read
  // back and only an exact match counts, so asking for 3 and getting 2 returns 0.
  m_pTracer->Trace("Read capability again...");
  float current = 0;
  return GetCurrentCapabilityValue(cap, current) && current == static_cast<float>(value) ? 1 : 0;
}

int CTwainPP::SelectCapabilityValue(CAP cap, short whole, unsigned short fraction) {
  TW_CAPABILITY capability{};
  capability.Cap = cap;
  capability.ConType = TWON_ONEVALUE;
  capability.hContainer = platform::GlobalAlloc(sizeof(TW_ONEVALUE));
  if (capability.hContainer == nullptr) return 0;
  auto* one = static_cast<TW_ONEVALUE*>(platform::GlobalLock(capability.hContainer));
  one->ItemType = TWTY_FIX32;
  const TW_FIX32 fix{whole, fraction};
  std::memcpy(&one->Item, &fix, sizeof fix);
  platform::GlobalUnlock(capability.hContainer);
  const TW_UINT16 rc = CallDSMEntry(&m_Source.m_Id, DG_CONTROL, DAT_CAPABILITY, MSG_SET, &capability);
  platform::GlobalFree(capability.hContainer);
  if (rc == TWRC_SUCCESS) return 1;
  // Here even TWRC_FAILURE leads to the read-back, and a successful read counts as success even
  // when the value differs.
  m_pTracer->Trace("Read capability again...");
  float current = 0;
  if (!GetCurrentCapabilityValue(cap, current)) return 0;
  m_pTracer->Trace("Set %f instead of %d,%d", static_cast<double>(current), whole, fraction);
  return 1;
}

int CTwainPP::SelectCapabilityValue(CAP cap, float value) {
  short whole = 0;
  unsigned short fraction = 0;
  SetFloatToIntPair(value, whole, fraction);
  return SelectCapabilityValue(cap, whole, fraction);
}

int CTwainPP::SetImageLayout(float left, float top, float right, float bottom) {
  // Units are set first so the frame below is read in centimetres.
  if (!SelectCapability(ICAP_UNITS, TWUN_CENTIMETERS)) return 0;
  TW_IMAGELAYOUT layout{};
  SetFrame(layout.Frame, left, top, right, bottom);
  layout.DocumentNumber = layout.PageNumber = layout.FrameNumber = 1;
  return DSMSourceEntry(DG_IMAGE, DAT_IMAGELAYOUT, MSG_SET, &layout);
}

int CTwainPP::GetDefaultImageSize(float& width, float& height) {
  if (!SelectCapability(ICAP_UNITS, TWUN_CENTIMETERS)) return 0;
  TW_IMAGELAYOUT layout{};
  if (!DSMSourceEntry(DG_IMAGE, DAT_IMAGELAYOUT, MSG_GETDEFAULT, &layout)) return 0;
  // Right and Bottom serve as width and height, which holds for a frame that starts at the origin.
  SetFix32ToFloat(layout.Frame.Right, width);
  SetFix32ToFloat(layout.Frame.Bottom, height);
  return 1;
}

int CTwainPP::GetMaxImageSize(float& width, float& height) {
  // The physical size is read only after the units are set; a failed step stops the rest.
  return SelectCapability(ICAP_UNITS, TWUN_CENTIMETERS) && GetCapabilityValue(ICAP_PHYSICALWIDTH, width) &&
                 GetCapabilityValue(ICAP_PHYSICALHEIGHT, height)
             ? 1
             : 0;
}

int CTwainPP::SelectResolution(short dpi) {
  // With inch units the resolution is dots per inch; only the whole part is sent.
  return SelectCapability(ICAP_UNITS, TWUN_INCHES) && SelectCapabilityValue(ICAP_XRESOLUTION, dpi, 0) &&
                 SelectCapabilityValue(ICAP_YRESOLUTION, dpi, 0)
             ? 1
             : 0;
}

int CTwainPP::SelectBrightness(short value) {
  // The value is clamped to -1000..1000 first, so 1500 is sent as 1000.
  return SelectCapabilityValue(ICAP_BRIGHTNESS, std::clamp<short>(value, -1000, 1000), 0);
}

int CTwainPP::SelectContrast(short value) {
  return SelectCapabilityValue(ICAP_CONTRAST, std::clamp<short>(value, -1000, 1000), 0);
}

int CTwainPP::SelectImageCount(unsigned long count) { return SelectCapability(CAP_XFERCOUNT, count); }
int CTwainPP::SelectImageType(unsigned long type) { return SelectCapability(ICAP_PIXELTYPE, type); }

int CTwainPP::SelectScaling(short percent) {
  // A percentage becomes a factor: 150 gives 1.5 on both axes.
  const float factor = static_cast<float>(percent) / 100.0f;
  return SelectCapabilityValue(ICAP_XSCALING, factor) && SelectCapabilityValue(ICAP_YSCALING, factor) ? 1 : 0;
}

int CTwainPP::IsDeviceOnline() {
  if (m_Source.m_Id.Id == 0) return 0;
  float online = 1;
  // A source that cannot report this capability counts as online; only an explicit 0 means
  // offline.
  if (GetCapabilityValue(CAP_DEVICEONLINE, online) && online == 0) return 0;
  return 1;
}

int CTwainPP::GetBitmap(int showUI, const SBitmapOptions& options) {
  if (!IsDeviceOnline()) {
    SetError(TWERR_NOT_READY);
    return 0;
  }
  // Image type 1 gives gray, 2 gives black and white, and any other value gives RGB.
  const unsigned long pixelType = options.m_ImageType == 1 ? TWPT_GRAY : options.m_ImageType == 2 ? TWPT_BW : TWPT_RGB;
  float width = 0;
  float height = 0;
  if (!GetMaxImageSize(width, height)) {
    SetError(TWERR_READ_OPTION);
    return 0;
  }
  // The scan area is the device maximum clipped to the caller's limits.
  width = std::min(width, options.m_MaxWidth);
  height = std::min(height, options.m_MaxHeight);
  // SetImageLayout switches the units to centimetres and SelectResolution then switches them to
  // inches, so this order matters.
  if (!SetImageLayout(0, 0, width, height) || !SelectImageType(pixelType) ||
      !SelectResolution(static_cast<short>(options.m_Resolution)) ||
      !SelectBrightness(static_cast<short>(options.m_Brightness)) ||
      !SelectContrast(static_cast<short>(options.m_Contrast))) {
    SetError(TWERR_SELECT_OPTION);
    return 0;
  }
  return GetBitmapFromSource(showUI);
}

int CTwainPP::GetBitmapFromSource(int showUI) {
  // The hook must be in place before enabling, or the source's events never reach OnWinMsg; it
  // fails if the window is already hooked.
  if (!m_EventHandler.Hook(this)) return 0;
  TW_USERINTERFACE ui{};
  ui.ShowUI = showUI != 0 ? 1 : 0;
  ui.ModalUI = 1;
  ui.hParent = m_EventHandler.GetWindow();
  // This returns once the source is enabled; the image arrives later through OnWinMsg.
  return DSMSourceEntry(DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui);
}

int CTwainPP::OnWinMsg(const MSG* message) {
  TW_EVENT event{};
  event.pEvent = const_cast<MSG*>(message);
  event.TWMessage = MSG_NULL;
  // Every message of the hooked window is offered to the source; TWRC_NOTDSEVENT means it is not
  // the source's, and 0 lets the previous procedure handle it.
  const TW_UINT16 rc = CallDSMEntry(&m_Source.m_Id, DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event);
  if (rc == TWRC_NOTDSEVENT) return 0;
  switch (event.TWMessage) {
    case MSG_XFERREADY:
      OnTransfer();
      // OnTransfer has already unhooked, and the owner learns about it through a posted message.
      platform::PostWindowMessage(m_hOwner, kTransferDoneMessage, 0, 0);
      return 1;
    case MSG_CLOSEDSREQ:
      OnCloseSourceDlgRequest();
      // The owner learns that no transfer will come (a hidden scan must end).
      platform::PostWindowMessage(m_hOwner, kTransferDoneMessage, 0, 0);
      return 1;
    case MSG_CLOSEDSOK:
    case MSG_DEVICEEVENT:
      // Consumed with no further action.
      return 1;
    default:
      return 0;
  }
}

void CTwainPP::OnTransfer() {
  TW_IMAGEINFO info{};
  // If this fails, the transfer is neither ended nor disabled, and the hook stays.
  if (!DSMSourceEntry(DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info)) {
    SetError(TWERR_IMAGE_INFO);
    return;
  }
  if (m_pReceiver != nullptr) m_pReceiver->OnTwainImageInfo(info.ImageWidth, info.ImageLength);
  TW_HANDLE dib = nullptr;
  const TW_UINT16 rc = CallDSMEntry(&m_Source.m_Id, DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &dib);
  if (rc == TWRC_XFERDONE) {
    // A receiver that returns nonzero keeps the handle; otherwise, or with no receiver, it is
    // freed here.
    if (m_pReceiver == nullptr || m_pReceiver->OnTwainBitmap(dib) == 0) platform::GlobalFree(dib);
  } else {
    if (dib != nullptr) platform::GlobalFree(dib);
    SetError(TWERR_TRANSFER);
  }
  TW_PENDINGXFERS pending{};
  // The remaining count is only traced; no further image is fetched.
  if (DSMSourceEntry(DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending)) {
    m_pTracer->Trace("Close Transfer with %d images remaining", pending.Count);
  }
  // The source is disabled and unhooked even if images remain.
  CloseTransfer();
  m_pTracer->Trace("Transfer finished");
}

void CTwainPP::CloseTransfer() {
  // With no open source nothing happens, and the hook is left in place.
  if (m_Source.m_Id.Id == 0) return;
  TW_USERINTERFACE ui{};
  DSMSourceEntry(DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui);
  m_EventHandler.Unhook();
}

}  // namespace ctlkit
