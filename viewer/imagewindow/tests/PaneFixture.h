#pragma once

// A window's state with a pane renderer over a fake view, its settings and
// temporary files in fresh folders: what the display handler tests start
// from.

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <platform/Picture.h>
#include <testing/Element.h>
#include <testing/ImageSpec.h>
#include <testing/ImageWriter.h>
#include <testing/ScratchDir.h>

#include "EnvironmentScope.h"
#include "FakePaneRenderView.h"
#include "FakeWindowView.h"
#include "PaneRenderer.h"
#include "ViewerState.h"
#include "clsWin.h"

namespace viewer::testing {

// An image of `rows` x `columns` whose stored values `pixel` gives, with the
// window centre and width stored in the file.
inline testing_fixtures::ImageSpec WindowedImage(uint16_t rows, uint16_t columns, const std::string& centre,
                                                 const std::string& width, testing_fixtures::PixelFunction pixel,
                                                 const std::string& modality = "CT") {
  testing_fixtures::ImageSpec s;
  s.modality = modality;
  s.rows = rows;
  s.columns = columns;
  s.pixel = std::move(pixel);
  s.attributes.push_back(testing_fixtures::Text({0x0028, 0x1050}, "DS", centre));
  s.attributes.push_back(testing_fixtures::Text({0x0028, 0x1051}, "DS", width));
  return s;
}

// Stored values rising by 40 a row and 1 a column.
inline int32_t Gradient(uint32_t, uint32_t row, uint32_t column, uint32_t) {
  return static_cast<int32_t>(row * 40 + column);
}

template <class View = FakePaneRenderView>
class PaneFixture : public ::testing::Test {
 public:
  // `scratch` names the folder the test's image files are written to.
  explicit PaneFixture(const std::string& scratch) : dir(scratch) {}

  void SetUp() override { state.sTempPrefix = env.Temp() + "frmImageNew"; }

  std::string Write(const testing_fixtures::ImageSpec& spec, const std::string& name) {
    const std::filesystem::path file = dir / name;
    testing_fixtures::WriteImage(spec, file);
    return file.string();
  }

  // Shows a series of the given files and loads the first into pane 0.
  platform::Picture ShowFirst(const std::vector<std::string>& files, const std::string& frames = "1") {
    ShowOneSeries(state, files, frames);
    platform::Picture picture = renderer.DispImage(0, files[0], Record(1, 1), -1, -1);
    view.ShowPicture(0, picture);
    return picture;
  }

  clsWin& Record(int32_t image, int32_t frame = 1) { return *state.CWindowing().CurrentWin(image, frame); }

  // The pane bitmap the renderer writes.
  std::string Bmp() const { return state.sTempPrefix + ".bmp"; }

  EnvironmentScope env;
  testing_fixtures::ScratchDir dir;
  ViewerState state;
  View view;
  PaneRenderer renderer{state, view};
};

}  // namespace viewer::testing
