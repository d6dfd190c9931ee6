#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <typeindex>
#include <vector>

namespace dicomcore {

// The library's process-wide state, one object per family (debug settings,
// CTN runtime, query results, held objects...). A family is created on first
// use and destroyed when the library is unloaded, in the order of its
// UnloadRank (lowest first), so that, for example, held objects are closed
// before the lists that index them are emptied.
//
// A family type T provides: a default constructor, a destructor that releases
// and never throws, and `static constexpr int UnloadRank`.
class LibraryState {
 public:
  static LibraryState& Instance();

  template <typename T>
  T& Family() {
    std::lock_guard lock(mutex_);
    auto found = families_.find(typeid(T));
    if (found != families_.end()) {
      return static_cast<Holder<T>&>(*found->second).value;
    }
    auto holder = std::make_unique<Holder<T>>(T::UnloadRank);
    T& value = holder->value;
    families_.emplace(typeid(T), std::move(holder));
    return value;
  }

  // Destroys every family in rank order; the library's unload runs it.
  void Unload() noexcept;

  ~LibraryState();

 private:
  struct HolderBase {
    explicit HolderBase(int rank) : rank(rank) {}
    virtual ~HolderBase() = default;
    int rank;
  };
  template <typename T>
  struct Holder : HolderBase {
    explicit Holder(int rank) : HolderBase(rank) {}
    T value;
  };

  LibraryState() = default;

  std::mutex mutex_;
  std::map<std::type_index, std::unique_ptr<HolderBase>> families_;
};

// Unload ranks of the families, in the order the library releases them.
namespace UnloadRank {
inline constexpr int DebugSettings = 10;
// Network state goes before CTN's run time: retrieve threads are waited for
// and kept associations released while CTN still works.
inline constexpr int RetrieveThreads = 12;
inline constexpr int KeptAssociation = 15;
inline constexpr int CtnRuntime = 20;
inline constexpr int HeldObjects = 30;
inline constexpr int CurrentObject = 40;
inline constexpr int ResultLists = 50;
inline constexpr int TextBuffers = 60;
}  // namespace UnloadRank

}  // namespace dicomcore
