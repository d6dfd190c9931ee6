/*
 * Reads a DICOMDIR with DCMTK and walks its record tree from patients through studies and series
 * to images. Patients and series are kept but studies are folded away, so each patient lists the
 * series of all its studies in record order. At every level, records of any other type are skipped
 * along with everything beneath them.
 */
#include <testing/DcmtkDirectory.h>

#include <stdexcept>

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcdicdir.h>
#include <dcmtk/dcmdata/dcdirrec.h>

namespace testing_dicomdir {

namespace {

// A missing or unreadable element comes back as an empty string, so absent and empty values look
// the same; a multi-valued one comes back with its values joined by backslashes.
std::string Text(DcmDirectoryRecord& record, const DcmTagKey& tag) {
  OFString value;
  if (record.findAndGetOFStringArray(tag, value).bad()) return {};
  return value.c_str();
}

}  // namespace

std::vector<DcmtkPatient> ReadWithDcmtk(const std::filesystem::path& dicomdir) {
  DcmDicomDir dir(dicomdir.c_str());
  if (dir.error().bad()) throw std::runtime_error("DCMTK cannot read " + dicomdir.string());
  std::vector<DcmtkPatient> patients;
  DcmDirectoryRecord& root = dir.getRootRecord();
  for (unsigned long p = 0; p < root.cardSub(); ++p) {
    DcmDirectoryRecord& patientRecord = *root.getSub(p);
    if (patientRecord.getRecordType() != ERT_Patient) continue;
    DcmtkPatient patient{Text(patientRecord, DCM_PatientName), Text(patientRecord, DCM_PatientID), {}};
    for (unsigned long s = 0; s < patientRecord.cardSub(); ++s) {
      DcmDirectoryRecord& study = *patientRecord.getSub(s);
      if (study.getRecordType() != ERT_Study) continue;
      for (unsigned long r = 0; r < study.cardSub(); ++r) {
        DcmDirectoryRecord& seriesRecord = *study.getSub(r);
        if (seriesRecord.getRecordType() != ERT_Series) continue;
        DcmtkSeries series{Text(seriesRecord, DCM_SeriesInstanceUID), Text(seriesRecord, DCM_Modality), {}};
        for (unsigned long i = 0; i < seriesRecord.cardSub(); ++i) {
          DcmDirectoryRecord& image = *seriesRecord.getSub(i);
          if (image.getRecordType() != ERT_Image) continue;
          series.images.push_back(
              {Text(image, DCM_ReferencedFileID), Text(image, DCM_ReferencedSOPInstanceUIDInFile)});
        }
        patient.series.push_back(std::move(series));
      }
    }
    // Patients and series are kept even when no record below them matched.
    patients.push_back(std::move(patient));
  }
  return patients;
}

}  // namespace testing_dicomdir
