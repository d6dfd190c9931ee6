#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <platform/Color.h>
#include <platform/Container.h>
#include <platform/Events.h>
#include <platform/MousePointer.h>

namespace platform {

class Control;
class Menu;

enum class WindowState : int { Normal = 0, Minimized = 1, Maximized = 2 };
enum class ShowMode : int { Modeless = 0, Modal = 1 };
// Why a form is being unloaded, as QueryUnload is told.
enum class UnloadMode : int { ControlMenu = 0, Code = 1, AppWindows = 2, TaskManager = 3, Owner = 5 };

// A top-level window. Geometry is in twips; ScaleWidth and ScaleHeight give
// the inside (without menu bar). A form declares its controls as members
// built on *this (or on a frame or picture box member declared before them)
// and connects their handlers in its constructor:
//
//   class frmOptions : public platform::Form {
//    public:
//     platform::Frame Frame1{*this};
//     platform::CheckBox Check2{Frame1};
//     platform::CommandButton cmdOK{*this};
//     platform::ControlArray<platform::OptionButton> optFormat;
//     frmOptions() {
//       cmdOK.Move(120, 2400, 1200, 360);
//       cmdOK.OnClick = [this] { cmdOK_Click(); };
//       optFormat.Wire([this](int i, platform::OptionButton& o) { o.OnClick = [this, i] { optFormat_Click(i); }; });
//       for (int i = 0; i < 3; ++i) optFormat.Load(i, Frame1).Move(120, 240 + 300 * i, 1500, 300);
//       OnLoad = [this] { Form_Load(); };
//     }
//    private:
//     void Form_Load();
//     void cmdOK_Click();
//     void optFormat_Click(int index);
//   };
//
// Lifecycle: Load raises OnLoad once per load; Show loads when needed, shows
// and raises OnActivate; a modal Show returns when the form is hidden or
// unloaded (it runs through the current Responder). Unload asks OnQueryUnload
// and OnUnload, either of which may cancel, then hides the form; the object
// and its controls keep their state and a later Load raises OnLoad again.
class Form : public Container {
 public:
  struct Impl;

  Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;
  ~Form() override;

  void Load();
  void Show(ShowMode mode = ShowMode::Modeless);
  void Hide();
  // false when a handler cancelled.
  bool Unload(UnloadMode mode = UnloadMode::Code);
  bool IsLoaded() const;
  bool IsModal() const;

  const std::string& Caption() const;
  void SetCaption(const std::string& caption);
  // The form's name, for programs that read a form by name; "" until set.
  const std::string& Name() const;
  void SetName(const std::string& name);
  // Every control of the form (in frames and picture boxes too), in the
  // order they were made.
  std::vector<Control*> Controls() const;
  bool Visible() const;
  void SetVisible(bool visible);
  bool Enabled() const;
  void SetEnabled(bool enabled);
  const std::string& Tag() const;
  void SetTag(const std::string& tag);
  platform::WindowState WindowState() const;
  void SetWindowState(platform::WindowState state);
  Color BackColor() const;
  void SetBackColor(Color color);

  // Geometry in twips. Left and Top are where the window's frame stands on
  // the screen, the frame the window manager really draws; set before that
  // frame is known they are kept as asked and taken again once it is, and a
  // window with a title bar is kept with it on a screen. Width and Height
  // are the inside (menu bar included) plus one fixed frame, a caption and
  // sizing borders, the same on every desktop: a layout computed from them
  // shows the same inside the same way whatever frame the desktop draws.
  // Setting them sets the inside.
  double Left() const;
  double Top() const;
  double Width() const;
  double Height() const;
  void SetLeft(double twips);
  void SetTop(double twips);
  void SetWidth(double twips);
  void SetHeight(double twips);
  void Move(double left, double top, double width = -1, double height = -1);
  // What the window takes on the screen with the frame the window manager
  // draws: for placing a window over or beside another.
  double OnScreenWidth() const;
  double OnScreenHeight() const;
  // The inside a form is designed with (what ScaleWidth and ScaleHeight then
  // give).
  void SetClientSize(double width, double height);
  double ScaleWidth() const;
  double ScaleHeight() const;

  // With key preview the form's key handlers run before the focused
  // control's; a handler that sets the key code to 0 consumes the key.
  // Enter and Esc then press the default and cancel buttons, if any, instead
  // of reaching the focused control.
  bool KeyPreview() const;
  void SetKeyPreview(bool preview);

  MousePointer Pointer() const;
  void SetMousePointer(MousePointer pointer);
  void SetMouseIcon(const std::string& path);

  // A popup window: a thin raised frame with no title bar and no entry in
  // the task bar. A mouse press on another window of the program takes the
  // activation from it (Deactivate), as it would from a window on screen.
  bool IsPopup() const;
  void SetPopup(bool popup);

  // 0 brings the window to the front, 1 sends it to the back.
  void ZOrder(int position = 0);
  void SetFocus();
  void Refresh();

  // Shows a (usually hidden top-level) menu as a popup at the mouse, or at
  // x, y in twips of the form when both are given; the chosen item's OnClick
  // runs before PopupMenu returns. defaultItem is drawn bold.
  void PopupMenu(Menu& menu, double x = -1, double y = -1, Menu* defaultItem = nullptr);

  std::function<void()> OnLoad;
  std::function<void()> OnActivate;
  std::function<void()> OnDeactivate;
  std::function<void()> OnResize;
  std::function<void(int& cancel, UnloadMode mode)> OnQueryUnload;
  std::function<void(int& cancel)> OnUnload;
  ClickHandler OnClick;
  ClickHandler OnDblClick;
  MouseHandler OnMouseDown;
  MouseHandler OnMouseMove;
  MouseHandler OnMouseUp;
  // The wheel anywhere on the form, unless a control uses it itself (a text
  // box, a list, a picture box that does not pass it on).
  WheelHandler OnMouseWheel;
  KeyHandler OnKeyDown;
  KeyHandler OnKeyUp;
  KeyPressHandler OnKeyPress;

  // Container
  double ScaleToPixelsX(double value) const override;
  double ScaleToPixelsY(double value) const override;
  double PixelsToScaleX(double pixels) const override;
  double PixelsToScaleY(double pixels) const override;
  Form& ParentForm() override { return *this; }
  ClientArea& Client() override;

  Impl& Core() const { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
