#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include <platform/GuiError.h>

namespace platform {

// Controls (or menu items, or timers) addressed by index, as Picture1(3).
// Elements are created by Load with the element's constructor arguments; the
// wiring given to Wire is applied to every element, present and future, so a
// form connects its handlers once:
//   Picture1.Wire([this](int i, PictureBox& p) {
//     p.OnMouseDown = [this, i](int b, int s, float x, float y) { Picture1_MouseDown(i, b, s, x, y); };
//   });
template <class T>
class ControlArray {
 public:
  using Wiring = std::function<void(int index, T& element)>;

  void Wire(Wiring wiring) {
    wiring_ = std::move(wiring);
    for (auto& [index, element] : elements_) wiring_(index, *element);
  }

  template <class... Args>
  T& Load(int index, Args&&... args) {
    if (elements_.count(index) != 0)
      throw GuiError(GuiError::AlreadyLoaded, "Object already loaded: element " + std::to_string(index));
    auto element = std::make_unique<T>(std::forward<Args>(args)...);
    element->SetIndex(index);
    T& ref = *element;
    elements_.emplace(index, std::move(element));
    if (wiring_) wiring_(index, ref);
    return ref;
  }

  void Unload(int index) {
    if (elements_.erase(index) == 0) throw Missing(index);
  }

  T& operator()(int index) const {
    auto it = elements_.find(index);
    if (it == elements_.end()) throw Missing(index);
    return *it->second;
  }
  T& operator[](int index) const { return (*this)(index); }

  bool Exists(int index) const { return elements_.count(index) != 0; }
  int Count() const { return static_cast<int>(elements_.size()); }
  // Bounds of the loaded indices; an empty array gives 0 and -1.
  int LBound() const { return elements_.empty() ? 0 : elements_.begin()->first; }
  int UBound() const { return elements_.empty() ? -1 : elements_.rbegin()->first; }

  auto begin() const { return elements_.begin(); }
  auto end() const { return elements_.end(); }

 private:
  static GuiError Missing(int index) {
    return GuiError(GuiError::ArrayElementMissing,
                    "Control array element " + std::to_string(index) + " does not exist");
  }

  std::map<int, std::unique_ptr<T>> elements_;
  Wiring wiring_;
};

}  // namespace platform
