/*
 * Each Menu owns one QAction that carries a pointer back to its Menu, so MenuOfAction can map an
 * action to its item. A top-level item's action goes on the form's menu bar. A child's action goes
 * into its parent's QMenu, which is made when the first child is added, and into the parent's
 * items list in the same order. A triggered action first puts back the check state kept in Impl;
 * then, unless a popup loop is running, it reaches PerformClick, which raises OnClick.
 */
#include <platform/Menu.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <platform/Form.h>
#include <platform/Picture.h>

#include "GuiInternals.h"

namespace platform {

// Called after a top-level item is added to the menu bar or its visibility changes.
void RelayoutForm(Form& form);

namespace {
// Property name under which every action made here stores its Menu pointer; MenuOfAction reads it
// back.
const char* kMenuProperty = "kavrinMenu";
}

struct Menu::Impl {
  Menu* owner = nullptr;
  Form* form = nullptr;
  Menu* parent = nullptr;
  QPointer<QAction> action;
  QPointer<QMenu> submenu;
  std::vector<Menu*> items;
  std::string caption;
  std::string tag;
  bool checked = false;
  bool enabled = true;
  bool visible = true;
  // Only stored and returned; it does not decide where the item stands among its siblings.
  int index = -1;

  // The submenu is parented to the form's widget and copies the item's enabling. Its action is
  // made non-checkable, so from then on SetChecked only records the value in Impl.
  QMenu* EnsureSubmenu() {
    if (!submenu) {
      submenu = new QMenu(FormWidget(*form));
      submenu->setEnabled(enabled);
      Menu* self = owner;
      QObject::connect(submenu, &QMenu::aboutToShow, [self] { Guarded([self] { Raise(self->OnOpen); }); });
      action->setMenu(submenu);
      action->setCheckable(false);
    }
    return submenu;
  }
  void ApplyCaption() {
    // A caption of exactly "-" makes the item a separator.
    const bool separator = caption == "-";
    action->setSeparator(separator);
    // A separator with text is drawn as a section title: the "-" would show.
    // The forms mark access keys with "&" as Qt does.
    action->setText(separator ? QString() : ToQ(caption));
  }
};

QMenu* MenuOf(Menu& menu) { return menu.Core().submenu; }

namespace {
// Nonzero while any PopupExec lives; while it is, the triggered handler returns before
// PerformClick.
int popupsOpen = 0;  // popup menus running their own loop
}  // namespace

PopupExec::PopupExec() { ++popupsOpen; }
PopupExec::~PopupExec() { --popupsOpen; }

// Returns nullptr for an action that carries no kMenuProperty, i.e. one not made by Attach.
Menu* MenuOfAction(QAction* action) {
  const QVariant v = action->property(kMenuProperty);
  return v.isValid() ? static_cast<Menu*>(v.value<void*>()) : nullptr;
}

// Does nothing when the root has no submenu yet; a null item clears the default.
void SetMenuDefault(Menu& root, Menu* item) {
  if (QMenu* menu = root.Core().submenu) menu->setDefaultAction(item != nullptr ? item->Core().action : nullptr);
}

namespace {
// Needs impl.form set first, since the action is parented to the form's widget.
void Attach(Menu::Impl& impl, Menu* self) {
  impl.owner = self;
  impl.action = new QAction(FormWidget(*impl.form));
  impl.action->setProperty(kMenuProperty, QVariant::fromValue(static_cast<void*>(self)));
  impl.ApplyCaption();
  QObject::connect(impl.action, &QAction::triggered, [self, &impl] {
    // The check mark is the form's to set, in its handler.
    if (impl.action->isCheckable()) impl.action->setChecked(impl.checked);
    // An item chosen from a popup runs once, when PopupMenu hands it back.
    if (popupsOpen > 0) return;
    Guarded([&] { self->PerformClick(); });
  });
}
}  // namespace

Menu::Menu(Form& form, const std::string& caption) : impl_(std::make_unique<Impl>()) {
  impl_->form = &form;
  impl_->caption = caption;
  Attach(*impl_, this);
  FormMenuBar(form)->addAction(impl_->action);
  RelayoutForm(form);
}

// A null `before`, or one not among the parent's items, appends the item. Otherwise it goes ahead
// of `before` in both the QMenu and items: with items [A, B] and before = B, they become [A, new,
// B].
Menu::Menu(Menu& parent, const std::string& caption, Menu* before) : impl_(std::make_unique<Impl>()) {
  impl_->form = parent.impl_->form;
  impl_->parent = &parent;
  impl_->caption = caption;
  Attach(*impl_, this);
  QMenu* menu = parent.impl_->EnsureSubmenu();
  auto& items = parent.impl_->items;
  auto at = std::find(items.begin(), items.end(), before);
  if (before == nullptr || at == items.end()) {
    menu->addAction(impl_->action);
    items.push_back(this);
    return;
  }
  menu->insertAction(before->impl_->action, impl_->action);
  items.insert(at, this);
}

// Children are kept but lose their parent, so one destroyed later does not touch this Menu's
// items.
Menu::~Menu() {
  if (impl_->parent != nullptr) {
    auto& siblings = impl_->parent->impl_->items;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  for (Menu* child : impl_->items) child->impl_->parent = nullptr;
  delete impl_->submenu.data();
  delete impl_->action.data();
}

const std::string& Menu::Caption() const { return impl_->caption; }
void Menu::SetCaption(const std::string& caption) {
  impl_->caption = caption;
  impl_->ApplyCaption();
}
bool Menu::Checked() const { return impl_->checked; }
// The action becomes checkable on the first SetChecked, and only if the item has no submenu.
void Menu::SetChecked(bool checked) {
  impl_->checked = checked;
  if (!impl_->submenu) {
    impl_->action->setCheckable(true);
    impl_->action->setChecked(checked);
  }
}
bool Menu::Enabled() const { return impl_->enabled; }
void Menu::SetEnabled(bool enabled) {
  impl_->enabled = enabled;
  impl_->action->setEnabled(enabled);
  // A submenu's widget follows its window's enabling and takes the item
  // along; disabled itself, it stays so when the window is enabled again.
  if (impl_->submenu) impl_->submenu->setEnabled(enabled);
}
bool Menu::Visible() const { return impl_->visible; }
void Menu::SetVisible(bool visible) {
  impl_->visible = visible;
  impl_->action->setVisible(visible);
  // Only top-level items change the menu bar, so only they relayout the form.
  if (impl_->parent == nullptr) RelayoutForm(*impl_->form);
}
const std::string& Menu::Tag() const { return impl_->tag; }
void Menu::SetTag(const std::string& tag) { impl_->tag = tag; }
bool Menu::IsSeparator() const { return impl_->caption == "-"; }
// An empty picture clears the icon, so HasPicture becomes false.
void Menu::SetPicture(const Picture& picture) {
  impl_->action->setIcon(picture.IsEmpty() ? QIcon() : QIcon(QPixmap::fromImage(ToDisplayImage(picture))));
}
bool Menu::HasPicture() const { return !impl_->action->icon().isNull(); }
int Menu::Index() const { return impl_->index; }
void Menu::SetIndex(int index) { impl_->index = index; }
Menu* Menu::Parent() const { return impl_->parent; }
std::vector<Menu*> Menu::Items() const { return impl_->items; }
Form& Menu::ParentForm() const { return *impl_->form; }

// Also reached directly by code; disabled items and separators raise nothing.
void Menu::PerformClick() {
  if (!impl_->enabled || IsSeparator()) return;
  Raise(OnClick);
}

}  // namespace platform

namespace platform {
QAction* ActionOf(Menu& menu) { return menu.Core().action; }
}  // namespace platform
