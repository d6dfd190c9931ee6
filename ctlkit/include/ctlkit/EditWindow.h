#pragma once

#include <memory>
#include <string>

#include <platform/Color.h>

namespace platform {
class TextBox;
}

namespace ctlkit {

// What an edit control's logic needs of the window that shows it: its text,
// its selection in characters, its caret, its style and the focus. A control
// without such a window only keeps its value.
class EditWindow {
 public:
  virtual ~EditWindow() = default;

  virtual std::string Text() const = 0;
  virtual void SetText(const std::string& text) = 0;
  // start <= end; the caret stands at one of the two.
  virtual void GetSel(int& start, int& end) const = 0;
  // Selects start to end, the caret at end (at start when caretAtStart),
  // and scrolls the caret into view.
  virtual void SetSel(int start, int end, bool caretAtStart = false) = 0;
  virtual int CaretPos() const = 0;
  virtual bool ReadOnly() const = 0;
  virtual void SetTextColor(platform::Color color) = 0;
  // Gives the focus to the next tab stop of the parent after this window;
  // false when there is none other than this window.
  virtual bool FocusNextTabStop() = 0;
  virtual bool HasFocus() const = 0;
};

// A window kept in memory: what the tests and a hidden control use.
class MemoryEditWindow : public EditWindow {
 public:
  std::string Text() const override { return text_; }
  void SetText(const std::string& text) override;
  void GetSel(int& start, int& end) const override;
  void SetSel(int start, int end, bool caretAtStart = false) override;
  int CaretPos() const override { return caret_; }
  bool ReadOnly() const override { return readOnly_; }
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  void SetTextColor(platform::Color color) override { color_ = color; }
  platform::Color TextColor() const { return color_; }
  bool FocusNextTabStop() override;
  bool HasFocus() const override { return focus_; }
  void SetFocus(bool focus) { focus_ = focus; }
  // Whether the parent has another tab stop to move to.
  void SetNextTabStop(bool present) { nextTabStop_ = present; }
  int FocusMoves() const { return focusMoves_; }

 private:
  std::string text_;
  int anchor_ = 0, caret_ = 0;
  bool readOnly_ = false;
  bool focus_ = true;
  bool nextTabStop_ = false;
  int focusMoves_ = 0;
  platform::Color color_ = 0;
};

// The window of a platform text box.
std::unique_ptr<EditWindow> TextBoxWindow(platform::TextBox& box);

}  // namespace ctlkit
