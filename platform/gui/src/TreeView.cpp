/*
 * Wraps a one-column QTreeWidget as a tree of keyed nodes. The view owns every TreeNode in one
 * flat list plus a map of the nonempty keys. Each node keeps its item pointer, parent, children
 * and cached flags, and each item carries a pointer back to its node, which NodeOf uses to turn Qt
 * signals into nodes. Changes made through code run under a Quiet guard, so the signal handlers
 * raise no check, expand or collapse events for them. Removing or clearing deletes the Qt items
 * first and then nulls the nodes' item pointers before the nodes go.
 */
#include <platform/TreeView.h>

#include <QTreeWidget>

#include <algorithm>
#include <unordered_map>

#include <platform/ImageList.h>
#include <platform/Picture.h>

#include "GuiInternals.h"

namespace platform {

// The checked flag is kept even while the view shows no checkboxes, so SetCheckboxes can show it
// again. children holds the node's children in the order they were added.
struct TreeNode::Impl {
  TreeView* view = nullptr;
  TreeNode* parent = nullptr;
  std::vector<TreeNode*> children;
  QTreeWidgetItem* item = nullptr;
  std::string key;
  std::string tag;
  bool checked = false;
  bool expanded = false;
  bool bold = false;
};

namespace {

// A role above Qt::UserRole, so it clashes with none of Qt's display or check-state roles.
constexpr int kNodeRole = Qt::UserRole + 1;

struct TreeImpl : Control::Impl {
  QTreeWidget* tree = nullptr;
  // Holds every node, roots and descendants alike, in the order they were added. Count and Nodes
  // report this whole list, and Roots filters it by parent.
  std::vector<std::unique_ptr<TreeNode>> nodes;
  // Holds only nodes with a nonempty key. Nodes without a key are reached only through Nodes,
  // Roots or Children.
  std::unordered_map<std::string, TreeNode*> byKey;
  bool checkboxes = false;
  ImageList* images = nullptr;
  bool quiet = false;  // changes made by code raise no events
};

// The static_cast holds because every TreeView builds its core through Make, which creates a
// TreeImpl.
TreeImpl& Self(const Control& c) { return static_cast<TreeImpl&>(c.Core()); }

TreeNode* NodeOf(QTreeWidgetItem* item) {
  // Items without the role, or a null item, give nullptr.
  return item != nullptr ? static_cast<TreeNode*>(item->data(0, kNodeRole).value<void*>()) : nullptr;
}

std::unique_ptr<Control::Impl> Make(Container& parent) {
  auto impl = MakeImpl<TreeImpl>(parent);
  impl->fore = colors::WindowText;
  impl->back = colors::WindowBackground;
  return impl;
}

// Restores the previous flag rather than clearing it, so a nested guard (EnsureVisible calling
// SetExpanded) does not re-enable events while the outer call is still running.
struct Quiet {
  explicit Quiet(TreeImpl& t) : tree(t), was(t.quiet) { t.quiet = true; }
  ~Quiet() { tree.quiet = was; }
  TreeImpl& tree;
  bool was;
};

}  // namespace

TreeView::TreeView(Container& parent) : Control(Make(parent)) {
  TreeImpl& self = Self(*this);
  self.tree = new EventWidget<QTreeWidget>(&self, parent.Client().widget);
  self.tree->setHeaderHidden(true);
  self.tree->setColumnCount(1);
  QObject::connect(self.tree, &QTreeWidget::itemClicked, [this](QTreeWidgetItem* item, int) {
    if (TreeNode* node = NodeOf(item)) Guarded([&] { Raise(OnNodeClick, *node); });
  });
  QObject::connect(self.tree, &QTreeWidget::itemChanged, [this](QTreeWidgetItem* item, int) {
    TreeImpl& s = Self(*this);
    TreeNode* node = NodeOf(item);
    // itemChanged also fires for text, font, colour and icon changes. Comparing against the cached
    // flag raises OnNodeCheck only on a real toggle: an item going from Unchecked to Checked while
    // the node says false sets the node to true and raises the event once.
    if (s.quiet || node == nullptr || !s.checkboxes) return;
    const bool checked = item->checkState(0) == Qt::Checked;
    if (checked == node->Core().checked) return;
    node->Core().checked = checked;
    Guarded([&] { Raise(OnNodeCheck, *node); });
  });
  QObject::connect(self.tree, &QTreeWidget::itemExpanded, [this](QTreeWidgetItem* item) {
    TreeNode* node = NodeOf(item);
    if (node == nullptr) return;
    // The flag is updated even while quiet, so Expanded() matches the widget after SetExpanded or
    // EnsureVisible.
    node->Core().expanded = true;
    if (!Self(*this).quiet) Guarded([&] { Raise(OnExpand, *node); });
  });
  QObject::connect(self.tree, &QTreeWidget::itemCollapsed, [this](QTreeWidgetItem* item) {
    TreeNode* node = NodeOf(item);
    if (node == nullptr) return;
    node->Core().expanded = false;
    if (!Self(*this).quiet) Guarded([&] { Raise(OnCollapse, *node); });
  });
  self.Attach(self.tree);
}

TreeView::~TreeView() {
  // The items go with the widget; the nodes only forget them.
  for (auto& node : Self(*this).nodes) node->Core().item = nullptr;
}

TreeNode& TreeView::Add(const std::string& parentKey, const std::string& key, const std::string& text,
                        const std::string& imageKey) {
  TreeImpl& self = Self(*this);
  TreeNode* parent = nullptr;
  // An empty parentKey adds a root node.
  if (!parentKey.empty()) {
    parent = Find(parentKey);
    if (parent == nullptr) throw GuiError(GuiError::InvalidKey, "Element not found: " + parentKey);
  }
  // Empty keys may repeat because they never enter byKey.
  if (!key.empty() && self.byKey.count(key) != 0)
    throw GuiError(GuiError::KeyNotUnique, "Key is not unique in collection: " + key);
  // The guard stops setCheckState below, and the data and text calls, from raising OnNodeCheck
  // through itemChanged.
  Quiet quiet(self);
  auto impl = std::make_unique<TreeNode::Impl>();
  impl->view = this;
  impl->parent = parent;
  impl->key = key;
  impl->item = parent != nullptr ? new QTreeWidgetItem(parent->Core().item) : new QTreeWidgetItem(self.tree);
  auto node = std::make_unique<TreeNode>(std::move(impl));
  TreeNode* raw = node.get();
  // The node's address stays stable because the unique_ptr in nodes owns it, so the stored pointer
  // stays valid until Remove or Clear.
  raw->Core().item->setData(0, kNodeRole, QVariant::fromValue(static_cast<void*>(raw)));
  raw->Core().item->setText(0, ToQ(text));
  if (self.checkboxes) raw->Core().item->setCheckState(0, Qt::Unchecked);
  if (parent != nullptr) parent->Core().children.push_back(raw);
  if (!key.empty()) self.byKey.emplace(key, raw);
  self.nodes.push_back(std::move(node));
  // The image is set last, once the node is complete, because SetImage finds the view's image list
  // through the node.
  if (!imageKey.empty()) raw->SetImage(imageKey);
  return *raw;
}

void TreeView::Remove(const std::string& key) {
  TreeImpl& self = Self(*this);
  TreeNode& node = Node(key);
  Quiet quiet(self);
  // The node and its descendants.
  std::vector<TreeNode*> doomed{&node};
  for (std::size_t i = 0; i < doomed.size(); ++i)
    for (TreeNode* child : doomed[i]->Core().children) doomed.push_back(child);
  if (TreeNode* parent = node.Core().parent) {
    auto& siblings = parent->Core().children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &node), siblings.end());
  }
  // Deleting the top item makes Qt delete its child items as well, so one delete covers every
  // doomed node. Their item pointers are then nulled.
  delete node.Core().item;
  for (TreeNode* n : doomed) {
    n->Core().item = nullptr;
    if (!n->Key().empty()) self.byKey.erase(n->Key());
  }
  // Destroys the doomed nodes only after their items and map entries are gone.
  self.nodes.erase(std::remove_if(self.nodes.begin(), self.nodes.end(),
                                  [&](const std::unique_ptr<TreeNode>& n) {
                                    return std::find(doomed.begin(), doomed.end(), n.get()) != doomed.end();
                                  }),
                   self.nodes.end());
}

void TreeView::Clear() {
  TreeImpl& self = Self(*this);
  Quiet quiet(self);
  // Removes every item and, with it, every child item.
  self.tree->clear();
  for (auto& node : self.nodes) node->Core().item = nullptr;
  self.nodes.clear();
  self.byKey.clear();
}

TreeNode* TreeView::Find(const std::string& key) const {
  const TreeImpl& self = Self(*this);
  auto it = self.byKey.find(key);
  return it == self.byKey.end() ? nullptr : it->second;
}

TreeNode& TreeView::Node(const std::string& key) const {
  TreeNode* node = Find(key);
  if (node == nullptr) throw GuiError(GuiError::InvalidKey, "Element not found: " + key);
  return *node;
}

std::vector<TreeNode*> TreeView::Nodes() const {
  std::vector<TreeNode*> all;
  for (const auto& node : Self(*this).nodes) all.push_back(node.get());
  return all;
}

int TreeView::Count() const { return static_cast<int>(Self(*this).nodes.size()); }

std::vector<TreeNode*> TreeView::Roots() const {
  std::vector<TreeNode*> roots;
  for (const auto& node : Self(*this).nodes)
    if (node->Parent() == nullptr) roots.push_back(node.get());
  return roots;
}

bool TreeView::Checkboxes() const { return Self(*this).checkboxes; }
void TreeView::SetCheckboxes(bool checkboxes) {
  TreeImpl& self = Self(*this);
  Quiet quiet(self);
  self.checkboxes = checkboxes;
  for (auto& node : self.nodes) {
    QTreeWidgetItem* item = node->Core().item;
    // Turning the boxes back on shows each node's remembered check state. Turning them off removes
    // the check-state role, which hides the box without losing Checked().
    if (checkboxes)
      item->setCheckState(0, node->Core().checked ? Qt::Checked : Qt::Unchecked);
    else
      item->setData(0, Qt::CheckStateRole, QVariant());
  }
}

TreeNode* TreeView::SelectedItem() const { return NodeOf(Self(*this).tree->currentItem()); }
void TreeView::SetImageList(ImageList* images) { Self(*this).images = images; }
ImageList* TreeView::Images() const { return Self(*this).images; }

// Nodes.

TreeNode::TreeNode(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
TreeNode::~TreeNode() = default;

namespace {
TreeImpl& ViewOf(const TreeNode& node) { return Self(node.View()); }
}  // namespace

const std::string& TreeNode::Key() const { return impl_->key; }
// Returns an empty string once the node's item has been removed.
std::string TreeNode::Text() const { return impl_->item ? FromQ(impl_->item->text(0)) : std::string(); }
void TreeNode::SetText(const std::string& text) {
  Quiet quiet(ViewOf(*this));
  impl_->item->setText(0, ToQ(text));
}
const std::string& TreeNode::Tag() const { return impl_->tag; }
void TreeNode::SetTag(const std::string& tag) { impl_->tag = tag; }
bool TreeNode::Checked() const { return impl_->checked; }
void TreeNode::SetChecked(bool checked) {
  // Stored even without checkboxes, and shown when they are turned on.
  impl_->checked = checked;
  if (ViewOf(*this).checkboxes) {
    Quiet quiet(ViewOf(*this));
    impl_->item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
  }
}
bool TreeNode::Expanded() const { return impl_->expanded; }
void TreeNode::SetExpanded(bool expanded) {
  Quiet quiet(ViewOf(*this));
  impl_->expanded = expanded;
  // setExpanded emits itemExpanded or itemCollapsed. The handler sets the same flag, and the guard
  // suppresses its event.
  impl_->item->setExpanded(expanded);
}
bool TreeNode::Selected() const { return impl_->item && impl_->item->isSelected(); }
void TreeNode::SetSelected(bool selected) {
  Quiet quiet(ViewOf(*this));
  // setCurrentItem also selects the item. Deselecting only clears the selection, so the item can
  // stay current and SelectedItem may still return it.
  if (selected)
    ViewOf(*this).tree->setCurrentItem(impl_->item);
  else
    impl_->item->setSelected(false);
}
bool TreeNode::Bold() const { return impl_->bold; }
void TreeNode::SetBold(bool bold) {
  Quiet quiet(ViewOf(*this));
  impl_->bold = bold;
  QFont f = impl_->item->font(0);
  f.setBold(bold);
  impl_->item->setFont(0, f);
}
void TreeNode::SetForeColor(Color color) {
  Quiet quiet(ViewOf(*this));
  impl_->item->setForeground(0, ToQColor(color));
}
void TreeNode::SetBackColor(Color color) {
  Quiet quiet(ViewOf(*this));
  impl_->item->setBackground(0, ToQColor(color));
}
void TreeNode::SetImage(const std::string& imageKey) {
  Quiet quiet(ViewOf(*this));
  ImageList* images = ViewOf(*this).images;
  // An empty key, or no image list, clears the icon.
  if (imageKey.empty() || images == nullptr) {
    impl_->item->setIcon(0, QIcon());
    return;
  }
  const Picture picture = images->Item(imageKey);
  impl_->item->setIcon(0, QIcon(QPixmap::fromImage(ToDisplayImage(picture))));
}
void TreeNode::EnsureVisible() {
  Quiet quiet(ViewOf(*this));
  // Expands each ancestor from the nearest up to the root, under one guard, so the item can be
  // scrolled to without raising OnExpand.
  for (TreeNode* p = impl_->parent; p != nullptr; p = p->impl_->parent) p->SetExpanded(true);
  ViewOf(*this).tree->scrollToItem(impl_->item);
}
TreeNode* TreeNode::Parent() const { return impl_->parent; }
// Returns a copy, so callers may Add or Remove while looping over it.
std::vector<TreeNode*> TreeNode::Children() const { return impl_->children; }
int TreeNode::ChildCount() const { return static_cast<int>(impl_->children.size()); }
TreeView& TreeNode::View() const { return *impl_->view; }

}  // namespace platform
