/*
 * Runs the print preview window. It shows one page of a PreviewDocument scaled to the chosen zoom
 * in a scrolling view, steps between pages, and hands printing to the print options window.
 * RunPreview drives each visit: it sets the document, loads the window and places it, shows it
 * modally, then saves its place. Preview_Display renders a page into the hidden picNormal, and
 * Preview_Zoom lays that page out with LayOutView and paints the scaled copy into picDoc. When
 * display_ is set, the window instead runs from Timer1 without the user, saving each page as a
 * bitmap or printing directly, then closing.
 */
#include "frmPreview.h"

#include <exception>

#include <platform/Application.h>
#include <platform/KeyCode.h>
#include <platform/Screen.h>
#include <platform/Services.h>

#include "PageBitmaps.h"
#include "PreviewView.h"
#include "frmPrint.h"

namespace pellora {

namespace {

constexpr double kToolbarHeight = 495;
constexpr double kViewTop = 600;
constexpr double kBarThickness = 255;
constexpr const char* kTitle = "Pellora";

// Hourglass for the life of a step, whatever ends it.
class BusyPointer {
 public:
  BusyPointer() { platform::Screen::SetMousePointer(platform::MousePointer::Hourglass); }
  ~BusyPointer() { platform::Screen::SetMousePointer(platform::MousePointer::Default); }
};

void SetBar(platform::ScrollBar& bar, const ScrollRange& range) {
  bar.SetVisible(range.shown);
  if (!range.shown) return;
  bar.SetMin(0);
  bar.SetMax(range.max);
  bar.SetSmallChange(14);
  bar.SetLargeChange(range.largeChange);
  bar.SetValue(0);
}

}  // namespace

frmPreview::frmPreview() {
  SetCaption("Podgląd wydruku");
  SetKeyPreview(true);
  Move(15, 15, 9000, 11000);

  picControl.Move(0, 0, 9000, kToolbarHeight);
  picControl.SetBorderStyle(false);
  lblView.Move(120, 150, 1080, 255);
  lblView.SetCaption("Powiększenie:");
  cboZoom.Move(1200, 90, 1575, 315);
  cboZoom.SetToolTipText("Ustaw powiększenie podglądu");
  cmdPrevious.Move(2895, 60, 1215, 375);
  cmdPrevious.SetCaption("Pop&rzednia");
  cmdPrevious.SetToolTipText("Wyświetl poprzednią stronę");
  cmdPrevious.SetEnabled(false);
  cmdNext.Move(4170, 60, 1215, 375);
  cmdNext.SetCaption("&Następna");
  cmdNext.SetToolTipText("Wyświetl następną stronę");
  cmdNext.SetEnabled(false);
  picPages.Move(5505, 60, 1455, 375);
  lblStatus.Move(60, 45, 1335, 255);
  lblStatus.SetCaption("Strona: ");
  cmdPrint.Move(7080, 60, 1215, 375);
  cmdPrint.SetCaption("&Drukuj");
  cmdPrint.SetToolTipText("Wydrukuj zawartość na wybranej drukarce");
  cmdClose.Move(8415, 60, 1215, 375);
  cmdClose.SetCaption("&Zamknij");
  cmdClose.SetToolTipText("Zamkinj okno podglądu bez wydruku");
  cmdClose.SetCancel(true);

  // picShow is sized to the visible part of the view, picHold to the page with its margins and is
  // shifted by the bars, picDoc holds the scaled page at the margin, and the hidden picNormal
  // keeps the full-size page as the source.
  picScroll.Move(0, kViewTop, 9000, 10000);
  vsPreview.Move(9000 - kBarThickness, 0, kBarThickness, 10000);
  hsPreview.Move(0, 10000 - kBarThickness, 9000, kBarThickness);
  picShow.SetBorderStyle(false);
  picShow.SetAutoRedraw(true);
  picHold.SetBorderStyle(false);
  picDoc.SetBorderStyle(false);
  picDoc.SetBackColor(platform::colors::White);
  picDoc.SetAutoRedraw(true);
  picDoc.SetVisible(false);
  picNormal.SetBorderStyle(false);
  picNormal.SetBackColor(platform::colors::White);
  picNormal.SetAutoRedraw(true);
  picNormal.SetVisible(false);
  // The timer stays off until Form_Resize starts an unattended run.
  Timer1.SetEnabled(false);
  Timer1.SetInterval(2000);

  OnLoad = [this] { Form_Load(); };
  OnActivate = [this] { Form_Activate(); };
  OnResize = [this] { Form_Resize(); };
  OnKeyDown = [this](int& key, int) { Form_KeyDown(key); };
  OnQueryUnload = [this](int& cancel, platform::UnloadMode mode) {
    // Only the component's own code unloads the window; anything else hides it.
    if (mode != platform::UnloadMode::Code) {
      cancel = 1;
      Hide();
    }
  };
  cboZoom.OnClick = [this] { cboZoom_Click(); };
  cboZoom.OnKeyDown = [this](int& key, int) { cboZoom_KeyDown(key); };
  cmdNext.OnClick = [this] { cmdNext_Click(); };
  cmdPrevious.OnClick = [this] { cmdPrevious_Click(); };
  cmdPrint.OnMouseDown = [this](int button, int, float, float) { cmdPrint_MouseDown(button); };
  cmdClose.OnClick = [this] { cmdClose_Click(); };
  vsPreview.OnChange = [this] {
    // busy_ stops this while Preview_Zoom resets the bars. A value of 10 lifts the holder by 144
    // twips.
    if (!busy_) picHold.SetTop(HolderOffset(vsPreview.Value()));
  };
  hsPreview.OnChange = [this] {
    if (!busy_) picHold.SetLeft(HolderOffset(hsPreview.Value()));
  };
  vsPreview.OnGotFocus = [this] { picScroll.SetFocus(); };
  hsPreview.OnGotFocus = [this] { picScroll.SetFocus(); };
  Timer1.OnTimer = [this] { Timer1_Timer(); };
}

void frmPreview::Form_Load() {
  zoom_ = 100;
  pagesStarted_ = false;
  // busy_ keeps cboZoom_Click from acting on the list index set here.
  busy_ = true;
  cboZoom.Clear();
  for (const ZoomEntry& entry : ZoomEntries()) cboZoom.AddItem(entry.text);
  cboZoom.SetListIndex(0);
  busy_ = false;
  currentPage_ = 1;
  // Without a document the window counts one page.
  pageCount_ = document_ != nullptr ? document_->Pages() : 1;
  picNormal.SetPicture(platform::Picture());
  if (display_) SetVisible(false);
}

void frmPreview::Form_Activate() {
  Refresh();
  // The page the status names: after the options window closes this is the
  // page the user was on, not the first.
  Preview_Display(currentPage_);
}

void frmPreview::Form_Resize() {
  // The view is laid out only when the window is not minimised and is taller than the toolbar
  // area, so picScroll never gets a zero or negative height.
  if (WindowState() != platform::WindowState::Minimized && ScaleHeight() > kViewTop) {
    picControl.SetWidth(ScaleWidth());
    picScroll.Move(0, kViewTop, ScaleWidth(), ScaleHeight() - kViewTop);
    picScroll_Resize();
  }
  if (display_) {
    picControl.SetVisible(false);
    // pagesStarted_ starts the unattended run once per load, and later resizes leave the timer
    // alone. The 10 ms interval makes the first tick come almost at once.
    if (!pagesStarted_) {
      pagesStarted_ = true;
      Timer1.SetEnabled(true);
      Timer1.SetInterval(10);
    }
  } else {
    Timer1.SetEnabled(false);
    picControl.SetVisible(true);
  }
}

void frmPreview::picScroll_Resize() {
  const double w = picScroll.ScaleWidth();
  const double h = picScroll.ScaleHeight();
  // The bars go to the right and bottom edges at full length, and Preview_Zoom then shortens them
  // to the visible part.
  vsPreview.Move(w - vsPreview.Width(), 0, kBarThickness, h);
  hsPreview.Move(0, h - hsPreview.Height(), w, hsPreview.Height());
  Preview_Zoom();
}

void frmPreview::Form_KeyDown(int& keyCode) {
  if (keyCode == platform::KeyEscape) {
    keyCode = 0;
    cmdClose_Click();
  }
}

void frmPreview::Preview_Display(int page) {
  // With no document (cmdClose_Click clears it) nothing is rendered.
  if (document_ == nullptr) return;
  BusyPointer busy;
  picNormal.Cls();
  picDoc.SetVisible(false);
  try {
    picNormal.SetPicture(document_->RenderPage(page));
  } catch (const std::exception& e) {
    // A page that cannot be drawn (a picture file gone since it was added)
    // leaves the view empty and says why.
    picNormal.SetPicture(platform::Picture());
    platform::MsgBox(e.what(), platform::OkOnly | platform::Exclamation, kTitle);
  }
  Preview_Status();
  Preview_Zoom();
}

void frmPreview::Preview_Status() {
  // Previous is off on page 1 and Next on the last page, so the buttons keep currentPage_ within 1
  // to pageCount_.
  cmdPrevious.SetEnabled(currentPage_ > 1);
  cmdNext.SetEnabled(currentPage_ < pageCount_);
  picPages.Cls();
  lblStatus.SetCaption(PageStatus(currentPage_, pageCount_));
  lblStatus.SetVisible(true);
}

void frmPreview::Preview_Zoom() {
  BusyPointer busy;
  const platform::Picture& page = picNormal.Picture();
  const platform::BitmapInfo info = page.GetObject();
  ViewInput in;
  in.areaWidth = picScroll.ScaleWidth();
  in.areaHeight = picScroll.ScaleHeight();
  // The page's pixel size becomes twips at the screen's twips per pixel, giving LayOutView the
  // full-size page to scale.
  in.pageWidth = info.Width * platform::Screen::TwipsPerPixelX();
  in.pageHeight = info.Height * platform::Screen::TwipsPerPixelY();
  in.zoom = zoom_;
  in.hBarHeight = hsPreview.Height();
  in.vBarWidth = vsPreview.Width();
  const ViewLayout view = LayOutView(in);

  vsPreview.SetHeight(view.showHeight);
  hsPreview.SetWidth(view.showWidth);
  picShow.Move(0, 0, view.showWidth, view.showHeight);
  picDoc.Move(kPageMargin, kPageMargin, view.docWidth, view.docHeight);
  picDoc.Cls();
  // An empty picture, or a page scaled to nothing, is not painted, and picDoc stays cleared.
  if (!page.IsEmpty() && view.docWidth > 0 && view.docHeight > 0) {
    picDoc.PaintPicture(page, 0, 0, view.docWidth, view.docHeight);
  }
  // busy_ covers moving the holder back to 0,0 and resetting the bars, so their change events do
  // not move it again partway through.
  busy_ = true;
  picHold.Move(0, 0, view.docWidth + 2 * kPageMargin, view.docHeight + 2 * kPageMargin);
  SetBar(vsPreview, view.vertical);
  SetBar(hsPreview, view.horizontal);
  busy_ = false;
  picDoc.SetVisible(true);
}

void frmPreview::cboZoom_Click() {
  if (busy_ || cboZoom.ListIndex() < 0) return;
  // DoEvents lets pending events run, so the index is read again afterwards and checked once more.
  platform::DoEvents();
  const int index = cboZoom.ListIndex();
  if (index < 0) return;
  // The index picks from the same table the list was filled from, so the two must keep the same
  // order.
  const double value = ZoomEntries()[index].value;
  if (value != zoom_) {
    zoom_ = value;
    Preview_Zoom();
  }
}

void frmPreview::cboZoom_KeyDown(int& keyCode) {
  if (keyCode != platform::KeyReturn) return;
  // A typed number above 0 and at most 200 is taken, and the box shows it in its own form:
  // "150abc" becomes "150 %". Any other text puts back the selected entry's text, or the text of
  // the zoom in force.
  if (auto typed = ReadTypedZoom(cboZoom.Text())) {
    cboZoom.SetText(typed->text);
    if (typed->value != zoom_) {
      zoom_ = typed->value;
      Preview_Zoom();
    }
  } else if (cboZoom.ListIndex() >= 0) {
    cboZoom.SetText(cboZoom.List(cboZoom.ListIndex()));
  } else {
    cboZoom.SetText(ZoomText(zoom_));
  }
}

void frmPreview::cmdNext_Click() {
  ++currentPage_;
  Preview_Display(currentPage_);
}

void frmPreview::cmdPrevious_Click() {
  --currentPage_;
  Preview_Display(currentPage_);
}

void frmPreview::cmdPrint_MouseDown(int button) {
  try {
    // A left click prints at once with the document's options; any other button opens the options
    // window first.
    PrintFromPreview(button == platform::LeftButton);
  } catch (const std::exception& e) {
    ReportPrintFailure(e.what());
  }
}

void frmPreview::ReportPrintFailure(const std::string& description) {
  // Puts back the page status that "Drukowanie..." replaced, then shows the message.
  lblStatus.SetCaption(PageStatus(currentPage_, pageCount_));
  platform::MsgBox(description, platform::OkOnly | platform::Exclamation, kTitle);
}

void frmPreview::cmdClose_Click() {
  // Without a document, Preview_Display and PrintFromPreview do nothing until RunPreview sets one
  // again.
  document_ = nullptr;
  Hide();
}

void frmPreview::PrintFromPreview(bool direct) {
  if (document_ == nullptr) return;
  frmPrint& options = PrintOptionsWindow();
  options.SetPrintOptions(document_->PrintOptions());
  options.SetPageCurrent(currentPage_);
  options.SetPageMax(pageCount_);
  options.SetCopiesCount(document_->Copies());
  // The guard unloads the options window on every way out of this function, including the early
  // return when nothing is to be printed and an exception from printing.
  struct UnloadOptions {
    frmPrint& form;
    ~UnloadOptions() { form.Unload(); }
  } unload{options};
  if (direct) {
    options.MakePrint();
  } else {
    // Centred on the preview, its owner.
    options.Move(Left() + (OnScreenWidth() - options.OnScreenWidth()) / 2,
                 Top() + (OnScreenHeight() - options.OnScreenHeight()) / 2);
    options.Show(platform::ShowMode::Modal);
  }
  // When the options window's PrintDoc is false, nothing is sent to the document.
  if (!options.PrintDoc()) return;
  lblStatus.SetCaption("Drukowanie...");
  // The refresh paints the caption now, so it shows while the document prints.
  lblStatus.Refresh();
  document_->PrintDoc(options.PageStart(), options.PageEnd(), options.Copies(), options.Collate(),
                      options.PrinterNumber());
  lblStatus.SetCaption(PageStatus(currentPage_, pageCount_));
}

void frmPreview::Timer1_Timer() {
  // The timer stops first so each tick does one step; it is turned back on only to save the next
  // page.
  Timer1.SetEnabled(false);
  // step records how far the tick got, and a failure reports it after " @ iErr = ". For example, 3
  // means saving the bitmap failed.
  int step = 1;
  try {
    if (!display_) return;
    step = 2;
    // An empty file name means printing directly with the document's options, then closing.
    if (printFileName_.empty()) {
      step = 10;
      PrintFromPreview(true);
      cmdClose_Click();
      return;
    }
    step = 3;
    // Each page is saved under a name built from printFileName_ and its number, taken from the
    // picture Preview_Display rendered.
    SavePageBitmap(PageBitmapName(printFileName_, currentPage_), picNormal.Picture());
    step = 4;
    if (pageCount_ == 1) {
      step = 5;
      cmdClose_Click();
      return;
    }
    step = 6;
    // With 3 pages, the first tick saves page 1 and shows page 2, the next saves 2 and shows 3,
    // and the third saves 3 and closes. Each later tick comes after 100 ms.
    if (currentPage_ < pageCount_) {
      step = 7;
      Timer1.SetInterval(100);
      step = 8;
      cmdNext_Click();
      step = 9;
      Timer1.SetEnabled(true);
    } else {
      cmdClose_Click();
    }
  } catch (const std::exception& e) {
    platform::MsgBox(std::string(e.what()) + " @ iErr = " + std::to_string(step), platform::OkOnly, kTitle);
  }
}

frmPreview& PreviewWindow() {
  // Created on first use and never deleted, so the window object and its fields last between
  // previews.
  static frmPreview* window = new frmPreview();
  return *window;
}

frmPrint& PrintOptionsWindow() {
  static frmPrint* window = new frmPrint();
  return *window;
}

void RunPreview(PreviewDocument& document, PreviewPlacement& placement) {
  frmPreview& window = PreviewWindow();
  // Each step goes on after a failure of the one before: the caller is told nothing.
  const auto step = [](auto&& f) {
    try {
      f();
    } catch (const std::exception&) {
    }
  };
  // The document is set again before loading and before showing, so each step finds it set even
  // when the step before failed.
  step([&] { window.SetDocument(&document); });
  step([&] {
    window.SetDocument(&document);
    window.Load();
    // A state of -1 means the caller has no place yet. The stored place is used, and the window's
    // resulting place is handed back through `placement`.
    if (placement.state == -1) {
      window.SetWindowState(platform::WindowState::Normal);
      const WindowPlace stored = StoredPreviewPlace(platform::Screen::Height());
      window.Move(stored.left, stored.top);
      window.SetHeight(stored.height);
      window.SetWidth(stored.width);
      placement.place = {window.Left(), window.Top(), window.Width(), window.Height()};
    } else {
      window.SetWindowState(platform::WindowState::Normal);
      window.Move(placement.place.left, placement.place.top, placement.place.width, placement.place.height);
      // The place is set in Normal state first, and only then is the maximised state applied.
      if (placement.state == static_cast<int>(platform::WindowState::Maximized)) {
        window.SetWindowState(platform::WindowState::Maximized);
      }
    }
  });
  step([&] {
    window.SetDocument(&document);
    window.Show(platform::ShowMode::Modal);
  });
  step([&] {
    // The place is taken only from a Normal window after the modal show ends. A maximised or
    // minimised window keeps the earlier place, and that place is what gets saved.
    placement.state = static_cast<int>(window.WindowState());
    if (placement.state == static_cast<int>(platform::WindowState::Normal)) {
      placement.place = {window.Left(), window.Top(), window.Width(), window.Height()};
    }
    SavePreviewPlace(placement.place);
  });
  step([&] { window.Unload(); });
  step([&] { window.SetDocument(nullptr); });
  // The unattended flag is cleared outside the steps, so the next visit runs with the user unless
  // the flag is set again.
  window.SetbDisplay(false);
}

}  // namespace pellora
