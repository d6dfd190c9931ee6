#include <testing/DicomDirWriter.h>

#include <testing/FixtureError.h>
#include <testing/FixtureUids.h>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcddirif.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcdicdir.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcxfer.h>

#include <algorithm>

namespace testing_fixtures {

namespace fs = std::filesystem;

namespace {

// Lets each file be checked against the profile that admits its transfer
// syntax: General Purpose CD-R takes uncompressed files only, the DVD JPEG
// profile adds the JPEG syntaxes; both make the same records.
class ProfileSwitchingDicomDir : public DicomDirInterface {
 public:
  OFCondition UseProfile(E_ApplicationProfile profile) { return selectApplicationProfile(profile); }
};

bool IsJpeg(const fs::path& file) {
  DcmFileFormat format;
  if (format.loadFile(OFFilename(file.c_str()), EXS_Unknown, EGL_noChange, DCM_MaxReadLength, ERM_metaOnly).bad())
    throw FixtureError("cannot read " + file.string());
  OFString uid;
  format.getMetaInfo()->findAndGetOFString(DCM_TransferSyntaxUID, uid);
  const DcmXfer xfer(uid.c_str());
  return xfer.isEncapsulated();
}

std::vector<std::string> FilesUnder(const fs::path& root) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const std::string rel = fs::relative(entry.path(), root).generic_string();
    if (rel == "DICOMDIR") continue;
    files.push_back(rel);
  }
  std::sort(files.begin(), files.end());
  return files;
}

// DCMTK gives every new DICOMDIR a File-set UID made from the host, process
// and time, and offers no way to choose it. Writing the file again from its
// parsed records with our UID lets DCMTK recompute every record offset.
void FixFileSetUid(const fs::path& dicomdir, const std::string& uid, E_EncodingType encoding) {
  DcmDicomDir dir(OFFilename(dicomdir.c_str()));
  OFCondition cond = dir.error();
  if (cond.good())
    cond = dir.getDirFileFormat().getMetaInfo()->putAndInsertString(DCM_MediaStorageSOPInstanceUID, uid.c_str());
  if (cond.good()) cond = dir.write(EXS_LittleEndianExplicit, encoding, EGL_withoutGL);
  if (cond.bad()) throw FixtureError("cannot rewrite " + dicomdir.string() + ": " + cond.text());
}

}  // namespace

void WriteDicomDir(const fs::path& root, const DicomDirOptions& options) {
  const fs::path dicomdir = root / "DICOMDIR";
  const std::vector<std::string> files = options.files.empty() ? FilesUnder(root) : options.files;

  ProfileSwitchingDicomDir dir;
  dir.disableBackupMode();
  fs::remove(dicomdir);
  OFCondition cond = dir.createNewDicomDir(DicomDirInterface::AP_GeneralPurpose, OFFilename(dicomdir.c_str()),
                                           options.fileSetId.c_str());
  if (cond.bad()) throw FixtureError("cannot create " + dicomdir.string() + ": " + cond.text());
  for (const auto& file : files) {
    const auto profile = IsJpeg(root / file) ? DicomDirInterface::AP_GeneralPurposeDVDJPEG
                                             : DicomDirInterface::AP_GeneralPurpose;
    cond = dir.UseProfile(profile);
    if (cond.good()) cond = dir.addDicomFile(OFFilename(file.c_str()), OFFilename(root.c_str()));
    if (cond.bad()) throw FixtureError("cannot add " + file + " to the DICOMDIR: " + cond.text());
  }
  const E_EncodingType encoding = options.undefinedLengths ? EET_UndefinedLength : EET_ExplicitLength;
  cond = dir.writeDicomDir(encoding, EGL_withoutGL);
  if (cond.bad()) throw FixtureError("cannot write " + dicomdir.string() + ": " + cond.text());
  dir.cleanup();
  FixFileSetUid(dicomdir, options.fileSetUid.empty() ? MakeUid("fileset/" + options.fileSetId) : options.fileSetUid,
                encoding);
}

}  // namespace testing_fixtures
