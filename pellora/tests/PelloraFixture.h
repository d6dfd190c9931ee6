#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <platform/RecordingSurface.h>
#include <platform/com/ComPtr.h>
#include <platform/com/Runtime.h>
#include <pellora/Pellora.h>

namespace pellora::testing {

using platform::com::Bstr;
using platform::com::ComPtr;
using platform::com::HRESULT;
using platform::com::Variant;

// The printers every test sees: "Office" (printable 11000 x 15000 twips, its
// page turns) is the default; "Fixed" (printable 9000 x 12000, its page does
// not turn) is the second of the list.
inline constexpr float kOfficeWidth = 11000;
inline constexpr float kOfficeHeight = 15000;
void InstallPrinters();
platform::RecordingSurface& CurrentRecording();

// The registered library's file.
std::string LibraryPath();

// An object of a registered class, created as an outside program creates it.
template <typename I>
ComPtr<I> Create(const Guid& clsid, const Guid& iid) {
  ComPtr<I> object;
  HRESULT hr = platform::com::CoCreateInstance(clsid, nullptr, iid, object.PutVoid());
  EXPECT_EQ(hr, platform::com::S_OK) << clsid.ToString();
  return object;
}

inline ComPtr<_qcPrinter> NewDocument() { return Create<_qcPrinter>(CLSID_qcPrinter, IID__qcPrinter); }
inline ComPtr<_qcTextItem> NewTextItem() { return Create<_qcTextItem>(CLSID_qcTextItem, IID__qcTextItem); }

// The error information a failed call left, taken.
std::string LastErrorDescription();

// Each test starts with the printers installed afresh.
class PelloraTest : public ::testing::Test {
 protected:
  void SetUp() override;
};

// gtest names of table cases.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

}  // namespace pellora::testing
