#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <testing/Element.h>
#include <testing/ImageSpec.h>
#include <testing/ImageWriter.h>
#include <testing/ScratchDir.h>

#include "DCMclass.h"
#include "InfoOverlay.h"
#include "ViewerState.h"

namespace viewer::overlay_testing {

using testing_fixtures::Element;
using testing_fixtures::ImageSpec;

inline Element Attr(uint16_t group, uint16_t element, std::string text) {
  return testing_fixtures::Text({group, element}, std::move(text));
}

// Language texts with recognisable wording, so a test sees which was used.
inline std::string LanguageText(int number) {
  static const std::map<int, std::string> texts = {{78, "Plik nie jest obrazem"}, {205, "Badanie: "},
                                                   {206, "Seria: "},  {207, "Obraz: "},
                                                   {208, "Poz: "},    {209, "Ramka: "}};
  auto it = texts.find(number);
  return it == texts.end() ? std::string() : it->second;
}

// A window state showing one study of `seriesCount` series, the current
// one holding `imagesCount` images, with the pane's object read from a file.
class OverlayFixture {
 public:
  OverlayFixture() : overlay(state, Sources()) {}

  OverlaySources Sources() {
    OverlaySources sources;
    sources.text = LanguageText;
    sources.windowLabelVisible = [this](int) { return labelVisible; };
    sources.patientDataHidden = [this] { return patientHidden; };
    return sources;
  }

  std::shared_ptr<DCMclass> Load(const ImageSpec& spec) {
    const auto file = dir / ("image" + std::to_string(++files_) + ".dcm");
    testing_fixtures::WriteImage(spec, file);
    auto object = std::make_shared<DCMclass>();
    object->AnalyzeDICOM(file.string(), false, true);
    return object;
  }

  void Model(int seriesCount, int imagesCount, const std::string& seriesContrast = "") {
    auto study = std::make_shared<clstDICOMStudy>();
    for (int s = 0; s < seriesCount; ++s) study->AddSeriesRecord();
    auto series = study->SeriesRecord(1);
    for (int i = 0; i < imagesCount; ++i) series->AddImageRecord();
    series->SeriesRec()->ContrastBo = seriesContrast;
    state.Studies = {study};
    state.CWindowing().CurrentStudy(1);
    state.CWindowing().CurrentSeries(1);
  }

  // Loads the file into the pane and fills the tables from it.
  void Show(const ImageSpec& spec, int pane = 0, float zoom = 1.0f) {
    auto object = Load(spec);
    object->PixelZoom(zoom);
    // What a picture load records of the image itself.
    object->GetOrgRows(spec.rows);
    object->GetOrgCols(spec.columns);
    state.SetPaneDCM(pane, object);
    overlay.LoadInfo2Tbl(pane);
  }

  const std::vector<std::string>& Table(OverlayPlace place) { return overlay.Table(place); }

  testing_fixtures::ScratchDir dir{"overlay"};
  ViewerState state;
  bool labelVisible = true;
  bool patientHidden = false;
  InfoOverlay overlay;

 private:
  int files_ = 0;
};

}  // namespace viewer::overlay_testing
