/*
 * Implements a text box over a QLineEdit when single-line, or a QPlainTextEdit when multi-line,
 * chosen once at construction. Exactly one of line and plain is non-null, and the methods that
 * touch the widget check which one. User edits raise OnChange through the widget's textChanged
 * signal. SetText sets settingText to silence that signal and raises one OnChange itself.
 * Selection properties map onto the line edit's selection calls or onto the plain editor's text
 * cursor.
 */
#include <platform/TextBox.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

#include "GuiInternals.h"

namespace platform {
namespace {

struct TextBoxImpl : Control::Impl {
  bool multiLine = false;
  QLineEdit* line = nullptr;
  QPlainTextEdit* plain = nullptr;
  // 0 selects normal echo; any other value switches the single-line box to password echo.
  char passwordChar = 0;
  bool locked = false;
  // 0 means no limit of the control's own; the line edit then gets 32767.
  int maxLength = 0;
  platform::Alignment alignment = platform::Alignment::Left;
  // True only while SetText writes to the widget, so the textChanged that the write causes raises
  // nothing.
  bool settingText = false;

  QString Get() const { return multiLine ? plain->toPlainText() : line->text(); }
};

TextBoxImpl& Self(const Control& c) { return static_cast<TextBoxImpl&>(c.Core()); }

std::unique_ptr<Control::Impl> Make(Container& parent, bool multiLine) {
  // Text boxes start with the window text and window background colours.
  auto impl = MakeImpl<TextBoxImpl>(parent);
  impl->multiLine = multiLine;
  impl->fore = colors::WindowText;
  impl->back = colors::WindowBackground;
  return impl;
}

}  // namespace

TextBox::TextBox(Container& parent, bool multiLine) : Control(Make(parent, multiLine)) {
  TextBoxImpl& self = Self(*this);
  QWidget* host = parent.Client().widget;
  if (multiLine) {
    self.plain = new EventWidget<QPlainTextEdit>(&self, host);
    QObject::connect(self.plain, &QPlainTextEdit::textChanged, [this] {
      if (!Self(*this).settingText) Guarded([&] { Raise(OnChange); });
    });
    self.Attach(self.plain);
  } else {
    self.line = new EventWidget<QLineEdit>(&self, host);
    QObject::connect(self.line, &QLineEdit::textChanged, [this] {
      if (!Self(*this).settingText) Guarded([&] { Raise(OnChange); });
    });
    self.Attach(self.line);
  }
}

TextBox::~TextBox() = default;

std::string TextBox::Text() const { return FromQ(Self(*this).Get()); }

void TextBox::SetText(const std::string& text) {
  TextBoxImpl& self = Self(*this);
  QString value = ToQ(text);
  // Truncation counts QString units of the converted text. Example: MaxLength 3 and "abcdef" store
  // "abc".
  if (self.maxLength > 0 && value.size() > self.maxLength) value.truncate(self.maxLength);
  // An unchanged text returns early, so no OnChange is raised.
  if (value == self.Get()) return;
  self.settingText = true;
  if (self.multiLine) {
    // A multi-line box turns CRLF pairs into single line feeds before setting the text. A
    // single-line box gets the text as is.
    value.replace("\r\n", "\n");
    self.plain->setPlainText(value);
  } else {
    self.line->setText(value);
  }
  self.settingText = false;
  // Raised once, after the flag is cleared, because the widget's own signal was silenced.
  Raise(OnChange);
}

bool TextBox::MultiLine() const { return Self(*this).multiLine; }

platform::Alignment TextBox::Alignment() const { return Self(*this).alignment; }

void TextBox::SetAlignment(platform::Alignment alignment) {
  TextBoxImpl& self = Self(*this);
  self.alignment = alignment;
  // Right and Center map to the matching Qt flags; any other value means left.
  const Qt::Alignment horizontal = alignment == platform::Alignment::Right    ? Qt::AlignRight
                                   : alignment == platform::Alignment::Center ? Qt::AlignHCenter
                                                                              : Qt::AlignLeft;
  if (self.line) {
    // The line edit is also centred vertically. The plain editor takes alignment through its
    // document's default text option.
    self.line->setAlignment(horizontal | Qt::AlignVCenter);
  } else {
    QTextOption option = self.plain->document()->defaultTextOption();
    option.setAlignment(horizontal);
    self.plain->document()->setDefaultTextOption(option);
  }
}
char TextBox::PasswordChar() const { return Self(*this).passwordChar; }
void TextBox::SetPasswordChar(char c) {
  TextBoxImpl& self = Self(*this);
  self.passwordChar = c;
  if (self.line) self.line->setEchoMode(c == 0 ? QLineEdit::Normal : QLineEdit::Password);
}
bool TextBox::Locked() const { return Self(*this).locked; }
void TextBox::SetLocked(bool locked) {
  TextBoxImpl& self = Self(*this);
  self.locked = locked;
  if (self.line) self.line->setReadOnly(locked);
  if (self.plain) self.plain->setReadOnly(locked);
}
void TextBox::SetScrollBars(ScrollBars bars) {
  TextBoxImpl& self = Self(*this);
  // Only a multi-line box has scroll bars, so on a single-line box this call does nothing.
  if (!self.plain) return;
  const bool horizontal = bars == ScrollBars::Horizontal || bars == ScrollBars::Both;
  const bool vertical = bars == ScrollBars::Vertical || bars == ScrollBars::Both;
  // A horizontal bar means long lines stay whole instead of wrapping.
  self.plain->setLineWrapMode(horizontal ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
  // Chosen bars are always shown; the others appear as needed rather than being switched off.
  self.plain->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
  self.plain->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
}
int TextBox::MaxLength() const { return Self(*this).maxLength; }
void TextBox::SetMaxLength(int length) {
  if (length < 0) throw GuiError(GuiError::InvalidPropertyValue, "MaxLength must not be negative");
  TextBoxImpl& self = Self(*this);
  self.maxLength = length;
  // Applies to the line edit's own limit, where 0 becomes 32767. A multi-line box enforces
  // MaxLength only through SetText's truncation.
  if (self.line) self.line->setMaxLength(length == 0 ? 32767 : length);
}

int TextBox::SelStart() const {
  const TextBoxImpl& self = Self(*this);
  // With a selection, this reports its left end; otherwise it reports the caret position.
  if (self.line) return self.line->hasSelectedText() ? self.line->selectionStart() : self.line->cursorPosition();
  return self.plain->textCursor().selectionStart();
}
void TextBox::SetSelStart(int start) {
  TextBoxImpl& self = Self(*this);
  const int length = static_cast<int>(self.Get().size());
  // Start is clamped to 0..text length, and moving the cursor there drops any selection.
  start = std::clamp(start, 0, length);
  if (self.line) {
    self.line->setCursorPosition(start);
  } else {
    QTextCursor c = self.plain->textCursor();
    c.setPosition(start);
    self.plain->setTextCursor(c);
  }
}
int TextBox::SelLength() const {
  const TextBoxImpl& self = Self(*this);
  // The length counts QString units of the selected text.
  if (self.line) return static_cast<int>(self.line->selectedText().size());
  const QTextCursor c = self.plain->textCursor();
  return c.selectionEnd() - c.selectionStart();
}
void TextBox::SetSelLength(int length) {
  TextBoxImpl& self = Self(*this);
  const int start = SelStart();
  const int total = static_cast<int>(self.Get().size());
  // Length is clamped so the selection ends no later than the text's end. Example: with 10
  // characters and SelStart 7, SetSelLength(5) selects 3.
  length = std::clamp(length, 0, total - start);
  if (self.line) {
    self.line->setSelection(start, length);
  } else {
    QTextCursor c = self.plain->textCursor();
    c.setPosition(start);
    // The anchor stays at start and the position moves to the end, so the caret ends up after the
    // selection.
    c.setPosition(start + length, QTextCursor::KeepAnchor);
    self.plain->setTextCursor(c);
  }
}
std::string TextBox::SelText() const {
  const TextBoxImpl& self = Self(*this);
  if (self.line) return FromQ(self.line->selectedText());
  // The cursor separates paragraphs by U+2029; the box's text by line feeds.
  QString selected = self.plain->textCursor().selectedText();
  selected.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  selected.replace(QChar::LineSeparator, QLatin1Char('\n'));
  return FromQ(selected);
}
void TextBox::SetSelText(const std::string& text) {
  TextBoxImpl& self = Self(*this);
  // Replaces the selection, or inserts at the caret when nothing is selected. settingText is not
  // set here, so the widget's textChanged raises OnChange.
  if (self.line)
    self.line->insert(ToQ(text));
  else
    self.plain->textCursor().insertText(ToQ(text));
}

}  // namespace platform
