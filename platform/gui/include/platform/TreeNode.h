#pragma once

#include <memory>
#include <string>
#include <vector>

#include <platform/Color.h>

namespace platform {

class TreeView;

// A node of a tree view, owned by the view; references stay valid until the
// node is removed or the view cleared.
class TreeNode {
 public:
  struct Impl;

  explicit TreeNode(std::unique_ptr<Impl> impl);
  TreeNode(const TreeNode&) = delete;
  TreeNode& operator=(const TreeNode&) = delete;
  ~TreeNode();

  const std::string& Key() const;
  std::string Text() const;
  void SetText(const std::string& text);
  const std::string& Tag() const;
  void SetTag(const std::string& tag);
  // Code that sets Checked does not run OnNodeCheck; a user's click does.
  bool Checked() const;
  void SetChecked(bool checked);
  bool Expanded() const;
  void SetExpanded(bool expanded);
  bool Selected() const;
  void SetSelected(bool selected);
  bool Bold() const;
  void SetBold(bool bold);
  void SetForeColor(Color color);
  void SetBackColor(Color color);
  // Image of the view's image list by key ("" for none).
  void SetImage(const std::string& imageKey);
  // Expands the ancestors and scrolls the node into view.
  void EnsureVisible();

  TreeNode* Parent() const;
  std::vector<TreeNode*> Children() const;
  int ChildCount() const;
  TreeView& View() const;

  Impl& Core() const { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
