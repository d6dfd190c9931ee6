#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string_view>

#include "ModelList.h"
#include "clsPatRecord.h"
#include "clsStudyRecord.h"
#include "clstDICOMSeries.h"

namespace viewer {

// One study entry: a patient record, a study record (all studies of one
// patient merged) and its series, 1-based.
class clstDICOMStudy {
 public:
  // Both created empty on first read while unset.
  std::shared_ptr<clsPatRecord> DPAT();
  void DPAT(std::shared_ptr<clsPatRecord> record) { dpat_ = std::move(record); }
  std::shared_ptr<clsStudyRecord> DStudy();
  void DStudy(std::shared_ptr<clsStudyRecord> record) { dstudy_ = std::move(record); }

  int32_t SeriesCount() const { return series_.Count(); }
  int32_t AddSeriesRecord() { return series_.Append(); }
  int32_t InsertSeriesRecord(std::shared_ptr<clstDICOMSeries> series);
  int32_t CreateSeriesRecord(int32_t n);
  int32_t RemoveSeriesRecord(int32_t index) { return series_.Remove(index); }
  // Clamped read: never fails, never gives none (see ModelList).
  std::shared_ptr<clstDICOMSeries> SeriesRecord(int32_t index) { return series_.ClampedRead(index); }
  // Puts `series` itself (shared) into the clamped slot, as the image list's
  // writer puts a copy into its slot.
  void SeriesRecord(int32_t index, std::shared_ptr<clstDICOMSeries> series);
  int32_t Write2File(std::ostream& out);
  void Clear();
  int32_t ImagesTotalCount();
  // Becomes a copy of `source`: new series and image records, shared patient,
  // study and series records. A failure is reported and ends the copy.
  int32_t Add(clstDICOMStudy& source);
  int32_t checkSeries(std::string_view seriesUid);

 private:
  std::shared_ptr<clsPatRecord> dpat_;
  std::shared_ptr<clsStudyRecord> dstudy_;
  ModelList<clstDICOMSeries> series_;
};

}  // namespace viewer
