/*
 * A push button over QPushButton with caption, colours, picture, and the form's default and cancel
 * roles. The roles are stored in CommandButtonImpl and registered with the form through
 * SetFormButton. The destructor takes both roles back, so the form never keeps a destroyed button.
 * Clicks come from the widget's clicked signal, not from the generic mouse-release path.
 */
#include <platform/CommandButton.h>

#include <algorithm>

#include <platform/Picture.h>

#include "CommandButtonImpl.h"

namespace platform {

void SetFormButton(Form& form, CommandButton* button, bool isDefault, bool set);

// Does nothing until Build has created the widget. Flat buttons also get a thin gray border.
void CommandButtonImpl::ApplyColors() {
  if (!button) return;
  // A style sheet, so that the back colour shows whatever the style draws.
  const QColor b = ToQColor(back);
  const QColor f = ToQColor(fore);
  QString sheet = QString("QPushButton { color: %1; background-color: %2; %3 }")
                      .arg(f.name(), b.name(), flat ? "border: 1px solid gray;" : "");
  button->setStyleSheet(sheet);
}

std::unique_ptr<Control::Impl> MakeCommandButtonImpl(Container& parent, bool flat) {
  auto impl = MakeImpl<CommandButtonImpl>(parent, false);  // the button's own click signal
  impl->flat = flat;
  return impl;
}

namespace {

CommandButtonImpl& Self(const Control& c) { return static_cast<CommandButtonImpl&>(c.Core()); }

void Build(CommandButton* self, Container& parent) {
  CommandButtonImpl& impl = Self(*self);
  impl.button = new EventWidget<QPushButton>(&impl, parent.Client().widget);
  // With auto-default off, the default button is set only through SetDefault and the form, never
  // by which button has the focus.
  impl.button->setAutoDefault(false);
  QObject::connect(impl.button, &QPushButton::clicked, [self] { Guarded([&] { Raise(self->OnClick); }); });
  impl.Attach(impl.button);
}

}  // namespace

CommandButton::CommandButton(Container& parent) : Control(MakeCommandButtonImpl(parent, false)) {
  Build(this, parent);
}

// Clears both the default and the cancel role, each with set false.
CommandButton::~CommandButton() {
  // A button may outlive its form (a part built on the window owns it); the
  // form has then forgotten it already.
  Form* form = Core().form;
  if (form == nullptr) return;
  SetFormButton(*form, this, true, false);
  SetFormButton(*form, this, false, false);
}

const std::string& CommandButton::Caption() const { return Self(*this).caption; }
void CommandButton::SetCaption(const std::string& caption) {
  Self(*this).caption = caption;
  Self(*this).button->setText(ToQ(caption));
}

// An empty picture removes the icon; any other picture is shown at its own pixel size.
void CommandButton::SetPicture(const Picture& picture) {
  QPushButton* button = Self(*this).button;
  if (picture.IsEmpty()) {
    button->setIcon(QIcon());
    return;
  }
  const QImage image = ToDisplayImage(picture);
  button->setIcon(QIcon(QPixmap::fromImage(image)));
  button->setIconSize(image.size());
}

bool CommandButton::HasPicture() const { return !Self(*this).button->icon().isNull(); }

// Takes the larger of Qt's size hint and the text width plus the icon (its width plus a 4-pixel
// gap) plus 8 pixels on each side, then converts to the parent's scale. Example: text 60 px and
// icon 16 px give 60 + 20 + 16 = 96 px, used unless the hint is wider.
double CommandButton::FittingWidth() const {
  QPushButton* button = Self(*this).button;
  button->ensurePolished();
  // A style sheet's border leaves the hint without room around the text.
  constexpr int kPadding = 8;
  const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
  const int text = button->fontMetrics().horizontalAdvance(button->text());
  return Parent().PixelsToScaleX(std::max(button->sizeHint().width(), text + icon + 2 * kPadding));
}

bool CommandButton::Default() const { return Self(*this).isDefault; }
// The flag is stored first, then the form is told to take or drop this button as its default.
void CommandButton::SetDefault(bool value) {
  Self(*this).isDefault = value;
  SetFormButton(ParentForm(), this, true, value);
}
bool CommandButton::Cancel() const { return Self(*this).isCancel; }
void CommandButton::SetCancel(bool value) {
  Self(*this).isCancel = value;
  SetFormButton(ParentForm(), this, false, value);
}

// A disabled button does nothing. An enabled one raises OnClick directly, without going through
// the widget.
void CommandButton::PerformClick() {
  if (!Enabled()) return;
  Raise(OnClick);
}

// These only forward. ApplyColors is virtual, so the colours still reach the button through its
// style sheet.
void CommandButton::SetBackColor(Color color) { Control::SetBackColor(color); }
void CommandButton::SetForeColor(Color color) { Control::SetForeColor(color); }

}  // namespace platform
