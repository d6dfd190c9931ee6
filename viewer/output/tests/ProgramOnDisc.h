#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <platform/ScriptedResponder.h>

#include "AppInfo.h"
#include "DICOM.h"
#include "EnvironmentScope.h"
#include "FormPrinting.h"
#include "ImageWindowDialogs.h"
#include "ImageWindowHandOver.h"
#include "SampleCt.h"
#include "frmKavrinLite.h"
#include "frmMemoryDC.h"
#include "frmSetWindowing.h"

namespace viewer {

// The program as main() assembles it, on the sample disc, for a user who has
// seen the hint on opening images; the framed tests answer its questions
// through `Responder`.
template <class Responder>
struct ProgramOnDisc {
  ProgramOnDisc() {
    namespace fs = std::filesystem;
    fs::copy_file(std::string(KAVRIN_BIN_DIR) + "/orvane_polish.lang", env.Program() + "orvane_polish.lang");
    fs::copy_file(std::string(KAVRIN_BIN_DIR) + "/DICOMTags.txt", env.Program() + "DICOMTags.txt");
    fs::create_directories(env.root / "config" / "kavrin");
    std::ofstream(env.root / "config" / "kavrin" / "registry.txt", std::ios::binary)
        << "[Software\\Norvale\\" << AppInfo::ExeName() << "\\View]\r\n\"ShowHelp\"=\"1\"\r\n";
  }
  ~ProgramOnDisc() {
    DICOM::SelectedPatients().Clear();
    if (oldTmp) ::setenv("TMPDIR", oldTmp->c_str(), 1);
    else ::unsetenv("TMPDIR");
  }

  // The main window shown on the disc, where the program puts it.
  void ShowMain() {
    // The viewer's private folder goes with the test's own files.
    if (const char* tmp = std::getenv("TMPDIR")) oldTmp = tmp;
    std::filesystem::create_directories(env.root / "tmp");
    ::setenv("TMPDIR", (env.root / "tmp").c_str(), 1);
    dialogs.Attach(image.Assembly());
    main.SetCommandLine(testing::SampleCt::Disc() + "DICOMDIR");
    main.Load();
    main.Show();
  }

  testing::EnvironmentScope env;
  Responder responder;
  platform::ResponderScope scope{responder};
  frmSetWindowing presets{AppInfo::ExeName()};
  ImageWindowDialogs dialogs{AppInfo::ExeName()};
  ImageWindowHandOver image{ImageWindowSettings(AppInfo::ExeName(), env.Program(), env.Temp()), &presets,
                            ImageWindowDialogSeams{dialogs.Options(), dialogs.ManualWindow()}};
  FormPrinting printing{image.Assembly()};
  frmMemoryDC thumbnails{&presets};
  frmKavrinLite main{{&image, &thumbnails, &dialogs}, [] {}, env.Program()};
  frmImageNew& window = image.Window();
  std::optional<std::string> oldTmp;
};

}  // namespace viewer
