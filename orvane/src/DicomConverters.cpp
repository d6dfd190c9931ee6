/*
 * Turns an element list into a newly allocated DICOM object handed out through a pointer. The list
 * is built either from a scanner setup and patient data or from an Elscint CT file. Each entry
 * point clears the result first, so on any failure it stays null and only the returned code tells
 * what went wrong.
 */
#include <orvane/DicomConverters.h>

#include <orvane/ElscintConverter.h>
#include <orvane/ErrorCodes.h>

#include <new>

namespace orvane {

std::unique_ptr<DICOM> ToDICOM(const ElementList& elements) {
  auto object = std::make_unique<DICOM>();
  elements.ForEach([&](std::uint16_t group, std::uint16_t element, const std::vector<unsigned char>& value) {
    // Each value goes in with its byte size; the same size, masked to its low 15 bits, fills the
    // 16-bit argument.
    object->AddNewTag(group, element, static_cast<int>(value.size()), reinterpret_cast<const char*>(value.data()),
                      false, 0, static_cast<std::int16_t>(value.size() & 0x7FFF), 3);
  });
  object->SetLoaded(true);
  // The image attributes and working frames, as after loading a file; an
  // image the analysis cannot convert still keeps its elements.
  object->AnalyzeDCMFile();
  return object;
}

namespace {

// Turns exceptions from the conversion into codes: a thrown int becomes the return value, and
// allocation failure becomes kOutOfMemory. The caller owns *result only when kOk comes back.
int Hand(const ElementList& elements, DICOM** result) {
  try {
    *result = ToDICOM(elements).release();
    return kOk;
  } catch (int code) {
    return code;
  } catch (const std::bad_alloc&) {
    return kOutOfMemory;
  }
}

}  // namespace

int Orex2DCMInt(const OrexSetup& setup, DICOM** result, const OrexPatient& patient, OrexProgress progress,
                bool startScanner) {
  // A null result pointer is reported as kOutOfMemory.
  if (result == nullptr) return kOutOfMemory;
  *result = nullptr;
  ElementList elements;
  int code = Orex2Elements(setup, patient, progress, startScanner, elements);
  return code != kOk ? code : Hand(elements, result);
}

extern "C" int ElscintCT2DCM(const char* file, DICOM** result, void*) {
  if (result == nullptr) return kOutOfMemory;
  *result = nullptr;
  ElementList elements;
  int code = ElscintCT2Elements(file, elements);
  return code != kOk ? code : Hand(elements, result);
}

extern "C" int Orex2DCMInt(DICOM** result, const char* institution, const char* name, const char* id,
                           const char* birthDate, char sex, OrexProgress progress, bool startScanner) {
  const std::string folder = OrexFolder();
  if (folder.empty()) {
    if (result != nullptr) *result = nullptr;
    // Without a scanner folder no conversion is tried.
    return kSystemPath;
  }
  return Orex2DCMInt(OrexSetup{folder, nullptr}, result, OrexPatient{institution, name, id, birthDate, sex}, progress,
                     startScanner);
}

}  // namespace orvane
