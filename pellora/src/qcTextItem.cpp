/*
 * Holds one text item's properties and exposes them through a dispatch table. Measures are stored
 * in twips and converted through the item's ScaleMode on each get and put, and setters that change
 * layout call MarkStale. ReplaceFields builds FieldText from Text for header and footer output,
 * filling in page numbers, dates, times and the application name. Internal reaches the object
 * behind an interface pointer.
 */
#include "qcTextItem.h"

#include <langinfo.h>
#include <locale.h>

#include <ctime>

#include "DispatchHelpers.h"
#include "Guard.h"

namespace pellora {

using platform::com::ComError;
using platform::com::SysAllocString;
using platform::com::ToStdString;

// Asks the pointer for the internal interface. It raises "Object required" for null and a
// no-such-member error when that interface is not supported. The reference that QueryInterface
// added is released at once.
qcTextItem& qcTextItem::Internal(_qcTextItem* item) {
  if (item == nullptr) platform::com::Raise(platform::com::errors::kObjectRequired, "Object required");
  void* p = nullptr;
  if (platform::com::Failed(item->QueryInterface(IID_qcTextItemInternal, &p)) || p == nullptr)
    platform::com::Raise(platform::com::errors::kNoSuchMember, "Object doesn't support this property or method");
  auto* self = static_cast<qcTextItem*>(p);
  self->Release();  // the caller's reference keeps it alive
  return *self;
}

// Answers only the internal interface id, with this object; any other id gets null.
void* qcTextItem::QueryOther(const Guid& iid) {
  return iid == IID_qcTextItemInternal ? this : nullptr;
}

// Raises a subscript error for an index below 0 or past the last stored line height.
float qcTextItem::LineHeight(std::int16_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= LineHeights.size())
    platform::com::Raise(platform::com::errors::kSubscriptOutOfRange, "Subscript out of range");
  return LineHeights[static_cast<std::size_t>(index)];
}

namespace {

// Each search resumes after the text just inserted, so a replacement that contains the field is
// not replaced again. For example, "#x#" replaced by "#x#" ends after one pass.
void ReplaceAll(std::string& text, const std::string& field, const std::string& by) {
  for (std::size_t at = text.find(field); at != std::string::npos; at = text.find(field, at + by.size()))
    text.replace(at, field.size(), by);
}

// Dates and times in the user's regional formats (the LC_TIME of the
// environment), read from the clock at each call.
class RegionalTime {
 public:
  // Uses the environment's LC_TIME, falling back to "C" when that locale cannot be made. Copying
  // is deleted because the destructor frees the locale.
  RegionalTime() : locale_(newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0))) {
    if (locale_ == static_cast<locale_t>(0)) locale_ = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
  }
  ~RegionalTime() {
    if (locale_ != static_cast<locale_t>(0)) freelocale(locale_);
  }
  RegionalTime(const RegionalTime&) = delete;
  RegionalTime& operator=(const RegionalTime&) = delete;

  // The long date always has a day, month, year form. %e pads a one-digit day with a space, which
  // Format trims.
  std::string LongDate() const { return Format("%e %B %Y", true); }
  std::string ShortDate() const { return Format(nl_langinfo_l(D_FMT, locale_), false); }
  std::string LongTime() const { return Format(nl_langinfo_l(T_FMT, locale_), false); }
  // Gives hours and minutes, separated by the character after %H in the locale's time format. It
  // falls back to ':' when no character follows or the next one starts a conversion; for example,
  // "%H.%M.%S" gives "%H.%M".
  std::string ShortTime() const {
    std::string sep = ":";
    std::string fmt = nl_langinfo_l(T_FMT, locale_);
    if (auto at = fmt.find("%H"); at != std::string::npos && at + 2 < fmt.size() && fmt[at + 2] != '%')
      sep = fmt.substr(at + 2, 1);
    return Format("%H" + sep + "%M", false);
  }

 private:
  // Formats the current local time. A result too long for the 128-byte buffer makes strftime_l
  // return 0, which gives an empty string. With trim, leading blanks are removed.
  std::string Format(const std::string& fmt, bool trim) const {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[128];
    std::size_t n = strftime_l(buf, sizeof buf, fmt.c_str(), &tm, locale_);
    std::string s(buf, n);
    if (trim) s.erase(0, s.find_first_not_of(' '));
    return s;
  }
  locale_t locale_;
};

}  // namespace

// FieldText is rebuilt from Text on every call, so each page gets fresh values. Dates and times
// are read only when their field appears, and page numbers are written in plain decimal.
void qcTextItem::ReplaceFields(std::int16_t pageNumber, std::int16_t pageTotal, const std::string& appName) {
  RegionalTime regional;
  FieldText = Text;
  ReplaceAll(FieldText, "#pagenumber#", std::to_string(pageNumber));
  ReplaceAll(FieldText, "#pagetotal#", std::to_string(pageTotal));
  if (FieldText.find("#longdate#") != std::string::npos) ReplaceAll(FieldText, "#longdate#", regional.LongDate());
  if (FieldText.find("#shortdate#") != std::string::npos) ReplaceAll(FieldText, "#shortdate#", regional.ShortDate());
  if (FieldText.find("#longtime#") != std::string::npos) ReplaceAll(FieldText, "#longtime#", regional.LongTime());
  if (FieldText.find("#shorttime#") != std::string::npos) ReplaceAll(FieldText, "#shorttime#", regional.ShortTime());
  ReplaceAll(FieldText, "#appname#", appName);
}

// Reports a stored twips value in the item's current scale. Changing ScaleMode leaves the stored
// twips as they are and changes only how they read.
HRESULT qcTextItem::GetMeasure(float twips, bool isWidth, float* value) {
  return Guarded([&] { Out(value) = modDeclare::FromTwips(ScaleMode, twips, isWidth); });
}

// Stores a value given in the item's scale as twips. It raises when ScaleMode is not a unit and
// marks the item stale when stale is true.
HRESULT qcTextItem::PutMeasure(float& twips, float value, bool isWidth, bool stale) {
  return Guarded([&] {
    // Without a unit the measure would be stored as 0 and lost without a word.
    if (!modDeclare::IsUnit(ScaleMode))
      platform::com::Raise(platform::com::errors::kInvalidProcedureCall,
                           "Invalid procedure call or argument: the item has no scale mode");
    twips = modDeclare::ToTwips(ScaleMode, value, isWidth);
    if (stale) MarkStale();
  });
}

namespace {
// Converts a field to the caller's type inside Guarded.
template <typename T, typename V>
HRESULT Read(const T& field, V* value) {
  return Guarded([&] { Out(value) = static_cast<V>(field); });
}
// Stores without Guarded and always returns S_OK; stale asks for the item to be marked stale.
template <typename T, typename V>
HRESULT Write(qcTextItem& item, T& field, V value, bool stale) {
  field = static_cast<T>(value);
  if (stale) item.MarkStale();
  return platform::com::S_OK;
}
VARIANT_BOOL Vb(bool b) { return b ? platform::com::VARIANT_TRUE : platform::com::VARIANT_FALSE; }
}  // namespace

// Getters and setters pass isWidth true for horizontal measures and false for vertical ones. A
// setter's last argument says whether the change marks the item stale: the underline, border,
// colour, Left, ScaleMode and Alignment setters do not.
HRESULT qcTextItem::get_MaxHeight(float* v) { return GetMeasure(MaxHeight, false, v); }
HRESULT qcTextItem::put_MaxHeight(float v) { return PutMeasure(MaxHeight, v, false, true); }
HRESULT qcTextItem::get_LineSpacing(float* v) { return GetMeasure(LineSpacing, false, v); }
HRESULT qcTextItem::put_LineSpacing(float v) { return PutMeasure(LineSpacing, v, false, true); }
HRESULT qcTextItem::get_Underline(std::int16_t* v) { return Read(Underline, v); }
HRESULT qcTextItem::put_Underline(std::int16_t v) { return Write(*this, Underline, v, false); }
HRESULT qcTextItem::get_UnderlineAll(std::int16_t* v) { return Read(UnderlineAll, v); }
HRESULT qcTextItem::put_UnderlineAll(std::int16_t v) { return Write(*this, UnderlineAll, v, false); }
HRESULT qcTextItem::get_PositionStart(float* v) { return GetMeasure(PositionStart, false, v); }
HRESULT qcTextItem::get_PositionEnd(float* v) { return GetMeasure(PositionEnd, false, v); }
HRESULT qcTextItem::get_StartPage(std::int16_t* v) { return Read(StartPage, v); }
HRESULT qcTextItem::get_EndPage(std::int16_t* v) { return Read(EndPage, v); }
HRESULT qcTextItem::get_NewPage(qeTextNewPageEnum* v) { return Read(NewPage, v); }
HRESULT qcTextItem::put_NewPage(qeTextNewPageEnum v) { return Write(*this, NewPage, v, true); }
// Reads give VARIANT_BOOL values through Vb, and on writes any nonzero value counts as true.
HRESULT qcTextItem::get_ShowBorder(VARIANT_BOOL* v) { return Read(Vb(ShowBorder), v); }
HRESULT qcTextItem::put_ShowBorder(VARIANT_BOOL v) { return Write(*this, ShowBorder, v != 0, false); }
HRESULT qcTextItem::get_BorderLine(std::int16_t* v) { return Read(BorderLine, v); }
HRESULT qcTextItem::put_BorderLine(std::int16_t v) { return Write(*this, BorderLine, v, false); }
HRESULT qcTextItem::get_BorderShading(std::int32_t* v) { return Read(BorderShading, v); }
HRESULT qcTextItem::put_BorderShading(std::int32_t v) { return Write(*this, BorderShading, v, false); }
HRESULT qcTextItem::get_BorderColor(std::int32_t* v) { return Read(BorderColor, v); }
HRESULT qcTextItem::put_BorderColor(std::int32_t v) { return Write(*this, BorderColor, v, false); }
HRESULT qcTextItem::get_AbsPage(std::int16_t* v) { return Read(AbsPage, v); }
HRESULT qcTextItem::put_AbsPage(std::int16_t v) { return Write(*this, AbsPage, v, true); }
HRESULT qcTextItem::get_Absolute(VARIANT_BOOL* v) { return Read(Vb(Absolute), v); }
HRESULT qcTextItem::put_Absolute(VARIANT_BOOL v) { return Write(*this, Absolute, v != 0, true); }
HRESULT qcTextItem::get_Left(float* v) { return GetMeasure(Left, true, v); }
HRESULT qcTextItem::put_Left(float v) { return PutMeasure(Left, v, true, false); }
HRESULT qcTextItem::get_Top(float* v) { return GetMeasure(Top, false, v); }
HRESULT qcTextItem::put_Top(float v) { return PutMeasure(Top, v, false, true); }
HRESULT qcTextItem::get_Height(float* v) { return GetMeasure(Height, false, v); }
HRESULT qcTextItem::get_Width(float* v) { return GetMeasure(Width, true, v); }
HRESULT qcTextItem::put_ScaleMode(qePrinterScale v) { return Write(*this, ScaleMode, v, false); }
HRESULT qcTextItem::get_ScaleMode(qePrinterScale* v) { return Read(ScaleMode, v); }
// The argument is ignored; GetSize only runs Measure.
HRESULT qcTextItem::GetSize(qePrinterScale*) {
  return Guarded([&] { Measure(); });
}
HRESULT qcTextItem::put_Alignment(qePrinterAlign v) { return Write(*this, Alignment, v, false); }
HRESULT qcTextItem::get_Alignment(qePrinterAlign* v) { return Read(Alignment, v); }
HRESULT qcTextItem::put_IndentLeft(float v) { return PutMeasure(IndentLeft, v, true, true); }
HRESULT qcTextItem::get_IndentLeft(float* v) { return GetMeasure(IndentLeft, true, v); }
HRESULT qcTextItem::put_IndentRight(float v) { return PutMeasure(IndentRight, v, true, true); }
HRESULT qcTextItem::get_IndentRight(float* v) { return GetMeasure(IndentRight, true, v); }
// Unlike Write, FontName and Text are stored inside Guarded; both mark the item stale.
HRESULT qcTextItem::put_FontName(BSTR v) {
  return Guarded([&] {
    FontName = ToStdString(v);
    MarkStale();
  });
}
HRESULT qcTextItem::get_FontName(BSTR* v) {
  return Guarded([&] { Out(v) = SysAllocString(FontName); });
}
HRESULT qcTextItem::put_FontSize(float v) { return Write(*this, FontSize, v, true); }
HRESULT qcTextItem::get_FontSize(float* v) { return Read(FontSize, v); }
HRESULT qcTextItem::put_FontColor(std::int32_t v) { return Write(*this, FontColor, v, false); }
HRESULT qcTextItem::get_FontColor(std::int32_t* v) { return Read(FontColor, v); }
HRESULT qcTextItem::put_FontBold(VARIANT_BOOL v) { return Write(*this, FontBold, v != 0, true); }
HRESULT qcTextItem::get_FontBold(VARIANT_BOOL* v) { return Read(Vb(FontBold), v); }
HRESULT qcTextItem::put_FontItalic(VARIANT_BOOL v) { return Write(*this, FontItalic, v != 0, true); }
HRESULT qcTextItem::get_FontItalic(VARIANT_BOOL* v) { return Read(Vb(FontItalic), v); }
HRESULT qcTextItem::put_FontUnderline(VARIANT_BOOL v) { return Write(*this, FontUnderline, v != 0, true); }
HRESULT qcTextItem::get_FontUnderline(VARIANT_BOOL* v) { return Read(Vb(FontUnderline), v); }
HRESULT qcTextItem::put_Text(BSTR v) {
  return Guarded([&] {
    Text = ToStdString(v);
    MarkStale();
  });
}
HRESULT qcTextItem::get_Text(BSTR* v) {
  return Guarded([&] { Out(v) = SysAllocString(Text); });
}

// Each entry gives a member name, its dispatch id, whether it gets, puts or is a method, and the
// call that runs it. A property's get and put share one id, while PositionStart, PositionEnd,
// StartPage, EndPage, Height and Width have only a get. GetSize is called with null. The static
// array is built once and the returned span refers to it.
std::span<const platform::com::DispatchMember> qcTextItem::Members() {
  using namespace dispatch;
  using T = qcTextItem;
  using I2 = std::int16_t;
  using I4 = std::int32_t;
  static const platform::com::DispatchMember members[] = {
      {"MaxHeight", 1, kGet, Get<T, float, &T::get_MaxHeight>},
      {"MaxHeight", 1, kPut, Put<T, float, &T::put_MaxHeight>},
      {"LineSpacing", 2, kGet, Get<T, float, &T::get_LineSpacing>},
      {"LineSpacing", 2, kPut, Put<T, float, &T::put_LineSpacing>},
      {"Underline", 3, kGet, Get<T, I2, &T::get_Underline>},
      {"Underline", 3, kPut, Put<T, I2, &T::put_Underline>},
      {"UnderlineAll", 4, kGet, Get<T, I2, &T::get_UnderlineAll>},
      {"UnderlineAll", 4, kPut, Put<T, I2, &T::put_UnderlineAll>},
      {"PositionStart", 5, kGet, Get<T, float, &T::get_PositionStart>},
      {"PositionEnd", 6, kGet, Get<T, float, &T::get_PositionEnd>},
      {"StartPage", 7, kGet, Get<T, I2, &T::get_StartPage>},
      {"EndPage", 8, kGet, Get<T, I2, &T::get_EndPage>},
      {"NewPage", 9, kGet, Get<T, qeTextNewPageEnum, &T::get_NewPage>},
      {"NewPage", 9, kPut, Put<T, qeTextNewPageEnum, &T::put_NewPage>},
      {"ShowBorder", 10, kGet, GetBool<T, &T::get_ShowBorder>},
      {"ShowBorder", 10, kPut, PutBool<T, &T::put_ShowBorder>},
      {"BorderLine", 11, kGet, Get<T, I2, &T::get_BorderLine>},
      {"BorderLine", 11, kPut, Put<T, I2, &T::put_BorderLine>},
      {"BorderShading", 12, kGet, Get<T, I4, &T::get_BorderShading>},
      {"BorderShading", 12, kPut, Put<T, I4, &T::put_BorderShading>},
      {"BorderColor", 13, kGet, Get<T, I4, &T::get_BorderColor>},
      {"BorderColor", 13, kPut, Put<T, I4, &T::put_BorderColor>},
      {"AbsPage", 14, kGet, Get<T, I2, &T::get_AbsPage>},
      {"AbsPage", 14, kPut, Put<T, I2, &T::put_AbsPage>},
      {"Absolute", 15, kGet, GetBool<T, &T::get_Absolute>},
      {"Absolute", 15, kPut, PutBool<T, &T::put_Absolute>},
      {"Left", 16, kGet, Get<T, float, &T::get_Left>},
      {"Left", 16, kPut, Put<T, float, &T::put_Left>},
      {"Top", 17, kGet, Get<T, float, &T::get_Top>},
      {"Top", 17, kPut, Put<T, float, &T::put_Top>},
      {"Height", 18, kGet, Get<T, float, &T::get_Height>},
      {"Width", 19, kGet, Get<T, float, &T::get_Width>},
      {"ScaleMode", 20, kPut, Put<T, qePrinterScale, &T::put_ScaleMode>},
      {"ScaleMode", 20, kGet, Get<T, qePrinterScale, &T::get_ScaleMode>},
      {"GetSize", 21, kMethod,
       [](void* s, DispatchArgs&, VARIANT*) -> HRESULT { return Self<T>(s).GetSize(nullptr); }},
      {"Alignment", 22, kPut, Put<T, qePrinterAlign, &T::put_Alignment>},
      {"Alignment", 22, kGet, Get<T, qePrinterAlign, &T::get_Alignment>},
      {"IndentLeft", 23, kPut, Put<T, float, &T::put_IndentLeft>},
      {"IndentLeft", 23, kGet, Get<T, float, &T::get_IndentLeft>},
      {"IndentRight", 24, kPut, Put<T, float, &T::put_IndentRight>},
      {"IndentRight", 24, kGet, Get<T, float, &T::get_IndentRight>},
      {"FontName", 25, kPut, PutText<T, &T::put_FontName>},
      {"FontName", 25, kGet, GetText<T, &T::get_FontName>},
      {"FontSize", 26, kPut, Put<T, float, &T::put_FontSize>},
      {"FontSize", 26, kGet, Get<T, float, &T::get_FontSize>},
      {"FontColor", 27, kPut, Put<T, I4, &T::put_FontColor>},
      {"FontColor", 27, kGet, Get<T, I4, &T::get_FontColor>},
      {"FontBold", 28, kPut, PutBool<T, &T::put_FontBold>},
      {"FontBold", 28, kGet, GetBool<T, &T::get_FontBold>},
      {"FontItalic", 29, kPut, PutBool<T, &T::put_FontItalic>},
      {"FontItalic", 29, kGet, GetBool<T, &T::get_FontItalic>},
      {"FontUnderline", 30, kPut, PutBool<T, &T::put_FontUnderline>},
      {"FontUnderline", 30, kGet, GetBool<T, &T::get_FontUnderline>},
      {"Text", 31, kPut, PutText<T, &T::put_Text>},
      {"Text", 31, kGet, GetText<T, &T::get_Text>},
  };
  return members;
}

}  // namespace pellora
