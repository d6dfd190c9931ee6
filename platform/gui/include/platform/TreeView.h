#pragma once

#include <functional>
#include <string>
#include <vector>

#include <platform/Control.h>
#include <platform/TreeNode.h>

namespace platform {

class ImageList;

// A tree of keyed nodes with optional check boxes. Keys are unique within the
// view; an empty key is allowed any number of times.
class TreeView : public Control {
 public:
  explicit TreeView(Container& parent);
  ~TreeView() override;

  // Adds a root node (parentKey empty) or a last child of parentKey.
  // A parent key that does not exist or a duplicate key is a GuiError.
  TreeNode& Add(const std::string& parentKey, const std::string& key, const std::string& text,
                const std::string& imageKey = "");
  void Remove(const std::string& key);
  void Clear();
  // Nodes in the order they were added; absent key gives nullptr.
  TreeNode* Find(const std::string& key) const;
  TreeNode& Node(const std::string& key) const;
  std::vector<TreeNode*> Nodes() const;
  int Count() const;
  std::vector<TreeNode*> Roots() const;

  bool Checkboxes() const;
  void SetCheckboxes(bool checkboxes);
  TreeNode* SelectedItem() const;
  void SetImageList(ImageList* images);
  ImageList* Images() const;

  std::function<void(TreeNode&)> OnNodeClick;
  std::function<void(TreeNode&)> OnNodeCheck;
  std::function<void(TreeNode&)> OnExpand;
  std::function<void(TreeNode&)> OnCollapse;
};

}  // namespace platform
