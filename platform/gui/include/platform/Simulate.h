#pragma once

#include <string>

namespace platform {

class ComboBox;
class Control;
class Form;
class ListBox;
class Menu;
class ScrollBar;
class TreeNode;

enum class ScrollAction : int { LineUp, LineDown, PageUp, PageDown };

// User input for tests, delivered through the window system as a user's
// would be (so key preview, focus and event order are those of real use).
// Mouse positions are pixels from the control's (or form's inside) top left
// corner; -1 means its centre.
class Simulate {
 public:
  static void MouseDown(Control& control, int button, int shift = 0, int x = -1, int y = -1);
  static void MouseUp(Control& control, int button, int shift = 0, int x = -1, int y = -1);
  static void MouseMove(Control& control, int buttons, int shift = 0, int x = -1, int y = -1);
  // Press and release.
  static void Click(Control& control, int button = 1, int shift = 0, int x = -1, int y = -1);
  static void DoubleClick(Control& control, int button = 1, int x = -1, int y = -1);
  // buttons: the mouse buttons held while the wheel turns (MouseButton mask).
  static void Wheel(Control& control, int delta, int shift = 0, int buttons = 0);
  static void Wheel(Form& form, int delta, int shift = 0, int buttons = 0);
  static void Click(Form& form, int button = 1, int x = -1, int y = -1);

  // A key typed while the control (or the form itself) has the focus; the
  // window is activated first. keyCode is a KeyCode value or a letter/digit.
  static void Key(Control& control, int keyCode, int shift = 0);
  static void Key(Form& form, int keyCode, int shift = 0);
  static void Type(Control& control, const std::string& text);

  static void Scroll(ScrollBar& bar, ScrollAction action);
  // Drags the thumb through the values from the present one to value, then
  // lets it go.
  static void DragThumb(ScrollBar& bar, int value);
  static void ChooseItem(ListBox& list, int index);
  static void ChooseItem(ComboBox& combo, int index);
  static void ClickNode(TreeNode& node);
  static void ToggleNodeCheck(TreeNode& node);
  static void ChooseMenu(Menu& item);
  // The close button of the title bar.
  static void CloseBox(Form& form);
  // A key pressed in the platform's own modal dialogue shown now (a message
  // box of the interactive responder); false when none is shown yet.
  static bool KeyToModalDialog(int keyCode);
};

}  // namespace platform
