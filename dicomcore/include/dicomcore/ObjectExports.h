/*
 * The list exports take a 1-based idx first and act on one held object. The DCM2_ exports take no
 * index and act on the single current object. The DCM_ editors take a source path and an outPath
 * instead of a held object. Group and element arrive as 32-bit or 16-bit signed integers, and only
 * their low 16 bits count.
 */
#pragma once

#include <cstdint>

#include <dicomcore/ExportMacros.h>

// Data sets held by the library for its callers: the list family (dcm...,
// addressed by a 1-based index that removing renumbers) and the current
// object (DCM2_...). Group and element numbers use their low 16 bits. Output
// buffers are the caller's and sized by the caller as each export says.

// Object list, current object, open and save.
DICOMCORE_EXPORT std::int32_t dcmAddItem1(const char* path);
DICOMCORE_EXPORT std::int32_t dcmCreateNewObject(const char* imageType, const char* sopClassUid,
                                                 const char* modality, std::int32_t options);
// An idx kept across a removal may afterwards name a different object, or none.
DICOMCORE_EXPORT std::int32_t dcmRemoveItem(std::int32_t idx);
// Valid indices run from 1 up to this count.
DICOMCORE_EXPORT std::int32_t dcmCount();
DICOMCORE_EXPORT std::int32_t dcmFileName(std::int32_t idx, char* out);
// Saved as explicit VR little endian with the Part 10 header whatever the
// options; compressed pixel data is refused (CompressedNotSaved).
DICOMCORE_EXPORT std::int32_t dcmSaveFile(std::int32_t idx, const char* path, std::int32_t options);
DICOMCORE_EXPORT std::int32_t DCM2_LoadFile(const char* path);
DICOMCORE_EXPORT std::int32_t DCM2_SaveFile(const char* path);
DICOMCORE_EXPORT std::int32_t DCM2_CloseTheObject();

// Setting elements from text and bytes.
DICOMCORE_EXPORT std::int32_t dcmChangeElement(std::int32_t idx, std::int32_t group, std::int32_t element,
                                               const char* text);
// Same target as dcmChangeElement, but the value comes as a 32-bit integer.
DICOMCORE_EXPORT std::int32_t dcmChangeElementInt(std::int32_t idx, std::int32_t group, std::int32_t element,
                                                  std::int32_t value);
// Takes length bytes at data instead of a text.
DICOMCORE_EXPORT std::int32_t dcmChangeElementB(std::int32_t idx, std::int32_t group, std::int32_t element,
                                                std::int32_t length, const void* data);
// The current-object counterpart of dcmChangeElement, with no idx.
DICOMCORE_EXPORT std::int32_t DCM2_ChangeSingleElement(std::int32_t group, std::int32_t element, const char* text);
// count is a number of 16-bit values, not bytes: 512 by 512 pixels is a count of 262144.
DICOMCORE_EXPORT std::int32_t dcmInsertArray(std::int32_t idx, const std::uint16_t* pixels, std::int32_t count);
DICOMCORE_EXPORT std::int32_t dcmRemoveElement(std::int32_t idx, std::int32_t group, std::int32_t element);
// A rectangle given by top, left, width and height, together with the pixel bit depth and the fill
// value.
DICOMCORE_EXPORT std::int32_t dcmBlind(std::int32_t idx, std::int32_t top, std::int32_t left, std::int32_t width,
                                       std::int32_t height, std::int32_t bits, std::int32_t fill);

// Whole-file element editors.
DICOMCORE_EXPORT std::int32_t DCM_ChangeElement(const char* path, std::int32_t group, std::int32_t element,
                                                const char* value, const char* outPath, std::int32_t options);
// buffer is measured by length, not by a terminating NUL.
DICOMCORE_EXPORT std::int32_t DCM_ChangeElements(const char* path, const char* buffer, std::int32_t length,
                                                 const char* outPath, std::int32_t spare, std::int32_t options);
DICOMCORE_EXPORT std::int32_t DCM_ChangeStringField(const char* path, const char* buffer, std::int32_t length,
                                                    const char* outPath, std::int32_t options);
// groups, elements and values are parallel arrays of count entries. Group 0xFFFE arrives as -2 in
// an int16 and is read through its low 16 bits as 0xFFFE.
DICOMCORE_EXPORT std::int32_t DCM_ChangeElementsC(const char* path, const std::int16_t* groups,
                                                  const std::int16_t* elements, const char* const* values,
                                                  std::int32_t count, const char* outPath, std::int32_t options);
// Takes five replacement texts, for the patient name, patient ID and the three UIDs, plus outPath
// and options.
DICOMCORE_EXPORT std::int32_t DCM_MakeAnonymize(const char* path, const char* outPath, const char* patientName,
                                                const char* patientId, const char* studyUid, const char* seriesUid,
                                                const char* sopInstanceUid, std::int32_t options);

// Reading elements.
DICOMCORE_EXPORT std::int32_t dcmGetStringElement(std::int32_t idx, std::int32_t group, std::int32_t element,
                                                  char* buf);
DICOMCORE_EXPORT std::int32_t dcmPatientName(std::int32_t idx, char* buf);
DICOMCORE_EXPORT std::int32_t dcmPatientID(std::int32_t idx, char* buf);
DICOMCORE_EXPORT std::int32_t DCM2_GetStringElement(std::int32_t group, std::int32_t element, char* out);
DICOMCORE_EXPORT std::int32_t dcmElementExists(std::int32_t idx, std::int32_t group, std::int32_t element);
DICOMCORE_EXPORT std::int32_t dcmElementSize(std::int32_t idx, std::int32_t group, std::int32_t element);
DICOMCORE_EXPORT std::int32_t dcmElementType(std::int32_t idx, std::int32_t group, std::int32_t element);
DICOMCORE_EXPORT std::int32_t dcmDecodeElement(std::int32_t idx, std::int32_t group, std::int32_t element,
                                               std::int32_t spare, void* out);
// The value comes back as the 32-bit result itself rather than through a buffer.
DICOMCORE_EXPORT std::int32_t dcmGetUS(std::int32_t idx, std::int32_t group, std::int32_t element);
// maxCount caps how many values out receives; itemGroup and itemElement give a second tag.
DICOMCORE_EXPORT std::int32_t dcmGetUSArray(std::int32_t idx, std::int32_t group, std::int32_t element,
                                            std::uint16_t* out, std::int32_t maxCount, std::int32_t itemGroup,
                                            std::int32_t itemElement);
DICOMCORE_EXPORT std::int32_t dcmRows(std::int32_t idx);
DICOMCORE_EXPORT std::int32_t dcmColumns(std::int32_t idx);

// Element listing to a text file (CR LF line ends).
DICOMCORE_EXPORT std::int32_t dcmDumpToFile(std::int32_t idx, const char* path);
// Produces the same kind of listing as dcmDumpToFile, but for the current object.
DICOMCORE_EXPORT std::int32_t DCM2_ImageDumpToFile(const char* path);

// Image operations and VOI lookup table of held objects.
DICOMCORE_EXPORT std::int32_t dcmGetDCMArray(std::int32_t idx, void* destination, std::int32_t offset,
                                             std::int32_t bits);
DICOMCORE_EXPORT std::int32_t dcmRotateImage(std::int32_t idx, std::int32_t type);
DICOMCORE_EXPORT std::int32_t dcmFilter(std::int32_t idx, std::int32_t type, float factor);
DICOMCORE_EXPORT std::int32_t dcmSquareIt(std::int32_t idx, std::int32_t cols, std::int32_t rows);
// Takes a source rectangle (left, top, width, height), a new size of newCols by newRows, fill and
// bit depth, and a placement column and row.
DICOMCORE_EXPORT std::int32_t dcmZoomXY(std::int32_t idx, std::int32_t left, std::int32_t top, std::int32_t width,
                                        std::int32_t height, std::int32_t newCols, std::int32_t newRows,
                                        std::int32_t bits, std::int32_t fill, std::int32_t placeColumn,
                                        std::int32_t placeRow);
// Besides the new size, takes a path, a window centre and width, a frame and a mask frame, the bit
// depth and signedness.
DICOMCORE_EXPORT std::int32_t dcmExpandImage(std::int32_t idx, std::int32_t newCols, std::int32_t newRows,
                                             const char* path, std::int32_t centre, std::int32_t width,
                                             std::int32_t frame, std::int32_t maskFrame, std::int32_t bits,
                                             std::int32_t isSigned);
DICOMCORE_EXPORT std::int32_t dcmConvertRGB2MONOCHROME(std::int32_t idx);
// descriptor and table are arrays of 16-bit values, and count gives the number of table entries.
DICOMCORE_EXPORT std::int32_t dcmSetLUT(std::int32_t idx, const char* explanation, const std::uint16_t* descriptor,
                                        const std::uint16_t* table, std::int32_t count);
// count, firstMapped and bits come back through 16-bit signed pointers; table is a buffer the
// caller supplies.
DICOMCORE_EXPORT std::int32_t dcmGetLUTdata(std::int32_t idx, std::int16_t* count, std::int16_t* firstMapped,
                                            std::int16_t* bits, std::uint16_t* table);
// Takes no idx; it works on count and firstMapped values such as those dcmGetLUTdata fills, passed
// through non-const pointers so it can change them.
DICOMCORE_EXPORT std::int32_t dcmModifyLUT(std::int16_t* count, std::int16_t* firstMapped, std::int32_t centreShift,
                                           std::int32_t widthCut);
