/*
 * Implements an image item reachable through COM dispatch: a file name, a position and size, a
 * page number and an all-pages flag. Each property accessor copies between a field and the
 * caller's pointer inside Guarded, converting the type as it goes. Printing loads the picture file
 * again on every call and paints it at the item's rectangle onto a surface. The surface comes
 * either from C++ directly or from a COM object that answers IPrintTarget. Internal turns an
 * interface pointer back into the C++ object, and the Members table maps dispatch names and ids to
 * the accessors.
 */
#include "qcImageItem.h"

#include <platform/Picture.h>
#include <platform/PrintSurface.h>

#include "DispatchHelpers.h"
#include "Guard.h"

namespace pellora {

using platform::com::ComPtr;

// A null item raises "object required"; an object that does not answer the internal interface
// raises "no such member".
qcImageItem& qcImageItem::Internal(_qcImageItem* item) {
  if (item == nullptr) platform::com::Raise(platform::com::errors::kObjectRequired, "Object required");
  void* p = nullptr;
  if (platform::com::Failed(item->QueryInterface(IID_qcImageItemInternal, &p)) || p == nullptr)
    platform::com::Raise(platform::com::errors::kNoSuchMember, "Object doesn't support this property or method");
  auto* self = static_cast<qcImageItem*>(p);
  // Balances the reference that a successful QueryInterface adds, so the returned object is only
  // borrowed from item.
  self->Release();
  return *self;
}

// Only the internal interface is answered here; every other id gets null.
void* qcImageItem::QueryOther(const Guid& iid) { return iid == IID_qcImageItemInternal ? this : nullptr; }

void qcImageItem::PrintItem(platform::PrintSurface& target) const {
  // An empty file name prints nothing; otherwise the file is loaded afresh at each print.
  if (Filename.empty()) return;
  platform::Picture picture = platform::Picture::Load(Filename);
  target.PaintPicture(picture, Left, Top, Width, Height);
}

namespace {
// Read and Write share one pattern across all the numeric properties: the value is converted with
// static_cast to the other side's type.
template <typename T, typename V>
HRESULT Read(const T& field, V* value) {
  return Guarded([&] { Out(value) = static_cast<V>(field); });
}
template <typename T, typename V>
HRESULT Write(T& field, V* value) {
  return Guarded([&] { field = static_cast<T>(Out(value)); });
}
}  // namespace

HRESULT qcImageItem::get_Filename(BSTR* v) {
  return Guarded([&] { Out(v) = platform::com::SysAllocString(Filename); });
}
HRESULT qcImageItem::put_Filename(BSTR* v) {
  return Guarded([&] { Filename = platform::com::ToStdString(Out(v)); });
}
HRESULT qcImageItem::get_Top(float* v) { return Read(Top, v); }
HRESULT qcImageItem::put_Top(float* v) { return Write(Top, v); }
HRESULT qcImageItem::get_Left(float* v) { return Read(Left, v); }
HRESULT qcImageItem::put_Left(float* v) { return Write(Left, v); }
HRESULT qcImageItem::get_Width(float* v) { return Read(Width, v); }
HRESULT qcImageItem::put_Width(float* v) { return Write(Width, v); }
HRESULT qcImageItem::get_Height(float* v) { return Read(Height, v); }
HRESULT qcImageItem::put_Height(float* v) { return Write(Height, v); }
HRESULT qcImageItem::get_PrintAllPages(VARIANT_BOOL* v) {
  return Guarded([&] { Out(v) = PrintAllPages ? platform::com::VARIANT_TRUE : platform::com::VARIANT_FALSE; });
}
HRESULT qcImageItem::put_PrintAllPages(VARIANT_BOOL* v) {
  // Any nonzero value counts as true, not just VARIANT_TRUE.
  return Guarded([&] { PrintAllPages = Out(v) != 0; });
}
HRESULT qcImageItem::get_PageNo(std::int16_t* v) { return Read(PageNo, v); }
HRESULT qcImageItem::put_PageNo(std::int16_t* v) { return Write(PageNo, v); }

HRESULT qcImageItem::PrintItem(IUnknown** xO) {
  return Guarded([&] {
    if (Filename.empty()) return;
    // A null xO and a null object behind it are treated alike, raising the same error as an object
    // lacking IPrintTarget or a surface.
    IUnknown* target = xO ? *xO : nullptr;
    ComPtr<IPrintTarget> printTarget;
    if (target == nullptr || platform::com::Failed(target->QueryInterface(IID_IPrintTarget, printTarget.PutVoid())) ||
        printTarget->Surface() == nullptr)
      platform::com::Raise(platform::com::errors::kNoSuchMember, "Object doesn't support this property or method");
    PrintItem(*printTarget->Surface());
  });
}

std::span<const platform::com::DispatchMember> qcImageItem::Members() {
  using namespace dispatch;
  using T = qcImageItem;
  // Built once; each property has a get and a put entry under the same id, and PrintItem is method
  // 7.
  static const platform::com::DispatchMember members[] = {
      {"Filename", 1, kGet, GetText<T, &T::get_Filename>},
      {"Filename", 1, kPut, PutTextRef<T, &T::put_Filename>},
      {"Top", 2, kGet, Get<T, float, &T::get_Top>},
      {"Top", 2, kPut, PutRef<T, float, &T::put_Top>},
      {"Left", 3, kGet, Get<T, float, &T::get_Left>},
      {"Left", 3, kPut, PutRef<T, float, &T::put_Left>},
      {"Width", 4, kGet, Get<T, float, &T::get_Width>},
      {"Width", 4, kPut, PutRef<T, float, &T::put_Width>},
      {"Height", 5, kGet, Get<T, float, &T::get_Height>},
      {"Height", 5, kPut, PutRef<T, float, &T::put_Height>},
      {"PrintAllPages", 6, kGet, GetBool<T, &T::get_PrintAllPages>},
      {"PrintAllPages", 6, kPut, PutBoolRef<T, &T::put_PrintAllPages>},
      {"PrintItem", 7, kMethod,
       [](void* s, DispatchArgs& a, VARIANT*) -> HRESULT {
         // The smart pointer holds the argument's reference for the length of the call, while only
         // the raw pointer's address is passed on.
         ComPtr<IUnknown> target = a.Object(0, platform::com::IID_IUnknown);
         IUnknown* raw = target.Get();
         return Self<T>(s).PrintItem(&raw);
       }},
      {"PageNo", 8, kGet, Get<T, std::int16_t, &T::get_PageNo>},
      {"PageNo", 8, kPut, PutRef<T, std::int16_t, &T::put_PageNo>},
  };
  return members;
}

}  // namespace pellora
