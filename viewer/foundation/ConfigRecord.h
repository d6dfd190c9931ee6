#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace viewer {

// One value of the configuration: text (folders included), flag, 16-bit and
// 32-bit integers, single and double reals.
using ConfigValue = std::variant<std::string, bool, int16_t, int32_t, float, double>;

struct ConfigShare {
  std::string name;
  std::string path;
  std::string user;
  bool operator==(const ConfigShare&) const = default;
};

struct ConfigSearch {
  std::string code;  // at most 10 characters
  std::string name;
  bool operator==(const ConfigSearch&) const = default;
};

// Every setting of the viewer. The fields of single keys are kept by their
// lower-case key name, so that the shared vocabulary of the suite's file can
// be stored without one member per key; the numbered keys fill the tables.
struct ConfigRecord {
  std::string programFolder;   // folder of the running program, ends in "/"
  std::string configFileName;  // "Orvane.inf" while empty
  std::string lastPath;        // the configuration file the reader opened last
  std::map<std::string, ConfigValue, std::less<>> fields;
  std::array<ConfigShare, 8> netDrives;
  ConfigShare cdaShare;
  std::array<ConfigSearch, 3> searches;
  std::array<std::string, 9> archModalities;
  int16_t archModalityCount = 0;
  std::vector<std::string> incomingModalities{std::string()};  // entry 1 first
  float magnifierZoom = 0;

  // The field of a key; throws std::out_of_range for a key without a field
  // and std::bad_variant_access for a wrong kind.
  template <class T>
  const T& Get(std::string_view key) const {
    auto it = fields.find(key);
    if (it == fields.end()) throw std::out_of_range("no configuration field " + std::string(key));
    return std::get<T>(it->second);
  }
  template <class T>
  T& Ref(std::string_view key) {
    auto it = fields.find(key);
    if (it == fields.end()) throw std::out_of_range("no configuration field " + std::string(key));
    return std::get<T>(it->second);
  }
};

}  // namespace viewer
