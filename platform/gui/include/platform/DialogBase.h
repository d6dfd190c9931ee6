#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <platform/Color.h>
#include <platform/WindowMessages.h>

namespace platform {

class Picture;

enum class DialogItemKind {
  PushButton,
  DefPushButton,
  RadioButton,
  CheckBox,
  GroupBox,
  Label,    // static text
  Picture,  // static frame the dialog paints itself (SetItemPainter)
  Edit,
  UpDown,
  Trackbar,
  ComboBox,  // drop-down list
};

namespace item_style {
inline constexpr unsigned kDisabled = 1u << 0;
inline constexpr unsigned kGroup = 1u << 1;  // first of a radio group
inline constexpr unsigned kBorder = 1u << 2;
inline constexpr unsigned kStaticEdge = 1u << 3;
inline constexpr unsigned kNumbersOnly = 1u << 4;
inline constexpr unsigned kSorted = 1u << 5;
inline constexpr unsigned kAutoTicks = 1u << 6;
inline constexpr unsigned kSetBuddyInt = 1u << 7;   // an up-down writes its position into its buddy
inline constexpr unsigned kAlignRight = 1u << 8;    // an up-down sits at its buddy's right edge
inline constexpr unsigned kCentreVertically = 1u << 9;
inline constexpr unsigned kCentre = 1u << 10;  // a label's text centred across it
}  // namespace item_style

// One control of a dialog template; geometry in dialog units. Id -1 for
// labels nobody addresses.
struct DialogItem {
  int Id = -1;
  DialogItemKind Kind = DialogItemKind::Label;
  std::string Caption;
  int X = 0, Y = 0, Width = 0, Height = 0;
  unsigned Style = 0;
};

struct DialogTemplate {
  std::string Caption;
  std::string FontName = "MS Sans Serif";
  int FontSize = 8;
  int Width = 0, Height = 0;  // dialog units
  std::vector<DialogItem> Items;
};

// Rectangle in pixels of the dialog's inside; right and bottom lie outside.
struct DialogRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
};

// Drawing inside a Picture item while it is painted.
class DialogPainter {
 public:
  virtual ~DialogPainter() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual void FillRect(int x, int y, int width, int height, Color color) = 0;
  // The whole picture stretched (or copied when the size is its own) into the rectangle.
  virtual void DrawPicture(const Picture& picture, int x, int y, int width, int height) = 0;
};

// A modal dialog in the manner of the Windows class framework: a template of
// controls addressed by id, a window handle whose procedure every command,
// close and posted message goes through (so a library may subclass it), and
// overridable handlers. The controls exist between DoModal's start and its
// return; outside it the item calls do nothing and read empty values.
class DialogBase {
 public:
  static constexpr int IDOK = 1;
  static constexpr int IDCANCEL = 2;

  explicit DialogBase(DialogTemplate dialogTemplate);
  DialogBase(const DialogBase&) = delete;
  DialogBase& operator=(const DialogBase&) = delete;
  virtual ~DialogBase();

  // Shows the dialog and runs until EndDialog; its argument is the result,
  // -1 when the dialog cannot be made.
  virtual int DoModal();
  void EndDialog(int result);
  // nullptr outside DoModal.
  WindowHandle GetSafeHwnd() const;
  // Posts to this dialog's window (through its present procedure).
  bool PostMessage(unsigned message, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);

  void SetWindowText(const std::string& text);
  std::string GetWindowText() const;
  // Hiding in OnInitDialog keeps the dialog from ever appearing.
  void ShowWindow(bool show);
  bool IsWindowVisible() const;

  // Items by id.
  bool HasItem(int id) const;
  void EnableItem(int id, bool enable);
  bool IsItemEnabled(int id) const;
  std::string GetItemText(int id) const;
  void SetItemText(int id, const std::string& text);
  DialogRect GetItemRect(int id) const;
  // Every child, with or without id, in template order.
  int ChildCount() const;
  DialogRect GetChildRect(int index) const;
  void EnableChild(int index, bool enable);
  bool IsChildEnabled(int index) const;

  // Radio group starting at firstId: the checked button's place in it, -1
  // for none; Check with -1 clears the group.
  int GetCheckedRadio(int firstId) const;
  void CheckRadio(int firstId, int index);

  // Combo box (drop-down list); a sorted one keeps its entries in order of
  // the text, compared without regard to case.
  int ComboAddString(int id, const std::string& text);
  int ComboCount(int id) const;
  std::string ComboText(int id, int index) const;  // "" out of range
  int ComboGetCurSel(int id) const;                // -1 for none
  int ComboSetCurSel(int id, int index);           // -1 when index is out of range (selection cleared)

  // Trackbar.
  void SliderSetRange(int id, int minimum, int maximum);
  void SliderSetTicFreq(int id, int frequency);
  void SliderSetPos(int id, int position);
  int SliderGetPos(int id) const;

  // Up-down control: its buddy shows the position when kSetBuddyInt is set,
  // and the position is read back from the buddy's text.
  void UpDownSetBuddy(int id, int buddyId);
  void UpDownSetPos(int id, int position);
  int UpDownGetPos(int id) const;

  // Picture items: the painter runs on every paint; Invalidate repaints.
  void SetItemPainter(int id, std::function<void(DialogPainter&)> painter);
  void InvalidateItem(int id);

  // For tests and tools: act as a user would, through the window system.
  void ClickItem(int id);
  void ChooseComboItem(int id, int index);
  void PressEscape();
  void PressCloseBox();
  bool SaveScreenshot(const std::string& pngPath) const;
  // Runs once in each later DoModal's loop, after the dialog has started
  // (set by a test to drive the dialog; an empty function removes it).
  static void SetModalObserver(std::function<void(DialogBase&)> observer);

  struct Impl;

 protected:
  // Called before the dialog is shown; the return value is not used.
  virtual bool OnInitDialog();
  // The dialog's message map: true when the message was handled.
  virtual bool OnWindowMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
  virtual void OnOK();
  virtual void OnCancel();
  // What the framework does with the message being handled: a close request
  // becomes a cancel command.
  void Default();

 private:
  static std::intptr_t BaseProcedure(WindowHandle window, unsigned message, std::uintptr_t wParam,
                                     std::intptr_t lParam);
  std::intptr_t Dispatch(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
