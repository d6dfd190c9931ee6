/*
 * Reads and writes text values and 32-bit number values in the platform registry store, under
 * either the machine root or the current-user root. Each exported function passes its work as a
 * lambda to Guarded. Guarded turns null names into empty strings, converts thrown failures into
 * registry codes, and on any failure sets errno and writes a trace. The lambda records in trace
 * the step it has reached, so the trace tells whether opening the key or reading the value failed.
 */
#include <orvane/RegistryFunctions.h>

#include <orvane/DebugOutput.h>

#include <platform/RegistryStore.h>
#include <platform/RuntimeFailure.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <string>

namespace orvane {

namespace {

// Only LocalMachine selects the machine store; every other root value falls back to the current
// user.
platform::RegistryStore StoreOf(HKEY root) {
  return platform::RegistryStore::ForRoot(root == RootKey::LocalMachine ? platform::RegistryRoot::LocalMachine
                                                                         : platform::RegistryRoot::CurrentUser);
}

// One registry call. `call` returns its code and sets `trace` to the text of
// the step it reached; a failure of the store becomes its registry code. A
// failure is traced with the subkey and the value name.
template <typename Call>
int Guarded(const char* subkey, const char* name, Call call) {
  const std::string key = subkey ? subkey : "";
  const std::string value = name ? name : "";
  const char* trace = "";
  int code = kRegistryInternal;
  try {
    code = call(key, value, trace);
  } catch (const platform::RuntimeFailure& failure) {
    // A store failure carries its own registry code, which is returned unchanged.
    code = failure.Number();
  } catch (const std::exception&) {
    code = kRegistryInternal;
  }
  if (code != kRegistryOk) {
    // errno gets ENOENT for not found, EACCES for access denied, and EIO for every other code.
    errno = code == kRegistryNotFound ? ENOENT : code == kRegistryAccessDenied ? EACCES : EIO;
    OUTPUTSYSTEMDEBUGSTRING(trace, key.c_str(), value.c_str());
  }
  return code;
}

}  // namespace

extern "C" int GetRegKeyString(HKEY root, const char* subkey, const char* name, char* out) {
  return Guarded(subkey, name, [&](const std::string& key, const std::string& value, const char*& trace) {
    trace = "[GetRegKeyString] - RegOpenKeyEx - subkey %s, keyname %s";
    const auto store = StoreOf(root);
    if (!store.KeyExists(key)) return int{kRegistryNotFound};
    trace = "[GetRegKeyString] - RegQueryValueEx - subkey %s, keyname %s";
    const auto text = store.LookupString(key, value);
    if (!text) return int{kRegistryNotFound};
    // The buffer must hold the text and its terminator: a text of kRegistryTextSize - 1 characters
    // fits, and one more gives kRegistryMoreData. The size is checked before out, so an oversized
    // text reports more data even when the buffer is null.
    if (text->size() + 1 > static_cast<size_t>(kRegistryTextSize)) return int{kRegistryMoreData};
    if (!out) return int{kRegistryInternal};
    std::memcpy(out, text->c_str(), text->size() + 1);
    return int{kRegistryOk};
  });
}

extern "C" int GetRegKeyInt(HKEY root, const char* subkey, const char* name, std::int32_t* out) {
  return Guarded(subkey, name, [&](const std::string& key, const std::string& value, const char*& trace) {
    trace = "[GetRegKeyInt] - RegOpenKeyEx - subkey %s, keyname %s";
    const auto store = StoreOf(root);
    if (!store.KeyExists(key)) return int{kRegistryNotFound};
    trace = "[GetRegKeyInt] - RegQueryValueEx - subkey %s, keyname %s";
    // The stored 32-bit value is handed back as signed, so 4294967295 reads back as -1.
    const auto number = store.LookupDword(key, value);
    if (!number) {
      // A text value in place of the number does not fit in 4 bytes.
      return store.LookupString(key, value) ? int{kRegistryMoreData} : int{kRegistryNotFound};
    }
    if (!out) return int{kRegistryInternal};
    *out = static_cast<std::int32_t>(*number);
    return int{kRegistryOk};
  });
}

extern "C" int SetRegKeyInt(HKEY root, const char* subkey, const char* name, std::int32_t number) {
  return Guarded(subkey, name, [&](const std::string& key, const std::string& value, const char*& trace) {
    trace = "[SetRegKeyInt] - RegSetValueEx - subkey %s, keyname %s";
    // A negative number is stored as its unsigned 32-bit pattern, so -1 is written as 4294967295.
    // CreateKey makes the subkey when it is missing.
    StoreOf(root).WriteDword(key, value, static_cast<std::uint32_t>(number), platform::KeyCreation::CreateKey);
    return int{kRegistryOk};
  });
}

extern "C" int SetRegKeyString(HKEY root, const char* subkey, const char* name, const char* text) {
  return Guarded(subkey, name, [&](const std::string& key, const std::string& value, const char*& trace) {
    trace = "[SetRegKeyString] - RegSetValueEx - subkey %s, keyname %s";
    // A null text is written as the empty string.
    StoreOf(root).WriteString(key, value, text ? text : "", platform::KeyCreation::CreateKey);
    return int{kRegistryOk};
  });
}

}  // namespace orvane
