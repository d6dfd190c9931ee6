#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>

#include "ModelList.h"
#include "clsImageRecord.h"
#include "clsSeriesRecord.h"

namespace viewer {

// One series: its series record and its image records, 1-based.
class clstDICOMSeries {
 public:
  // Created empty on first read while unset.
  std::shared_ptr<clsSeriesRecord> SeriesRec();
  void SeriesRec(std::shared_ptr<clsSeriesRecord> record) { seriesRec_ = std::move(record); }

  int32_t AddImageRecord();
  // Appends a copy of `record` (FillRec). A missing record is reported with
  // the system message and gives 0; the new empty record stays appended.
  int32_t InsertImageRecord(const clsImageRecord* record);
  int32_t CreateImageRecord(int32_t n);
  int32_t ImagesCount() const { return images_.Count(); }
  int32_t RemoveImageRecord(int32_t index) { return images_.Remove(index); }
  // Clamped read: never fails, never gives none (see ModelList).
  std::shared_ptr<clsImageRecord> ImageRecord(int32_t index) { return images_.ClampedRead(index); }
  // Copies `record` into the (clamped) slot's own object.
  void ImageRecord(int32_t index, const clsImageRecord& record);
  int32_t Write2File(std::ostream& out);
  void Clear();

 private:
  std::shared_ptr<clsSeriesRecord> seriesRec_;
  ModelList<clsImageRecord> images_;
};

}  // namespace viewer
