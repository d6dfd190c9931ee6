/*
 * Provides two EditWindow back ends and the wiring that lets a CXrNumericEdit drive a platform
 * TextBox. MemoryEditWindow keeps its text and an anchor/caret pair in memory. TextBoxEditWindow
 * forwards each call to a TextBox it holds by reference. AttachTextBox attaches such a wrapper and
 * then routes the box's key, mouse and focus events to the edit's handlers. It swallows the keys
 * the edit takes by setting the key code to 0.
 */
#include <ctlkit/EditWindow.h>

#include <ctlkit/CXrNumericEdit.h>
#include <platform/Events.h>
#include <platform/KeyCode.h>

#include <platform/TextBox.h>

#include <algorithm>

namespace ctlkit {

// Keeps the selection but clamps both ends to the new length. For example, a caret at 10 with new
// text of 4 characters ends at 4.
void MemoryEditWindow::SetText(const std::string& text) {
  text_ = text;
  const int n = static_cast<int>(text_.size());
  anchor_ = std::min(anchor_, n);
  caret_ = std::min(caret_, n);
}

void MemoryEditWindow::GetSel(int& start, int& end) const {
  // Anchor and caret may lie either way round; the selection is reported as an ordered pair.
  start = std::min(anchor_, caret_);
  end = std::max(anchor_, caret_);
}

void MemoryEditWindow::SetSel(int start, int end, bool caretAtStart) {
  const int n = static_cast<int>(text_.size());
  start = std::clamp(start, 0, n);
  end = std::clamp(end, 0, n);
  // caretAtStart puts the caret on the lower end and the anchor on the upper one. For example,
  // SetSel(2, 5, true) gives anchor 5 and caret 2.
  if (caretAtStart) anchor_ = end, caret_ = start;
  else anchor_ = start, caret_ = end;
}

bool MemoryEditWindow::FocusNextTabStop() {
  // Focus moves only when a next tab stop is set; focusMoves_ counts each move.
  if (!nextTabStop_) return false;
  focus_ = false;
  ++focusMoves_;
  return true;
}

namespace {

class TextBoxEditWindow : public EditWindow {
 public:
  explicit TextBoxEditWindow(platform::TextBox& box) : box_(box) {}
  std::string Text() const override { return box_.Text(); }
  void SetText(const std::string& text) override {
    // The box's SetText is not called when the text is already the same.
    if (box_.Text() != text) box_.SetText(text);
  }
  void GetSel(int& start, int& end) const override {
    // The box stores a start and a length, so the end is derived: start 3 and length 2 give end 5.
    start = box_.SelStart();
    end = start + box_.SelLength();
  }
  // The caret flag is ignored; CaretPos always reports the end of the selection.
  void SetSel(int start, int end, bool) override {
    const int n = static_cast<int>(box_.Text().size());
    start = std::clamp(start, 0, n);
    // end is clamped to at least start, so a reversed range becomes an empty selection at start.
    end = std::clamp(end, start, n);
    box_.SetSelStart(start);
    box_.SetSelLength(end - start);
  }
  int CaretPos() const override { return box_.SelStart() + box_.SelLength(); }
  bool ReadOnly() const override { return box_.Locked(); }
  void SetTextColor(platform::Color color) override { box_.SetForeColor(color); }
  bool FocusNextTabStop() override { return false; }
  bool HasFocus() const override { return box_.HasFocus(); }

 private:
  platform::TextBox& box_;
};

}  // namespace

std::unique_ptr<EditWindow> TextBoxWindow(platform::TextBox& box) { return std::make_unique<TextBoxEditWindow>(box); }

void AttachTextBox(CXrNumericEdit& edit, platform::TextBox& box) {
  edit.Attach(TextBoxWindow(box));
  // Return, Escape and Tab pass through to the box unchanged. Printable characters go to the edit
  // and are swallowed.
  box.OnKeyPress = [&edit](int& keyAscii) {
    if (keyAscii == platform::KeyReturn || keyAscii == platform::KeyEscape || keyAscii == platform::KeyTab) return;
    if (keyAscii < 32) return;  // Backspace and the other control keys come as key downs
    edit.OnChar(static_cast<unsigned>(keyAscii));
    keyAscii = 0;
  };
  box.OnKeyDown = [&edit](int& keyCode, int shift) {
    // Ctrl+C, X and V are replaced by the edit's clipboard handlers. Any other Ctrl combination
    // passes through untouched.
    if (shift & platform::CtrlKey) {
      if (keyCode == 'C') edit.OnCopy(), keyCode = 0;
      else if (keyCode == 'X') edit.OnCut(), keyCode = 0;
      else if (keyCode == 'V') edit.OnPaste(), keyCode = 0;
      return;
    }
    switch (keyCode) {
      case platform::KeyBack:
        // Backspace reaches the edit as character 8.
        edit.OnChar(8);
        keyCode = 0;
        break;
      case platform::KeyEnd:
      case platform::KeyHome:
      case platform::KeyLeft:
      case platform::KeyUp:
      case platform::KeyRight:
      case platform::KeyDown:
      case platform::KeyInsert:
      case platform::KeyDelete:
        // Navigation and delete keys are swallowed only when the edit reports it handled them.
        // Whether Shift is held is passed along.
        if (edit.OnKeyDown(static_cast<unsigned>(keyCode), (shift & platform::ShiftKey) != 0)) keyCode = 0;
        break;
      default: break;
    }
  };
  // The box selects by itself while the mouse drags; the selection then
  // snaps to the number's input positions.
  box.OnMouseUp = [&edit, &box](int, int, float, float) {
    edit.OnLButtonUp();
    // A drag selection is sent to the edit again as a range. A click that leaves no selection goes
    // to OnLButtonUp alone.
    if (box.SelLength() > 0) edit.OnSetSel(box.SelStart(), box.SelStart() + box.SelLength());
  };
  box.OnDblClick = [&edit] { edit.OnLButtonDblClk(); };
  box.OnGotFocus = [&edit] { edit.OnSetFocus(); };
}

}  // namespace ctlkit
