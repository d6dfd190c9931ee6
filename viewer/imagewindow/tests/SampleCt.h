#pragma once

// The axial CT of the sample disc in the image window as the program
// assembles it: read from the disc's DICOMDIR, handed over the way the main
// window hands a selection over. Needs KAVRIN_SAMPLE_DISC.

#include <chrono>
#include <memory>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <platform/Application.h>
#include <platform/Picture.h>

#include "ImageWindowAssembly.h"
#include "clsDICOMPatients.h"
#include "clsImageRecord.h"
#include "clsSeriesRecord.h"
#include "clstDICOMSeries.h"
#include "clstDICOMStudy.h"
#include "modDICOMDIR_READ.h"

namespace viewer::testing {

struct SampleCt {
  int status = 0;     // what reading the DICOMDIR returned, 0 when read
  int entry = 1;      // the study's entry in the list
  int images = 0;     // images of the series
  std::string uid;    // the series' instance UID, empty when none was found

  // The sample disc's folder, ending in "/".
  static std::string Disc() { return std::string(KAVRIN_SAMPLE_DISC) + "/"; }

  // Reads the disc's DICOMDIR into `list` and finds the CT there: the
  // longest series of the disc.
  static SampleCt Read(clsDICOMPatients& list) {
    SampleCt ct;
    modDICOMDIR_READ reader;
    ct.status = reader.ReadDICOMDIR(Disc() + "DICOMDIR", "DICOMDIR", list);
    if (ct.status != 0) return ct;
    for (int e = 1; e <= list.count(); ++e) {
      auto study = list.PatientData(static_cast<int16_t>(e));
      for (int s = 1; s <= study->SeriesCount(); ++s) {
        auto series = study->SeriesRecord(s);
        if (series->ImagesCount() > ct.images) {
          ct.entry = e;
          ct.images = series->ImagesCount();
          ct.uid = series->SeriesRec()->SeriesInst;
        }
      }
    }
    return ct;
  }

  // Hands the CT to the window in the order the main window hands a
  // selection over, and shows the window. Returns what RefreshID returns.
  int Open(ImageWindowAssembly& assembly, clsDICOMPatients& list) const {
    return Show(assembly, list, Disc(), uid, entry);
  }

  // Hands the entries of `list`, their files under `folder`, to the window
  // in the order the main window hands a selection over, showing series
  // `uid` (the first when empty) of `entry`, and shows the window. Returns
  // what RefreshID returns.
  static int Show(ImageWindowAssembly& assembly, clsDICOMPatients& list, const std::string& folder,
                  const std::string& uid = "", int entry = 1) {
    auto& window = assembly.Window();
    window.CWindowing().Create(list);
    window.Load();
    window.Load1(1);
    window.SetUp();
    const int shown = assembly.RefreshID(list, folder, uid, 0, entry);
    window.Show();
    return shown;
  }

  // Hands one file of `folder` to the window as a study of one image, in
  // the order the main window hands a selection over, and shows the window.
  // Returns what RefreshID returns.
  static int OpenOneImage(ImageWindowAssembly& assembly, clsDICOMPatients& list, const std::string& folder,
                          const std::string& objectFile) {
    auto study = std::make_shared<clstDICOMStudy>();
    study->AddSeriesRecord();
    clsImageRecord record;
    record.ObjectFile = objectFile;
    record.ImageNumbe = "1";
    record.NumberOfFr = "1";
    study->SeriesRecord(1)->InsertImageRecord(&record);
    list.InsertPATDAT(study);
    auto& window = assembly.Window();
    window.Move(0, 0, 15000, 10000);
    const int shown = Show(assembly, list, folder);
    Settle(window);
    return shown;
  }

  // The bytes of a pane's picture, rows as the picture's bitmap lays them.
  static std::vector<std::uint8_t> Bits(const platform::Picture& picture) {
    std::vector<std::uint8_t> bits(picture.ByteCount());
    bits.resize(picture.GetBitmapBits(bits.data(), bits.size()));
    return bits;
  }

  // Lets the window's deferred commands run out, however slowly a loaded
  // machine runs them; fails at 10 s. A check made while some were left read
  // a window between two of its steps.
  static void Settle(frmImageNew& window) {
    const auto cap = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      platform::Application::DoEvents();
      if (window.State().Deferred.Empty() && !window.State().Deferred.Enabled()) return;
      if (std::chrono::steady_clock::now() > cap) {
        ADD_FAILURE() << "the window's deferred commands did not run out within 10 s";
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
};

}  // namespace viewer::testing
