#pragma once

namespace ctlkit {

// A library loaded at run time.
class CDynDLL {
 public:
  CDynDLL() = default;
  CDynDLL(const CDynDLL&) = delete;
  CDynDLL& operator=(const CDynDLL&) = delete;
  virtual ~CDynDLL();

  bool Load(const char* fileName);
  // true when a loaded library was released; the handle is cleared always.
  bool Unload();
  template <class Function>
  bool GetEntry(const char* name, Function& entry) const {
    void* address = Lookup(name);
    entry = reinterpret_cast<Function>(address);
    return address != nullptr;
  }
  bool IsLoaded() const { return m_hModule != nullptr; }

 protected:
  void* Lookup(const char* name) const;
  void* m_hModule = nullptr;
};

}  // namespace ctlkit
