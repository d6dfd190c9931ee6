/*
 * Implements a label drawn by its own widget, which paints from LabelImpl's fields on each update.
 * Those fields are the caption, its Qt text with CR LF turned into line feeds, the alignment, and
 * the auto-size, wrap and transparency flags. Setters change a field, call Fit when the size may
 * depend on it, and ask for a repaint.
 */
#include <platform/Label.h>

#include <QFontMetrics>
#include <QPainter>

#include "GuiInternals.h"

namespace platform {
namespace {

struct LabelImpl : Control::Impl {
  std::string caption;
  QString text;  // caption with CR LF as line breaks
  platform::Alignment alignment = platform::Alignment::Left;
  bool autoSize = false;
  bool wordWrap = false;
  bool transparent = false;

  // Text is always anchored to the top; only the horizontal placement follows the alignment, and
  // both measuring and drawing expand tabs.
  int Flags() const {
    int flags = Qt::AlignTop | Qt::TextExpandTabs;
    if (alignment == Alignment::Right) flags |= Qt::AlignRight;
    else if (alignment == Alignment::Center) flags |= Qt::AlignHCenter;
    else flags |= Qt::AlignLeft;
    if (wordWrap) flags |= Qt::TextWordWrap;
    return flags;
  }

  // Of a text drawn on one line, left-aligned.
  QRect OneLine(const QFontMetrics& metrics, const QString& line) const {
    // The 2^20-pixel square is wide enough not to clip a line. The horizontal alignment bits are
    // dropped so the box starts at x 0 and its width is the text's alone.
    return metrics.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), Flags() & ~Qt::AlignRight & ~Qt::AlignHCenter, line);
  }

  // Acts only while auto-size is on. With wrapping, the width stays and only the height follows
  // the text laid out within it. Without wrapping, both follow one unwrapped layout. The height
  // never drops below one font line, so an empty caption keeps a line's height.
  void Fit() {
    if (!autoSize || !widget) return;
    const QFontMetrics metrics(ToQFont(font));
    if (wordWrap) {
      const QRect r = metrics.boundingRect(QRect(0, 0, std::max(1, widget->width()), 1 << 20), Flags(), text);
      widget->resize(widget->width(), std::max(r.height(), metrics.height()));
    } else {
      const QRect r = OneLine(metrics, text);
      widget->resize(r.width(), std::max(r.height(), metrics.height()));
    }
  }

  void ApplyFont() override {
    Control::Impl::ApplyFont();
    Fit();
  }
  void ApplyColors() override {
    if (widget) widget->update();
  }
};

class LabelWidget : public EventWidget<QWidget> {
 public:
  LabelWidget(LabelImpl* core, QWidget* parent) : EventWidget<QWidget>(core, parent), label_(core) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    // A transparent label skips the fill, so whatever is behind it shows through.
    if (!label_->transparent) p.fillRect(rect(), ToQColor(label_->back));
    p.setFont(ToQFont(label_->font));
    p.setPen(ToQColor(label_->fore));
    p.drawText(rect(), label_->Flags(), label_->text);
  }

 private:
  LabelImpl* label_;
};

LabelImpl& Self(const Control& c) { return static_cast<LabelImpl&>(c.Core()); }

std::unique_ptr<Control::Impl> Make(Container& parent) { return MakeImpl<LabelImpl>(parent); }

}  // namespace

Label::Label(Container& parent) : Control(Make(parent)) {
  LabelImpl& self = Self(*this);
  self.Attach(new LabelWidget(&self, parent.Client().widget));
}

Label::~Label() = default;

const std::string& Label::Caption() const { return Self(*this).caption; }

void Label::SetCaption(const std::string& caption) {
  LabelImpl& self = Self(*this);
  // An unchanged caption returns early, so OnChange is raised only on a real change.
  if (caption == self.caption) return;
  self.caption = caption;
  self.text = ToQ(caption);
  self.text.replace("\r\n", "\n");
  self.Fit();
  self.widget->update();
  Raise(OnChange);
}

Alignment Label::Alignment() const { return Self(*this).alignment; }
void Label::SetAlignment(platform::Alignment alignment) {
  Self(*this).alignment = alignment;
  Self(*this).widget->update();
}
bool Label::AutoSize() const { return Self(*this).autoSize; }
void Label::SetAutoSize(bool autoSize) {
  Self(*this).autoSize = autoSize;
  Self(*this).Fit();
}
bool Label::WordWrap() const { return Self(*this).wordWrap; }
void Label::SetWordWrap(bool wrap) {
  Self(*this).wordWrap = wrap;
  Self(*this).Fit();
  Self(*this).widget->update();
}
bool Label::Transparent() const { return Self(*this).transparent; }
void Label::SetTransparent(bool transparent) {
  Self(*this).transparent = transparent;
  Self(*this).widget->update();
}

std::vector<double> Label::LineWidths() const {
  const LabelImpl& self = Self(*this);
  const QFontMetrics metrics(ToQFont(self.font));
  std::vector<double> widths;
  for (const QString& line : self.text.split('\n'))
    widths.push_back(self.parent->PixelsToScaleX(line.isEmpty() ? 0 : self.OneLine(metrics, line).width()));
  return widths;
}

void Label::SetFont(const platform::Font& font) { Control::SetFont(font); }

void Label::SetWidth(double value) {
  Control::SetWidth(value);
  // Only a wrapping label's height depends on its width, so only then is it fitted again.
  if (Self(*this).wordWrap) Self(*this).Fit();
}

}  // namespace platform
