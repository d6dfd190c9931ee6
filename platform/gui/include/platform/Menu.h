#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Form;

// A menu item. Built on a form it is a top-level menu of the form's menu bar
// (hide it to keep it for PopupMenu only); built on a menu it is an item of
// that menu, which then opens as a submenu. A caption of "-" makes a
// separator. OnClick runs for a chosen item and for PerformClick.
class Menu {
 public:
  struct Impl;

  Menu(Form& form, const std::string& caption);
  Menu(Menu& parent, const std::string& caption);
  Menu(const Menu&) = delete;
  Menu& operator=(const Menu&) = delete;
  ~Menu();

  const std::string& Caption() const;
  void SetCaption(const std::string& caption);
  bool Checked() const;
  void SetChecked(bool checked);
  bool Enabled() const;
  void SetEnabled(bool enabled);
  bool Visible() const;
  void SetVisible(bool visible);
  const std::string& Tag() const;
  void SetTag(const std::string& tag);
  bool IsSeparator() const;
  int Index() const;
  void SetIndex(int index);
  Menu* Parent() const;
  // Items in their order in the menu.
  std::vector<Menu*> Items() const;
  Form& ParentForm() const;

  void PerformClick();

  std::function<void()> OnClick;

  Impl& Core() const { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
