#pragma once

#include <memory>
#include <string>

#include <platform/Color.h>
#include <platform/Events.h>
#include <platform/Font.h>
#include <platform/MousePointer.h>

namespace platform {

class Container;
class Form;

// Alignment of a label's caption or a text box's text.
enum class Alignment : int { Left = 0, Right = 1, Center = 2 };

// Base of every control. State that code reads back (Tag, Visible, a value)
// lives here, not in the widget that shows it. Handlers are plain functors set
// by the form; a handler that a setter triggers runs before the setter returns.
class Control {
 public:
  struct Impl;

  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control();

  // Geometry in the container's scale; reads give whole screen pixels back.
  virtual double Left() const;
  virtual double Top() const;
  virtual double Width() const;
  virtual double Height() const;
  virtual void SetLeft(double value);
  virtual void SetTop(double value);
  virtual void SetWidth(double value);
  virtual void SetHeight(double value);
  void Move(double left, double top, double width = -1, double height = -1);
  // Where the control's top-left corner is on the screen, in twips (for a
  // popup window that opens beside it).
  double ScreenLeft() const;
  double ScreenTop() const;

  // The control's own flag: a control inside a hidden container stays Visible.
  bool Visible() const;
  void SetVisible(bool visible);
  bool Enabled() const;
  void SetEnabled(bool enabled);

  const std::string& Tag() const;
  void SetTag(const std::string& tag);
  const std::string& ToolTipText() const;
  void SetToolTipText(const std::string& text);

  const platform::Font& Font() const;
  virtual void SetFont(const platform::Font& font);
  float FontSize() const;
  void SetFontSize(float points);
  void SetFontName(const std::string& name);
  void SetFontBold(bool bold);

  Color ForeColor() const;
  virtual void SetForeColor(Color color);
  Color BackColor() const;
  virtual void SetBackColor(Color color);

  MousePointer Pointer() const;
  void SetMousePointer(MousePointer pointer);
  // An .ico or image file used while the pointer is MousePointer::Custom.
  void SetMouseIcon(const std::string& path);

  void SetFocus();
  bool HasFocus() const;
  // Whether SetFocus would succeed: shown on screen (its containers too) and
  // enabled.
  bool CanTakeFocus() const;
  // 0 brings the control in front of its siblings, 1 sends it behind them.
  void ZOrder(int position = 0);
  // Redraws now; a picture box also shows bits written into its picture.
  virtual void Refresh();

  // The name the form gives the control, as programs that read a form's
  // controls by name see it; "" until set.
  const std::string& Name() const;
  void SetName(const std::string& name);
  // Index within a control array, -1 for a single control.
  int Index() const;
  void SetIndex(int index);
  Container& Parent() const;
  Form& ParentForm() const;

  ClickHandler OnClick;
  ClickHandler OnDblClick;
  MouseHandler OnMouseDown;
  MouseHandler OnMouseMove;
  MouseHandler OnMouseUp;
  KeyHandler OnKeyDown;
  KeyHandler OnKeyUp;
  KeyPressHandler OnKeyPress;
  ClickHandler OnGotFocus;
  ClickHandler OnLostFocus;
  // After SetVisible changed the control's own flag: a container that lays
  // its controls out by what they show places them again.
  ClickHandler OnVisibleChange;

  Impl& Core() const { return *impl_; }

 protected:
  explicit Control(std::unique_ptr<Impl> impl);

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
