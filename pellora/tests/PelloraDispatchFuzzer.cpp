// Late-bound callers hand the component whatever arguments they like: this
// target replays byte strings as a series of calls by identifier, with
// arguments of any type, count, passing and naming, on a document, its
// items and its collections.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include <platform/Printer.h>
#include <platform/RecordingSurface.h>
#include <platform/com/Runtime.h>

#include "qcImageItem.h"
#include "qcImageItemCol.h"
#include "qcPrinter.h"
#include "qcTextItem.h"
#include "qcTextItemCol.h"

namespace {

using namespace platform::com;

class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Done() const { return at_ >= size_; }
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::string Text() {
    std::size_t n = Byte() % 24;
    std::string s;
    while (n-- > 0 && !Done()) s.push_back(static_cast<char>(Byte()));
    return s;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Storage that by-reference arguments point into; lives for one call.
struct RefStore {
  std::int16_t i2[8] = {};
  VARIANT_BOOL b[8] = {};
  float f[8] = {};
  BSTR s[8] = {};
  IDispatch* d[8] = {};
  ~RefStore() {
    for (BSTR x : s) SysFreeString(x);
    for (IDispatch* x : d)
      if (x) x->Release();
  }
};

Variant MakeArg(Reader& r, RefStore& refs, std::size_t i, IDispatch* object) {
  switch (r.Byte() % 12) {
    case 0: return Variant::I2(static_cast<std::int16_t>(r.Byte() | (r.Byte() << 8)));
    case 1: return Variant::I4(static_cast<std::int32_t>(r.Byte() | (r.Byte() << 8) | (r.Byte() << 16) | (r.Byte() << 24)));
    case 2: {
      std::uint32_t bits = r.Byte() | (r.Byte() << 8) | (r.Byte() << 16) | (static_cast<std::uint32_t>(r.Byte()) << 24);
      float f;
      std::memcpy(&f, &bits, sizeof f);
      return Variant::R4(f);
    }
    case 3: return Variant::Text(r.Text());
    case 4: return Variant::Bool(r.Byte() & 1);
    case 5: return Variant();
    case 6: return Variant::Missing();
    case 7: return Variant::Object(object);
    case 8: refs.i2[i] = static_cast<std::int16_t>(r.Byte()); return Variant::RefI2(&refs.i2[i]);
    case 9: refs.b[i] = (r.Byte() & 1) ? VARIANT_TRUE : VARIANT_FALSE; return Variant::RefBool(&refs.b[i]);
    case 10: refs.s[i] = SysAllocString(r.Text()); return Variant::RefText(&refs.s[i]);
    default:
      refs.d[i] = object;
      if (object) object->AddRef();
      return Variant::RefObject(&refs.d[i]);
  }
}

void Call(IDispatch* target, std::span<const DispatchMember> members, Reader& r, IDispatch* argObject) {
  const DispatchMember& m = members[r.Byte() % members.size()];
  // The preview waits in its window for a user, nothing here would ever close
  // it; a print draws as many pages and copies as asked, up to 32767 of each.
  if (std::strcmp(m.name, "Preview") == 0 || std::strcmp(m.name, "PrintDoc") == 0) return;
  const std::uint16_t kinds[] = {DISPATCH_METHOD, DISPATCH_PROPERTYGET, DISPATCH_PROPERTYPUT,
                                 DISPATCH_PROPERTYPUTREF};
  const std::uint16_t flags = kinds[r.Byte() % 4];
  RefStore refs;
  std::vector<Variant> args;
  const std::size_t count = r.Byte() % 8;
  for (std::size_t i = 0; i < count; ++i) args.push_back(MakeArg(r, refs, i, argObject));
  Variant result;
  // Some of the last arguments may be named: by a parameter's place, out of
  // range, or as the written value.
  const std::size_t namedCount = count > 0 ? r.Byte() % (count + 1) : 0;
  if (namedCount == 0) {
    InvokeById(target, m.id, flags, std::move(args), &result);
  } else {
    std::vector<VARIANT> ordered(args.rbegin(), args.rend());
    std::vector<DISPID> named;
    for (std::size_t j = 0; j < namedCount; ++j) {
      const std::uint8_t b = r.Byte();
      named.push_back(b == 0xFF ? DISPID_PROPERTYPUT : static_cast<DISPID>(b % 16) - 1);
    }
    DISPPARAMS params{ordered.data(), named.data(), static_cast<std::uint32_t>(count),
                      static_cast<std::uint32_t>(namedCount)};
    EXCEPINFO exception{};
    std::uint32_t argError = 0;
    target->Invoke(m.id, IID_NULL, 0, flags, &params, &result, &exception, &argError);
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
  }
  ClearErrorInfo();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool printers = [] {
    // Members open the process's preview window: a platform is needed even without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    platform::SetPrinterCatalogue({{"Fuzz"}, "Fuzz", [](const std::string& name) {
                                     return std::make_unique<platform::RecordingSurface>(11000, 15000, 11900, 16840,
                                                                                         name);
                                   }});
    return true;
  }();
  (void)printers;

  Reader r(data, size);
  auto doc = MakeObject<pellora::qcPrinter>();
  auto item = MakeObject<pellora::qcTextItem>();
  auto textCol = MakeObject<pellora::qcTextItemCol>();
  auto imageCol = MakeObject<pellora::qcImageItemCol>();
  auto image = MakeObject<pellora::qcImageItem>();
  for (int calls = 0; calls < 64 && !r.Done(); ++calls) {
    IDispatch* arg = (r.Byte() & 1) ? static_cast<IDispatch*>(item.Get()) : static_cast<IDispatch*>(image.Get());
    switch (r.Byte() % 5) {
      case 0: Call(doc.Get(), pellora::qcPrinter::Members(), r, arg); break;
      case 1: Call(item.Get(), pellora::qcTextItem::Members(), r, arg); break;
      case 2: Call(textCol.Get(), pellora::qcTextItemCol::Members(), r, arg); break;
      case 3: Call(imageCol.Get(), pellora::qcImageItemCol::Members(), r, arg); break;
      default: Call(image.Get(), pellora::qcImageItem::Members(), r, arg); break;
    }
  }
  return 0;
}
