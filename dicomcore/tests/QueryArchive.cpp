/*
 * Writes the archive of two patients and three studies, one file per image. It records every
 * study's series and instance UIDs next to the file paths so tests can check what queries and
 * moves return. Files are named F1 to F5 in writing order, study by study and series by series.
 */
#include "QueryArchive.h"

#include <testing/FixtureUids.h>
#include <testing/ImageWriter.h>

namespace network_tests {

QueryArchive WriteQueryArchive(const std::filesystem::path& folder) {
  using testing_fixtures::MakeUid;
  QueryArchive archive;
  archive.studies = {
      {MakeUid("query-study-1"), "PAT001", "Alpha^Anna", "20240101", "CT", "Head", {}},
      {MakeUid("query-study-2"), "PAT001", "Alpha^Anna", "20240202", "MR", "Knee", {}},
      {MakeUid("query-study-3"), "PAT002", "Beta^Bob", "20240303", "CT", "Chest", {}},
  };
  // The image count of each series, per study: study 1 has series of 2 and 1 images, study 2 one
  // of 1, study 3 one of 2. That makes five files in all.
  const std::vector<std::vector<int>> imagesPerSeries = {{2, 1}, {1}, {2}};
  int fileNumber = 0;
  for (std::size_t s = 0; s < archive.studies.size(); ++s) {
    auto& study = archive.studies[s];
    for (std::size_t r = 0; r < imagesPerSeries[s].size(); ++r) {
      // Series UIDs come from the zero-based study and series indices; the second series of the
      // first study uses "query-series-0-1".
      ArchiveSeries series{MakeUid("query-series-" + std::to_string(s) + "-" + std::to_string(r)), {}};
      for (int i = 1; i <= imagesPerSeries[s][r]; ++i) {
        testing_fixtures::ImageSpec spec;
        spec.modality = study.modality;
        spec.patientId = study.patientId;
        spec.patientName = study.patientName;
        spec.studyInstanceUid = study.uid;
        spec.studyDate = study.date;
        spec.studyDescription = study.description;
        // Study IDs are one-based, so the third study gets "3".
        spec.studyId = std::to_string(s + 1);
        spec.seriesInstanceUid = series.uid;
        spec.seriesNumber = static_cast<int>(r + 1);
        spec.instanceNumber = i;
        // Each instance UID is derived from its series UID and instance number, and is kept in
        // series.instanceUids for image-level checks.
        spec.sopInstanceUid = MakeUid(series.uid + "-" + std::to_string(i));
        series.instanceUids.push_back(spec.sopInstanceUid);
        auto file = folder / ("F" + std::to_string(++fileNumber));
        testing_fixtures::WriteImage(spec, file);
        archive.files.push_back(file);
      }
      study.series.push_back(series);
    }
  }
  return archive;
}

}  // namespace network_tests
