#pragma once

#include <string>

#include <platform/Twain.h>
#include <platform/WindowMessages.h>

#include <ctlkit/CDynDLL.h>
#include <ctlkit/CTwainEventHandler.h>
#include <ctlkit/IMsgLink.h>
#include <ctlkit/ITracer.h>

namespace ctlkit {

// Client of the TWAIN source manager: opens it for one window, lists and
// opens sources by product name, negotiates one scan and takes one native
// image transfer (a DIB in a movable memory block), reporting to a receiver.
class CTwainPP : public CDynDLL, public IMsgLink {
 public:
  using TW_IDENTITY = platform::twain::TW_IDENTITY;
  using TW_FIX32 = platform::twain::TW_FIX32;
  using TW_FRAME = platform::twain::TW_FRAME;
  using DG = unsigned long;
  using DAT = unsigned short;
  using MSGID = unsigned short;
  using CAP = unsigned short;

  // The window message posted to the owner window after a transfer.
  static constexpr unsigned kTransferDoneMessage = 0x8002;

  class CTracerDummy : public ITracer {
   public:
    void Trace(const char*, ...) override {}
  };
  static CTracerDummy m_TracerDummy;

  enum ETWainError {
    TWERR_NO_MANAGER = 0,
    TWERR_TRANSFER = 1,
    TWERR_READ_OPTION = 2,
    TWERR_SELECT_OPTION = 3,
    TWERR_NOT_READY = 4,
    TWERR_IMAGE_INFO = 5,
  };

  class ITwainResult {
   public:
    virtual ~ITwainResult() = default;
    virtual void OnTwainImageInfo(int width, int height) = 0;
    // nonzero when the receiver takes over the memory block.
    virtual int OnTwainBitmap(void* dib) = 0;
    virtual void OnTwainError(ETWainError error) = 0;
  };

  class CTwainId {
   public:
    CTwainId();
    CTwainId(const CTwainId& other);
    CTwainId& operator=(const CTwainId& other);
    virtual ~CTwainId() = default;
    TW_IDENTITY m_Id;
  };

  class ITwainSourceEnum {
   public:
    virtual ~ITwainSourceEnum() = default;
    // nonzero stops the enumeration at this source.
    virtual int OnSource(const CTwainId& source) = 0;
  };

  // Finds the source whose product name equals the wanted one, letter case included.
  class CSourceSelector : public ITwainSourceEnum {
   public:
    explicit CSourceSelector(const char* name) : m_Name(name ? name : "") {}
    int OnSource(const CTwainId& source) override;
    CTwainId m_Source;
    std::string m_Name;
  };

  struct SBitmapOptions {
    int m_ImageType = 0;  // 0 colour, 1 grey levels, 2 black and white
    int m_Resolution = 0;  // dots per inch
    int m_Brightness = 0;
    int m_Contrast = 0;
    float m_MaxWidth = 0;  // centimetres
    float m_MaxHeight = 0;
  };

  CTwainPP(const char* productName, ITracer* tracer);
  // Two clients must not share one manager and source.
  CTwainPP(const CTwainPP&) = delete;
  CTwainPP& operator=(const CTwainPP&) = delete;
  ~CTwainPP() override;

  // The file of the source manager Create loads (ours by default).
  static void SetManagerLibrary(const std::string& fileName);
  static std::string GetManagerLibrary();

  int Create(platform::WindowHandle window, ITwainResult* receiver);
  unsigned EnumSources(ITwainSourceEnum* sink);
  int OpenSource(const char* name);
  int CloseSource();
  int Close();
  int GetBitmap(int showUI, const SBitmapOptions& options);
  int GetMaxImageSize(float& width, float& height);
  int IsDeviceOnline();
  const char* GetSourceName() const { return m_Source.m_Id.ProductName; }
  int DSMManagerEntry(DG dg, DAT dat, MSGID msg, void* data);
  // Removes the window hook an acquisition left in place.
  int Unhook() { return m_EventHandler.Unhook(); }
  // An acquisition was started and its source has not been disabled yet.
  bool IsAcquiring() const { return m_EventHandler.IsHooked(); }

  void SetOwnerWindow(platform::WindowHandle owner) { m_hOwner = owner; }
  const TW_IDENTITY& GetAppIdentity() const { return m_AppId.m_Id; }
  const TW_IDENTITY& GetSourceIdentity() const { return m_Source.m_Id; }

  // Fixed-point conversions of the protocol.
  static void SetFloatToIntPair(float value, short& whole, unsigned short& fraction);
  static void SetFrame(TW_FRAME& frame, float left, float top, float right, float bottom);
  static void SetFix32ToFloat(const TW_FIX32& fix, float& value);

 protected:
  int DSMSourceEntry(DG dg, DAT dat, MSGID msg, void* data);
  unsigned short CallDSMEntry(TW_IDENTITY* destination, DG dg, DAT dat, MSGID msg, void* data);
  void SetError(ETWainError error);
  int SelectSource(const char* name);
  int GetCapabilityValue(MSGID msg, CAP cap, float& value);
  int GetCapabilityValue(CAP cap, float& value) { return GetCapabilityValue(1, cap, value); }
  int GetCurrentCapabilityValue(CAP cap, float& value) { return GetCapabilityValue(2, cap, value); }
  int SelectCapability(CAP cap, unsigned long value);
  int SelectCapabilityValue(CAP cap, short whole, unsigned short fraction);
  int SelectCapabilityValue(CAP cap, float value);
  int SetImageLayout(float left, float top, float right, float bottom);
  int GetDefaultImageSize(float& width, float& height);
  int SelectResolution(short dpi);
  int SelectBrightness(short value);
  int SelectContrast(short value);
  int SelectImageCount(unsigned long count);
  int SelectImageType(unsigned long type);
  int SelectScaling(short percent);
  int GetBitmapFromSource(int showUI);
  int OnWinMsg(const MSG* message) override;
  void OnTransfer();
  void CloseTransfer();
  void OnCloseSourceDlgRequest() { CloseTransfer(); }

  CTwainId m_AppId;
  ITwainResult* m_pReceiver = nullptr;
  ITracer* m_pTracer;
  platform::WindowHandle m_hOwner = nullptr;
  platform::twain::DSMENTRYPROC m_pDSMEntry = nullptr;
  CTwainId m_Source;
  CTwainEventHandler m_EventHandler;
};

}  // namespace ctlkit
