/*
 * Keeps process-wide settings in one ConfigRecord created on first use. Typed Get and Ref calls
 * reach fields by key, and defaults are laid whenever the record's fields are still empty. Init
 * lays the defaults, reads the config file, then applies a folder override so that it wins over
 * the file. The path getters turn separators into slashes, add a trailing slash, and fall back to
 * the main, temporary or user settings folder. Font checks use a cached list from a source that
 * can be replaced.
 */
#include "Config.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include <platform/Paths.h>
#include <platform/Text.h>

#include "ConfigFileReader.h"
#include "ConfigKeys.h"
#include "PathText.h"
#include "ScreenFonts.h"
#include "Utils.h"
#include "clsDicomServer.h"
#include "modRegistry.h"

namespace viewer::Config {
namespace {

ConfigRecord& Rec() {
  static ConfigRecord record;
  return record;
}

// The node that the user chose; only its called AE title field is used.
clsDicomServer& CurrentServerRecord() {
  // A record of its own, held for the whole process, apart from the config record.
  static std::unique_ptr<clsDicomServer> server = std::make_unique<clsDicomServer>();
  return *server;
}

std::function<std::vector<std::string>()>& FontSource() {
  static std::function<std::vector<std::string>()> source = ScreenFonts::Families;
  return source;
}

// An empty optional means the font source has not been asked yet. SetScreenFonts resets it.
std::optional<std::vector<std::string>>& FontCache() {
  static std::optional<std::vector<std::string>> cache;
  return cache;
}

// An exception from the platform becomes an empty path, so the defaults can still be laid.
std::string DefaultTempDir() {
  try {
    return platform::PrivateTempFolder();
  } catch (const std::exception&) {
    return {};
  }
}

// Trims spaces only, not tabs. A string of nothing but spaces gives an empty one.
std::string TrimBlanks(const std::string& s) {
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// Only a leading slash counts, so a drive-letter path is treated as relative.
bool IsAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

// The accessors lay the defaults first when nothing has filled the record, so
// a setting read before start-up never finds a missing field.
ConfigRecord& Filled() {
  if (Rec().fields.empty()) SetDefaults();
  return Rec();
}

}  // namespace

// SetDefaults runs first, so it overwrites anything set earlier. The path is copied because
// ReadConfigFile takes it by non-const reference. A nonzero flag gives 100 whatever the read
// returned.
int16_t Init(const std::string& folderOverride, int16_t flag, const std::string& path) {
  SetDefaults();
  std::string p = path;
  int16_t result = ReadConfigFile(p);
  if (!folderOverride.empty()) SetTempDir(folderOverride);
  return flag != 0 ? int16_t(100) : result;
}

void SetDefaults() {
  ConfigRecord& r = Rec();
  // The program folder always ends in a slash before ConfigKeys lays the other fields.
  r.programFolder = PathText::WithTrailingSlash(platform::ProgramFolder());
  ConfigKeys::SetDefaults(r, DefaultTempDir());
}

int16_t ReadConfigFile(std::string& path) {
  if (Rec().fields.empty()) SetDefaults();
  return ConfigFileReader::ReadFile(Rec(), path);
}

void ProcessKey(const std::string& key, const std::string& value) {
  if (Rec().fields.empty()) SetDefaults();
  ConfigKeys::ProcessKey(Rec(), key, value);
}

const ConfigRecord& Record() {
  if (Rec().fields.empty()) SetDefaults();
  return Rec();
}


// Each getter goes through Filled, so it never meets a missing field, even before Init.
bool DispDCMInfo() { return Filled().Get<bool>("dispdcminfo"); }
int16_t PrintCopies() { return Filled().Get<int16_t>("printcopies"); }
bool DispCalculateWindow() { return Filled().Get<bool>("dispcalculatewindow"); }
int32_t DCMPrintMatrix() { return Filled().Get<int32_t>("dcmprintmatrix"); }
void SetDCMPrintMatrix(int32_t value) { Filled().Ref<int32_t>("dcmprintmatrix") = value; }
int32_t WINPrintMatrix() { return Filled().Get<int32_t>("winprintmatrix"); }
void SetWINPrintMatrix(int32_t value) { Filled().Ref<int32_t>("winprintmatrix") = value; }
int32_t BMPPrintMatrix() { return Filled().Get<int32_t>("bmpprintmatrix"); }
void SetBMPPrintMatrix(int32_t value) { Filled().Ref<int32_t>("bmpprintmatrix") = value; }
int32_t BMPAVIMatrix() { return Filled().Get<int32_t>("bmpavimatrix"); }
void SetBMPAVIMatrix(int32_t value) { Filled().Ref<int32_t>("bmpavimatrix") = value; }
bool ScrollMouse() { return Filled().Get<bool>("scrollmouse"); }
int16_t AVI_FPS() { return Filled().Get<int16_t>("avi_fps"); }
void SetAVI_FPS(int16_t value) { Filled().Ref<int16_t>("avi_fps") = value; }
std::string DefaultDICOMExtension() { return Filled().Get<std::string>("defaultdicomextension"); }
void SetDefaultDICOMExtension(const std::string& value) {
  Filled().Ref<std::string>("defaultdicomextension") = value;
}
std::string LocalAETitle() { return Filled().Get<std::string>("localaetitle"); }
void SetLocalAETitle(const std::string& value) { Filled().Ref<std::string>("localaetitle") = value; }
std::string TempDir() { return Filled().Get<std::string>("tempdir"); }
void SetTempDir(const std::string& value) {
  // Separators become slashes and a trailing slash is added: "C:\tmp" becomes "C:/tmp/".
  Filled().Ref<std::string>("tempdir") = PathText::WithTrailingSlash(platform::ToSlashes(value));
}
std::string PathDICOM() { return Filled().Get<std::string>("pathdicom"); }
void SetPathDICOM(const std::string& value) {
  Filled().Ref<std::string>("pathdicom") = PathText::WithTrailingSlash(platform::ToSlashes(value));
}
int16_t WindowButton() { return Filled().Get<int16_t>("windowbutton"); }
void SetWindowButton(int16_t value) { Filled().Ref<int16_t>("windowbutton") = value; }
int16_t JPGQuality() { return Filled().Get<int16_t>("jpgquality"); }
void SetJPGQuality(int16_t value) { Filled().Ref<int16_t>("jpgquality") = value; }
std::string CDROMPath() { return Filled().Get<std::string>("cdrompath"); }
void SetCDROMPath(const std::string& value) {
  Filled().Ref<std::string>("cdrompath") = PathText::WithTrailingSlash(platform::ToSlashes(value));
}
std::string RegListFile() { return Filled().Get<std::string>("reglistfile"); }
std::string ImageFontName() { return Filled().Get<std::string>("imagefontname"); }
bool AutoInstallDCM() { return Filled().Get<bool>("autoinstalldcm"); }
bool AddJPEGorBMP() { return Filled().Get<bool>("addjpegorbmp"); }
void SetAddJPEGorBMP(bool value) { Filled().Ref<bool>("addjpegorbmp") = value; }
float HeaderSpace() { return Filled().Get<float>("headerspace"); }
void SetHeaderSpace(float value) { Filled().Ref<float>("headerspace") = value; }
bool PrintImgInfo() { return Filled().Get<bool>("printimginfo"); }
void SetPrintImgInfo(bool value) { Filled().Ref<bool>("printimginfo") = value; }

int16_t ImageFontSize() {
  // The size is kept as a float and rounded by nearbyint in the current rounding mode; under the
  // default mode 10.5 gives 10.
  return static_cast<int16_t>(std::nearbyint(Filled().Get<float>("imagefontsize")));
}

std::string BMPImagesPath() {
  std::string& field = Filled().Ref<std::string>("bmpimagespath");
  // An empty field takes the temporary folder and keeps it in the record, so later changes to
  // tempdir do not reach it.
  if (field.empty()) field = TempDir();
  return field;
}

std::string ArcNemaFile() {
  std::string& field = Filled().Ref<std::string>("arcnemafile");
  // "\name" is relative to a Windows drive: no full path either.
  if (!field.empty() && field.front() == '\\') field.erase(0, 1);
  const auto local = PathText::Local(field);
  if (local && IsAbsolute(*local)) return *local;
  // The node list is the user's to keep: the temporary folder may be
  // emptied at any reboot.
  return Utils::UserSettingsFolder() + "arcnema.txt";
}
void SetArcNemaFile(const std::string& value) { Filled().Ref<std::string>("arcnemafile") = value; }

std::string ConfigFileName() {
  // Bypasses Filled; the default name is stored on first read.
  std::string& name = Rec().configFileName;
  if (name.empty()) name = "Orvane.inf";
  return name;
}
void SetConfigFileName(const std::string& value) { Rec().configFileName = value; }

std::string LangFile() {
  std::string& field = Filled().Ref<std::string>("langfile");
  // The default name is stored in the record. A file not found by its exact name is looked up
  // again ignoring case, and an empty string means neither lookup found a file.
  if (field.empty()) field = GetMainPath() + "orvane_polish.lang";
  std::error_code ec;
  if (std::filesystem::is_regular_file(field, ec)) return field;
  if (auto found = platform::LookupPathIgnoringCase(field); found && std::filesystem::is_regular_file(*found, ec))
    return found->string();
  return {};
}
void SetLangFile(const std::string& value) { Filled().Ref<std::string>("langfile") = value; }

std::string LUTPath() {
  const std::string& field = Filled().Get<std::string>("lutpath");
  // An empty field falls back to the main path.
  return PathText::WithTrailingSlash(field.empty() ? GetMainPath() : field);
}
std::string PALPath() {
  const std::string& field = Filled().Get<std::string>("palpath");
  return PathText::WithTrailingSlash(field.empty() ? GetMainPath() : field);
}

std::string GetLogFilePath() {
  // Only blanks are trimmed; a relative name keeps just its file name part.
  const std::string name = TrimBlanks(Filled().Get<std::string>("logfilename"));
  const auto local = PathText::Local(name);
  if (local && IsAbsolute(*local)) return *local;
  // A drive-letter name has no folder here: the file goes to the temporary folder.
  return TempDir() + platform::ToSlashes(GetFileName(name));
}

std::string CurrentServer() { return CurrentServerRecord().CalledAETitle; }
void SetCurrentServer(const std::string& value) { CurrentServerRecord().CalledAETitle = value; }

float MagnifierZoom() { return Rec().magnifierZoom; }
void SetMagnifierZoom(float& value) {
  // Any value not above 1, NaN included, becomes 2, and the caller's variable gets it too.
  if (!(value > 1)) value = 2;
  Rec().magnifierZoom = value;
}

// The registry's installation folder wins; the record's program folder and then the platform's
// come next.
std::string MainPathOf(const ConfigRecord& record) {
  std::string path = modRegistry::GetLocalisation();
  if (path.empty()) path = record.programFolder;
  if (path.empty()) path = platform::ProgramFolder();
  return PathText::WithTrailingSlash(path);
}

std::string GetMainPath() { return MainPathOf(Rec()); }

std::string GetFileName(const std::string& path) {
  // The split is at the last slash or backslash; with neither, the whole text is the name.
  const size_t sep = path.find_last_of("\\/");
  return sep == std::string::npos ? path : path.substr(sep + 1);
}

std::string GetFolder(const std::string& path) {
  const size_t sep = path.find_last_of("\\/");
  // Keeps the trailing separator; with none, the folder is empty.
  return sep == std::string::npos ? std::string() : platform::ToSlashes(path.substr(0, sep + 1));
}

// Returns 1 only if at least one folder was created. A later failure still returns 1, and a
// failure on the first missing folder returns 0.
int16_t MakeDirs(const std::string& path) {
  const auto local = PathText::Local(path);
  // Relative paths would land wherever the process happens to stand.
  if (!local || !IsAbsolute(*local)) return 0;
  const std::string full = PathText::WithTrailingSlash(*local);
  std::error_code ec;
  if (std::filesystem::exists(full.substr(0, full.size() - 1), ec)) return 0;
  int16_t result = 0;
  // The search starts at 1 to skip the root. For "/a/b" with /a present, "/a/" is passed over and
  // "/a/b/" is created, giving 1.
  for (size_t sep = full.find('/', 1); sep != std::string::npos; sep = full.find('/', sep + 1)) {
    const std::string part = full.substr(0, sep + 1);
    if (std::filesystem::is_directory(part, ec)) continue;
    if (!std::filesystem::create_directory(part, ec) || ec) return result;
    result = 1;
  }
  return result;
}

std::string CheckFontName(const std::string& name) {
  auto& cache = FontCache();
  if (!cache) {
    try {
      // A source that throws yields an empty list, which is cached, so the source is not asked
      // again.
      cache = FontSource() ? FontSource()() : std::vector<std::string>();
    } catch (const std::exception&) {
      cache = std::vector<std::string>();
    }
  }
  auto has = [&](const std::string& wanted) {
    for (const std::string& family : *cache)
      if (platform::EqualsIgnoringCase(family, wanted)) return true;
    return false;
  };
  // Matching ignores case but returns the name as given. With no match the fallbacks are tried in
  // order, and with none of them present the result is empty.
  if (has(name)) return name;
  for (const char* fallback : {"Times New Roman", "MS Serif"})
    if (has(fallback)) return fallback;
  return {};
}

void SetScreenFonts(std::function<std::vector<std::string>()> source) {
  FontSource() = std::move(source);
  // Dropping the cache makes the next check ask the new source.
  FontCache().reset();
}

}  // namespace viewer::Config
