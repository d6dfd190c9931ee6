// The order the assembled window shows the sample CT in: by image number,
// the highest first unless the reverse order is chosen, with the image line
// of the corner texts naming the image number and the count.

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "../EnvironmentScope.h"
#include "../SampleCt.h"
#include "ImageWindowAssembly.h"
#include "clsDICOMPatients.h"
#include "clsImageRecord.h"
#include "clsSeriesRecord.h"
#include "clstDICOMSeries.h"
#include "clstDICOMStudy.h"

namespace viewer {
namespace {

using namespace platform;

// One stored order setting and the image number expected first; name labels the case through
// PrintTo and the instantiation.
struct OrderCase {
  const char* name;
  const char* sortReverse;  // stored setting; "" = none stored
  const char* firstNumber;
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

// No stored value and "no" both put image 20, the highest of the 20 sample images, first; only
// "yes" puts image 1 first.
const OrderCase kOrders[] = {
    {"NothingStored", "", "20"},
    {"Normal", "no", "20"},
    {"Reverse", "yes", "1"},
};

struct SampleCtOrder : ::testing::TestWithParam<OrderCase> {};

TEST_P(SampleCtOrder, FirstImageAndItsCounters) {
  const auto& c = GetParam();
  testing::EnvironmentScope env;
  // Only cases with a stored value write the settings file, into the program folder of the scoped
  // environment.
  if (*c.sortReverse) std::ofstream(env.Program() + "orvane.inf") << "[Display]\nSortReverse=" << c.sortReverse << "\n";
  clsDICOMPatients list;
  const auto ct = testing::SampleCt::Read(list);
  // The sample must read without error and hold 20 images, or the order checks below would mean
  // nothing.
  ASSERT_EQ(ct.status, 0);
  ASSERT_EQ(ct.images, 20);

  ImageWindowAssembly assembly(ImageWindowSettings("KavrinLite", env.Program(), env.Temp()));
  auto& window = assembly.Window();
  ct.Open(assembly, list);
  testing::SampleCt::Settle(window);

  auto& state = window.State();
  // Only the exact text "yes" counts as reverse order.
  const bool reverse = std::string(c.sortReverse) == "yes";
  EXPECT_EQ(window.ckSetSort.Checked(), reverse) << "both reverse-order items show the stored choice";
  EXPECT_EQ(window.mnuSortInBackOrder.Checked(), reverse);
  EXPECT_EQ(state.lCurrImage, 1);
  EXPECT_EQ(window.scrImages.Value(), 1);
  // ct.entry counts from 1, so one is taken off to index Studies.
  auto series = state.Studies[static_cast<size_t>(ct.entry - 1)]->SeriesRecord(state.CWindowing().CurrentSeries());
  auto shown = series->ImageRecord(1);
  EXPECT_EQ(shown->ImageNumbe, c.firstNumber);
  std::string number = state.PaneDCM(0).GetImageNumber();
  number.erase(number.find_last_not_of(' ') + 1);  // stored padded to even length
  EXPECT_EQ(number, c.firstNumber) << "pane 0 shows that image";
  const std::string position = assembly.Navigation().txtImageInfo->Text();
  // The position text is text entry 9, the position 1, the image number, text entry 10 and the
  // count of 20.
  EXPECT_EQ(position, ImageWindowAssembly::Text(9) + "1 {ID:" + c.firstNumber + ImageWindowAssembly::Text(10) + " 20}");
  std::string corners;
  for (auto label : {OverlayLabel::TopLeft, OverlayLabel::TopRight, OverlayLabel::BottomLeft, OverlayLabel::BottomRight})
    corners += assembly.Overlays().View().LabelText(0, label) + "\n";
  // The image line may sit in any of pane 0's four corners, so all are joined and searched for
  // "number/20"; the joined text is printed on failure.
  EXPECT_NE(corners.find(std::string(c.firstNumber) + "/20"), std::string::npos) << corners;
}

INSTANTIATE_TEST_SUITE_P(Stored, SampleCtOrder, ::testing::ValuesIn(kOrders),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace viewer
