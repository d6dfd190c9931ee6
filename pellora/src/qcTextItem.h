#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include <platform/com/Object.h>
#include <pellora/Pellora.h>

#include "PelloraTypeLibrary.h"
#include "modDeclare.h"

namespace pellora {

// Answered only by items made by this component; the document's internal
// work asks for it before it touches an item's internal members.
inline constexpr Guid IID_qcTextItemInternal = MakeGuid("0E4B8F27-5C1D-4A36-8B7E-2F90D1C4A6E3");

// One paragraph of a print document. Every measure is kept in twips; the
// interface converts with the item's ScaleMode. The public fields are the
// item's internal members, which the document, layout and output read and
// write in twips without conversion.
class qcTextItem final : public platform::com::DispatchObject<qcTextItem, _qcTextItem> {
 public:
  static constexpr Guid kIid = IID__qcTextItem;
  static constexpr const char* kSource = pellora::kSource;
  static std::span<const platform::com::DispatchMember> Members();
  static platform::com::ITypeInfo* TypeInfo() { return PelloraTypeInfo(kIid); }

  // The item behind an interface pointer; throws ComError when the item was
  // not made by this component.
  static qcTextItem& Internal(_qcTextItem* item);

  std::string Text;
  std::int16_t LineCount = 0;
  std::string FontName;
  float FontSize = 0;
  bool FontBold = false;
  bool FontItalic = false;
  bool FontUnderline = false;
  std::int32_t FontColor = 0;
  float IndentRight = 0;
  float IndentLeft = 0;
  qePrinterAlign Alignment = eLeft;
  bool Absolute = false;
  float Top = 0;
  float Left = 0;
  float Width = 0;
  float Height = 0;
  // Entry n is the height of line n; entry 0 is no line.
  std::vector<float> LineHeights;
  bool ShowBorder = false;
  std::int16_t BorderLine = 0;
  std::int32_t BorderColor = 0;
  std::int32_t BorderShading = -1;
  std::int16_t AbsPage = 0;
  qeTextNewPageEnum NewPage = None_np;
  qePrinterScale ScaleMode = static_cast<qePrinterScale>(0);
  std::int16_t StartPage = 0;
  std::int16_t EndPage = 0;
  bool UseFieldText = false;
  std::string FieldText;
  float PositionStart = 0;
  float PositionEnd = 0;
  qePrinterAlign CurrentAlignment = eLeft;
  std::int16_t Underline = 0;
  std::int16_t UnderlineAll = 0;
  float TagIndentLeft = 0;
  float TagIndentRight = 0;
  float LineIndentLeft = 0;
  float LineIndentRight = 0;
  float LineSpacing = 0;
  float MaxHeight = 0;
  float FormHeight = 0;
  float TopShift = 0;

  // Internal reads in twips.
  float TopTwips() const { return Top; }
  float HeightTwips() const { return Height; }
  float MaxHeightTwips() const { return MaxHeight; }
  float LineSpacingTwips() const { return LineSpacing; }
  float IndentLeftTwips() const { return IndentLeft; }
  float IndentRightTwips() const { return IndentRight; }
  // Height of measured line `index`; out of range throws ComError (error 9).
  float LineHeight(std::int16_t index) const;
  // The text that is measured and printed: FieldText when UseFieldText is on.
  const std::string& PrintedText() const { return UseFieldText ? FieldText : Text; }

  // FieldText becomes Text with the page fields, dates, times and the
  // application name filled in.
  void ReplaceFields(std::int16_t pageNumber, std::int16_t pageTotal, const std::string& appName);
  // Breaks the text into lines on the current printer and records the line
  // count, line heights, Width and Height (the body of GetSize).
  void Measure();

  // The page metrics this item measures against and marks stale: its
  // document's once the document holds it, else a set of its own.
  PageMetrics& Metrics() { return *metrics_; }
  void AttachMetrics(std::shared_ptr<PageMetrics> metrics) { metrics_ = std::move(metrics); }
  void MarkStale() { metrics_->LayoutStale = true; }

  // _qcTextItem
  HRESULT get_MaxHeight(float* value) override;
  HRESULT put_MaxHeight(float value) override;
  HRESULT get_LineSpacing(float* value) override;
  HRESULT put_LineSpacing(float value) override;
  HRESULT get_Underline(std::int16_t* value) override;
  HRESULT put_Underline(std::int16_t value) override;
  HRESULT get_UnderlineAll(std::int16_t* value) override;
  HRESULT put_UnderlineAll(std::int16_t value) override;
  HRESULT get_PositionStart(float* value) override;
  HRESULT get_PositionEnd(float* value) override;
  HRESULT get_StartPage(std::int16_t* value) override;
  HRESULT get_EndPage(std::int16_t* value) override;
  HRESULT get_NewPage(qeTextNewPageEnum* value) override;
  HRESULT put_NewPage(qeTextNewPageEnum value) override;
  HRESULT get_ShowBorder(VARIANT_BOOL* value) override;
  HRESULT put_ShowBorder(VARIANT_BOOL value) override;
  HRESULT get_BorderLine(std::int16_t* value) override;
  HRESULT put_BorderLine(std::int16_t value) override;
  HRESULT get_BorderShading(std::int32_t* value) override;
  HRESULT put_BorderShading(std::int32_t value) override;
  HRESULT get_BorderColor(std::int32_t* value) override;
  HRESULT put_BorderColor(std::int32_t value) override;
  HRESULT get_AbsPage(std::int16_t* value) override;
  HRESULT put_AbsPage(std::int16_t value) override;
  HRESULT get_Absolute(VARIANT_BOOL* value) override;
  HRESULT put_Absolute(VARIANT_BOOL value) override;
  HRESULT get_Left(float* value) override;
  HRESULT put_Left(float value) override;
  HRESULT get_Top(float* value) override;
  HRESULT put_Top(float value) override;
  HRESULT get_Height(float* value) override;
  HRESULT get_Width(float* value) override;
  HRESULT put_ScaleMode(qePrinterScale value) override;
  HRESULT get_ScaleMode(qePrinterScale* value) override;
  HRESULT GetSize(qePrinterScale* ScaleMode) override;
  HRESULT put_Alignment(qePrinterAlign value) override;
  HRESULT get_Alignment(qePrinterAlign* value) override;
  HRESULT put_IndentLeft(float value) override;
  HRESULT get_IndentLeft(float* value) override;
  HRESULT put_IndentRight(float value) override;
  HRESULT get_IndentRight(float* value) override;
  HRESULT put_FontName(BSTR value) override;
  HRESULT get_FontName(BSTR* value) override;
  HRESULT put_FontSize(float value) override;
  HRESULT get_FontSize(float* value) override;
  HRESULT put_FontColor(std::int32_t value) override;
  HRESULT get_FontColor(std::int32_t* value) override;
  HRESULT put_FontBold(VARIANT_BOOL value) override;
  HRESULT get_FontBold(VARIANT_BOOL* value) override;
  HRESULT put_FontItalic(VARIANT_BOOL value) override;
  HRESULT get_FontItalic(VARIANT_BOOL* value) override;
  HRESULT put_FontUnderline(VARIANT_BOOL value) override;
  HRESULT get_FontUnderline(VARIANT_BOOL* value) override;
  HRESULT put_Text(BSTR value) override;
  HRESULT get_Text(BSTR* value) override;

 protected:
  void* QueryOther(const Guid& iid) override;

 private:
  // Reads and writes of a measure in the item's scale mode.
  HRESULT GetMeasure(float twips, bool isWidth, float* value);
  HRESULT PutMeasure(float& twips, float value, bool isWidth, bool stale);

  std::shared_ptr<PageMetrics> metrics_ = std::make_shared<PageMetrics>();
};

}  // namespace pellora
