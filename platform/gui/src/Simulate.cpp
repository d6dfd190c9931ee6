/*
 * Drives controls from code in three ways: sending synthetic Qt mouse, wheel and key events
 * straight to widgets with sendEvent, calling widget actions, or emitting widget signals. Each way
 * runs the same handlers that real input would. Mouse calls first find the child widget under the
 * point, and key calls first show and activate the target's window and focus the target. A
 * negative coordinate means the widget's centre on that axis. Shift arguments are bit masks: 1 for
 * Shift, 2 for Control, 4 for Alt.
 */
#include <platform/Simulate.h>

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QScrollBar>
#include <QTreeWidget>
#include <QWindow>

#include <platform/ComboBox.h>
#include <platform/ListBox.h>
#include <platform/Menu.h>
#include <platform/ScrollBar.h>
#include <platform/TreeView.h>

#include "GuiInternals.h"

namespace platform {

QAction* ActionOf(Menu& menu);

namespace {

// Example: on an 80x20 widget, x -1 and y 5 give (40,5).
QPoint At(QWidget* w, int x, int y) { return QPoint(x < 0 ? w->width() / 2 : x, y < 0 ? w->height() / 2 : y); }

Qt::KeyboardModifiers Modifiers(int shift) {
  Qt::KeyboardModifiers m;
  if (shift & 1) m |= Qt::ShiftModifier;
  if (shift & 2) m |= Qt::ControlModifier;
  if (shift & 4) m |= Qt::AltModifier;
  return m;
}

void SendMouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, int shift,
               QPoint local) {
  const QPointF global = w->mapToGlobal(QPointF(local));
  QMouseEvent e(type, QPointF(local), global, button, buttons, Modifiers(shift));
  QApplication::sendEvent(w, &e);
}

// The widget that a click at local falls on (a child drawn over the control gets it, as on screen).
QWidget* HitWidget(QWidget* w, QPoint& local) {
  QWidget* child = w->childAt(local);
  if (child == nullptr) return w;
  // local is rewritten into the child's coordinates, which is why it is passed by reference.
  local = child->mapFrom(w, local);
  return child;
}

// Processing events at the end lets window activation and the focus change take effect before any
// key is sent.
void Focus(QWidget* w) {
  QWidget* window = w->window();
  if (!window->isVisible()) window->show();
  window->activateWindow();
  QApplication::setActiveWindow(window);
  w->setFocus(Qt::OtherFocusReason);
  QApplication::processEvents();
}

// Turns a numeric key code into a Qt key. It fills text with the character the key types and adds
// the keypad modifier where needed. Codes not handled give Qt::Key_unknown with empty text.
// Example: 'A' gives Qt::Key_A with text "a", or "A" with Shift, and empty text with Control or
// Alt.
int QtKey(int keyCode, QString& text, Qt::KeyboardModifiers& modifiers) {
  if ((keyCode >= '0' && keyCode <= '9') || (keyCode >= 'A' && keyCode <= 'Z')) {
    const bool shifted = modifiers & Qt::ShiftModifier;
    // Letters are lowered by adding 32 unless Shift is held. Digits keep their own character
    // either way.
    text = QString(QChar(keyCode >= 'A' && !shifted ? keyCode + 32 : keyCode));
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier)) text.clear();
    return keyCode;
  }
  // Codes 96..105 give keypad digits. Example: 101 gives Qt::Key_5 with text "5" and the keypad
  // modifier.
  if (keyCode >= 96 && keyCode <= 105) {
    modifiers |= Qt::KeypadModifier;
    text = QString(QChar('0' + keyCode - 96));
    return Qt::Key_0 + keyCode - 96;
  }
  // Codes 112..135 map in order from Qt::Key_F1, so 112 gives F1 and 135 gives F24.
  if (keyCode >= 112 && keyCode <= 135) return Qt::Key_F1 + keyCode - 112;
  switch (keyCode) {
    case 8: text = "\b"; return Qt::Key_Backspace;
    case 9: text = "\t"; return Qt::Key_Tab;
    case 13: text = "\r"; return Qt::Key_Return;
    case 16: return Qt::Key_Shift;
    case 17: return Qt::Key_Control;
    case 18: return Qt::Key_Alt;
    case 27: text = QString(QChar(27)); return Qt::Key_Escape;
    case 32: text = " "; return Qt::Key_Space;
    case 33: return Qt::Key_PageUp;
    case 34: return Qt::Key_PageDown;
    case 35: return Qt::Key_End;
    case 36: return Qt::Key_Home;
    case 37: return Qt::Key_Left;
    case 38: return Qt::Key_Up;
    case 39: return Qt::Key_Right;
    case 40: return Qt::Key_Down;
    case 45: return Qt::Key_Insert;
    case 46: return Qt::Key_Delete;
    case 107: modifiers |= Qt::KeypadModifier; text = "+"; return Qt::Key_Plus;
    case 109: modifiers |= Qt::KeypadModifier; text = "-"; return Qt::Key_Minus;
    default: return Qt::Key_unknown;
  }
}

void SendKey(QWidget* target, int keyCode, int shift) {
  Focus(target);
  // Focus may land on a widget other than target, so the press goes to whichever widget now holds
  // focus.
  QWidget* receiver = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : target;
  QString text;
  Qt::KeyboardModifiers modifiers = Modifiers(shift);
  const int key = QtKey(keyCode, text, modifiers);
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(receiver, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  // Focus is read again for the release, since handling the press (a Tab, for example) may have
  // moved it.
  QApplication::sendEvent(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : receiver, &release);
}

}  // namespace

void Simulate::MouseDown(Control& control, int button, int shift, int x, int y) {
  QWidget* w = control.Core().widget;
  QPoint p = At(w, x, y);
  QWidget* hit = HitWidget(w, p);
  // The same value serves as the pressed button and as the held-buttons mask, so button must be a
  // single Qt::MouseButton flag.
  SendMouse(hit, QEvent::MouseButtonPress, Qt::MouseButton(button), Qt::MouseButtons(button), shift, p);
}

void Simulate::MouseUp(Control& control, int button, int shift, int x, int y) {
  QWidget* w = control.Core().widget;
  QPoint p = At(w, x, y);
  QWidget* hit = HitWidget(w, p);
  // The release reports that no buttons are still held.
  SendMouse(hit, QEvent::MouseButtonRelease, Qt::MouseButton(button), Qt::NoButton, shift, p);
}

void Simulate::MouseMove(Control& control, int buttons, int shift, int x, int y) {
  QWidget* w = control.Core().widget;
  QPoint p = At(w, x, y);
  QWidget* hit = HitWidget(w, p);
  // A move names no single button; buttons gives the mask of buttons held.
  SendMouse(hit, QEvent::MouseMove, Qt::NoButton, Qt::MouseButtons(buttons), shift, p);
}

void Simulate::Click(Control& control, int button, int shift, int x, int y) {
  MouseDown(control, button, shift, x, y);
  MouseUp(control, button, shift, x, y);
}

// Sends press, release, double-click, release, the order Qt delivers for a real double click. No
// modifiers are sent.
void Simulate::DoubleClick(Control& control, int button, int x, int y) {
  QWidget* w = control.Core().widget;
  QPoint p = At(w, x, y);
  QWidget* hit = HitWidget(w, p);
  const auto b = Qt::MouseButton(button);
  SendMouse(hit, QEvent::MouseButtonPress, b, b, 0, p);
  SendMouse(hit, QEvent::MouseButtonRelease, b, Qt::NoButton, 0, p);
  SendMouse(hit, QEvent::MouseButtonDblClick, b, b, 0, p);
  SendMouse(hit, QEvent::MouseButtonRelease, b, Qt::NoButton, 0, p);
}

namespace {
void SendWheel(QWidget* w, int delta, int shift, int buttons) {
  // The wheel acts at the widget's centre. delta is the vertical angle delta, so 120 is one
  // standard notch.
  const QPointF local(w->width() / 2.0, w->height() / 2.0);
  QWheelEvent e(local, w->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::MouseButtons(buttons), Modifiers(shift),
                Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &e);
}
}  // namespace

void Simulate::Wheel(Control& control, int delta, int shift, int buttons) {
  SendWheel(control.Core().widget, delta, shift, buttons);
}
void Simulate::Wheel(Form& form, int delta, int shift, int buttons) {
  SendWheel(form.Client().widget, delta, shift, buttons);
}

void Simulate::Click(Form& form, int button, int x, int y) {
  // A form click goes to the client widget itself, without looking for a child under the point.
  QWidget* w = form.Client().widget;
  const QPoint p = At(w, x, y);
  const auto b = Qt::MouseButton(button);
  SendMouse(w, QEvent::MouseButtonPress, b, b, 0, p);
  SendMouse(w, QEvent::MouseButtonRelease, b, Qt::NoButton, 0, p);
}

void Simulate::Key(Control& control, int keyCode, int shift) { SendKey(control.Core().widget, keyCode, shift); }
void Simulate::Key(Form& form, int keyCode, int shift) { SendKey(FormWidget(form), keyCode, shift); }

void Simulate::Type(Control& control, const std::string& text) {
  QWidget* w = control.Core().widget;
  Focus(w);
  for (QChar c : ToQ(text)) {
    // Each character is sent with its upper-case code as the key and itself as the text, so 'a'
    // gives key 'A' with text "a". Capitals carry no Shift modifier.
    QKeyEvent press(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
    QApplication::sendEvent(QApplication::focusWidget(), &press);
    QKeyEvent release(QEvent::KeyRelease, c.toUpper().unicode(), Qt::NoModifier, QString(c));
    QApplication::sendEvent(QApplication::focusWidget(), &release);
  }
}

void Simulate::Scroll(ScrollBar& bar, ScrollAction action) {
  // triggerAction moves the widget position. The resulting valueChanged reaches the bar's handler
  // with the slider up, so each call raises OnChange if Value moves.
  auto* w = static_cast<QScrollBar*>(bar.Core().widget.data());
  // A bar that counts down shows its Min at the near end; the arrows act on what is shown.
  switch (action) {
    case ScrollAction::LineUp: w->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    // Example: with Min 10, Max 0, Value 7 and SmallChange 1, LineDown moves the widget from 3 to
    // 4, so Value becomes 6.
    case ScrollAction::LineDown: w->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    case ScrollAction::PageUp: w->triggerAction(QAbstractSlider::SliderPageStepSub); break;
    case ScrollAction::PageDown: w->triggerAction(QAbstractSlider::SliderPageStepAdd); break;
  }
}

void Simulate::DragThumb(ScrollBar& bar, int value) {
  auto* w = static_cast<QScrollBar*>(bar.Core().widget.data());
  // Maps value to a widget position the same way the bar does. Example: with Min 10 and Max 0,
  // value 4 gives position 6.
  const int target = bar.Min() <= bar.Max() ? value - bar.Min() : bar.Min() - value;
  // Holding the slider down makes each step raise OnScroll. setSliderDown(false) then emits
  // sliderReleased, which raises one OnChange if Value moved since the press.
  w->setSliderDown(true);
  const int step = target >= w->value() ? 1 : -1;
  // Steps one position at a time, as a drag would. Example: from 2 to 5 it sends positions 3, 4
  // and 5.
  for (int v = w->value(); v != target; v += step) w->setSliderPosition(v + step);
  w->setSliderDown(false);
}

void Simulate::ChooseItem(ListBox& list, int index) {
  auto* w = static_cast<QListWidget*>(list.Core().widget.data());
  QListWidgetItem* item = w->item(index);
  // An index with no item does nothing.
  if (item == nullptr) return;
  QPoint p = w->visualItemRect(item).center();
  QWidget* viewport = w->viewport();
  // The press and release go to the viewport at the item's centre, so selection and click handling
  // run as for a user.
  SendMouse(viewport, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, 0, p);
  SendMouse(viewport, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, 0, p);
}

void Simulate::ChooseItem(ComboBox& combo, int index) {
  auto* w = static_cast<QComboBox*>(combo.Core().widget.data());
  // Setting the index alone does not emit activated, the signal Qt keeps for a user's choice, so
  // it is emitted by hand.
  w->setCurrentIndex(index);
  emit w->activated(index);
}

void Simulate::ClickNode(TreeNode& node) {
  auto* tree = static_cast<QTreeWidget*>(node.View().Core().widget.data());
  QTreeWidgetItem* item = nullptr;
  // Scans every item for the one whose data at role UserRole+1 holds this node's address. The last
  // match wins, and an unmatched node is ignored.
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if (static_cast<TreeNode*>((*it)->data(0, Qt::UserRole + 1).value<void*>()) == &node) item = *it;
  if (item == nullptr) return;
  tree->setCurrentItem(item);
  // Emitting itemClicked runs the click handlers for column 0 without any mouse event.
  emit tree->itemClicked(item, 0);
}

void Simulate::ToggleNodeCheck(TreeNode& node) {
  auto* tree = static_cast<QTreeWidget*>(node.View().Core().widget.data());
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    if (static_cast<TreeNode*>((*it)->data(0, Qt::UserRole + 1).value<void*>()) == &node)
      (*it)->setCheckState(0, (*it)->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void Simulate::ChooseMenu(Menu& item) {
  // A menu for which ActionOf gives no action does nothing.
  if (QAction* action = ActionOf(item)) action->trigger();
}

// close sends the window a close event, so close handlers run as they would for the title-bar
// close box.
void Simulate::CloseBox(Form& form) { FormWidget(form)->close(); }

bool Simulate::KeyToModalDialog(int keyCode) {
  QWidget* dialog = QApplication::activeModalWidget();
  // A dialogue not yet on the screen has not set up its default button.
  if (dialog == nullptr || !dialog->isVisible() || dialog->windowHandle() == nullptr ||
      !dialog->windowHandle()->isExposed())
    return false;
  // The key goes to the dialogue's focused child, or to the dialogue itself. Unlike SendKey,
  // nothing is activated or focused and no modifiers are sent. The call returns true once press
  // and release are delivered.
  QWidget* target = dialog->focusWidget() != nullptr ? dialog->focusWidget() : dialog;
  QString text;
  Qt::KeyboardModifiers modifiers;
  const int key = QtKey(keyCode, text, modifiers);
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(target, &release);
  return true;
}

}  // namespace platform
