/*
 * Copies, JPEG-codes, decodes, renames and deletes the image files of a study held in a
 * clstDICOMStudy, and keeps the image records' ObjectFile paths in step. Each ObjectFile is joined
 * to a root by Below, which refuses ids that MediumPathResolver does not accept; BelowOrThrow
 * turns a refusal into an exception. DoIt1 builds a Run holding the call's arguments and counters.
 * For each image, Run::Store may Edit the data set, then codes or copies it and verifies the copy,
 * and Run::ShortenFolder may move it for short names. DoItBack decodes or copies images back, and
 * DeleteFiles removes a study's files and possibly its emptied folder.
 */
#include "clsFileStore.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include <platform/MediumPathResolver.h>
#include <platform/Paths.h>
#include <platform/Services.h>
#include <platform/Text.h>

#include "Bramble_DICOM.h"
#include "Config.h"
#include "PixelRoutines.h"
#include "Utils.h"
#include "clsImageRecord.h"
#include "clsPatRecord.h"
#include "clsSeriesRecord.h"
#include "clsStudyRecord.h"
#include "clstDICOMSeries.h"
#include "clstDICOMStudy.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;

// The digit characters of ToBase36, indexed 0 to 35.
constexpr const char* kBase36 = "0123456789ABCDEFGHIJKLMNOPQRSTUWXYZ_";

std::string Trimmed(const std::string& text) {
  // Trims only spaces and tabs; an all-blank text gives "".
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string Root(const std::string& root) {
  // Passes the path through platform::ToSlashes and appends "/" when it is missing. An empty root
  // stays "", which Below treats as no root.
  std::string path = platform::ToSlashes(root);
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

bool Exists(const std::string& path) {
  // The error_code overload makes an unreadable path count as absent instead of throwing.
  std::error_code error;
  return !path.empty() && fs::exists(path, error);
}

bool OpensAsDicom(const std::string& path) {
  std::error_code error;
  // A file counts as DICOM only when it is a non-empty regular file and AddItem1 returns at least
  // 1; the item is removed again either way.
  if (!fs::is_regular_file(path, error) || fs::file_size(path, error) == 0) return false;
  Bramble_DICOM set;
  std::string name = path;
  const bool open = set.AddItem1(name) >= 1;
  set.RemoveItem();
  return open;
}

void CopyOver(const std::string& from, const std::string& to) {
  // An existing target is overwritten; an error throws filesystem_error.
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

void DeleteIfThere(const std::string& path) {
  if (Exists(path)) fs::remove(path);
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return fs::weakly_canonical(a, error) == fs::weakly_canonical(b, error);
}

std::string Progress(int32_t done, int32_t total) {
  return "Wykonano " + std::to_string(done) + " z " + std::to_string(total) + ". Proszę czekać ...";
}

// The file must lie below its root: a refused ObjectFile is the caller's
// failure, not a path to follow.
struct Refused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The Refused exception reaches the callers' catch blocks, which turn it into their failure
// return.
std::string BelowOrThrow(const std::string& root, const std::string& objectFile) {
  auto path = clsFileStore::Below(root, objectFile);
  if (!path) throw Refused("Niedozwolona ścieżka pliku: " + objectFile);
  return *path;
}

std::string FileNamePart(const std::string& path) {
  const auto slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The seed comes from Utils::GetCounterSeed, measured from a fixed reference time that mktime
// builds in local time.
double AnonymousSeed() {
  std::tm reference{};
  reference.tm_year = 63;
  reference.tm_mon = 3;
  reference.tm_mday = 16;
  reference.tm_isdst = -1;
  return Utils::GetCounterSeed(std::chrono::system_clock::from_time_t(std::mktime(&reference)));
}

}  // namespace

// One storing call: its arguments and counters.
struct clsFileStore::Run {
  // The study being stored; its DStudy supplies the short-name parts and the type that exempts
  // "US" from coding.
  clstDICOMStudy& entry;
  std::string org;  // roots, "/" separated with a trailing "/"
  // The destination root; it equals org when the caller gave no new path.
  std::string target;
  bool newFolder;
  // References to the caller's counters, so their counts survive even when the call throws.
  int32_t& total;
  int32_t& converted;
  int32_t& failure;
  int32_t& fatal;
  bool jpeg, anonymize, shortNames, modify;
  // Held by reference, so a Run must not outlive DoIt1's arguments.
  const clsStudyRecord& studyRecord;
  const std::string& extension;
  // The anonymous identities: studyUid, patientId and patientName are set once per call, and
  // seriesUid once per series, only when anonymising.
  std::string studyUid, patientId, patientName, seriesUid;
  // The sum of stored file sizes in bytes, which DoIt1 returns.
  double size = 0;

  void Verify(const std::string& src, const std::string& dst) {
    std::error_code error;
    // One fatal error is counted when dst is missing, empty, or differs in size from src. A failed
    // read of src's size returns the error value and so also counts as a mismatch.
    if (!Exists(dst)) {
      ++fatal;
      return;
    }
    const auto dstSize = fs::file_size(dst);
    if (dstSize == 0 || dstSize != fs::file_size(src, error)) ++fatal;
  }

  std::string ShortPath(const std::string& objectFile, int32_t s, int32_t i) {
    auto study = entry.DStudy();
    const std::string folder = GetFolderPart(BelowOrThrow(target, objectFile));
    // Tries counters 0, 1, 2 and onward until MakeShortName gives a name not yet present in the
    // image's target folder; the counter changes the image part of the name on each try.
    for (int32_t counter = 0;; ++counter) {
      const std::string path = folder + MakeShortName(study->PatientNam, study->PatientID, study->StudyDate,
                                                      study->StudyInsta, s, i, extension, counter);
      if (!Exists(path)) return path;
    }
  }

  void Harmonise(Bramble_DICOM& set) {
    struct Field {
      int32_t group, element;
      const std::string& value;
      bool identity;
    };
    const clsStudyRecord& r = studyRecord;
    // Eight study-record fields are compared with the data set.
    const Field fields[] = {
        {0x0010, 0x0010, r.PatientNam, true},       {0x0010, 0x0020, r.PatientID, true},
        {0x0010, 0x0030, r.PatientBir, false},      {0x0020, 0x0010, r.StudyID, false},
        {0x0008, 0x1030, r.StudyDescr, false},      {0x0010, 0x0040, r.Sex, false},
        {0x0008, 0x0090, r.ReferPhysi, false},      {0x0008, 0x1040, r.InstitutionalDepartmentName, false},
    };
    // A field is written only when the record's value is non-empty and differs. Patient name and
    // id are skipped when anonymising, so the anonymous values that Edit set stay in place.
    for (const Field& f : fields) {
      if (f.identity && anonymize) continue;
      if (!f.value.empty() && set.GetElementValue(f.group, f.element) != f.value)
        set.ModifyDCMelement(f.group, f.element, f.value);
    }
  }

  // Writes the edited data set to dst through a new file beside it, so that
  // an image edited in place is never half written.
  static void SaveOver(Bramble_DICOM& set, const std::string& dst) {
    // The temporary file is created in dst's own folder, next to the final file.
    const std::string beside = Utils::GetUniqueFileName(GetFolderPart(dst), ".tmp", "sto");
    const int32_t saved = set.SaveFile1(beside, 4);
    set.RemoveItem();
    // A negative save result, or a temporary that does not open as DICOM, deletes the temporary
    // and throws, leaving dst untouched.
    if (saved < 0 || !OpensAsDicom(beside)) {
      DeleteIfThere(beside);
      throw std::runtime_error("Nie zapisano pliku " + dst);
    }
    // rename replaces an existing dst.
    fs::rename(beside, dst);
  }

  // Stores one image; the path it was stored to, "" when it was not.
  std::string Store(clsImageRecord& image, int32_t s, int32_t i) {
    // A blank ObjectFile counts as both a fatal error and a failure and stores nothing.
    if (Trimmed(image.ObjectFile).empty()) {
      ++fatal, ++failure;
      return {};
    }
    auto srcPath = Below(org, image.ObjectFile);
    auto dstPlain = Below(target, image.ObjectFile);
    if (!srcPath || !dstPlain) {
      ++fatal, ++failure;
      return {};
    }
    std::string src = *srcPath;
    // With short names, dst gets a fresh name in the image's target folder; otherwise it mirrors
    // the source's relative path below target.
    const std::string dst = shortNames ? ShortPath(image.ObjectFile, s, i) : *dstPlain;
    if (Exists(src)) {
      // Edit writes dst and points src at it, so Code then works on the edited file.
      if (modify || anonymize) Edit(image, s, i, src, dst);
      Code(src, dst);
      // The record keeps its folder but takes the new file name; ShortenFolder, which DoIt1 calls
      // afterwards, sees that name.
      if (shortNames) image.ObjectFile = GetFolderPart(image.ObjectFile) + FileNamePart(dst);
      if (Exists(dst)) size += static_cast<double>(fs::file_size(dst));
    } else {
      ++fatal, ++failure;
    }
    // Removes a ".dcm" file that a failed in-place coding leaves beside dst.
    DeleteIfThere(dst + ".dcm");
    // Whatever the steps above did, a missing dst gets a plain, verified copy of src.
    if (!Exists(dst)) {
      MakeFolders(GetFolderPart(dst));
      if (Exists(src)) {
        CopyOver(src, dst);
        Verify(src, dst);
      }
    }
    return dst;
  }

  void Edit(clsImageRecord& image, int32_t s, int32_t i, std::string& src, const std::string& dst) {
    Bramble_DICOM set;
    std::string name = src;
    // A source that does not open as DICOM is copied unchanged to dst when the two differ, and src
    // moves to dst, so Code works on that copy.
    if (set.AddItem1(name) < 1) {
      set.RemoveItem();
      if (dst != src) {
        MakeFolders(GetFolderPart(dst));
        CopyOver(src, dst);
        Verify(src, dst);
      }
      src = dst;
      return;
    }
    std::string tmp;
    // JPEG-coded data are first decoded into a temporary under Config::TempDir, and the set is
    // reopened from it. A failed reopen deletes the temporary and throws; otherwise the temporary
    // is deleted after the save.
    if (set.IsJPEGcompression()) {
      tmp = Utils::GetUniqueFileName(Config::TempDir(), ".dcm", "sto");
      set.RemoveItem();
      PixelRoutines::JpegDecompressDcmFile(src, tmp);
      std::string decoded = tmp;
      if (set.AddItem1(decoded) < 1) {
        DeleteIfThere(tmp);
        throw std::runtime_error("Nie zdekompresowano pliku " + src);
      }
    }
    if (anonymize) {
      // Each image gets a new SOP UID built from its series and image numbers. Name, id, study UID
      // and series UID are shared by the whole call or series, and the image record is updated to
      // match.
      const std::string sopUid = Utils::GenerateUID(s, i);
      set.ModifyDCMelement(0x0010, 0x0010, patientName);
      set.ModifyDCMelement(0x0010, 0x0020, patientId);
      set.ModifyDCMelement(0x0020, 0x000D, studyUid);
      set.ModifyDCMelement(0x0020, 0x000E, seriesUid);
      set.ModifyDCMelement(0x0008, 0x0018, sopUid);
      image.SeriesInst = seriesUid;
      image.SOPInstanc = sopUid;
      image.ImagePat = patientId;
    }
    if (modify) Harmonise(set);
    MakeFolders(GetFolderPart(dst));
    SaveOver(set, dst);
    src = dst;
    DeleteIfThere(tmp);
  }

  void Code(const std::string& src, const std::string& dst) {
    auto study = entry.DStudy();
    // JPEG coding applies to every study type except "US". With a separate destination, the coded
    // file goes straight to dst. Otherwise it goes to dst + ".dcm" and replaces dst only when it
    // opens as DICOM.
    if (study->typ != "US" && jpeg) {
      const bool separate = dst != src && newFolder;
      const std::string out = separate ? dst : dst + ".dcm";
      PixelRoutines::JpegCompressDcmFile(src, out);
      if (!OpensAsDicom(out)) {
        ++failure;
        // A failed separate coding falls back to copying src; a failed in-place coding leaves dst
        // as it was and only counts a failure.
        if (separate) {
          DeleteIfThere(dst);
          MakeFolders(GetFolderPart(dst));
          CopyOver(src, dst);
        }
      } else {
        ++converted;
        if (!separate) {
          DeleteIfThere(dst);
          fs::rename(out, dst);
        }
      }
      return;
    }
    // Without coding, the image counts as converted. The copy is made only when dst differs from
    // src; after an Edit, src already equals dst, so the data are not copied twice.
    MakeFolders(GetFolderPart(dst));
    ++converted;
    if ((newFolder && dst != src && !anonymize) || (!newFolder && shortNames && dst != src)) {
      CopyOver(src, dst);
      Verify(src, dst);
    }
  }

  // Folders of the first level longer than 8 characters become their first
  // 8 characters, with the image directly below.
  void ShortenFolder(clsImageRecord& image) {
    const std::string f = image.ObjectFile;
    if (Trimmed(f).empty()) {
      ++fatal, ++failure;
      return;
    }
    const auto separator = f.find_first_of("\\/");
    // Nothing happens when the path has no separator or its first folder is at most 8 characters
    // long. For example, "STUDY12345\SER1\IMG1" becomes "STUDY123\IMG1", which also drops the
    // deeper folders.
    if (separator == std::string::npos || separator <= 8) return;
    const std::string head8 = f.substr(0, 8);
    const std::string newf = head8 + "\\" + FileNamePart(f);
    const std::string from = BelowOrThrow(target, f);
    const std::string to = BelowOrThrow(target, newf);
    MakeFolders(GetFolderPart(to));
    if (!Exists(from)) return;
    // An existing file at the new place throws rather than being overwritten; DoIt1 turns the
    // exception into -2.
    if (Exists(to)) throw std::runtime_error("Plik już istnieje: " + to);
    fs::rename(from, to);
    // The folders it left go while they are empty, up to the root.
    clsFileStore store;
    // Climbs from the old folder while it stays strictly inside target, removing each folder with
    // neither files nor subfolders and stopping at the first one that has either.
    for (std::string left = GetFolderPart(from); left.size() > target.size() && left.rfind(target, 0) == 0;) {
      if (store.isAnyFile(left) || store.isAnyFolder(left)) break;
      RemoveFolder(left);
      // The trailing "/" is dropped before GetFolderPart so that the next pass sees the parent
      // folder.
      left = GetFolderPart(left.substr(0, left.size() - 1));
    }
    image.ObjectFile = newf;
  }
};

clsFileStore::clsFileStore() {
  try {
    PixelRoutines::SetJpegLog("", 0);
  } catch (const std::exception&) {
    // Without dcmtk every coding falls back to copying.
  }
}

// Trims the id and refuses it when root is empty or MediumPathResolver does not accept it.
// Otherwise it joins the rooted path and the id after ToSlashes.
std::optional<std::string> clsFileStore::Below(const std::string& root, const std::string& objectFile) {
  const std::string file = Trimmed(objectFile);
  if (root.empty() || !platform::MediumPathResolver::IsAcceptableFileId(file)) return std::nullopt;
  return Root(root) + platform::ToSlashes(file);
}

// Keeps the trailing separator, so "a/b/c.dcm" gives "a/b/"; a path with no separator gives "".
std::string clsFileStore::GetFolderPart(const std::string& path) {
  const auto slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Returns 0 when the path is empty or the folder already exists, 1 when at least one level was
// created, and -1 on any exception.
int16_t clsFileStore::MakeFolders(const std::string& path) {
  try {
    const std::string folder = Root(path);
    if (folder.empty()) return 0;
    if (fs::is_directory(folder)) return 0;
    bool made = false;
    // The scan starts at index 1 so that a leading "/" is not taken for a folder. Each prefix
    // ending in "/" is created in turn, so "/x/y/" creates "/x/" and then "/x/y/".
    for (auto slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1)) {
      const std::string prefix = folder.substr(0, slash + 1);
      if (!fs::is_directory(prefix)) {
        fs::create_directory(prefix);
        made = true;
      }
    }
    return made ? 1 : 0;
  } catch (const std::exception&) {
    return -1;
  }
}

// Refuses an empty path and a file-system root. Otherwise it removes the folder with everything in
// it, returning false when remove_all reports an error.
bool clsFileStore::RemoveFolder(const std::string& path) {
  std::string folder = platform::ToSlashes(path);
  if (!folder.empty() && folder.back() == '/') folder.pop_back();
  if (folder.empty()) return false;
  std::error_code error;
  if (fs::equivalent(folder, fs::path(folder).root_path(), error)) return false;
  fs::remove_all(folder, error);
  return !error;
}

bool clsFileStore::isAnyFolder(const std::string& spom) {
  // The iterator throws when the folder cannot be listed, so the caller gets an exception rather
  // than false. The same holds for isAnyFile.
  for (const auto& entry : fs::directory_iterator(Root(spom)))
    if (entry.is_directory()) return true;
  return false;
}

bool clsFileStore::isAnyFile(const std::string& spom) {
  for (const auto& entry : fs::directory_iterator(Root(spom)))
    if (!entry.is_directory()) return true;
  return false;
}

int16_t clsFileStore::CompressOne(const std::string& FileIn, const std::string& FileOut) {
  // Returns -1 when the input is missing, 0 when the coded output opens as DICOM, and 1 when
  // coding failed and the input was copied over the output.
  if (!Exists(FileIn)) return -1;
  PixelRoutines::JpegCompressDcmFile(FileIn, FileOut);
  if (Exists(FileOut) && OpensAsDicom(FileOut)) return 0;
  CopyOver(FileIn, FileOut);
  return 1;
}

// Uses the same codes as CompressOne, but an exception shows its message and gives -1.
int16_t clsFileStore::DeCompressOne(const std::string& FileIn, const std::string& FileOut) {
  try {
    if (!Exists(FileIn)) return -1;
    PixelRoutines::JpegDecompressDcmFile(FileIn, FileOut);
    if (Exists(FileOut) && OpensAsDicom(FileOut)) return 0;
    CopyOver(FileIn, FileOut);
    return 1;
  } catch (const std::exception& error) {
    platform::MsgBox(error.what(), platform::OkOnly);
    return -1;
  }
}

// Walks every image, decoding JPEG data except in "US" studies, or copying. In place, the decoded
// file goes to dst + ".dcm" and is copied over the original only when it opens as DICOM. Returns
// the bytes of the resulting files, or -1 after showing the message of any exception, including a
// missing source.
double clsFileStore::DoItBack(clstDICOMStudy& OnePatient, const std::string& sOrgPath, std::string sNewPath,
                              int32_t& lTotal, int32_t& lConverted, int32_t& lFailure, bool isJPEGLS,
                              const ProgressSink* labInfo) {
  lTotal = OnePatient.ImagesTotalCount();
  lConverted = 0;
  lFailure = 0;
  double total = 0;
  try {
    const bool newFolder = !sNewPath.empty();
    if (!newFolder) sNewPath = sOrgPath;
    const bool us = OnePatient.DStudy()->typ == "US";
    for (int32_t s = 1; s <= OnePatient.SeriesCount(); ++s) {
      auto series = OnePatient.SeriesRecord(s);
      // Only the first image's folder is created for each series.
      if (newFolder && series->ImagesCount() > 0)
        MakeFolders(GetFolderPart(BelowOrThrow(sNewPath, series->ImageRecord(1)->ObjectFile)));
      for (int32_t i = 1; i <= series->ImagesCount(); ++i) {
        auto image = series->ImageRecord(i);
        const std::string src = BelowOrThrow(sOrgPath, image->ObjectFile);
        const std::string dst = BelowOrThrow(sNewPath, image->ObjectFile);
        const bool separate = newFolder && dst != src;
        if (!Exists(src)) throw std::runtime_error("Brak pliku " + src);
        if (!us && isJPEGLS) {
          const std::string out = separate ? dst : dst + ".dcm";
          PixelRoutines::JpegDecompressDcmFile(src, out);
          if (!OpensAsDicom(out)) {
            ++lFailure;
            if (separate) CopyOver(src, dst);
          } else {
            ++lConverted;
            if (!separate) {
              DeleteIfThere(dst);
              CopyOver(dst + ".dcm", dst);
            }
          }
          // The ".dcm" file is deleted after success and after failure alike.
          DeleteIfThere(dst + ".dcm");
        } else {
          ++lConverted;
          if (separate) CopyOver(src, dst);
        }
        total += static_cast<double>(fs::file_size(dst));
        // Progress is reported on every tenth processed image, after 10, 20, 30 and so on; labInfo
        // may be null or empty.
        if ((lConverted + lFailure) % 10 == 0 && labInfo && *labInfo) (*labInfo)(Progress(lConverted + lFailure, lTotal));
      }
    }
    return total;
  } catch (const std::exception& error) {
    platform::MsgBox(error.what(), platform::OkOnly);
    return -1;
  }
}

// Deletes each image file below the root and counts every image in TotalFiles, refused ids and an
// empty study or series in iFailure, and files already gone in lMissed; it returns the number
// deleted. isDeletefolder is in and out: on entry it asks for the first image's folder to be
// removed, and on exit it tells whether that happened.
int32_t clsFileStore::DeleteFiles(clstDICOMStudy& OnePatient, std::string sOrgPath, int32_t& TotalFiles,
                                  bool& isDeletefolder, int32_t& iFailure, int32_t& lMissed) {
  // An empty root returns 0 before the counters are reset, so they keep the caller's values.
  if (sOrgPath.empty()) return 0;
  TotalFiles = 0;
  iFailure = 0;
  lMissed = 0;
  sOrgPath = Root(sOrgPath);
  int32_t deleted = 0;
  if (OnePatient.SeriesCount() < 1) ++iFailure;
  for (int32_t s = 1; s <= OnePatient.SeriesCount(); ++s) {
    auto series = OnePatient.SeriesRecord(s);
    if (series->ImagesCount() < 1) ++iFailure;
    for (int32_t i = 1; i <= series->ImagesCount(); ++i) {
      ++TotalFiles;
      const std::string file = Trimmed(series->ImageRecord(i)->ObjectFile);
      auto path = Below(sOrgPath, file);
      if (!path) {
        ++iFailure;
      } else if (Exists(*path)) {
        fs::remove(*path);
        ++deleted;
      } else {
        ++lMissed;
      }
    }
  }
  if (!isDeletefolder) return deleted;
  isDeletefolder = false;
  if (OnePatient.SeriesCount() < 1 || OnePatient.SeriesRecord(1)->ImagesCount() < 1) return deleted;
  const std::string first = Trimmed(OnePatient.SeriesRecord(1)->ImageRecord(1)->ObjectFile);
  auto firstPath = Below(sOrgPath, first);
  if (!firstPath) return deleted;
  // Only the folder of the first image of the first series is considered for removal.
  const std::string folder = Root(GetFolderPart(*firstPath));
  std::string configured;
  try {
    // A failing configuration read leaves configured empty.
    configured = Root(Config::PathDICOM());
  } catch (const std::exception&) {
  }
  auto lower = [](std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
  };
  // Neither the store's root nor the configured DICOM folder is ever the
  // study's folder to remove.
  if (lower(folder) == lower(configured) || folder == sOrgPath || folder.size() <= 3) return deleted;
  // The folder is removed only when it holds neither files nor subfolders after the deletions.
  if (!fs::is_directory(folder) || isAnyFolder(folder) || isAnyFile(folder)) return deleted;
  isDeletefolder = RemoveFolder(folder);
  return deleted;
}

// Writes n in base 36, most significant digit first, using kBase36; each digit is the rounded
// value modulo 36, made non-negative. For example, 100 gives 100 mod 36 = 28, "S", then (100 - 28)
// / 36 = 2, "2", so the result is "2S".
std::string clsFileStore::ToBase36(double n) {
  auto digitOf = [](double value) {
    const auto rounded = static_cast<int64_t>(std::nearbyint(value));
    return static_cast<int>(((rounded % 36) + 36) % 36);
  };
  int digit = digitOf(n);
  std::string text(1, kBase36[digit]);
  n = (n - digit) / 36;
  while (n >= 1) {
    digit = digitOf(n);
    text.insert(text.begin(), kBase36[digit]);
    n = (n - digit) / 36;
  }
  return text;
}

std::string clsFileStore::MakeShortName(const std::string& patientName, const std::string& patientId,
                                        const std::string& studyDate, const std::string& studyUid, int32_t s,
                                        int32_t i, const std::string& extension, int32_t counter) {
  double d = 0;
  // Each string is converted to CP1250 bytes. Every byte adds its value, and every odd 1-based
  // position k also subtracts k times the string's factor.
  const std::pair<const std::string*, double> parts[] = {
      {&patientName, 1.063}, {&patientId, 1.4}, {&studyDate, 1.16}, {&studyUid, 1.0463}};
  for (const auto& [text, factor] : parts) {
    const std::string bytes = platform::FromUtf8(*text, platform::Charset::Cp1250);
    for (size_t k = 0; k < bytes.size(); ++k) {
      const double p = static_cast<double>(k + 1);
      d += static_cast<unsigned char>(bytes[k]);
      if ((k + 1) % 2 == 1) d -= p * factor;
    }
  }
  // The sum is made non-negative and brought to at most 42875 by repeated subtraction; the patient
  // part is padded to 3 characters with "0".
  if (d < 0) d = -d;
  while (d > 42875) d -= 42875;
  std::string patient = ToBase36(d);
  if (patient.size() < 3) patient.insert(0, 3 - patient.size(), '0');
  // The image part is (i + s·36³)·9 + counter; multiplying by 9 keeps counters 0 to 8 distinct for
  // one image. For example, s 1, i 2 and counter 0 give 46658·9 = 419922, "900I", padded to
  // "0900I".
  std::string image = ToBase36((static_cast<double>(i) + static_cast<double>(s) * 36 * 36 * 36) * 9 + counter);
  if (image.size() < 5) image.insert(0, 5 - image.size(), '0');
  return patient + image + extension;
}

// Stores a study's images from sOrgPath to sNewPath, optionally limited to one series and one
// image, and updates the study, patient and series records. An empty sNewPath means in place and
// is set to sOrgPath for the caller. Returns the stored bytes, -3 when any fatal error was
// counted, and -2 on an exception.
double clsFileStore::DoIt1(clstDICOMStudy& OnePatient, const std::string& sOrgPath, std::string& sNewPath,
                           int32_t& lTotal, int32_t& lConverted, int32_t& lFailure, int32_t& lFatal, bool isJPEGLS,
                           bool isAnonymize, bool isShortNames, const std::string& SeriesInsta,
                           const std::string& ImageSOPInsta, const ProgressSink* labInfo, bool isDeleteOrg,
                           bool isModify, const clsStudyRecord& StudyRecord, const std::string& sExtension) {
  lFatal = 0;
  lTotal = OnePatient.ImagesTotalCount();
  lConverted = 0;
  lFailure = 0;
  try {
    const bool newFolder = !sNewPath.empty();
    if (!newFolder) sNewPath = sOrgPath;
    Run run{OnePatient, Root(sOrgPath), Root(sNewPath), newFolder, lTotal, lConverted, lFailure, lFatal,
            isJPEGLS, isAnonymize, isShortNames, isModify, StudyRecord, sExtension};
    if (isAnonymize) {
      // One anonymous study UID, one patient id and the name "NN" + id serve the whole call.
      run.studyUid = Utils::GenerateUID(0, 0);
      run.patientId = std::to_string(static_cast<int64_t>(std::floor(AnonymousSeed())));
      run.patientName = "NN" + run.patientId;
    }
    for (int32_t s = 1; s <= OnePatient.SeriesCount(); ++s) {
      auto series = OnePatient.SeriesRecord(s);
      auto seriesRec = series->SeriesRec();
      // A non-empty SeriesInsta skips every other series entirely, including its short-name
      // renaming.
      if (!SeriesInsta.empty() && seriesRec->SeriesInst != SeriesInsta) continue;
      if (isAnonymize) run.seriesUid = Utils::GenerateUID(s, 0);
      for (int32_t i = 1; i <= series->ImagesCount(); ++i) {
        auto image = series->ImageRecord(i);
        // Target folders are made for every image, selected or not.
        if (!Trimmed(image->ObjectFile).empty())
          if (auto dst = Below(run.target, image->ObjectFile)) MakeFolders(GetFolderPart(*dst));
        const auto source = Below(run.org, image->ObjectFile);
        std::string storedTo;
        const bool wanted = ImageSOPInsta.empty() || ImageSOPInsta == image->SOPInstanc;
        if (wanted) storedTo = run.Store(*image, s, i);
        if ((lConverted + lFailure) % 10 == 0 && labInfo && *labInfo)
          (*labInfo)(Progress(lConverted + lFailure, lTotal));
        // The source is removed only for a selected image stored to an existing source and a
        // different file; the SameFile check keeps an in-place store from deleting its own result.
        if (isDeleteOrg && wanted && !storedTo.empty() && source && Exists(*source) && !SameFile(*source, storedTo))
          fs::remove(*source);
        // Short-name folder renaming runs for every image of a processed series, selected or not.
        if (isShortNames) run.ShortenFolder(*image);
      }
      if (isAnonymize) {
        seriesRec->SeriesInst = run.seriesUid;
        seriesRec->StudyInsta = run.studyUid;
      }
      // Runs after the anonymous UID is set, so StudyRecord's study UID wins when both flags are
      // on.
      if (isModify) seriesRec->StudyInsta = StudyRecord.StudyInsta;
    }
    auto study = OnePatient.DStudy();
    auto patient = OnePatient.DPAT();
    if (isAnonymize) {
      study->StudyInsta = run.studyUid;
      study->PatientNam = run.patientName;
      study->PatientID = run.patientId;
      patient->PatientID = run.patientId;
      patient->PatientNam = run.patientName;
      patient->Copy(*study);
    }
    if (isModify) {
      study->Copy(StudyRecord);
      patient->Copy(StudyRecord);
    }
    return lFatal < 1 ? run.size : -3;
  } catch (const std::exception&) {
    return -2;
  }
}

}  // namespace viewer
