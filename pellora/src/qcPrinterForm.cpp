/*
 * Fills the document from a form window. FormPrint clears the items and converts the top offset to
 * twips, then asks LayOutForm for one text item per laid-out control. Each one is added with
 * AddText and then pinned as an absolute item on page 1 at its laid-out place. FormPrint also
 * records the form's name, exclude list and auto-height choice. FormPrint_Update depends on these:
 * it refuses to run until a name is set, refuses a form with another name, and only refreshes the
 * text of the keyed items. Both calls run FormPrint_AutoHeight when auto height is on, and most
 * steps are wrapped so that a failing step is skipped and the rest continue.
 */
#include <platform/com/ComPtr.h>

#include "FormLayout.h"
#include "FormObject.h"
#include "Guard.h"
#include "qcPrinter.h"

namespace pellora {

namespace com = platform::com;

namespace {

// Returned by FormPrint_Update when FormPrint has set no form name, and when the form's name
// differs from the stored one.
constexpr HRESULT kNotInitialised = com::MakeError(0x8004752Eu);
constexpr HRESULT kOtherForm = com::MakeError(0x8004752Fu);

// Form printing goes on past a step that fails.
template <class F>
void Ignoring(F&& step) {
  // Every exception type is swallowed, including the ComError raised by Check, so whatever the
  // step did before it threw stays done.
  try {
    step();
  } catch (...) {
  }
}

void Check(HRESULT hr) {
  // Turns a failing HRESULT into an exception, so that inside Ignoring it just ends the current
  // step.
  if (com::Failed(hr)) throw com::ComError(hr, "");
}

// Hands back the caller's reference to the window, as the call promises.
void ReleaseCaller(IDispatch** window) {
  if (window != nullptr && *window != nullptr) {
    (*window)->Release();
    *window = nullptr;
  }
}

}  // namespace

HRESULT qcPrinter::FormPrint(IDispatch** frmPrint, IDispatch** ParentContain, qePrinterAlign* FormAlign,
                             VARIANT_BOOL* InputBorder, float* TopOffset, VARIANT_BOOL* AutoHeight,
                             BSTR* ExcludeList) {
  // Returns an object-required error before anything is changed, so the document's items are left
  // as they were.
  if (frmPrint == nullptr || *frmPrint == nullptr) {
    return com::Report(com::ComError(com::RuntimeError(com::errors::kObjectRequired), "Object required"), kSource);
  }
  const std::unique_ptr<FormWindow> window = FormWindowOf(*frmPrint);
  const std::shared_ptr<const FormObject> container =
      ParentContain != nullptr && *ParentContain != nullptr ? FormObjectOf(*ParentContain) : nullptr;

  // Clears the earlier items first; if the reset fails, any items that remain stay alongside the
  // new ones.
  Ignoring([&] { Check(ResetItems()); });
  float topOffset = TopOffset != nullptr ? *TopOffset : 0;
  Ignoring([&] {
    // If the conversion throws, topOffset keeps the unconverted value, the caller's TopOffset is
    // not updated, and layout uses the raw number.
    topOffset = modDeclare::ToTwips(ScaleMode, topOffset, true);
    if (TopOffset != nullptr) *TopOffset = topOffset;
  });
  Ignoring([&] {
    // Refreshes the metrics only when they are stale, so that AreaWidth below is current.
    if (metrics_->LayoutStale) RefreshPageMetrics();
  });

  FormLayoutRequest request;
  request.window = window.get();
  request.parentContain = container.get();
  request.align = static_cast<pellora::FormAlign>(FormAlign != nullptr ? *FormAlign : eLeft);
  request.inputBorder = InputBorder != nullptr && *InputBorder != com::VARIANT_FALSE;
  request.topOffset = topOffset;
  request.areaWidth = metrics_->AreaWidth;
  // A null exclude list is passed to the layout as an empty string.
  request.excludeList = ExcludeList != nullptr ? com::ToStdString(*ExcludeList) : "";
  FormLayoutResult laid;
  // If layout throws, everything below still runs with the default-constructed result.
  Ignoring([&] { laid = LayOutForm(request); });

  for (const FormTextItem& made : laid.items) {
    // Each item is added in its own step, so one failing item is skipped and the rest are still
    // added.
    Ignoring([&] {
      com::Bstr text(made.text), font(made.font.Name), key(made.key);
      VARIANT_BOOL bold = made.font.Bold ? com::VARIANT_TRUE : com::VARIANT_FALSE;
      VARIANT_BOOL italic = made.font.Italic ? com::VARIANT_TRUE : com::VARIANT_FALSE;
      VARIANT_BOOL underline = made.font.Underline ? com::VARIANT_TRUE : com::VARIANT_FALSE;
      std::int32_t colour = static_cast<std::int32_t>(made.color);
      qePrinterAlign align = static_cast<qePrinterAlign>(made.alignment);
      // AddText gets zero indents here; the real indents, which are in twips, are set on the item
      // afterwards.
      float zero = 0;
      BSTR keyText = key.Get();
      VARIANT_BOOL added = com::VARIANT_FALSE;
      Check(AddText(text.Get(), font.Get(), made.font.Size, &bold, &italic, &underline, &colour, &align, &zero,
                         &zero, &keyText, &added));
      // The new item is found again by its key, to set the members that AddText does not take.
      qcTextItem& item = TextItems().ItemByKey(made.key);
      // The places are twips whatever the document's unit, so they go to the
      // item's twips members directly.
      item.Absolute = true;
      // Every form item is placed absolutely on page 1.
      item.AbsPage = 1;
      item.IndentLeft = static_cast<float>(made.indentLeft);
      item.IndentRight = static_cast<float>(made.indentRight);
      if (made.border) {
        item.BorderLine = 1;
        item.ShowBorder = true;
      }
      item.Top = static_cast<float>(made.top);
      // A form height of zero or less leaves the height cap as AddText set it, and
      // FormPrint_AutoHeight skips that item.
      if (made.formHeight > 0) {
        item.MaxHeight = static_cast<float>(made.formHeight);
        item.FormHeight = static_cast<float>(made.formHeight);
      }
      // The item is marked stale first so that Measure works from the new placement.
      item.MarkStale();
      item.Measure();
    });
  }

  FormExcludeList = laid.excludeList;
  if (ExcludeList != nullptr) {
    // The caller's old exclude text is freed and replaced with the layout's list; the dispatch
    // wrapper detached it for this reason.
    com::SysFreeString(*ExcludeList);
    *ExcludeList = com::SysAllocString(laid.excludeList);
  }
  // A stretched layout is reported back as eJustify; any other alignment leaves the caller's value
  // unchanged.
  if (FormAlign != nullptr && laid.align == pellora::FormAlign::Stretch) *FormAlign = eJustify;
  // An empty or missing Name leaves FormName empty, after which FormPrint_Update refuses to run.
  FormName = TextProperty(*window, "Name").value_or("");
  ReleaseCaller(frmPrint);
  // A null AutoHeight counts as on.
  FormAutoHeight = AutoHeight == nullptr || *AutoHeight != com::VARIANT_FALSE;
  if (FormAutoHeight) Ignoring([&] { FormPrint_AutoHeight(); });
  return com::S_OK;
}

HRESULT qcPrinter::FormPrint_Update(IDispatch** frmPrint) {
  if (FormName.empty()) {
    return com::Report(com::ComError(kNotInitialised, "FormPrint_Update cannot be called.  The document has not be "
                                                      "initialised with FormPrint."),
                       kSource);
  }
  const std::unique_ptr<FormWindow> window =
      frmPrint != nullptr && *frmPrint != nullptr ? FormWindowOf(*frmPrint) : nullptr;
  // The forms are matched by Name only, so another window with the same name is accepted.
  if (!window || TextProperty(*window, "Name").value_or("") != FormName) {
    return com::Report(
        com::ComError(kOtherForm, "FormPrint_Update cannot be called.  The form is different to the document form."),
        kSource);
  }
  // Named, not bound: clang before 16 cannot capture structured bindings.
  for (const auto& entry : FormTexts(*window, FormExcludeList)) {
    Ignoring([&] {
      // If the lookup or the assignment throws, only that entry is skipped.
      qcTextItem& item = TextItems().ItemByKey(entry.first);
      item.Text = entry.second;
      item.MarkStale();
    });
  }
  ReleaseCaller(frmPrint);
  if (FormAutoHeight) Ignoring([&] { FormPrint_AutoHeight(); });
  return com::S_OK;
}

// Works in two passes over the 1-based collection. The first pass resets every TopShift and
// measures each item, so shifts from an earlier run do not add up. The second pass finds each item
// whose height exceeds its nonzero FormHeight and moves every item whose top is at or below that
// item's form bottom down by the excess. For example, with top 1000, FormHeight 500 and a measured
// height of 800, every item from 1500 down gets 300 more.
void qcPrinter::FormPrint_AutoHeight() {
  qcTextItemCol& items = TextItems();
  const std::int32_t count = items.Count();
  for (std::int32_t i = 1; i <= count; ++i) {
    qcTextItem& item = items.ItemAt(i);
    item.TopShift = 0;
    item.Measure();
  }
  for (std::int32_t i = 1; i <= count; ++i) {
    qcTextItem& grown = items.ItemAt(i);
    const float h = grown.HeightTwips();
    const float f = grown.FormHeight;
    if (!(h > f && f != 0)) continue;
    // Everything from the control's bottom edge down moves by the growth.
    const float edge = grown.TopTwips() + f;
    for (std::int32_t j = 1; j <= count; ++j) {
      qcTextItem& below = items.ItemAt(j);
      if (below.TopTwips() >= edge) below.TopShift += h - f;
    }
    // Clearing MaxHeight removes the cap, so the layout uses the grown item's full height.
    grown.MaxHeight = 0;
  }
  // Marks the layout stale so the pages are counted again with the shifted items.
  metrics_->LayoutStale = true;
}

}  // namespace pellora
