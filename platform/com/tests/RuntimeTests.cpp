/*
 * Tests the COM runtime layer with GoogleTest. Parameterised tables check GUID text parsing and
 * the status and value of VariantChangeType conversions. A small Counter class built on
 * DispatchObject checks late-bound calls by name and by DISPID, the error codes for bad arguments,
 * and reference counting. A fixture that redirects registration into a temporary folder checks
 * lookup by class identifier and ProgID before and after removal.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <platform/com/ComPtr.h>
#include <platform/com/Object.h>
#include <platform/com/Runtime.h>

namespace platform::com {
namespace {

template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  // GoogleTest appends this string to the instance name, so every case name in a table must be
  // unique and made only of letters, digits or underscores.
  return info.param.name;
}

struct GuidCase {
  const char* name;
  const char* text;
  bool valid;
};

// Every valid entry spells the same GUID, so one expected braced upper-case string serves all
// three.
const GuidCase kGuids[] = {
    {"Plain", "59B320F3-1FEF-4F64-9188-6E3CE83367BC", true},
    {"Braced", "{59B320F3-1FEF-4F64-9188-6E3CE83367BC}", true},
    {"LowerCase", "59b320f3-1fef-4f64-9188-6e3ce83367bc", true},
    {"MissingDash", "59B320F31FEF-4F64-9188-6E3CE83367BC0", false},
    {"OneBraceOnly", "{59B320F3-1FEF-4F64-9188-6E3CE83367BC", false},
    {"NotHexadecimal", "59B320G3-1FEF-4F64-9188-6E3CE83367BC", false},
    {"TooShort", "59B320F3-1FEF-4F64-9188-6E3CE83367B", false},
    {"Empty", "", false},
};

class GuidText : public ::testing::TestWithParam<GuidCase> {};

TEST_P(GuidText, ParsesOnlyTheRegistryForm) {
  Guid g;
  // ASSERT ends the case on a wrong parse result, so g is read only when a parse was expected to
  // succeed.
  ASSERT_EQ(TryParseGuid(GetParam().text, g), GetParam().valid);
  if (GetParam().valid) {
    EXPECT_EQ(g.ToString(), "{59B320F3-1FEF-4F64-9188-6E3CE83367BC}");
  }
}

INSTANTIATE_TEST_SUITE_P(Com, GuidText, ::testing::ValuesIn(kGuids), CaseName<GuidCase>);

TEST(Bstr, KeepsItsLengthAndEmbeddedZeros) {
  // The length 3 is passed explicitly so that the zero in the middle is kept. The check below
  // builds a 3-character std::string, because comparing with the bare literal would stop at that
  // zero.
  Bstr s = Bstr::Attach(SysAllocStringLen("a\0b", 3));
  EXPECT_EQ(SysStringLen(s.Get()), 3u);
  EXPECT_EQ(s.Str(), std::string("a\0b", 3));
  // A null string reads as empty: its length is 0 and its text is "".
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  EXPECT_EQ(ToStdString(nullptr), "");
}

struct ConversionCase {
  const char* name;
  Variant source;
  VARTYPE to;
  HRESULT status;
  double number;  // for numbers and Booleans
  const char* text;  // for texts
};

// Expected numbers are read back as doubles. A true Boolean reads as -1, so TextTrue and
// NonZeroIsTrue expect -1, and the half cases show rounding to even (2.5 to 2, 3.5 to 4).
const ConversionCase kConversions[] = {
    {"TextToShort", Variant::Text(" 12 "), VT_I2, S_OK, 12, nullptr},
    {"HalfRoundsToEven", Variant::R8(2.5), VT_I2, S_OK, 2, nullptr},
    {"OtherHalfRoundsUp", Variant::R8(3.5), VT_I4, S_OK, 4, nullptr},
    {"ShortOverflow", Variant::I4(40000), VT_I2, DISP_E_OVERFLOW, 0, nullptr},
    {"SingleOverflow", Variant::R8(1e300), VT_R4, DISP_E_OVERFLOW, 0, nullptr},
    {"WordIsNoNumber", Variant::Text("wide"), VT_R4, DISP_E_TYPEMISMATCH, 0, nullptr},
    {"EmptyTextIsNoNumber", Variant::Text(""), VT_I4, DISP_E_TYPEMISMATCH, 0, nullptr},
    {"TrueIsMinusOne", Variant::Bool(true), VT_I2, S_OK, -1, nullptr},
    {"TextTrue", Variant::Text("True"), VT_BOOL, S_OK, -1, nullptr},
    {"NonZeroIsTrue", Variant::R4(0.5f), VT_BOOL, S_OK, -1, nullptr},
    {"EmptyIsZero", Variant(), VT_I4, S_OK, 0, nullptr},
    {"NumberToText", Variant::R4(2.5f), VT_BSTR, S_OK, 0, "2.5"},
    {"BooleanToText", Variant::Bool(false), VT_BSTR, S_OK, 0, "False"},
    {"NumberIsNoObject", Variant::I4(1), VT_DISPATCH, DISP_E_TYPEMISMATCH, 0, nullptr},
};

class VariantConversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(VariantConversion, ConvertsAsAutomationDoes) {
  const ConversionCase& c = GetParam();
  Variant out;
  ASSERT_EQ(VariantChangeType(&out, &c.source, 0, c.to), c.status);
  // A failing case checks only the status, since a failed conversion leaves out untouched.
  if (c.status != S_OK) return;
  ASSERT_EQ(out.vt, c.to);
  Variant number;
  if (c.text) {
    EXPECT_EQ(ToStdString(out.bstrVal), c.text);
  } else {
    // Converting the result to R8 lets one double comparison cover the short, long, float and
    // Boolean results alike. The expected values are small integers or Booleans, so exact equality
    // holds.
    ASSERT_EQ(VariantChangeType(&number, &out, 0, VT_R8), S_OK);
    EXPECT_EQ(number.dblVal, c.number);
  }
}

INSTANTIATE_TEST_SUITE_P(Com, VariantConversion, ::testing::ValuesIn(kConversions), CaseName<ConversionCase>);

TEST(VariantConversion, FollowsReferences) {
  std::int16_t value = 7;
  // outer refers to ref, which refers to value. The conversion follows both levels, and the I2
  // value 7 arrives as the I4 value 7.
  Variant ref = Variant::RefI2(&value);
  Variant outer = Variant::RefVariant(&ref);
  Variant out;
  ASSERT_EQ(VariantChangeType(&out, &outer, 0, VT_I4), S_OK);
  EXPECT_EQ(out.lVal, 7);
}

// A small server class built on the runtime's object helpers, as a
// component library builds its classes.
constexpr Guid IID_ICounter = MakeGuid("1D0E2B3C-4A5F-4687-98A9-BACBDCEDFE01");
struct ICounter : IDispatch {
  virtual HRESULT Add(std::int32_t amount, std::int16_t* doubled) = 0;
  virtual HRESULT get_Total(std::int32_t* total) = 0;
  virtual HRESULT put_Total(std::int32_t total) = 0;

 protected:
  // The protected destructor keeps callers from deleting through the interface, so lifetime goes
  // only through Release.
  ~ICounter() = default;
};

class Counter final : public DispatchObject<Counter, ICounter> {
 public:
  static constexpr Guid kIid = IID_ICounter;
  static constexpr const char* kSource = "Counter";
  static std::span<const DispatchMember> Members() {
    // Each entry pairs a name and DISPID with the invocation kinds it answers and a function that
    // unpacks the arguments and calls the typed method. "Total" appears twice under DISPID 2: once
    // for reading and once for writing.
    static const DispatchMember members[] = {
        {"Add", 1, DISPATCH_METHOD,
         [](void* s, DispatchArgs& a, VARIANT*) -> HRESULT {
           std::int16_t doubled = a.I2(1, 0);
           HRESULT hr = static_cast<Counter*>(s)->Add(a.I4(0), &doubled);
           // The doubled value is written back to argument 1. In the test that argument is a
           // reference to the caller's short, so an amount of 5 leaves 10 there.
           a.SetI2(1, doubled);
           return hr;
         }},
        {"Total", 2, DISPATCH_PROPERTYGET | DISPATCH_METHOD,
         [](void* s, DispatchArgs&, VARIANT* r) -> HRESULT {
           std::int32_t t = 0;
           HRESULT hr = static_cast<Counter*>(s)->get_Total(&t);
           SetResult(r, t);
           return hr;
         }},
        {"Total", 2, DISPATCH_PROPERTYPUT,
         [](void* s, DispatchArgs& a, VARIANT*) -> HRESULT { return static_cast<Counter*>(s)->put_Total(a.I4(0)); }},
    };
    return members;
  }

  HRESULT Add(std::int32_t amount, std::int16_t* doubled) override {
    try {
      // Raise throws. The catch below turns any exception into an HRESULT through
      // ReportCurrentException with "Counter" as the source, and the failure test expects
      // DISP_E_EXCEPTION carrying that source and this description.
      if (amount < 0) Raise(errors::kInvalidProcedureCall, "Negative amount");
      total_ += amount;
      if (doubled) *doubled = static_cast<std::int16_t>(amount * 2);
      return S_OK;
    } catch (...) {
      return ReportCurrentException(kSource);
    }
  }
  HRESULT get_Total(std::int32_t* total) override {
    *total = total_;
    return S_OK;
  }
  HRESULT put_Total(std::int32_t total) override {
    total_ = total;
    return S_OK;
  }

 private:
  std::int32_t total_ = 0;
};

TEST(DispatchObject, AnswersByNameWithArgumentsInTheirOrder) {
  ComPtr<Counter> counter = MakeObject<Counter>();
  std::int16_t doubled = 0;
  // "add" in lower case reaches "Add", and InvokeByName takes its arguments in call order, amount
  // first.
  ASSERT_EQ(InvokeByName(counter.Get(), "add", DISPATCH_METHOD, {Variant::I4(5), Variant::RefI2(&doubled)}, nullptr),
            S_OK);
  EXPECT_EQ(doubled, 10);
  // The text "40" is converted to the I4 40 on the way into put_Total, as the read that follows
  // shows.
  ASSERT_EQ(InvokeByName(counter.Get(), "Total", DISPATCH_PROPERTYPUT, {Variant::Text("40")}, nullptr), S_OK);
  Variant total;
  ASSERT_EQ(InvokeByName(counter.Get(), "Total", DISPATCH_PROPERTYGET, {}, &total), S_OK);
  EXPECT_EQ(total.lVal, 40);
}

TEST(DispatchObject, FailuresReachTheCallerWithTheirSourceAndArgument) {
  ComPtr<Counter> counter = MakeObject<Counter>();
  ErrorInfo error;
  EXPECT_EQ(InvokeByName(counter.Get(), "Add", DISPATCH_METHOD, {Variant::I4(-1)}, nullptr, &error),
            DISP_E_EXCEPTION);
  EXPECT_EQ(error.code, RuntimeError(5));
  EXPECT_EQ(error.source, "Counter");
  EXPECT_EQ(error.description, "Negative amount");

  // The second argument is the one that does not convert.
  std::vector<VARIANT> args(2);
  VariantInit(&args[0]);
  VariantInit(&args[1]);
  args[0].vt = VT_BSTR;
  args[0].bstrVal = SysAllocString("x");  // last argument first
  args[1].vt = VT_I4;
  args[1].lVal = 1;
  DISPPARAMS params{args.data(), nullptr, 2, 0};
  // The 99 sentinel shows that argError is written. The expected 0 is the rgvarg index of the "x"
  // that cannot become a short.
  std::uint32_t argError = 99;
  EXPECT_EQ(counter->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, &argError),
            DISP_E_TYPEMISMATCH);
  EXPECT_EQ(argError, 0u);
  // Only args[0] owns a string; args[1] holds a plain integer.
  VariantClear(&args[0]);

  DISPID named = 7;
  // The amount is passed as a named argument with DISPID 7, and the call is refused with
  // DISP_E_NONAMEDARGS.
  DISPPARAMS withName{args.data() + 1, &named, 1, 1};
  EXPECT_EQ(counter->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &withName, nullptr, nullptr, nullptr),
            DISP_E_NONAMEDARGS);
  DISPPARAMS plain{args.data() + 1, nullptr, 1, 0};
  // DISPID 99 is not in Counter's member table.
  EXPECT_EQ(counter->Invoke(99, IID_NULL, 0, DISPATCH_METHOD, &plain, nullptr, nullptr, nullptr),
            DISP_E_MEMBERNOTFOUND);
}

TEST(DispatchObject, LivesWhileReferencedAndAnswersOnlyItsInterfaces) {
  // LiveObjects is counted process-wide, so the test compares against the count taken before.
  const long before = LiveObjects();
  // After Detach the raw pointer holds MakeObject's one reference. The two successful
  // QueryInterface calls add two more, so Release returns 2, and the two Resets drop the last two,
  // ending the object.
  Counter* counter = MakeObject<Counter>().Detach();
  EXPECT_EQ(LiveObjects(), before + 1);
  ComPtr<IUnknown> unknown, dispatch, other;
  EXPECT_EQ(counter->QueryInterface(IID_IUnknown, unknown.PutVoid()), S_OK);
  EXPECT_EQ(counter->QueryInterface(IID_IDispatch, dispatch.PutVoid()), S_OK);
  EXPECT_EQ(counter->QueryInterface(IID_IClassFactory, other.PutVoid()), E_NOINTERFACE);
  // A null out pointer gives E_POINTER even for an interface the object supports.
  EXPECT_EQ(counter->QueryInterface(IID_ICounter, nullptr), E_POINTER);
  EXPECT_EQ(counter->Release(), 2u);
  unknown.Reset();
  dispatch.Reset();
  EXPECT_EQ(LiveObjects(), before);
}

class RegistrationStore : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp makes a fresh folder for each test. Both variables point at subfolders of it before
    // any registration call, so the first CoCreateInstance finds nothing registered.
    char pattern[] = "/tmp/com-registry-XXXXXX";
    folder_ = mkdtemp(pattern);
    setenv("KAVRIN_MACHINE_REGISTRY", (folder_ / "machine").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder_ / "user").c_str(), 1);
  }
  // The whole folder is removed after each test, with everything registered in it.
  void TearDown() override { std::filesystem::remove_all(folder_); }
  std::filesystem::path folder_;
};

TEST_F(RegistrationStore, ClassesAreFoundByIdentifierAndNameUntilRemoved) {
  const Guid clsid = MakeGuid("0A1B2C3D-4E5F-4061-8273-94A5B6C7D8E9");
  ComPtr<IUnknown> object;
  EXPECT_EQ(CoCreateInstance(clsid, nullptr, IID_IUnknown, object.PutVoid()), REGDB_E_CLASSNOTREG);

  // The server path names no real library, so that the class is found but cannot be loaded.
  WriteClassRegistration({clsid, "Test.Thing", "Thing", "/nowhere/libthing.so", IID_NULL});
  EXPECT_EQ(LookupServerPath(clsid), "/nowhere/libthing.so");
  Guid found;
  ASSERT_EQ(CLSIDFromProgID("Test.Thing", &found), S_OK);
  EXPECT_EQ(found, clsid);
  // A registered class whose library is missing fails with CO_E_DLLNOTFOUND, not with the
  // not-registered code seen before.
  EXPECT_EQ(CoCreateInstance(clsid, nullptr, IID_IUnknown, object.PutVoid()), CO_E_DLLNOTFOUND);

  RemoveClassRegistration(clsid, "Test.Thing");
  // After removal neither the class identifier nor the ProgID resolves.
  EXPECT_FALSE(LookupServerPath(clsid));
  EXPECT_EQ(CLSIDFromProgID("Test.Thing", &found), CO_E_CLASSSTRING);
}

}  // namespace
}  // namespace platform::com
