#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "MainWindowState.h"

namespace platform {
class TreeNode;
class TreeView;
}  // namespace platform

namespace viewer {

class clstDICOMStudy;

// The main window's tree of study entries, series and images: filling it,
// the current node, the check boxes and the search by caption.
class PatientTree {
 public:
  PatientTree(platform::TreeView& tree, MainWindowState& state);

  // Caption parts, as the tree shows them.
  static std::string FormatPersonName(const std::string& name, const std::string& separator);
  // May add an empty first series to an entry that has none.
  static std::string PatientCaption(clstDICOMStudy& entry);
  static std::string SeriesCaption(clstDICOMStudy& entry, int32_t series);
  static std::string ImageCaption(clstDICOMStudy& entry, int32_t series, int32_t image);

  // Rebuilds every node from AllPatients, collapsed. A failure is shown and
  // keeps the nodes added so far.
  void Fill();
  // Makes the node the current one and selects its entry alone. A key that
  // names no entry is a failure (std::runtime_error).
  void NodeClick(const std::string& key);
  // The first node, as the start-up and a re-read handle it; false when the
  // tree is empty.
  bool ClickFirstNode();
  // Inverts every check box and selects the checked entries (entry 1 when
  // none is checked).
  void InvertChecks();
  // The entry numbers of the checked patient nodes, in tree order.
  std::vector<int32_t> CheckedEntries() const;
  void CollapseAll();
  // The first node, in tree order, whose caption begins with `answer`
  // regardless of case; it is scrolled into view. Null when none matches.
  platform::TreeNode* FindByCaption(const std::string& answer);

 private:
  platform::TreeView& tree_;
  MainWindowState& state_;
};

}  // namespace viewer
