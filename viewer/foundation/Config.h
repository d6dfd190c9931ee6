#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ConfigRecord.h"

// The viewer's settings: one record filled at start-up from defaults and the
// configuration file, then read and changed only through these functions.
// All callers run on the user-interface thread; nothing is locked.
namespace viewer::Config {

// Start-up ------------------------------------------------------------------

// Fills the record: defaults, then the file at `path`. A non-empty
// `folderOverride` replaces the temporary folder afterwards. Result: the
// reader's result, or 100 when `flag` is not 0.
int16_t Init(const std::string& folderOverride, int16_t flag, const std::string& path);
void SetDefaults();
// 1 when the file was read, -1 when there is none (the record keeps what it
// had). An empty `path` means the configuration file name in the program
// folder; the full path is then handed back in `path`.
int16_t ReadConfigFile(std::string& path);
void ProcessKey(const std::string& key, const std::string& value);

// Read-only view for diagnostics and tests.
const ConfigRecord& Record();

// Settings ------------------------------------------------------------------

bool DispDCMInfo();
int16_t PrintCopies();
bool DispCalculateWindow();
int32_t DCMPrintMatrix();
void SetDCMPrintMatrix(int32_t value);
int32_t WINPrintMatrix();
void SetWINPrintMatrix(int32_t value);
int32_t BMPPrintMatrix();
void SetBMPPrintMatrix(int32_t value);
int32_t BMPAVIMatrix();
void SetBMPAVIMatrix(int32_t value);
bool ScrollMouse();
int16_t AVI_FPS();
void SetAVI_FPS(int16_t value);
std::string DefaultDICOMExtension();
void SetDefaultDICOMExtension(const std::string& value);
std::string LocalAETitle();
void SetLocalAETitle(const std::string& value);
std::string TempDir();
void SetTempDir(const std::string& value);
std::string PathDICOM();
void SetPathDICOM(const std::string& value);
int16_t WindowButton();  // 1 left, 2 right, 4 middle
void SetWindowButton(int16_t value);
int16_t JPGQuality();
void SetJPGQuality(int16_t value);
std::string CDROMPath();
void SetCDROMPath(const std::string& value);
std::string RegListFile();
std::string ImageFontName();
bool AutoInstallDCM();
bool AddJPEGorBMP();  // true for JPEG
void SetAddJPEGorBMP(bool value);
float HeaderSpace();
void SetHeaderSpace(float value);
bool PrintImgInfo();
void SetPrintImgInfo(bool value);

int16_t ImageFontSize();
// Empty setting: takes the temporary folder of this first call, for good.
std::string BMPImagesPath();
// The DICOM node file: the configured path when it is absolute, else
// "arcnema.txt" in the user's settings folder.
std::string ArcNemaFile();
void SetArcNemaFile(const std::string& value);
std::string ConfigFileName();
void SetConfigFileName(const std::string& value);
// The language file, or "" when no file exists at the configured path.
std::string LangFile();
void SetLangFile(const std::string& value);
std::string LUTPath();
std::string PALPath();
std::string GetLogFilePath();
std::string CurrentServer();
void SetCurrentServer(const std::string& value);
float MagnifierZoom();
// A value not above 1 becomes 2, also in the caller's variable.
void SetMagnifierZoom(float& value);

// Folders and file names --------------------------------------------------

// The installation folder: the suite's "Localisation" machine value, else
// the program folder; ends in "/".
std::string GetMainPath();
std::string MainPathOf(const ConfigRecord& record);
std::string GetFileName(const std::string& path);
std::string GetFolder(const std::string& path);
// Creates every missing folder along an absolute path; 1 when one was made.
int16_t MakeDirs(const std::string& path);
// `name` when the screen has it (any letter case), else "Times New Roman",
// else "MS Serif", else "".
std::string CheckFontName(const std::string& name);
// Replaces the source of the screen's font names (tests; the default asks
// the system's font configuration).
void SetScreenFonts(std::function<std::vector<std::string>()> source);

}  // namespace viewer::Config
