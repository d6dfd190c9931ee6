#pragma once

// A small disc of the test's own images (a DICOMDIR beside them), read and
// opened in the image window the way the main window hands a series over.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <testing/DicomDirWriter.h>
#include <testing/ImageSpec.h>
#include <testing/ImageWriter.h>
#include <testing/ScratchDir.h>

#include "ImageWindowAssembly.h"
#include "SampleCt.h"
#include "clsDICOMPatients.h"
#include "clsSeriesRecord.h"
#include "clstDICOMSeries.h"
#include "clstDICOMStudy.h"
#include "modDICOMDIR_READ.h"

namespace viewer::testing {

struct OwnDisc {
  testing_fixtures::ScratchDir root{"kavrin-own-disc"};
  clsDICOMPatients list;

  // Writes the images as IMAGES/IM1, IM2 ... of one series and the DICOMDIR;
  // `damage` may change a file after the DICOMDIR has listed it.
  int Write(const std::vector<testing_fixtures::ImageSpec>& images,
            const std::function<void(const std::filesystem::path&)>& damage = nullptr) {
    std::filesystem::create_directories(root / "IMAGES");
    std::vector<std::filesystem::path> files;
    for (size_t i = 0; i < images.size(); ++i) {
      files.push_back(root / ("IMAGES/IM" + std::to_string(i + 1)));
      testing_fixtures::WriteImage(images[i], files.back());
    }
    testing_fixtures::WriteDicomDir(root.Path());
    if (damage)
      for (const auto& file : files) damage(file);
    modDICOMDIR_READ reader;
    return reader.ReadDICOMDIR(Root() + "DICOMDIR", "DICOMDIR", list);
  }

  std::string Root() const { return root.Path().string() + "/"; }

  // Opens the first series of the first entry; returns what RefreshID returns.
  int Open(ImageWindowAssembly& assembly) {
    const std::string uid = list.PatientData(1)->SeriesRecord(1)->SeriesRec()->SeriesInst;
    return SampleCt::Show(assembly, list, Root(), uid);
  }
};

}  // namespace viewer::testing
