/*
 * Wraps a label as styled static text. The setters store text, font and colour, and they reach the
 * label only once PreSubclassWindow has attached it, so settings made earlier are applied then.
 * With auto-size on, PositionWindow measures the text and shrinks the label's rectangle to fit,
 * aligned by the static style.
 */
#include <ctlkit/CDlgText.h>

#include <platform/Container.h>
#include <platform/Label.h>

#include <cmath>

namespace ctlkit {

CDlgText::CDlgText() = default;
CDlgText::~CDlgText() = default;

// The face name is cut to 31 characters and the character set to its low byte.
platform::Font CDlgText::GetFont() const {
  platform::Font f;
  f.Name = face_.substr(0, 31);
  f.Size = static_cast<float>(size_);
  f.Bold = bold_ != 0;
  f.Underline = underline_ != 0;
  f.Charset = charset_ & 0xFF;
  return f;
}

void CDlgText::ApplyFont() {
  if (!label_) return;
  label_->SetFont(GetFont());
  label_->Refresh();
}

void CDlgText::SetCharSet(int charset) {
  charset_ = charset;
  ApplyFont();
}

void CDlgText::SetText(const std::string& text) {
  text_ = text;
  if (!label_) return;
  label_->SetCaption(text_);
  PositionWindow();
}

void CDlgText::SetFontName(const std::string& face) {
  face_ = face;
  ApplyFont();
}

void CDlgText::SetBold(int bold) {
  bold_ = bold;
  ApplyFont();
}

void CDlgText::SetColors(platform::Color color) {
  color_ = color;
  if (label_) label_->SetForeColor(color_);
}

void CDlgText::SetUnderline(int underline) {
  underline_ = underline;
  ApplyFont();
}

void CDlgText::SetSize(int points) {
  size_ = points;
  ApplyFont();
}

void CDlgText::SetAutoSize(int autoSize) {
  autoSize_ = autoSize;
  if (label_) PositionWindow();
}

// Shrinks the rectangle to the text extent: vertically centred with SS_CENTERIMAGE, otherwise kept
// at the top. The low two style bits choose the horizontal alignment. E.g. left 0, right 100,
// extent 40 and SS_CENTER give 30..70.
CRect CDlgText::FitRect(CRect rect, CSize extent, unsigned style) {
  if (style & SS_CENTERIMAGE) {
    const int shrink = (rect.Height() - extent.cy) / 2;
    rect.top += shrink;
    rect.bottom -= shrink;
  } else {
    rect.bottom = rect.top + extent.cy;
  }
  if ((style & 0x3) == SS_CENTER) {
    const int shrink = (rect.Width() - extent.cx) / 2;
    rect.left += shrink;
    rect.right -= shrink;
  } else if ((style & 0x3) == SS_RIGHT) {
    rect.left = rect.right - extent.cx;
  } else {
    rect.right = rect.left + extent.cx;
  }
  return rect;
}

// Works in pixels: reads the current rectangle, switches auto-size on briefly to measure the text,
// then moves the label to the fitted rectangle in the parent's scale.
void CDlgText::PositionWindow() {
  if (!label_ || !autoSize_) return;
  label_->SetCaption(text_);
  auto& parent = label_->Parent();
  const int left = static_cast<int>(std::lround(parent.ScaleToPixelsX(label_->Left())));
  const int top = static_cast<int>(std::lround(parent.ScaleToPixelsY(label_->Top())));
  const CRect rect{left, top, left + static_cast<int>(std::lround(parent.ScaleToPixelsX(label_->Width()))),
                   top + static_cast<int>(std::lround(parent.ScaleToPixelsY(label_->Height())))};
  // The label measures its text in its font when it sizes itself.
  label_->SetAutoSize(true);
  const CSize extent{static_cast<int>(std::lround(parent.ScaleToPixelsX(label_->Width()))),
                     static_cast<int>(std::lround(parent.ScaleToPixelsY(label_->Height())))};
  label_->SetAutoSize(false);
  const CRect fitted = FitRect(rect, extent, style_);
  label_->Move(parent.PixelsToScaleX(fitted.left), parent.PixelsToScaleY(fitted.top),
               parent.PixelsToScaleX(fitted.Width()), parent.PixelsToScaleY(fitted.Height()));
}

// Text set before attaching wins over the label's caption. An empty caption takes the stored text.
void CDlgText::PreSubclassWindow(platform::Label& label, unsigned style) {
  label_ = &label;
  style_ = style;
  if (text_.empty()) text_ = label.Caption();
  if (label.Caption().empty()) label.SetCaption(text_);
  label.SetTransparent(true);
  label.SetAlignment((style & 0x3) == SS_CENTER  ? platform::Alignment::Center
                     : (style & 0x3) == SS_RIGHT ? platform::Alignment::Right
                                                 : platform::Alignment::Left);
  label.SetForeColor(color_);
  ApplyFont();
  PositionWindow();
}

}  // namespace ctlkit
