/*
 * Make checks that the window shows a study and a series, makes a unique folder inside the
 * temporary folder and lists it in state.CreatedFolders. It then adds one empty series record to
 * the study model and one series node to the display tree. Each source image goes through
 * WriteCopy. Only a copy that was written gets an image node, copied from the source's first-frame
 * settings, and an image record repointed at the copy. A failing image is listed in skipped and
 * the loop goes on; when nothing was saved, the new record and node are removed again and
 * seriesIndex stays 0.
 */
#include "NewDicomSeries.h"

#include <cerrno>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "Bramble_DICOM.h"
#include "Config.h"
#include "DisplayRecord.h"
#include "ImagePath.h"
#include "PixelRoutines.h"
#include "Utils.h"
#include "ViewerState.h"
#include "WriteFailure.h"
#include "clsImageRecord.h"
#include "clsWFrame.h"
#include "clsWImage.h"
#include "clsWSeries.h"
#include "clsWStudy.h"
#include "clstDICOMSeries.h"
#include "clstDICOMStudy.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;

// The DICOM limit on the length of a UID.
constexpr size_t kMaxUid = 64;

bool IsFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

void RemoveFile(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
}

// Sets an element to a new text value, whatever it held before.
void Replace(Bramble_DICOM& data, int32_t group, int32_t element, const std::string& value) {
  // Removing first leaves the new value as the only one, whether or not the element existed; a
  // failed add throws, which drops this copy.
  data.RemoveElement(group, element);
  if (data.AddElementItem(group, element, value) < 0)
    throw std::runtime_error("element (" + std::to_string(group) + "," + std::to_string(element) + ") not written");
}

std::string NewSeriesUid(int32_t seriesIndex) {
  // Root, unique name and series index are joined by dots; when the result exceeds 64 characters,
  // the shorter GenerateUID(seriesIndex, 0) is used instead.
  std::string uid = Utils::GenerateUID(0, 0) + "." + Utils::GetUniqueFileName("", "", "") + "." +
                    std::to_string(seriesIndex);
  if (uid.size() > kMaxUid) uid = Utils::GenerateUID(seriesIndex, 0);
  return uid;
}

// Writes one copy; throws saying why there is none. The data set is always
// released and the decompressed intermediate removed.
void WriteCopy(const std::string& source, const std::string& target, int32_t seriesIndex, const std::string& seriesUid,
               int32_t image, const clsWin& window, int16_t filter, float gaussLevel) {
  Bramble_DICOM data;
  // AddItem1 takes its path by reference, so a copy is passed.
  std::string path = source;
  if (data.AddItem1(path) <= 0) throw std::runtime_error("nie można odczytać pliku");
  // Only used for JPEG sources; e.g. target /t/a.dcm gives /t/a.dcm.dcm.
  const std::string intermediate = target + ".dcm";
  // Declared after `data` and `intermediate`, so its destructor runs on each return or throw below
  // while both still exist.
  struct Cleanup {
    Bramble_DICOM& data;
    const std::string& intermediate;
    ~Cleanup() {
      data.RemoveItem();
      RemoveFile(intermediate);
    }
  } cleanup{data, intermediate};
  if (data.IsJPEGcompression()) {
    // The compressed set is released and the decompressed file is loaded in its place, so the
    // edits below act on uncompressed pixels.
    data.RemoveItem();
    PixelRoutines::JpegDecompressDcmFile(source, intermediate);
    std::string decompressed = intermediate;
    if (!IsFile(intermediate) || data.AddItem1(decompressed) <= 0)
      throw std::runtime_error("nie można zdekompresować obrazu JPEG");
  }
  // Series Number is the new index plus 100, e.g. index 3 gives "103"; the Series Instance UID is
  // the one shared by all copies.
  Replace(data, 0x0020, 0x0011, std::to_string(seriesIndex + 100));
  Replace(data, 0x0020, 0x000E, seriesUid);
  // A record without a window of its own (width 0) keeps the file's window:
  // a width of 0 is no window at all.
  if (window.Width > 0) {
    // Window Center and Window Width are taken from the record.
    Replace(data, 0x0028, 0x1050, std::to_string(window.Center));
    Replace(data, 0x0028, 0x1051, std::to_string(window.Width));
  }
  // The SOP Instance UID comes from the series index and the image number.
  const std::string sopUid = Utils::GenerateUID(seriesIndex, image);
  Replace(data, 0x0008, 0x0018, sopUid);
  // The file's meta header names the instance too; both must agree.
  Replace(data, 0x0002, 0x0003, sopUid);
  // A filter of 0 applies none; a filter that fails drops the copy.
  if (filter != 0 && data.Filter(filter, gaussLevel) < 0) throw std::runtime_error("filtr nie został zastosowany");
  errno = 0;
  const int32_t saved = data.SaveFile1(target, 4);
  // A negative result or a missing file both count as failure; the partial file is removed, and
  // errno, cleared before the save, gives the reason.
  if (saved < 0 || !IsFile(target)) {
    const int why = errno;
    RemoveFile(target);
    throw std::runtime_error("nie można zapisać kopii: " + WriteFailure::After(target, why));
  }
}

}  // namespace

NewDicomSeries::Outcome NewDicomSeries::Make(ViewerState& state, const Progress& progress) {
  Outcome out;
  clsWindowing& tree = state.CWindowing();
  const int32_t studyIndex = tree.CurrentStudy();
  const int32_t sourceIndex = tree.CurrentSeries();
  // Study numbers run from 1; anything outside 1..Studies.size() means no study is shown.
  if (studyIndex < 1 || static_cast<size_t>(studyIndex) > state.Studies.size())
    throw std::runtime_error("okno nie pokazuje badania.");
  auto& slot = state.Studies[static_cast<size_t>(studyIndex) - 1];
  // An empty slot gets a new study entry so the series can be added to it.
  if (!slot) slot = std::make_shared<clstDICOMStudy>();
  const auto study = slot;
  const auto source = state.LookupCurrentSeries();
  const auto studyNode = tree.CurWin(studyIndex);
  const auto sourceNode = studyNode ? studyNode->CurWin(sourceIndex) : nullptr;
  if (!source || !sourceNode) throw std::runtime_error("okno nie pokazuje serii.");
  out.count = source->ImagesCount();
  if (out.count < 1) throw std::runtime_error("seria nie ma obrazów.");

  // The copies go into the temporary folder: one the user cannot write, or
  // a full disc, is told in his words before anything is copied.
  const std::string unique = Utils::GetUniqueFileName(Config::TempDir(), "", "");
  if (unique.empty()) throw std::runtime_error("brak folderu tymczasowego.");
  if (const auto obstacle = WriteFailure::Obstacle(unique))
    throw std::runtime_error("folder " + Config::TempDir() + ": " + *obstacle);
  out.folder = unique + "/";
  Config::MakeDirs(out.folder);
  std::error_code ec;
  // The folder's existence is checked after MakeDirs, and a missing folder throws with the reason.
  if (!fs::is_directory(out.folder, ec))
    throw std::runtime_error("nie można utworzyć folderu " + out.folder + ": " + WriteFailure::After(out.folder + "x"));
  state.CreatedFolders.push_back(out.folder);

  // The new model record and display node are made before any copy.
  const int32_t n = study->AddSeriesRecord();
  const auto series = study->SeriesRecord(n);
  const int32_t nodeIndex = studyNode->AddSeries(1);
  const auto node = studyNode->CurWin(nodeIndex);
  out.seriesUid = NewSeriesUid(n);

  for (int32_t k = 1; k <= out.count; ++k) {
    const auto record = source->ImageRecord(k);
    const std::string file = record ? ImageFilePath(*record, state.MainPath) : std::string();
    try {
      if (file.empty()) throw std::runtime_error("obraz nie wskazuje pliku");
      const auto sourceImage = sourceNode->CurWin(k);
      const auto sourceFrame = sourceImage ? sourceImage->CurWin(1) : nullptr;
      if (!sourceFrame) throw std::runtime_error("brak ustawień wyświetlania");
      // The first frame's record gives the window and filter for the file; the current frame's
      // record gives the Gauss level for both the file and the new node.
      const clsWin first = DisplayRecord(tree, k, 1);
      const clsWin current = DisplayRecord(tree, k, state.lCurrFrame);
      const std::string target = Utils::GetUniqueFileName(out.folder, ".dcm", "");
      WriteCopy(file, target, n, out.seriesUid, k, first, first.Filter, current.GaussLevel);

      // The node and record are added only after the write succeeded, so a failed image leaves no
      // entry.
      const int32_t imageNode = node->AddImages(1);
      const auto copyNode = node->CurWin(imageNode);
      copyNode->Copy(1, *sourceFrame);
      copyNode->CurWin(1)->GaussLevel(current.GaussLevel);
      const int32_t index = series->AddImageRecord();
      series->ImageRecord(index, *record);
      const auto copy = series->ImageRecord(index);
      // The copy record takes the source's data, points its file at the copy and is marked as
      // found.
      copy->ObjectFile = target;
      copy->FilePath = target;
      copy->FileStatus = MediumFileStatus::Found;
      ++out.saved;
    } catch (const std::exception& failure) {
      out.skipped.push_back((file.empty() ? "obraz " + std::to_string(k) : file) + ": " + failure.what());
    }
    // Called after each image, whether copied or skipped.
    if (progress) progress(k, out.count);
  }

  // No copy at all: the empty series record and node are removed again.
  if (out.saved == 0) {
    study->RemoveSeriesRecord(n);
    studyNode->Delete(nodeIndex);
    return out;
  }
  out.seriesIndex = n;
  return out;
}

}  // namespace viewer
