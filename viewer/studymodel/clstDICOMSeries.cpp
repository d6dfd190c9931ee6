/*
 * Holds one series: a series record made on first use and a list of image records. Write2File
 * writes the series record first and then each image in order.
 */
#include "clstDICOMSeries.h"

#include <exception>

#include "SystemMessage.h"

namespace viewer {

std::shared_ptr<clsSeriesRecord> clstDICOMSeries::SeriesRec() {
  if (!seriesRec_) seriesRec_ = std::make_shared<clsSeriesRecord>();
  return seriesRec_;
}

int32_t clstDICOMSeries::AddImageRecord() { return images_.Append(); }

int32_t clstDICOMSeries::InsertImageRecord(const clsImageRecord* record) {
  try {
    // The record is appended before the null check, which is why the empty record stays behind on
    // failure.
    const int32_t count = images_.Append();
    if (!record) throw std::invalid_argument("Object variable not set");
    images_.Peek(count)->FillRec(*record);
    return count;
  } catch (const std::exception& e) {
    ShowSystemMessage(e.what());
    return 0;
  }
}

int32_t clstDICOMSeries::CreateImageRecord(int32_t n) {
  for (int32_t i = 0; i < n; ++i) images_.Append();
  return images_.Count();
}

void clstDICOMSeries::ImageRecord(int32_t index, const clsImageRecord& record) {
  auto& slot = images_.WriteSlot(index);
  if (!slot) slot = std::make_shared<clsImageRecord>();
  // The slot's object is filled in place, so any other holder of that object sees the new values.
  slot->FillRec(record);
}

int32_t clstDICOMSeries::Write2File(std::ostream& out) {
  SeriesRec()->Write2File(out);
  for (int32_t i = 1; i <= images_.Count(); ++i) ImageRecord(i)->Write2File(out);
  return 0;
}

void clstDICOMSeries::Clear() {
  images_.Clear();
  // A new series record is put in rather than clearing the old one, which others may still share.
  seriesRec_ = std::make_shared<clsSeriesRecord>();
}

}  // namespace viewer
