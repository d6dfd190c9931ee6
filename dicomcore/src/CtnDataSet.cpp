#include <ctn/ctn_os.h>
#include <ctn/dicom.h>
#include <ctn/condition.h>
#include <ctn/lst.h>
#include <ctn/dicom_objects.h>

#include <cstring>
#include <vector>

#include "CtnDataSet.h"
#include "CtnRuntime.h"
#include "DicomCoreError.h"

namespace dicomcore {

namespace {

// Option words tried in turn when a file is opened: Part 10 first, then raw
// data sets in each byte order, then the same with CTN's lenient flags.
constexpr unsigned long kOpenOptionSets[] = {0x80,   0x4,    0x8002, 0x1,    0x0,    0x2,
                                             0x8001, 0xC002, 0x4001, 0x4080, 0x4004, 0x4000,
                                             0x4002, 0xC001, 0x8006, 0xC000, 0xC000};

DCM_VALUEREPRESENTATION CtnVr(TextVr vr) {
  switch (vr) {
    case TextVr::AE: return DCM_AE;
    case TextVr::CS: return DCM_CS;
    case TextVr::DA: return DCM_DA;
    case TextVr::IS: return DCM_IS;
    case TextVr::LO: return DCM_LO;
    case TextVr::PN: return DCM_PN;
    case TextVr::SH: return DCM_SH;
    case TextVr::TM: return DCM_TM;
    case TextVr::UI: return DCM_UI;
  }
  return DCM_LO;
}

}  // namespace

CtnDataSet CtnDataSet::Create(int failureCode) {
  auto lock = CtnRuntime::Lock();
  DCM_OBJECT* object = nullptr;
  CONDITION condition = DCM_CreateObject(&object, 0);
  if (condition != DCM_NORMAL || object == nullptr) {
    (void)COND_PopCondition(TRUE);
    throw DicomCoreError(failureCode, "CTN could not create a data set");
  }
  return CtnDataSet(object, true);
}

std::optional<CtnDataSet> CtnDataSet::OpenWithOptionSets(const std::string& path) {
  auto lock = CtnRuntime::Lock();
  for (unsigned long options : kOpenOptionSets) {
    DCM_OBJECT* object = nullptr;
    CONDITION condition = DCM_OpenFile(path.c_str(), options, &object);
    if (condition == DCM_NORMAL && object != nullptr) {
      (void)COND_PopCondition(TRUE);
      return CtnDataSet(object, true);
    }
    if (object != nullptr) (void)DCM_CloseObject(&object);
  }
  (void)COND_PopCondition(TRUE);
  return std::nullopt;
}

CtnDataSet::CtnDataSet(CtnDataSet&& other) noexcept : object_(other.object_), owned_(other.owned_) {
  other.object_ = nullptr;
  other.owned_ = false;
}

CtnDataSet& CtnDataSet::operator=(CtnDataSet&& other) noexcept {
  if (this != &other) {
    this->~CtnDataSet();
    object_ = other.object_;
    owned_ = other.owned_;
    other.object_ = nullptr;
    other.owned_ = false;
  }
  return *this;
}

CtnDataSet::~CtnDataSet() {
  if (!owned_ || object_ == nullptr) return;
  auto lock = CtnRuntime::Lock();
  auto* object = static_cast<DCM_OBJECT*>(object_);
  (void)DCM_CloseObject(&object);
  (void)COND_PopCondition(TRUE);
  object_ = nullptr;
}

std::uint32_t CtnDataSet::SetText(std::uint16_t group, std::uint16_t element, TextVr vr, const std::string& text) {
  auto lock = CtnRuntime::Lock();
  std::vector<char> value(text.begin(), text.end());
  value.push_back('\0');
  DCM_ELEMENT entry{};
  entry.tag = DCM_MAKETAG(group, element);
  entry.representation = CtnVr(vr);
  entry.multiplicity = 1;
  entry.length = static_cast<U32>(text.size());
  entry.d.string = value.data();
  auto* object = static_cast<DCM_OBJECT*>(object_);
  CONDITION condition = DCM_ModifyElements(&object, &entry, 1, nullptr, 0, nullptr);
  if (condition != DCM_NORMAL) (void)COND_PopCondition(TRUE);
  return condition;
}

std::optional<std::string> CtnDataSet::LookupText(std::uint16_t group, std::uint16_t element,
                                                  std::size_t width) const {
  auto lock = CtnRuntime::Lock();
  std::vector<char> buffer(width + 1, '\0');
  DCM_ELEMENT entry{};
  entry.tag = DCM_MAKETAG(group, element);
  entry.representation = DCM_LO;  // CTN takes the representation from its dictionary
  entry.multiplicity = 1;
  entry.length = static_cast<U32>(buffer.size());
  entry.d.string = buffer.data();
  auto* object = static_cast<DCM_OBJECT*>(object_);
  CONDITION condition = DCM_ParseObject(&object, &entry, 1, nullptr, 0, nullptr);
  if (condition != DCM_NORMAL) {
    (void)COND_PopCondition(TRUE);
    return std::nullopt;
  }
  buffer.back() = '\0';
  return std::string(buffer.data());
}

std::uint32_t CtnDataSet::RemoveGroup(std::uint16_t group) {
  auto lock = CtnRuntime::Lock();
  auto* object = static_cast<DCM_OBJECT*>(object_);
  return DCM_RemoveGroup(&object, group);
}

void CtnDataSet::RewriteText(std::uint16_t group, std::uint16_t element) {
  auto lock = CtnRuntime::Lock();
  auto* object = static_cast<DCM_OBJECT*>(object_);
  DCM_ELEMENT found{};
  CONDITION condition = DCM_GetElement(&object, DCM_MAKETAG(group, element), &found);
  if (condition != DCM_NORMAL || !DCM_IsString(found.representation)) {
    (void)COND_PopCondition(TRUE);
    return;
  }
  std::vector<char> buffer(found.length + 2, '\0');
  found.d.string = buffer.data();
  found.length = static_cast<U32>(buffer.size() - 1);
  void* context = nullptr;
  U32 read = 0;
  condition = DCM_GetElementValue(&object, &found, &read, &context);
  if (condition != DCM_NORMAL) {
    (void)COND_PopCondition(TRUE);
    return;
  }
  std::string text(buffer.data(), strnlen(buffer.data(), read));
  // An odd length gets the blank that the value representation asks for.
  if (text.size() % 2 != 0) text.push_back(found.representation == DCM_UI ? '\0' : ' ');
  std::vector<char> value(text.begin(), text.end());
  value.push_back('\0');
  found.length = static_cast<U32>(text.size());
  found.d.string = value.data();
  if (DCM_ModifyElements(&object, &found, 1, nullptr, 0, nullptr) != DCM_NORMAL) (void)COND_PopCondition(TRUE);
}

}  // namespace dicomcore
