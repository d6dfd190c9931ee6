#pragma once

#include <span>
#include <string>

#include <platform/com/Object.h>
#include <pellora/Pellora.h>

#include "PelloraTypeLibrary.h"
#include "modDeclare.h"

namespace pellora {

inline constexpr Guid IID_qcImageItemInternal = MakeGuid("C3A18E5D-7B20-4E9F-A4D1-96F2E8B05C71");

// A picture file and the rectangle it is printed in, on one page or on every
// page. The measures are kept as the caller gave them, without conversion.
class qcImageItem final : public platform::com::DispatchObject<qcImageItem, _qcImageItem> {
 public:
  static constexpr Guid kIid = IID__qcImageItem;
  static constexpr const char* kSource = pellora::kSource;
  static std::span<const platform::com::DispatchMember> Members();
  static platform::com::ITypeInfo* TypeInfo() { return PelloraTypeInfo(kIid); }

  static qcImageItem& Internal(_qcImageItem* item);

  std::string Filename;
  float Top = 0;
  float Left = 0;
  float Width = 0;
  float Height = 0;
  bool PrintAllPages = true;
  std::int16_t PageNo = -1;

  // Paints the picture scaled into (Left, Top, Width, Height) in the
  // target's own units; nothing for an empty Filename. A file that is not a
  // picture throws.
  void PrintItem(platform::PrintSurface& target) const;

  HRESULT get_Filename(BSTR* value) override;
  HRESULT put_Filename(BSTR* value) override;
  HRESULT get_Top(float* value) override;
  HRESULT put_Top(float* value) override;
  HRESULT get_Left(float* value) override;
  HRESULT put_Left(float* value) override;
  HRESULT get_Width(float* value) override;
  HRESULT put_Width(float* value) override;
  HRESULT get_Height(float* value) override;
  HRESULT put_Height(float* value) override;
  HRESULT get_PrintAllPages(VARIANT_BOOL* value) override;
  HRESULT put_PrintAllPages(VARIANT_BOOL* value) override;
  HRESULT PrintItem(IUnknown** xO) override;
  HRESULT get_PageNo(std::int16_t* value) override;
  HRESULT put_PageNo(std::int16_t* value) override;

 protected:
  void* QueryOther(const Guid& iid) override;
};

}  // namespace pellora
