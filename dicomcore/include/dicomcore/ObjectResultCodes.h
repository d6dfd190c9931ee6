#pragma once

#include <cstdint>

// The results of the object interface (held data sets, the current object,
// element editing, reading and listing, image operations on held objects).
// Other results are CTN's condition values, passed on unchanged.
namespace dicomcore::Result {

inline constexpr std::int32_t CtnNormal = 0x00010091;

// Object list and current object.
inline constexpr std::int32_t BadIndex = -1;
inline constexpr std::int32_t NoOptionSetOpened = -1;
inline constexpr std::int32_t ObjectListNotCreated = -99999;
inline constexpr std::int32_t OptionListNotCreated = -99998;
inline constexpr std::int32_t CreateRefused = -98;
inline constexpr std::int32_t CreatedNotFound = -97;
inline constexpr std::int32_t CreateNoMemory = -96;
inline constexpr std::int32_t CreateElementRefused = -95;
inline constexpr std::int32_t NotInList = -6;
inline constexpr std::int32_t FileNotOpened = -100;  // current object and whole-file editors
// The file uses a value representation the toolkit does not know (UC, UR,
// OD, OL, OV, SV, UV): dcmAddItem1, DCM2_LoadFile and the whole-file editors.
inline constexpr std::int32_t UnsupportedVr = -30;
// Saving would relabel compressed (encapsulated) pixel data as uncompressed.
inline constexpr std::int32_t CompressedNotSaved = -20;

// Setting elements.
inline constexpr std::int32_t ValueNotSet = -5;
inline constexpr std::int32_t BadIndexOfChange = -9;  // dcmChangeElementInt, dcmChangeElementB, dcmRemoveElement
inline constexpr std::int32_t RemoveRefused = -1;
inline constexpr std::int32_t RectangleOutside = -1;

// Reading elements.
inline constexpr std::int32_t ElementPresent = -1;
inline constexpr std::int32_t ElementAbsent = 0;
inline constexpr std::int32_t TextMissing = -99;
inline constexpr std::int32_t TextNoMemory = -7;
inline constexpr std::int32_t TextUnreadable = -8;
inline constexpr std::int32_t CurrentTextNoMemory = -2;
inline constexpr std::int32_t CurrentTextUnreadable = -3;
inline constexpr std::int32_t DecodeOtherVr = 1;
inline constexpr std::int32_t Copied = 1;

// Listing.
inline constexpr std::int32_t ListingNotCreated = -6;

// VOI lookup table.
inline constexpr std::int32_t NoVoiLutSequence = -999995;
inline constexpr std::int32_t NoLutDescriptor = -999988;
inline constexpr std::int32_t LutTableUnreadable = -999996;
inline constexpr std::int32_t LutRoomTooSmall = -999994;  // the table was not copied
inline constexpr std::int32_t LutDataMissing = -999993;   // no item holds LUT Data

// Image operations on held objects.
inline constexpr std::int32_t PixelDataRefused = -5;
inline constexpr std::int32_t NotRgb = -1;
inline constexpr std::int32_t RgbPixelDataMissing = -3;
inline constexpr std::int32_t RgbNoMemory = -4;
inline constexpr std::int32_t ExpandMaskNoMemory = -9989;
inline constexpr std::int32_t ExpandFrameNoMemory = -9999;
inline constexpr std::int32_t ExpandMaskUnreadable = -99988;
inline constexpr std::int32_t ExpandFrameUnreadable = -99998;

}  // namespace dicomcore::Result
