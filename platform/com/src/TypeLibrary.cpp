/*
 * Builds an in-memory type library from a static spec. TypeLibraryObject creates one
 * TypeInfoObject per type and then asks each to Describe itself; this second pass is needed
 * because descriptions refer to other types by their index in the library. TypeInfoObject answers
 * ITypeInfo queries from the FUNCDESC and VARDESC tables built there, and names and parameter
 * names come from its copy of the spec. Type infos have no reference count of their own: AddRef
 * and Release forward to the library, which owns them. ArrangeArguments uses a type info to turn
 * an Invoke call's named arguments into positions.
 */
#include <platform/com/TypeLibrary.h>

#include <platform/com/Object.h>

#include <strings.h>

#include <atomic>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace platform::com {
namespace {

// Enumeration constants get identifiers of their own, apart from members.
constexpr DISPID kFirstConstantId = 0x40000000;
// IUnknown's three methods plus IDispatch's four come before a type's own members in the virtual
// table.
constexpr std::uint32_t kDispatchSlots = 7;

// Null names never match, and the comparison ignores case.
bool SameName(const char* a, const char* b) { return a != nullptr && b != nullptr && strcasecmp(a, b) == 0; }

class TypeLibraryObject;

class TypeInfoObject final : public ITypeInfo {
 public:
  // Holds a plain reference to the owning library, whose lifetime covers this object.
  TypeInfoObject(TypeLibraryObject& lib, std::uint32_t index, const TypeInfoSpec& spec) : lib_(lib), index_(index), spec_(spec) {}

  // Fills the descriptions; needs every type of the library to be known.
  void Describe(const TypeLibrarySpec& libSpec);

  HRESULT QueryInterface(const Guid& iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    // The pointer handed out counts against the library, through AddRef.
    if (!(iid == IID_IUnknown || iid == IID_ITypeInfo)) return E_NOINTERFACE;
    *object = static_cast<ITypeInfo*>(this);
    AddRef();
    return S_OK;
  }
  std::uint32_t AddRef() override;
  std::uint32_t Release() override;

  HRESULT GetTypeAttr(const TYPEATTR** attr) override {
    if (attr == nullptr) return E_POINTER;
    *attr = &attr_;
    return S_OK;
  }
  HRESULT GetFuncDesc(std::uint32_t index, const FUNCDESC** desc) override {
    if (desc == nullptr) return E_POINTER;
    *desc = nullptr;
    if (index >= funcs_.size()) return TYPE_E_ELEMENTNOTFOUND;
    *desc = &funcs_[index];
    return S_OK;
  }
  HRESULT GetVarDesc(std::uint32_t index, const VARDESC** desc) override {
    if (desc == nullptr) return E_POINTER;
    *desc = nullptr;
    if (index >= vars_.size()) return TYPE_E_ELEMENTNOTFOUND;
    *desc = &vars_[index];
    return S_OK;
  }
  HRESULT GetNames(DISPID memid, BSTR* names, std::uint32_t maxNames, std::uint32_t* count) override {
    if (names == nullptr || count == nullptr) return E_POINTER;
    *count = 0;
    // Of a property's read and write, the one with more parameters: the
    // write names its value too.
    const FuncSpec* longest = nullptr;
    for (const FuncSpec& f : spec_.funcs)
      if (f.id == memid && (longest == nullptr || f.params.size() > longest->params.size())) longest = &f;
    std::vector<const char*> found;
    if (longest != nullptr) {
      found.push_back(longest->name);
      for (const ParamSpec& p : longest->params) found.push_back(p.name);
    }
    // Fields are searched only when no function has that identifier; vars_ runs parallel to
    // spec_.fields.
    if (found.empty()) {
      for (std::size_t i = 0; i < vars_.size(); ++i)
        if (vars_[i].memid == memid) found.push_back(spec_.fields[i].name);
    }
    if (found.empty()) return TYPE_E_ELEMENTNOTFOUND;
    for (const char* name : found) {
      // Stops at maxNames; count reports how many strings were allocated, and the caller must free
      // them.
      if (*count == maxNames) break;
      names[(*count)++] = SysAllocString(name);
    }
    return S_OK;
  }
  HRESULT GetIDsOfNames(const char** names, std::uint32_t count, DISPID* ids) override {
    if (names == nullptr || ids == nullptr || count == 0) return E_INVALIDARG;
    for (std::uint32_t i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    const FuncSpec* first = nullptr;
    for (const FuncSpec& f : spec_.funcs) {
      if (SameName(f.name, names[0])) {
        first = &f;
        break;
      }
    }
    // A field name resolves only on its own; asking for parameter names of a field fails, though
    // ids[0] is still set.
    if (first == nullptr) {
      for (std::size_t i = 0; i < vars_.size(); ++i)
        if (SameName(spec_.fields[i].name, names[0])) ids[0] = vars_[i].memid;
      return ids[0] == DISPID_UNKNOWN || count > 1 ? DISP_E_UNKNOWNNAME : S_OK;
    }
    ids[0] = first->id;
    HRESULT hr = S_OK;
    // A property's read and write share their leading parameters; the
    // write's value is found by its own name.
    for (std::uint32_t n = 1; n < count; ++n) {
      for (const FuncSpec& f : spec_.funcs) {
        // Scans every function that shares the member's identifier, get and put alike, until this
        // name is found; a parameter's identifier is its position, so a put's value after one
        // index is 1.
        if (f.id != first->id || ids[n] != DISPID_UNKNOWN) continue;
        for (std::size_t p = 0; p < f.params.size(); ++p)
          if (SameName(f.params[p].name, names[n])) {
            ids[n] = static_cast<DISPID>(p);
            break;
          }
      }
      // An unmatched parameter name fails the call, but the other identifiers are still filled.
      if (ids[n] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
  }
  HRESULT GetDocumentation(DISPID memid, BSTR* name, BSTR* doc) override {
    const char* found = nullptr;
    const char* text = nullptr;
    // MEMBERID_NIL asks about the type itself, and only then is a doc string given; members get an
    // empty one.
    if (memid == MEMBERID_NIL) {
      found = spec_.name;
      text = spec_.doc;
    } else {
      for (const FuncSpec& f : spec_.funcs)
        if (f.id == memid && found == nullptr) found = f.name;
      for (std::size_t i = 0; i < vars_.size() && found == nullptr; ++i)
        if (vars_[i].memid == memid) found = spec_.fields[i].name;
    }
    if (found == nullptr) return TYPE_E_ELEMENTNOTFOUND;
    if (name != nullptr) *name = SysAllocString(found);
    if (doc != nullptr) *doc = SysAllocString(text ? text : "");
    return S_OK;
  }
  HRESULT GetRefTypeOfImplType(std::uint32_t index, std::uint32_t* hreftype) override {
    if (hreftype == nullptr) return E_POINTER;
    // There is at most one implemented type, and its reference is that type's index in the
    // library.
    if (index != 0 || !implements_) return TYPE_E_ELEMENTNOTFOUND;
    *hreftype = *implements_;
    return S_OK;
  }
  HRESULT GetRefTypeInfo(std::uint32_t hreftype, ITypeInfo** info) override;
  HRESULT GetContainingTypeLib(ITypeLib** lib, std::uint32_t* index) override;

  const TypeInfoSpec& Spec() const { return spec_; }

 private:
  TypeLibraryObject& lib_;
  std::uint32_t index_;
  // The copy holds C string pointers, so the name strings themselves are not copied.
  TypeInfoSpec spec_;
  TYPEATTR attr_{};
  std::vector<FUNCDESC> funcs_;
  // One parameter list per function; each FUNCDESC's lprgelemdescParam points into one of these.
  std::vector<std::vector<ELEMDESC>> params_;
  std::vector<VARDESC> vars_;
  // Library index of the implemented type, when there is one.
  std::optional<std::uint32_t> implements_;
};

class TypeLibraryObject final : public UnknownObject<ITypeLib, IID_ITypeLib> {
 public:
  explicit TypeLibraryObject(const TypeLibrarySpec& spec) : name_(spec.name), doc_(spec.doc ? spec.doc : "") {
    attr_ = TLIBATTR{spec.guid, spec.lcid, spec.majorVersion, spec.minorVersion};
    for (std::uint32_t i = 0; i < spec.types.size(); ++i)
      types_.push_back(std::make_unique<TypeInfoObject>(*this, i, spec.types[i]));
    // Describe runs only after every type exists; an unknown type name throws
    // std::invalid_argument out of this constructor.
    for (auto& t : types_) t->Describe(spec);
  }

  std::uint32_t GetTypeInfoCount() override { return static_cast<std::uint32_t>(types_.size()); }
  HRESULT GetTypeInfo(std::uint32_t index, ITypeInfo** info) override {
    if (info == nullptr) return E_POINTER;
    *info = nullptr;
    if (index >= types_.size()) return TYPE_E_ELEMENTNOTFOUND;
    *info = types_[index].get();
    (*info)->AddRef();
    return S_OK;
  }
  HRESULT GetTypeInfoType(std::uint32_t index, TYPEKIND* kind) override {
    if (kind == nullptr) return E_POINTER;
    if (index >= types_.size()) return TYPE_E_ELEMENTNOTFOUND;
    *kind = types_[index]->Spec().kind;
    return S_OK;
  }
  HRESULT GetTypeInfoOfGuid(const Guid& guid, ITypeInfo** info) override {
    if (info == nullptr) return E_POINTER;
    *info = nullptr;
    for (std::uint32_t i = 0; i < types_.size(); ++i)
      if (types_[i]->Spec().guid == guid && !(guid == IID_NULL)) return GetTypeInfo(i, info);
    return TYPE_E_ELEMENTNOTFOUND;
  }
  HRESULT GetLibAttr(const TLIBATTR** attr) override {
    if (attr == nullptr) return E_POINTER;
    *attr = &attr_;
    return S_OK;
  }
  HRESULT GetDocumentation(std::int32_t index, BSTR* name, BSTR* doc) override {
    // -1 asks about the library itself.
    if (index == -1) {
      if (name != nullptr) *name = SysAllocString(name_);
      if (doc != nullptr) *doc = SysAllocString(doc_);
      return S_OK;
    }
    if (index < 0 || static_cast<std::size_t>(index) >= types_.size()) return TYPE_E_ELEMENTNOTFOUND;
    const TypeInfoSpec& t = types_[index]->Spec();
    if (name != nullptr) *name = SysAllocString(t.name);
    if (doc != nullptr) *doc = SysAllocString(t.doc ? t.doc : "");
    return S_OK;
  }

 private:
  // Private, so outside code can neither delete the object nor create one on the stack.
  ~TypeLibraryObject() override = default;

  std::string name_;
  std::string doc_;
  TLIBATTR attr_{};
  std::vector<std::unique_ptr<TypeInfoObject>> types_;
};

// The type infos live and die with their library.
std::uint32_t TypeInfoObject::AddRef() { return lib_.AddRef(); }
std::uint32_t TypeInfoObject::Release() { return lib_.Release(); }
HRESULT TypeInfoObject::GetRefTypeInfo(std::uint32_t hreftype, ITypeInfo** info) {
  // hreftype values are library indices, as DescribeType and implements_ assign them.
  return lib_.GetTypeInfo(hreftype, info);
}
HRESULT TypeInfoObject::GetContainingTypeLib(ITypeLib** lib, std::uint32_t* index) {
  if (lib == nullptr) return E_POINTER;
  *lib = &lib_;
  // The returned library pointer carries its own reference.
  lib_.AddRef();
  if (index != nullptr) *index = index_;
  return S_OK;
}

// A type name resolves to the first type with that name, ignoring case.
std::uint32_t IndexOf(const TypeLibrarySpec& lib, const char* name) {
  for (std::uint32_t i = 0; i < lib.types.size(); ++i)
    if (SameName(lib.types[i].name, name)) return i;
  throw std::invalid_argument(std::string("type library names an unknown type: ") + name);
}

TYPEDESC DescribeType(const TypeLibrarySpec& lib, const TypeSpec& t, bool byRef) {
  TYPEDESC d{t.vt, 0};
  if (t.named != nullptr) {
    d.vt = VT_USERDEFINED;
    // A named type is referred to by its index in the library.
    d.hreftype = IndexOf(lib, t.named);
  }
  if (byRef) d.vt |= VT_BYREF;
  return d;
}

std::uint32_t SizeOf(const TypeLibrarySpec& lib, const TypeSpec& t) {
  if (t.named != nullptr) {
    // Enumerations take 4 bytes; any other named type is sized as a pointer.
    if (lib.types[IndexOf(lib, t.named)].kind == TKIND_ENUM) return 4;
    return sizeof(void*);
  }
  switch (t.vt) {
    case VT_I2: case VT_BOOL: return 2;
    case VT_I4: case VT_R4: case VT_ERROR: return 4;
    case VT_R8: return 8;
    case VT_UI1: return 1;
    case VT_VARIANT: return sizeof(VARIANT);
    default: return sizeof(void*);
  }
}

void TypeInfoObject::Describe(const TypeLibrarySpec& lib) {
  attr_.guid = spec_.guid;
  attr_.lcid = lib.lcid;
  attr_.typekind = spec_.kind;
  attr_.wTypeFlags = spec_.flags;
  attr_.wMajorVerNum = lib.majorVersion;
  attr_.wMinorVerNum = lib.minorVersion;
  // Throws if the implemented type is not in the library.
  if (spec_.implements != nullptr) implements_ = IndexOf(lib, spec_.implements);
  attr_.cImplTypes = implements_ ? 1 : 0;

  // Each FUNCDESC stores ps.data(), so these lists must live as long as funcs_; both are members
  // of this object.
  params_.reserve(spec_.funcs.size());
  for (std::size_t i = 0; i < spec_.funcs.size(); ++i) {
    const FuncSpec& f = spec_.funcs[i];
    std::vector<ELEMDESC>& ps = params_.emplace_back();
    std::int16_t optional = 0;
    for (const ParamSpec& p : f.params) {
      ELEMDESC e{};
      e.tdesc = DescribeType(lib, p.type, p.byRef);
      e.wParamFlags = PARAMFLAG_FIN;
      if (p.optional) {
        e.wParamFlags |= PARAMFLAG_FOPT;
        // Counts optional parameters for cParamsOpt.
        ++optional;
      }
      VariantInit(&e.varDefaultValue);
      if (p.defaultValue.vt != VT_EMPTY) {
        e.wParamFlags |= PARAMFLAG_FHASDEFAULT;
        // The spec keeps the value alive as long as this object.
        e.varDefaultValue = p.defaultValue;
      }
      ps.push_back(e);
    }
    FUNCDESC d{};
    d.memid = f.id;
    d.invkind = f.kind;
    d.cParams = static_cast<std::int16_t>(ps.size());
    d.cParamsOpt = optional;
    // Members sit in the virtual table in slot order after those of IDispatch.
    d.oVft = static_cast<std::int16_t>((kDispatchSlots + i) * sizeof(void*));
    d.wFuncFlags = f.flags;
    d.elemdescFunc.tdesc = DescribeType(lib, f.result, false);
    VariantInit(&d.elemdescFunc.varDefaultValue);
    d.lprgelemdescParam = ps.data();
    funcs_.push_back(d);
  }
  attr_.cFuncs = static_cast<std::uint16_t>(funcs_.size());
  if (spec_.kind == TKIND_DISPATCH || spec_.kind == TKIND_INTERFACE)
    attr_.cbSizeVft = static_cast<std::uint16_t>((kDispatchSlots + funcs_.size()) * sizeof(void*));

  std::uint32_t offset = 0, align = 1;
  for (std::size_t i = 0; i < spec_.fields.size(); ++i) {
    const FieldSpec& field = spec_.fields[i];
    VARDESC v{};
    VariantInit(&v.varValue);
    v.elemdescVar.tdesc = DescribeType(lib, field.type, false);
    VariantInit(&v.elemdescVar.varDefaultValue);
    if (spec_.kind == TKIND_ENUM) {
      // Constants and fields alike get identifiers counting up from kFirstConstantId by position.
      v.memid = kFirstConstantId + static_cast<DISPID>(i);
      v.varValue.vt = VT_I4;
      v.varValue.lVal = field.value;
    } else {
      // Fields at their natural alignment, as the compiler lays out the record.
      v.memid = kFirstConstantId + static_cast<DISPID>(i);
      const std::uint32_t size = SizeOf(lib, field.type);
      // Rounds up to a multiple of the field's size, so an I2 then an I4 land at 0 and 4, leaving
      // offset 8 and align 4.
      offset = (offset + size - 1) / size * size;
      v.oInst = offset;
      offset += size;
      if (size > align) align = size;
    }
    vars_.push_back(v);
  }
  attr_.cVars = static_cast<std::uint16_t>(vars_.size());
  // Records round their size up to the largest field size, which gives 8 in that example; enums
  // take 4 bytes and other kinds a pointer.
  attr_.cbSizeInstance = spec_.kind == TKIND_ENUM     ? 4
                         : spec_.kind == TKIND_RECORD ? (offset + align - 1) / align * align
                                                      : static_cast<std::uint32_t>(sizeof(void*));
}

bool IsMissing(const VARIANT* v) {
  while (v != nullptr && v->vt == (VT_BYREF | VT_VARIANT)) v = v->pvarVal;
  // Only the explicit missing marker counts; unlike DispatchArgs::Missing, null is not missing
  // here.
  return v != nullptr && v->vt == VT_ERROR && v->scode == DISP_E_PARAMNOTFOUND;
}

bool IsPut(std::uint16_t flags) { return (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0; }

}  // namespace

ComPtr<ITypeLib> MakeTypeLibrary(const TypeLibrarySpec& spec) {
  return ComPtr<ITypeLib>::Attach(new TypeLibraryObject(spec));
}

ComPtr<ITypeInfo> TypeInfoOf(ITypeLib* lib, const Guid& guid) {
  ComPtr<ITypeInfo> info;
  // Empty when lib is null or no type has guid.
  if (lib != nullptr) lib->GetTypeInfoOfGuid(guid, info.Put());
  return info;
}

HRESULT ArrangeArguments(ITypeInfo* info, DISPID id, std::uint16_t flags, const DISPPARAMS& params,
                         std::vector<VARIANT>& arranged, std::vector<int>& origin, std::uint32_t* argError) {
  // Both outputs are emptied first, so a failure before filling leaves them empty.
  arranged.clear();
  origin.clear();
  const TYPEATTR* attr = nullptr;
  if (info == nullptr || Failed(info->GetTypeAttr(&attr))) return E_UNEXPECTED;
  // The member of that identifier answering the call's kind; failing that,
  // a read answers a call and a call a read, and a write of an object
  // property answers either kind of write, as the members themselves do.
  const std::int32_t relaxed = (IsPut(flags) ? INVOKE_PROPERTYPUT | INVOKE_PROPERTYPUTREF : 0) |
                               (flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET) ? INVOKE_FUNC | INVOKE_PROPERTYGET : 0);
  const FUNCDESC* func = nullptr;
  // Pass 0 needs an exact kind match and pass 1 accepts the relaxed kinds, so an exact member is
  // always preferred.
  for (int pass = 0; pass < 2 && func == nullptr; ++pass) {
    for (std::uint32_t i = 0; i < attr->cFuncs; ++i) {
      const FUNCDESC* f = nullptr;
      info->GetFuncDesc(i, &f);
      const bool answers = (f->invkind & (pass == 0 ? static_cast<std::int32_t>(flags) : relaxed)) != 0;
      if (f->memid == id && answers) {
        func = f;
        break;
      }
    }
  }
  if (func == nullptr) return DISP_E_MEMBERNOTFOUND;

  const std::size_t places = static_cast<std::size_t>(func->cParams);
  const std::size_t named = params.cNamedArgs;
  // More named arguments than arguments in all, or names without their array, is rejected.
  if (named > params.cArgs || (named > 0 && params.rgdispidNamedArgs == nullptr)) return E_INVALIDARG;
  const std::size_t positional = params.cArgs - named;
  // More positional arguments than parameters is too many; fewer is fine, since the rest may be
  // named or optional.
  if (positional > places) return DISP_E_BADPARAMCOUNT;

  // Invoke's order: the named arguments first, then the positional ones last first.
  origin.assign(places, -1);
  // origin[p] is the rgvarg index for place p; with 2 positional arguments, place 0 takes
  // rgvarg[1] and place 1 takes rgvarg[0].
  for (std::size_t k = 0; k < positional; ++k) origin[k] = static_cast<int>(params.cArgs - 1 - k);
  for (std::size_t j = 0; j < named; ++j) {
    const DISPID d = params.rgdispidNamedArgs[j];
    // A put's value named DISPID_PROPERTYPUT goes to the last place; any other name is a parameter
    // position. Named argument j sits at rgvarg[j].
    const long place = d == DISPID_PROPERTYPUT && IsPut(flags) && places > 0 ? static_cast<long>(places) - 1 : d;
    // A position out of range, or one already filled positionally or by another name, fails and
    // names the argument.
    if (place < 0 || static_cast<std::size_t>(place) >= places || origin[place] != -1) {
      if (argError != nullptr) *argError = static_cast<std::uint32_t>(j);
      return DISP_E_PARAMNOTFOUND;
    }
    origin[place] = static_cast<int>(j);
  }
  for (std::size_t p = 0; p < places; ++p) {
    const bool optional = (func->lprgelemdescParam[p].wParamFlags & PARAMFLAG_FOPT) != 0;
    // A required place must be given and must not be the missing marker; argError then holds the
    // place, not an rgvarg index.
    if (!optional && (origin[p] == -1 || IsMissing(&params.rgvarg[origin[p]]))) {
      if (argError != nullptr) *argError = static_cast<std::uint32_t>(p);
      return DISP_E_PARAMNOTOPTIONAL;
    }
  }
  // Left-out places after the last one given stay beyond the arguments,
  // which the member reads as missing as well.
  std::size_t count = places;
  while (count > 0 && origin[count - 1] == -1) --count;
  // With three places, only place 0 given and places 1 and 2 optional, count becomes 1.
  origin.resize(count);
  arranged.resize(count);
  for (std::size_t p = 0; p < count; ++p) {
    // Stored back in last-first order, so DispatchArgs::Raw reverses it again into places.
    VARIANT& slot = arranged[count - 1 - p];
    if (origin[p] >= 0) {
      // A bitwise copy: the caller keeps ownership, and by-reference pointers still reach the
      // caller's storage for write-back.
      slot = params.rgvarg[origin[p]];
    } else {
      VariantInit(&slot);
      // Gaps before the last given place get the missing marker that DispatchArgs::Missing
      // recognises.
      slot.vt = VT_ERROR;
      slot.scode = DISP_E_PARAMNOTFOUND;
    }
  }
  return S_OK;
}

}  // namespace platform::com
