/*
 * Fills the numbered text table from a language file. The file is read and split into items once,
 * each module is then built from those items and stored in its slot, and lookups index the slots
 * directly. Read and build failures are reported through one shared notice and come back as
 * negative codes.
 */
#include "modStrInfos.h"

#include <filesystem>
#include <new>

#include <platform/Text.h>

#include "FailureNotice.h"
#include "LanguageFile.h"

namespace viewer::modStrInfos {

// Indexed directly by module number, so slot 0 is never used.
std::array<ModuleTexts, 101> StrInfos;

namespace {

FailureNotice& Failures() {
  static FailureNotice notice;
  return notice;
}

void NotifyFailure(const std::string& title, const std::string& text) { Failures().Notify(title, text); }

// The error_code overload keeps a bad path from throwing; a folder or a missing file does not
// count as a file.
bool IsFile(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// The error box of a module that could not be read.
void ReportModuleFailure(const std::string& description, int32_t step, int32_t count, int16_t module) {
  NotifyFailure("LoadExternalLanguage", description + " /iErr = " + std::to_string(step) +
                                            ", cLines = " + std::to_string(count) +
                                            "/ Module number= " + std::to_string(module));
}

// One module from items already read; the result codes of LoadExternalLanguage.
int16_t LoadFromItems(const std::vector<LanguageItem>& items, const std::string& path,
                      std::vector<std::string>& texts, int16_t module) {
  try {
    LanguageFile::LoadModule(items, module, texts, path);
    return 0;
  } catch (const LanguageFileError& e) {
    ReportModuleFailure(e.what(), e.Step(), e.Count(), module);
  } catch (const std::bad_alloc&) {
    // Step 3 marks running out of memory while a module was being built.
    ReportModuleFailure(path + ": brak pamięci", 3, 0, module);
  }
  return -2;
}

std::optional<std::vector<LanguageItem>> ReadItems(const std::string& path, int16_t module) {
  try {
    return LanguageFile::SplitItems(platform::ReadLegacyTextFile(path));
  } catch (const std::exception& e) {
    // Step 6 marks a file that could not be read or split; the module number only labels the
    // message.
    ReportModuleFailure(path + ": " + e.what(), 6, 0, module);
    return std::nullopt;
  }
}

}  // namespace

int16_t LoadExternalLanguage(const std::string& path, std::vector<std::string>& texts, int16_t module) {
  if (!IsFile(path)) return -1;
  const auto items = ReadItems(path, module);
  if (!items) return -2;
  return LoadFromItems(*items, path, texts, module);
}

int16_t Load_StrInfos(const std::string& path) {
  try {
    if (!IsFile(path)) return -1;
    // The file is read once; every module is then taken from its items, as
    // a fresh reading of the same file would give them.
    const auto items = ReadItems(path, 1);
    // The items are read as module 1, so a read failure is reported under module 1 and returns -1,
    // where LoadExternalLanguage gives -2.
    if (!items) return -1;
    auto loadModule = [&](int16_t module) {
      std::vector<std::string> texts;
      if (LoadFromItems(*items, path, texts, module) != 0) return false;
      StrInfos[static_cast<size_t>(module)] = std::move(texts);
      return true;
    };
    // Loading stops at the first failed module; modules loaded before it keep their new texts and
    // the later ones their old.
    for (int16_t module = 1; module <= kLastTextModule; ++module)
      if (!loadModule(module)) return -1;
    return loadModule(kVersionModule) ? 0 : -1;
  } catch (const std::exception& e) {
    NotifyFailure("Load_StrInfos", e.what());
    return -1;
  }
}

std::string GetStrInfo(int16_t textNumber, int16_t module) {
  if (module < 1 || module > kVersionModule) return {};
  const ModuleTexts& texts = StrInfos[static_cast<size_t>(module)];
  // Text numbers are 1-based: a module of 3 texts answers 1 to 3 from indexes 0 to 2, and gives ""
  // for 0 or 4.
  if (!texts || textNumber < 1 || static_cast<size_t>(textNumber) > texts->size()) return {};
  return (*texts)[static_cast<size_t>(textNumber) - 1];
}

std::string GetVersionInfo(int16_t textNumber) { return GetStrInfo(textNumber, kVersionModule); }

void Clear() {
  for (ModuleTexts& slot : StrInfos) slot.reset();
}

void SetFailureNotifier(std::function<void(const std::string&, const std::string&)> notifier) {
  Failures().SetHandler(std::move(notifier));
}

}  // namespace viewer::modStrInfos
