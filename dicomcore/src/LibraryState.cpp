#include "LibraryState.h"

#include <algorithm>

namespace dicomcore {

LibraryState& LibraryState::Instance() {
  // Destroyed by the C++ run time when the library is unloaded (dlclose) or
  // the process ends.
  static LibraryState state;
  return state;
}

void LibraryState::Unload() noexcept {
  std::vector<std::unique_ptr<HolderBase>> ordered;
  {
    std::lock_guard lock(mutex_);
    for (auto& [type, holder] : families_) ordered.push_back(std::move(holder));
    families_.clear();
  }
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const auto& a, const auto& b) { return a->rank < b->rank; });
  for (auto& holder : ordered) holder.reset();
}

LibraryState::~LibraryState() { Unload(); }

}  // namespace dicomcore
