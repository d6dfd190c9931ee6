/*
 * The TWAIN 1.x structures, packed to 2 bytes, and the numbers that go with them, shared by the
 * client and the source manager. Each call goes through one DSMENTRYPROC entry that takes a data
 * group (DG_), a data argument type (DAT_) and a message (MSG_) and returns a TWRC_ code. `data`
 * points to the structure that the DAT_ value names. Structures that carry variable data, such as
 * TW_CAPABILITY, hold a movable memory handle rather than the data itself.
 */
#pragma once

// The data structures and numbers of the TWAIN 1.x scanner protocol in their
// published layout (packed to 2 bytes), shared by the client and our source
// manager. Handles are this platform's movable memory blocks
// (platform/GlobalMemory.h); windows are platform window handles.

#include <cstdint>

namespace platform::twain {

using TW_INT8 = std::int8_t;
using TW_INT16 = std::int16_t;
using TW_INT32 = std::int32_t;
using TW_UINT8 = std::uint8_t;
using TW_UINT16 = std::uint16_t;
using TW_UINT32 = std::uint32_t;
using TW_BOOL = std::uint16_t;
using TW_HANDLE = void*;
using TW_MEMREF = void*;
using TW_STR32 = char[34];

#pragma pack(push, 2)

// A signed fixed-point number worth Whole + Frac / 65536, so 1.5 is stored as Whole 1 and Frac
// 32768.
struct TW_FIX32 {
  TW_INT16 Whole;
  TW_UINT16 Frac;
};

// Info is a NUL-terminated text of at most 33 characters. Its 34 bytes keep the string an even
// size, so the 2-byte packing puts no padding after it.
struct TW_VERSION {
  TW_UINT16 MajorNum;
  TW_UINT16 MinorNum;
  TW_UINT16 Language;
  TW_UINT16 Country;
  TW_STR32 Info;
};

// The size is 4 + 42 (TW_VERSION: four 16-bit fields plus 34 bytes) + 2 + 2 + 4 + 3 × 34 = 156,
// which the static_assert below checks.
struct TW_IDENTITY {
  TW_UINT32 Id;
  TW_VERSION Version;
  TW_UINT16 ProtocolMajor;
  TW_UINT16 ProtocolMinor;
  TW_UINT32 SupportedGroups;
  TW_STR32 Manufacturer;
  TW_STR32 ProductFamily;
  TW_STR32 ProductName;
};

// ConType is a TWON_ value, and hContainer is a movable memory handle that holds a container of
// that type (for example a TW_ONEVALUE).
struct TW_CAPABILITY {
  TW_UINT16 Cap;
  TW_UINT16 ConType;
  TW_HANDLE hContainer;
};

// Item holds a value of the TWTY_ type in ItemType, widened to 32 bits. A TW_FIX32 goes in as its
// 4 raw bytes.
struct TW_ONEVALUE {
  TW_UINT16 ItemType;
  TW_UINT32 Item;
};

// Edges of the scan area in the units that ICAP_UNITS selects.
struct TW_FRAME {
  TW_FIX32 Left;
  TW_FIX32 Top;
  TW_FIX32 Right;
  TW_FIX32 Bottom;
};

struct TW_IMAGELAYOUT {
  TW_FRAME Frame;
  TW_UINT32 DocumentNumber;
  TW_UINT32 PageNumber;
  TW_UINT32 FrameNumber;
};

// BitsPerSample holds one entry per sample, up to eight. PixelType takes a TWPT_ value.
struct TW_IMAGEINFO {
  TW_FIX32 XResolution;
  TW_FIX32 YResolution;
  TW_INT32 ImageWidth;
  TW_INT32 ImageLength;
  TW_INT16 SamplesPerPixel;
  TW_INT16 BitsPerSample[8];
  TW_INT16 BitsPerPixel;
  TW_BOOL Planar;
  TW_INT16 PixelType;
  TW_UINT16 Compression;
};

// ShowUI asks the source to show its own dialog. hParent is the platform window that the dialog
// belongs to.
struct TW_USERINTERFACE {
  TW_BOOL ShowUI;
  TW_BOOL ModalUI;
  TW_HANDLE hParent;
};

// Count is the number of transfers still waiting after an MSG_ENDXFER.
struct TW_PENDINGXFERS {
  TW_UINT16 Count;
  TW_UINT32 Reserved;
};

// The client passes each window message here with MSG_PROCESSEVENT. The source sets TWMessage (for
// example MSG_XFERREADY or MSG_CLOSEDSREQ) when the message was its own.
struct TW_EVENT {
  TW_MEMREF pEvent;  // the window message (platform::WindowMessage)
  TW_UINT16 TWMessage;
};

#pragma pack(pop)

// These sizes hold only under 2-byte packing. Without it, TW_ONEVALUE would be padded to 8 bytes
// because of the 4-byte Item after a 2-byte field.
static_assert(sizeof(TW_IDENTITY) == 156);
static_assert(sizeof(TW_FIX32) == 4);
static_assert(sizeof(TW_ONEVALUE) == 6);

// The one entry of a source manager.
using DSMENTRYPROC = TW_UINT16 (*)(TW_IDENTITY* origin, TW_IDENTITY* destination, TW_UINT32 dg, TW_UINT16 dat,
                                   TW_UINT16 msg, TW_MEMREF data);
// The name under which a source manager library exports its DSMENTRYPROC.
inline constexpr char kEntryName[] = "DSM_Entry";

inline constexpr TW_UINT32 DG_CONTROL = 1;
inline constexpr TW_UINT32 DG_IMAGE = 2;

// Data argument types, each naming the structure that the `data` pointer refers to.
inline constexpr TW_UINT16 DAT_CAPABILITY = 1;
inline constexpr TW_UINT16 DAT_EVENT = 2;
inline constexpr TW_UINT16 DAT_IDENTITY = 3;
inline constexpr TW_UINT16 DAT_PARENT = 4;
inline constexpr TW_UINT16 DAT_PENDINGXFERS = 5;
inline constexpr TW_UINT16 DAT_USERINTERFACE = 9;
inline constexpr TW_UINT16 DAT_IMAGEINFO = 0x0101;
inline constexpr TW_UINT16 DAT_IMAGELAYOUT = 0x0102;
inline constexpr TW_UINT16 DAT_IMAGENATIVEXFER = 0x0104;

inline constexpr TW_UINT16 MSG_GET = 1;
inline constexpr TW_UINT16 MSG_GETCURRENT = 2;
inline constexpr TW_UINT16 MSG_GETDEFAULT = 3;
inline constexpr TW_UINT16 MSG_GETFIRST = 4;
inline constexpr TW_UINT16 MSG_GETNEXT = 5;
inline constexpr TW_UINT16 MSG_SET = 6;
// Messages from 0x0101 up are sent by the source to the client through TW_EVENT.TWMessage.
inline constexpr TW_UINT16 MSG_XFERREADY = 0x0101;
inline constexpr TW_UINT16 MSG_CLOSEDSREQ = 0x0102;
inline constexpr TW_UINT16 MSG_CLOSEDSOK = 0x0103;
inline constexpr TW_UINT16 MSG_DEVICEEVENT = 0x0104;
// MSG_OPENDSM and MSG_CLOSEDSM act on the source manager. MSG_OPENDS, MSG_CLOSEDS and
// MSG_USERSELECT act on a source's identity.
inline constexpr TW_UINT16 MSG_OPENDSM = 0x0301;
inline constexpr TW_UINT16 MSG_CLOSEDSM = 0x0302;
inline constexpr TW_UINT16 MSG_OPENDS = 0x0401;
inline constexpr TW_UINT16 MSG_CLOSEDS = 0x0402;
inline constexpr TW_UINT16 MSG_USERSELECT = 0x0403;
inline constexpr TW_UINT16 MSG_DISABLEDS = 0x0501;
inline constexpr TW_UINT16 MSG_ENABLEDS = 0x0502;
inline constexpr TW_UINT16 MSG_PROCESSEVENT = 0x0601;
inline constexpr TW_UINT16 MSG_ENDXFER = 0x0701;
inline constexpr TW_UINT16 MSG_NULL = 0;

// Capability ids for TW_CAPABILITY.Cap.
inline constexpr TW_UINT16 CAP_XFERCOUNT = 0x0001;
inline constexpr TW_UINT16 ICAP_PIXELTYPE = 0x0101;
inline constexpr TW_UINT16 ICAP_UNITS = 0x0102;
inline constexpr TW_UINT16 CAP_DEVICEONLINE = 0x100f;
inline constexpr TW_UINT16 ICAP_BRIGHTNESS = 0x1101;
inline constexpr TW_UINT16 ICAP_CONTRAST = 0x1103;
inline constexpr TW_UINT16 ICAP_PHYSICALWIDTH = 0x1111;
inline constexpr TW_UINT16 ICAP_PHYSICALHEIGHT = 0x1112;
inline constexpr TW_UINT16 ICAP_XRESOLUTION = 0x1118;
inline constexpr TW_UINT16 ICAP_YRESOLUTION = 0x1119;
inline constexpr TW_UINT16 ICAP_XSCALING = 0x1124;
inline constexpr TW_UINT16 ICAP_YSCALING = 0x1125;

inline constexpr TW_UINT16 TWON_ONEVALUE = 5;

// TWTY_ item types used by TW_ONEVALUE.ItemType.
inline constexpr TW_UINT16 TWTY_INT8 = 0;
inline constexpr TW_UINT16 TWTY_INT16 = 1;
inline constexpr TW_UINT16 TWTY_INT32 = 2;
inline constexpr TW_UINT16 TWTY_UINT8 = 3;
inline constexpr TW_UINT16 TWTY_UINT16 = 4;
inline constexpr TW_UINT16 TWTY_UINT32 = 5;
inline constexpr TW_UINT16 TWTY_BOOL = 6;
inline constexpr TW_UINT16 TWTY_FIX32 = 7;

inline constexpr TW_UINT16 TWPT_BW = 0;
inline constexpr TW_UINT16 TWPT_GRAY = 1;
inline constexpr TW_UINT16 TWPT_RGB = 2;

inline constexpr TW_UINT16 TWUN_INCHES = 0;
inline constexpr TW_UINT16 TWUN_CENTIMETERS = 1;

// Return codes of DSMENTRYPROC. TWRC_DSEVENT and TWRC_NOTDSEVENT answer MSG_PROCESSEVENT, telling
// whether the window message belonged to the source.
inline constexpr TW_UINT16 TWRC_SUCCESS = 0;
inline constexpr TW_UINT16 TWRC_FAILURE = 1;
inline constexpr TW_UINT16 TWRC_CHECKSTATUS = 2;
inline constexpr TW_UINT16 TWRC_CANCEL = 3;
inline constexpr TW_UINT16 TWRC_DSEVENT = 4;
inline constexpr TW_UINT16 TWRC_NOTDSEVENT = 5;
inline constexpr TW_UINT16 TWRC_XFERDONE = 6;
inline constexpr TW_UINT16 TWRC_ENDOFLIST = 7;


}  // namespace platform::twain
