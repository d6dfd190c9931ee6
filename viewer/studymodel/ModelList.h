#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace viewer {

// The 1-based list of shared objects under every study model class: its
// slots number max(count, 1), so a new or cleared list has one empty slot.
template <typename T>
class ModelList {
 public:
  using Ptr = std::shared_ptr<T>;

  int32_t Count() const { return count_; }

  // Appends a slot holding `item` (a new object when none is given).
  int32_t Append(Ptr item = nullptr) {
    if (!item) item = std::make_shared<T>();
    if (count_ == 0) {
      slots_[0] = std::move(item);
    } else {
      slots_.push_back(std::move(item));
    }
    return ++count_;
  }

  void Clear() {
    slots_.assign(1, nullptr);
    count_ = 0;
  }

  // The slot as it is (none when it is empty or outside the slots).
  Ptr Peek(int64_t index) const {
    if (index < 1 || index > static_cast<int64_t>(slots_.size())) return nullptr;
    return slots_[static_cast<std::size_t>(index - 1)];
  }

  // A read that never fails: the index is clamped into 1..count, an empty
  // list gains one new element, an empty slot a new object.
  Ptr ClampedRead(int64_t index) {
    if (index < 1) index = 1;
    if (index > count_) index = count_;
    if (count_ == 0) {
      Append();
      index = 1;
    }
    Ptr& slot = slots_[static_cast<std::size_t>(index - 1)];
    if (!slot) slot = std::make_shared<T>();
    return slot;
  }

  // The slot a write goes to: the index is clamped into 1..count and an
  // empty list first gains one new element.
  Ptr& WriteSlot(int64_t index) {
    if (index < 1) index = 1;
    if (count_ == 0) Append();
    if (index > count_) index = count_;
    return slots_[static_cast<std::size_t>(index - 1)];
  }

  // -1 or count drops the last element; 1..count-1 moves the later ones
  // down; past the end or on an empty list nothing happens and 0 is given.
  // 0 and indexes below -1 are outside the contract: std::out_of_range.
  int32_t Remove(int64_t index) {
    if (count_ == 0) return 0;
    if (index == 0 || index < -1) throw std::out_of_range("Subscript out of range");
    if (index > count_) return 0;
    if (index == -1) index = count_;
    for (int64_t k = index; k < count_; ++k) {
      Ptr& next = slots_[static_cast<std::size_t>(k)];
      if (!next) next = std::make_shared<T>();
      slots_[static_cast<std::size_t>(k - 1)] = next;
    }
    if (count_ == 1) {
      Clear();
      return 0;
    }
    slots_.pop_back();
    return --count_;
  }

 private:
  std::vector<Ptr> slots_ = std::vector<Ptr>(1);
  int32_t count_ = 0;
};

}  // namespace viewer
