#include "ImageCommentEditor.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

#include <platform/Paths.h>
#include <platform/Services.h>

#include "Bramble_DICOM.h"
#include "Config.h"
#include "DCMclass.h"
#include "ImagePath.h"
#include "MBoxMod.h"
#include "PixelRoutines.h"
#include "SmallServices.h"
#include "Utils.h"
#include "ViewerState.h"
#include "clsImageRecord.h"
#include "clstDICOMSeries.h"
#include "modStrInfos.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;

constexpr int16_t kGroup = 0x0020;
constexpr int16_t kElement = 0x4000;

bool OpensAsDicom(const std::string& path, bool& jpegCoded) {
  std::error_code error;
  if (!fs::is_regular_file(path, error) || fs::file_size(path, error) == 0) return false;
  Bramble_DICOM set;
  std::string name = path;
  if (set.AddItem1(name) < 1) return false;
  jpegCoded = set.IsJPEGcompression();
  set.RemoveItem();
  return true;
}

// Whether the file may be changed by this user: a read-only image keeps its
// file even where its folder would let a rename replace it.
bool Writable(const std::string& path) {
  std::error_code error;
  const fs::perms perms = fs::status(path, error).permissions();
  if (error || (perms & fs::perms::owner_write) == fs::perms::none) return false;
  std::ofstream probe(path, std::ios::binary | std::ios::app);
  return probe.is_open();
}

void RemoveQuietly(const std::string& path) {
  std::error_code error;
  if (!path.empty()) fs::remove(path, error);
}

// Puts `fresh` in the place of `original`, with the original's permissions.
bool ReplaceWith(const std::string& fresh, const std::string& original) {
  std::error_code error;
  const fs::perms perms = fs::status(original, error).permissions();
  if (!error) fs::permissions(fresh, perms, error);
  fs::rename(fresh, original, error);
  if (error) RemoveQuietly(fresh);
  return !error;
}

std::string FolderOf(const std::string& path) {
  const fs::path parent = fs::path(path).parent_path();
  return parent.empty() ? std::string("./") : parent.string() + "/";
}

bool WritePlain(Bramble_DICOM& set, const std::string& path, const std::string& value) {
  set.ModifyDCMelement(kGroup, kElement, value);
  std::string beside;
  try {
    beside = Utils::GetUniqueFileName(FolderOf(path), ".tmp", "cmt");
  } catch (const std::exception&) {
    set.RemoveItem();
    return false;
  }
  const int32_t saved = set.SaveFile1(beside, 4);
  set.RemoveItem();
  bool jpeg = false;
  if (saved < 0 || !OpensAsDicom(beside, jpeg)) {
    RemoveQuietly(beside);
    return false;
  }
  // A file that dcmtk cannot read is no better than the one it would replace.
  const std::string check = beside + ".chk";
  const bool dcmtkReads = PixelRoutines::JpegDecompressDcmFile(beside, check) == 0 && OpensAsDicom(check, jpeg);
  RemoveQuietly(check);
  if (!dcmtkReads) {
    RemoveQuietly(beside);
    return false;
  }
  return ReplaceWith(beside, path);
}

bool WriteJpeg(Bramble_DICOM& set, const std::string& path, const std::string& value) {
  set.RemoveItem();
  const std::string tmp = Utils::GetUniqueFileName(Config::TempDir(), ".dcm", "cmt");
  PixelRoutines::JpegDecompressDcmFile(path, tmp);
  Bramble_DICOM plain;
  std::string name = tmp;
  if (plain.AddItem1(name) < 1) {
    RemoveQuietly(tmp);
    return false;
  }
  plain.ModifyDCMelement(kGroup, kElement, value);
  const std::string edited = tmp + ".dcm";
  plain.SaveFile1(edited, 4);
  plain.RemoveItem();
  RemoveQuietly(tmp);
  // The uncompressed copy holds the patient's image: it lives only while
  // the coded result is made.
  struct RemoveEdited {
    const std::string& file;
    ~RemoveEdited() { RemoveQuietly(file); }
  } removeEdited{edited};
  bool jpeg = false;
  if (!OpensAsDicom(edited, jpeg)) return false;
  const std::string beside = Utils::GetUniqueFileName(FolderOf(path), ".tmp", "cmt");
  PixelRoutines::JpegCompressDcmFile(edited, beside);
  jpeg = false;
  if (!OpensAsDicom(beside, jpeg) || !jpeg) {
    RemoveQuietly(beside);
    return false;
  }
  return ReplaceWith(beside, path);
}

}  // namespace

ImageCommentEditor::ImageCommentEditor(ViewerState& state) : state_(state) {}

bool ImageCommentEditor::WriteComment(const std::string& path, const std::string& value, bool& jpegCoded) {
  bool opened = false;
  return WriteComment(path, value, jpegCoded, opened);
}

bool ImageCommentEditor::WriteComment(const std::string& path, const std::string& value, bool& jpegCoded,
                                      bool& opened) {
  jpegCoded = false;
  opened = false;
  if (path.empty()) return false;
  Bramble_DICOM set;
  std::string name = path;
  if (set.AddItem1(name) < 1) return false;
  opened = true;
  jpegCoded = set.IsJPEGcompression();
  if (!Writable(path)) {
    set.RemoveItem();
    return false;
  }
  try {
    return jpegCoded ? WriteJpeg(set, path, value) : WritePlain(set, path, value);
  } catch (const std::exception&) {
    return false;
  }
}

std::string ImageCommentEditor::ActivePaneFile() const {
  auto series = state_.LookupCurrentSeries();
  if (!series || series->ImagesCount() < 1) return {};
  const int pane = state_.iActivePane;
  int64_t image = state_.lCurrImage;
  // A multi-frame image fills the panes with its frames, single frames with
  // the images that follow.
  const bool multiFrame = state_.HasPaneDCM(pane) && state_.PaneDCM(pane).GetFramesNo() > 1;
  if (!multiFrame) image += pane;
  if (image < 1 || image > series->ImagesCount()) return {};
  auto record = series->ImageRecord(static_cast<int32_t>(image));
  return record ? ImageFilePath(*record, state_.MainPath) : std::string();
}

ImageCommentEditor::Outcome ImageCommentEditor::Edit() {
  const int pane = state_.iActivePane;
  if (!state_.HasPaneDCM(pane)) state_.SetPaneDCM(pane, std::make_shared<DCMclass>());
  const std::string current = state_.PaneDCM(pane).GetTagValue1(kGroup, kElement, "string", true, 0);

  const std::string entered = platform::InputBox("Podaj komentarz, który będzie dołączony do bieżącego obrazu:",
                                                 "Dodawanie komentarza do pliku DICOM", current);
  if (entered == current) return Outcome::Unchanged;
  if (!current.empty() && entered.empty()) {
    const auto answer = MBoxMod::ShowMBox("Czy usunąć istniejący komentarz?", 0, 4 | MBoxMod::kDefaultButton2, 1,
                                          "Usuwanie kmomentarza z pliku DICOM", 1);
    if (answer != MBoxMod::kYes) return Outcome::Unchanged;
  }
  std::string value = SmallServices::RemovePchars(entered);
  // Taken again after the questions: while they are shown the window's
  // deferred refresh may read the image into a new object of the pane's
  // and free the one it had.
  state_.PaneDCM(pane).SetDCMelement(kGroup, kElement, "string", value);

  const std::string path = ActivePaneFile();
  std::error_code error;
  if (path.empty() || !std::filesystem::is_regular_file(path, error)) {
    // A record whose file the disc does not give (missing, or leading out of
    // the disc) has nothing to write into.
    platform::MsgBox("Nie znaleziono pliku obrazu na płycie. Komentarz nie został zapisany.", platform::Exclamation,
                     "Dodawanie komentarza do pliku DICOM");
    return Outcome::NoFile;
  }
  bool jpegCoded = false;
  bool opened = false;
  if (WriteComment(path, value, jpegCoded, opened)) return Outcome::Written;
  // A file that is no DICOM image is passed over quietly; one that could not
  // be replaced (read-only, a disc) is told, or the user would take the
  // comment for saved.
  if (opened)
    platform::MsgBox(modStrInfos::GetStrInfo(302, 9), platform::Exclamation, modStrInfos::GetStrInfo(303, 9));
  return Outcome::NotWritten;
}

}  // namespace viewer
