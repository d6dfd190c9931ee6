#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The language text table: numbered texts per module, filled from an
// exchangeable ".lang" file and looked up by text and module number.
namespace viewer::modStrInfos {

// Texts of one module, text 1 first; no value while the module was never loaded.
using ModuleTexts = std::optional<std::vector<std::string>>;

// Slots 1 to 100 (slot 0 stays empty); only 1 to 65 and 100 are ever loaded.
extern std::array<ModuleTexts, 101> StrInfos;

constexpr int16_t kVersionModule = 100;
constexpr int16_t kLastTextModule = 65;

// Loads modules 1 to 65, then 100; 0 when all loaded, -1 when one failed
// (loading stops there; a malformed file has been reported).
int16_t Load_StrInfos(const std::string& path);
// One module: 0 loaded, -1 no file at the path, -2 the file is malformed or
// unreadable (reported through the failure notifier, naming file and line).
int16_t LoadExternalLanguage(const std::string& path, std::vector<std::string>& texts, int16_t module);

// The text, or "" for a module outside 1..100, one never loaded, or a text
// number outside the module's texts. Never fails.
std::string GetStrInfo(int16_t textNumber, int16_t module);
std::string GetVersionInfo(int16_t textNumber);

// Empties every slot (a new run, or a test).
void Clear();

// The system message box for load failures (title, text); the program wires
// it. Without one the text goes to standard error.
void SetFailureNotifier(std::function<void(const std::string& title, const std::string& text)> notifier);

}  // namespace viewer::modStrInfos
