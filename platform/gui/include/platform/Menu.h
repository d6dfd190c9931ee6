#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Form;
class Picture;

// A menu item. Built on a form it is a top-level menu of the form's menu bar
// (hide it to keep it for PopupMenu only); built on a menu it is an item of
// that menu, which then opens as a submenu. A caption of "-" makes a
// separator. OnClick runs for a chosen item and for PerformClick.
class Menu {
 public:
  struct Impl;

  Menu(Form& form, const std::string& caption);
  // With before, the item goes just before that item of the same menu (so
  // the elements of a menu array loaded at run time stay together, ahead of
  // the item that follows the array); otherwise last.
  Menu(Menu& parent, const std::string& caption, Menu* before = nullptr);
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
  // A picture shown beside the caption (icon menus); an empty one removes it.
  void SetPicture(const Picture& picture);
  bool HasPicture() const;
  int Index() const;
  void SetIndex(int index);
  Menu* Parent() const;
  // Items in their order in the menu.
  std::vector<Menu*> Items() const;
  Form& ParentForm() const;

  void PerformClick();

  std::function<void()> OnClick;
  // Runs when the item's own menu opens, before its items show.
  std::function<void()> OnOpen;

  Impl& Core() const { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
