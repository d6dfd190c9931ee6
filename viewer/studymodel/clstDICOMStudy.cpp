/*
 * Holds one study entry: patient and study records made on first use, plus a list of series that
 * each own their images. Write2File writes the patient record, then the study record, then every
 * series in order. Add rebuilds this entry from another one, sharing its records but making new
 * series and image records.
 */
#include "clstDICOMStudy.h"

#include <exception>

#include "SystemMessage.h"

namespace viewer {

std::shared_ptr<clsPatRecord> clstDICOMStudy::DPAT() {
  if (!dpat_) dpat_ = std::make_shared<clsPatRecord>();
  return dpat_;
}

std::shared_ptr<clsStudyRecord> clstDICOMStudy::DStudy() {
  if (!dstudy_) dstudy_ = std::make_shared<clsStudyRecord>();
  return dstudy_;
}

int32_t clstDICOMStudy::InsertSeriesRecord(std::shared_ptr<clstDICOMSeries> series) {
  return series_.Append(std::move(series));
}

int32_t clstDICOMStudy::CreateSeriesRecord(int32_t n) {
  for (int32_t i = 0; i < n; ++i) series_.Append();
  return series_.Count();
}

void clstDICOMStudy::SeriesRecord(int32_t index, std::shared_ptr<clstDICOMSeries> series) {
  // A null series is replaced by an empty one, so no slot is written with none.
  if (!series) series = std::make_shared<clstDICOMSeries>();
  series_.WriteSlot(index) = std::move(series);
}

int32_t clstDICOMStudy::Write2File(std::ostream& out) {
  DPAT()->Write2File(out);
  DStudy()->Write2File(out);
  for (int32_t i = 1; i <= series_.Count(); ++i) SeriesRecord(i)->Write2File(out);
  return 0;
}

void clstDICOMStudy::Clear() {
  series_.Clear();
  // These are fresh records, not cleared ones, because Add leaves the old ones shared with a
  // source entry.
  dpat_ = std::make_shared<clsPatRecord>();
  dstudy_ = std::make_shared<clsStudyRecord>();
}

int32_t clstDICOMStudy::ImagesTotalCount() {
  int32_t total = 0;
  for (int32_t i = 1; i <= series_.Count(); ++i) total += SeriesRecord(i)->ImagesCount();
  return total;
}

int32_t clstDICOMStudy::Add(clstDICOMStudy& source) {
  if (&source == this) return 0;  // clearing first would lose the source
  try {
    Clear();
    dpat_ = source.DPAT();
    dstudy_ = source.DStudy();
    for (int32_t k = 1; k <= source.SeriesCount(); ++k) {
      auto from = source.SeriesRecord(k);
      // Each source series gets a new series node here, which shares the source's series record.
      // Images are copied one by one; an image that fails is reported inside InsertImageRecord,
      // and the loop goes on.
      series_.Append();
      auto to = series_.Peek(series_.Count());
      to->SeriesRec(from->SeriesRec());
      for (int32_t m = 1; m <= from->ImagesCount(); ++m) to->InsertImageRecord(from->ImageRecord(m).get());
    }
  } catch (const std::exception& e) {
    ShowSystemMessage(e.what());
  }
  return 0;
}

int32_t clstDICOMStudy::checkSeries(std::string_view seriesUid) {
  for (int32_t i = 1; i <= series_.Count(); ++i) {
    // The comparison is exact. SeriesRec() makes an empty series record for a series that lacked
    // one. The result is -1 when nothing matches, including when there are no series.
    if (SeriesRecord(i)->SeriesRec()->SeriesInst == seriesUid) return i;
  }
  return -1;
}

}  // namespace viewer
