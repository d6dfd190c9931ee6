/*
 * Adapts the image window's controls to the overlay display. FormOverlayView maps each pane's
 * overlay label to a form label and reads the form's menu ticks as display state.
 * PictureBoxSurface wraps a hidden picture box that pictures are drawn on for printing and saving.
 * FormOverlays fills in missing sources from the form, then builds the view, ImageOverlays and
 * OverlayBurnIn on the shared window state, handing ImageOverlays a callback that copies the
 * active pane to the clipboard.
 */
#include "FormOverlays.h"

#include <stdexcept>

#include <platform/Application.h>
#include <platform/Clipboard.h>
#include <platform/Picture.h>
#include <platform/Screen.h>
#include <platform/Services.h>

namespace viewer {

bool FormOverlayView::DataDisplayOff() const { return form_.mnuOFFData.Checked(); }
void FormOverlayView::SetDataDisplayOff(bool off) { form_.mnuOFFData.SetChecked(off); }
bool FormOverlayView::InvertedTextsChecked() const { return form_.mnuDispDinv.Checked(); }

platform::Label& FormOverlayView::Of(int pane, OverlayLabel label) const {
  switch (label) {
    case OverlayLabel::TopLeft: return form_.lblInfoTL(pane);
    case OverlayLabel::TopRight: return form_.lblInfoTR(pane);
    case OverlayLabel::BottomLeft: return form_.lblInfoBL(pane);
    case OverlayLabel::BottomRight: return form_.lblInfoBR(pane);
    case OverlayLabel::WindowLabel: return form_.labCW(pane);
    case OverlayLabel::LetterLeft: return form_.lblInfoPosL(pane);
    case OverlayLabel::LetterBottom: return form_.lblInfoPosB(pane);
  }
  // Reached only when label holds a value outside the named enumerators.
  throw std::out_of_range("no such overlay label");
}

void FormOverlayView::SetLabelText(int pane, OverlayLabel label, const std::string& text) {
  platform::Label& l = Of(pane, label);
  // Each property is written only when it differs, so a label that is already set up only has its
  // caption replaced; autosize without word wrap keeps the text on one line sized to fit.
  if (!l.AutoSize()) l.SetAutoSize(true);
  if (!l.Transparent()) l.SetTransparent(true);
  if (l.WordWrap()) l.SetWordWrap(false);
  l.SetCaption(text);
}

void FormOverlayView::SetLabelColour(int pane, OverlayLabel label, int32_t colour) {
  platform::Label& l = Of(pane, label);
  // The colour travels as a plain int32_t and is cast to the platform colour both for the
  // comparison and for the write.
  if (l.ForeColor() != static_cast<platform::Color>(colour)) l.SetForeColor(static_cast<platform::Color>(colour));
}

void FormOverlayView::PlaceLabels(int pane) {
  // The top texts hang from the pane's top edge; the rest, and every font
  // size, follow from the pane's own size, whichever pane is active.
  auto& tl = form_.lblInfoTL(pane);
  auto& tr = form_.lblInfoTR(pane);
  // Both top labels get a fixed top of 30 before the form's own placement runs with the second
  // argument true.
  tl.SetTop(30);
  tr.SetTop(30);
  form_.PaneTexts().PlaceInfoLabels(pane, true);
}

void FormOverlayView::SetBusy(bool busy) {
  platform::Screen::SetMousePointer(busy ? platform::MousePointer::Hourglass : platform::MousePointer::Default);
}

// measure_ is built on box_, which is declared before it and so is already constructed.
PictureBoxSurface::PictureBoxSurface(platform::Container& parent) : box_(parent), measure_(box_) {
  box_.SetVisible(false);
  box_.SetAutoRedraw(true);
  box_.SetBorderStyle(false);
  box_.SetFontTransparent(true);
  measure_.SetVisible(false);
  measure_.SetAutoSize(true);
  measure_.SetWordWrap(false);
}

void PictureBoxSurface::Prepare(int columns, int rows, const std::string& pictureFile) {
  box_.SetScaleMode(platform::ScaleMode::Pixels);
  // Size is the pixel count times twips per pixel; at 15 twips per pixel, 512 columns give 7680.
  box_.SetWidth(static_cast<double>(platform::Screen::TwipsPerPixelX()) * columns);
  box_.SetHeight(static_cast<double>(platform::Screen::TwipsPerPixelY()) * rows);
  // With no file the box keeps its new size and its current picture.
  if (pictureFile.empty()) return;
  platform::Picture picture = platform::Picture::Load(pictureFile);
  // A load that gives an empty picture throws, leaving the box resized but showing its old
  // picture.
  if (picture.IsEmpty()) throw std::runtime_error("cannot read the picture " + pictureFile);
  box_.SetPicture(picture);
}

void PictureBoxSurface::SetMeasureFont(const std::string& name, double size) {
  measure_.SetFontName(name);
  measure_.SetFontSize(static_cast<float>(size));
}

IOverlaySurface::Extent PictureBoxSurface::Measure(const std::string& text) {
  // Measured in the font that draws the line: a line placed by another
  // font's width runs past the right edge when the drawing font is wider.
  const std::string sample = text.empty() ? std::string(" ") : text;
  // An empty line has width 0 but keeps the height of a space, so it still takes up a row.
  const double width = text.empty() ? 0 : box_.TextWidth(sample);
  const double height = box_.TextHeight(sample);
  // In the box's scale, pixels once a picture is prepared.
  if (box_.ScaleMode() == platform::ScaleMode::Pixels) return {width, height};
  // Any other scale is divided by twips per pixel; 300 at 15 twips per pixel gives 20.
  return {width / platform::Screen::TwipsPerPixelX(), height / platform::Screen::TwipsPerPixelY()};
}

double PictureBoxSurface::DrawText(double x, double y, const std::string& text) {
  box_.SetCurrentX(x);
  box_.SetCurrentY(y);
  box_.Print(text);
  // The returned height lets the caller step y to the next line; an empty line is measured as "X"
  // so it still advances.
  return box_.TextHeight(text.empty() ? std::string("X") : text);
}

void PictureBoxSurface::DrawLine(double x1, double y1, double x2, double y2, int32_t colour) {
  box_.Line(x1, y1, x2, y2, static_cast<platform::Color>(colour));
}

void PictureBoxSurface::FillBox(double x1, double y1, double x2, double y2, int32_t colour) {
  box_.Box(x1, y1, x2, y2, static_cast<platform::Color>(colour), true);
}

FormOverlays::FormOverlays(frmImageNew& form, OverlaySources sources)
    : form_(form),
      sources_([&] {
        // Sources left unset by the caller fall back to the form's own label visibility and menu
        // tick; this runs before sources_ is stored, so every member built after it sees the
        // filled-in set.
        if (!sources.windowLabelVisible) {
          sources.windowLabelVisible = [&form](int pane) { return form.labCW(pane).Visible(); };
        }
        if (!sources.patientDataHidden) {
          sources.patientDataHidden = [&form] { return form.mnuOffPatData.Checked(); };
        }
        return sources;
      }()),
      view_(form),
      overlays_(form.State(), sources_, view_, [this] { SendToClipboard(); }),
      burnIn_(form.State(), [](const std::string& text, const std::string& title) {
        platform::MsgBox(text, platform::OkOnly, title);
      }),
      surface_(form) {}

void FormOverlays::SendToClipboard() {
  platform::Clipboard::Clear();
  // Pending events are processed after the clipboard is cleared and again after the picture is
  // placed, before the message box opens.
  platform::DoEvents();
  platform::Clipboard::SetPicture(form_.Picture1(form_.State().iActivePane).Image());
  platform::DoEvents();
  // Without a text source each message part is an empty string.
  auto text = [this](int n) { return sources_.text ? sources_.text(n) : std::string(); };
  platform::MsgBox(text(11) + "\r\n" + text(12), platform::OkOnly | platform::Information, text(13));
}

}  // namespace viewer
