#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace viewer {

// The 1-based child positions of a display-state tree node. A node keeps its
// own count beside them: the positions may outnumber it, and a position may
// hold no node.
template <typename Node>
class NodeSlots {
 public:
  using Ptr = std::shared_ptr<Node>;
  using Factory = std::function<Ptr()>;

  std::size_t Size() const { return slots_.size(); }
  const Ptr& At(int32_t position) const { return slots_[static_cast<std::size_t>(position - 1)]; }
  Ptr& At(int32_t position) { return slots_[static_cast<std::size_t>(position - 1)]; }
  // The position `index` brought into 1..count; 1 when count is 0, so a
  // node without children still answers with its first position.
  const Ptr& AtClamped(int32_t index, int32_t count) const { return At(Clamped(index, count)); }
  Ptr& AtClamped(int32_t index, int32_t count) { return At(Clamped(index, count)); }

  // Replaces every position by `n` nodes from `make` (n may be 0).
  void Assign(int32_t n, const Factory& make) {
    slots_.clear();
    slots_.reserve(static_cast<std::size_t>(n));
    for (int32_t i = 0; i < n; ++i) slots_.push_back(make());
  }
  // One position holding `node` (possibly none).
  void AssignOne(Ptr node) { slots_.assign(1, std::move(node)); }
  // Puts `n` nodes from `make` after position `count`, growing the positions as needed.
  void FillAfter(int32_t count, int32_t n, const Factory& make) {
    const auto size = static_cast<std::size_t>(count) + static_cast<std::size_t>(n);
    if (slots_.size() < size) slots_.resize(size);
    for (auto i = static_cast<std::size_t>(count); i < size; ++i) slots_[i] = make();
  }
  void Append(int32_t n, const Factory& make) { FillAfter(static_cast<int32_t>(slots_.size()), n, make); }
  // Drops the node at `position`; the later ones move down one.
  void Erase(int32_t position) { slots_.erase(slots_.begin() + (position - 1)); }

 private:
  static int32_t Clamped(int32_t index, int32_t count) { return std::max(1, std::min(index, count)); }

  std::vector<Ptr> slots_;
};

template <typename Node>
std::shared_ptr<Node> NewNode() {
  return std::make_shared<Node>();
}

}  // namespace viewer
