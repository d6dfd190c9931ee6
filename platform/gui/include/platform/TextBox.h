#pragma once

#include <string>

#include <platform/Control.h>

namespace platform {

// The scroll bars of a multi-line text box; with a horizontal one, lines do
// not wrap.
enum class ScrollBars : int { None = 0, Horizontal = 1, Vertical = 2, Both = 3 };

// A one-line or multi-line text box (chosen when built, as at design time).
// OnChange runs whenever the text changes, by the user or by SetText.
class TextBox : public Control {
 public:
  explicit TextBox(Container& parent, bool multiLine = false);
  ~TextBox() override;

  std::string Text() const;
  void SetText(const std::string& text);
  bool MultiLine() const;
  platform::Alignment Alignment() const;
  void SetAlignment(platform::Alignment alignment);
  // 0 shows the text; any other character hides each letter behind it.
  char PasswordChar() const;
  void SetPasswordChar(char c);
  bool Locked() const;
  void SetLocked(bool locked);
  // Multi-line boxes only; a one-line box has none.
  void SetScrollBars(ScrollBars bars);
  int MaxLength() const;
  void SetMaxLength(int length);

  // Selection, counted in characters.
  int SelStart() const;
  void SetSelStart(int start);
  int SelLength() const;
  void SetSelLength(int length);
  std::string SelText() const;
  void SetSelText(const std::string& text);

  ClickHandler OnChange;
};

}  // namespace platform
