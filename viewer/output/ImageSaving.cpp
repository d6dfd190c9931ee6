/*
 * Saves the current image, or every image or frame of the current series, along one path. It looks
 * up the series, makes the default folder and asks ChooseTarget for a name. Then, for each image,
 * it copies the display record and renders it with RenderPicture, which runs the window's export
 * render and then ExportPicture. The picture goes to WritePicture or, for a video, to a temporary
 * bitmap that AviWriter joins at the end. bSaveAsAvi is set by plcSaveSeries_MouseUp around its
 * call of SaveSeries, which reads it once at the start. OnExit guards restore the pointer, caption
 * and enabled state and delete temporary bitmaps on every way out, including exceptions.
 */
#include "ImageSaving.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <exception>
#include <filesystem>
#include <system_error>

#include <platform/Application.h>
#include <platform/MousePointer.h>
#include <platform/Services.h>

#include "AppInfo.h"
#include "AviWriter.h"
#include "BmpToJpeg.h"
#include "Config.h"
#include "DCMclass.h"
#include "DisplayRecord.h"
#include "FormOverlays.h"
#include "ImagePath.h"
#include "LoadCode.h"
#include "OnExit.h"
#include "PrintBoxes.h"
#include "SaveDialogueFolder.h"
#include "Utils.h"
#include "WriteFailure.h"
#include "clsWin.h"
#include "clstDICOMSeries.h"
#include "frmImageNew.h"

namespace viewer {
namespace {

namespace fs = std::filesystem;

// The second entry must stay JPEG: ChooseTarget reads filter index 2 as the JPEG choice and any
// other index as BMP.
constexpr const char* kPictureFilter = "Bitmapa|*.bmp|JPEG|*.jpg";
constexpr const char* kVideoFilter = "Film AVI|*.avi";
// Key under the View section of the user settings that remembers the folder of the last save.
constexpr const char* kLastFolderSection = "BMPPath";

// The error_code overload reports nothing: a file that is missing or cannot be removed gives no
// message and no exception.
void RemoveFile(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
}

// Only the two monochrome photometric interpretations count as grey; any other value, such as RGB,
// sends ExportPicture down its colour path.
bool IsGrey(const std::string& photometric) {
  return photometric == "MONOCHROME2" || photometric == "MONOCHROME1";
}

// The pan of the screen counted in the image's own pixels, in which the
// export's load draws it.
void ScaleOffsets(clsWin& record) { record.PanAtFit(1.0f); }

// A configured path that is empty or only spaces, e.g. "   ", gives npos and nothing is made; any
// exception from the setting or from making the folders is swallowed so the save goes on.
void MakeDefaultFolder() {
  try {
    std::string folder = Config::BMPImagesPath();
    const auto first = folder.find_first_not_of(' ');
    if (first == std::string::npos) return;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) Config::MakeDirs(folder);
  } catch (const std::exception&) {
    // The dialogue then opens elsewhere.
  }
}

}  // namespace

ImageSaving::ImageSaving(frmImageNew& window, FormOverlays& overlays, Text text, Message message)
    : window_(window), overlays_(overlays), text_(std::move(text)), message_(std::move(message)) {
  // An empty callback is replaced here, so every later call of message_ can go ahead without a
  // check.
  if (!message_) {
    message_ = [](const std::string& body, const std::string& title) {
      platform::MsgBox(body, platform::OkOnly | platform::Exclamation, title);
    };
  }
}

// The callback's text for `number` wins; with no callback, or an empty answer, the built-in text
// `own` is used instead.
std::string ImageSaving::T(int number, const char* own) const {
  std::string text = text_ ? text_(number) : std::string();
  return text.empty() ? std::string(own) : text;
}

void ImageSaving::Warn(const std::string& text) const { message_(text, T(2, "Zapis obrazu")); }

// The returned type always comes from the configured JPEG flag. A picture dialogue updates that
// flag from the chosen filter; a video dialogue leaves it untouched.
std::optional<ImageSaving::Target> ImageSaving::ChooseTarget(int titleText, const char* ownTitle, int filterText,
                                                             const char* ownFilter, bool video) {
  auto& state = window_.State();
  // Reading the last folder first also makes the setting's key, which saving needs.
  const std::string last = Utils::GetUserSetting("View", kLastFolderSection, AppInfo::ExeName(), "");
  dialogue_.SetDialogTitle(T(titleText, ownTitle));
  // Never among the viewer's internal files: the default folder of pictures
  // is the temporary folder when none is configured.
  dialogue_.SetInitDir(SaveDialogueFolder::Start(last.empty() ? Config::BMPImagesPath() : last));
  dialogue_.SetFilter(T(filterText, ownFilter));
  // The video filter has one entry: the picture type is not asked then.
  if (!video && Config::AddJPEGorBMP()) dialogue_.SetFilterIndex(2);
  if (video) dialogue_.SetFilterIndex(1);
  dialogue_.SetFileName(Utils::ReplaceInvalidChars(state.sPatientName, " ", ""));
  const std::string chosen = dialogue_.ShowSave();
  // Stored before the cancel check, so a changed type survives a cancelled dialogue.
  if (!video) Config::SetAddJPEGorBMP(dialogue_.FilterIndex() == 2);
  if (chosen.empty()) return std::nullopt;
  // The folder is remembered only after a real choice; cancelling keeps the previous one.
  Utils::SaveUserSetting("View", kLastFolderSection, dialogue_.FilePath(), AppInfo::ExeName());
  Target target;
  target.chosen = dialogue_.FilePath() + dialogue_.FileName();
  target.type = Config::AddJPEGorBMP() ? PictureNames::Type::Jpeg : PictureNames::Type::Bmp;
  return target;
}

void ImageSaving::WarnTemporary(const std::string& bitmap, int why) const {
  // With no unique name (an empty `bitmap`), the reason is worked out for a probe path inside the
  // temporary folder, its name plus "x", so the message still speaks of that folder.
  Warn("Nie można zapisać pliku tymczasowego w folderze " + Config::TempDir() + "\n" +
       WriteFailure::After(bitmap.empty() ? Config::TempDir() + "x" : bitmap, why));
}

void ImageSaving::ShowOptions() { window_.mnuParams_Click(); }

// Colour images give back the pane's current picture as it is, so the export width and the bitmap
// `rendered` only matter for grey images, whose texts are burnt onto the overlay surface from that
// bitmap.
platform::Picture ImageSaving::ExportPicture(int pane, DCMclass& object, const std::string& rendered) {
  auto& state = window_.State();
  if (!IsGrey(state.PaneDCM(pane).GetPhotometric())) return window_.Picture1(pane).Picture();
  overlays_.Overlays().LoadInfo2Tbl(pane);
  BurnInOptions options;
  options.dataDisplayOff = window_.mnuOFFData.Checked();
  // The image options keep their print boxes per user, stored at each tick.
  options.greyScale = PrintBoxTicked("GrayScale", state.bGrayScale);
  options.lineScale = PrintBoxTicked("LineScale", state.bLineScale);
  overlays_.BurnIn().PutInfoForPrint(object, rendered, overlays_.Surface(), options);
  return overlays_.Surface().Box().Picture();
}

std::optional<platform::Picture> ImageSaving::RenderPicture(int pane, const std::string& file, clsWin& record,
                                                            int frame, int width,
                                                            std::shared_ptr<DCMclass>& object) {
  // The render takes its file by reference; passing a copy keeps `file` as given for the messages
  // below.
  std::string source = file;
  std::string base;  // the window's own temporary bitmap
  const int16_t code = window_.RenderImageForExport(object, pane, source, record, frame, 0, width, false,
                                                    window_.isSubstract(), true, base, false);
  // A non-Ok code or no data object ends this image with a message naming the code; callers stop
  // their work on the nullopt.
  if (code != LoadCode::Ok || !object) {
    Warn("Nie udało się przygotować obrazu do zapisu (kod " + std::to_string(code) + "):\n" + file);
    return std::nullopt;
  }
  // The window's bitmap is `base` plus ".bmp".
  platform::Picture picture = ExportPicture(pane, *object, base + ".bmp");
  if (picture.IsEmpty()) {
    Warn("Nie udało się przygotować obrazu do zapisu:\n" + file);
    return std::nullopt;
  }
  return picture;
}

// BMP is saved directly; JPEG goes through a temporary bitmap and BmpToJpeg. Every failure goes
// through `tell`, which always returns false, so each failure path is a single return.
bool ImageSaving::WritePicture(const platform::Picture& picture, const std::string& target, PictureNames::Type type) {
  const bool jpeg = type == PictureNames::Type::Jpeg;
  auto tell = [&](const std::string& reason) {
    if (jpeg)
      message_(T(1, "Nie udało się zapisać obrazu w formacie JPEG.") + "\n" + target + "\n" + reason, T(2, "Zapis obrazu"));
    else
      Warn("Nie można zapisać pliku:\n" + target + "\n" + reason);
    return false;
  };
  // A folder the user cannot write is told at once, in his words.
  if (const auto obstacle = WriteFailure::Obstacle(target)) return tell(*obstacle);
  if (!jpeg) {
    // errno is cleared so that the value read after a failed save belongs to that save.
    errno = 0;
    if (picture.SaveBmp(target)) return true;
    const int why = errno;
    // A partly written file is removed before the reason is told.
    RemoveFile(target);
    return tell(WriteFailure::After(target, why));
  }
  // The converter reads a bitmap file; it lives only for this picture.
  const std::string bitmap = Utils::GetUniqueFileName(Config::TempDir(), ".bmp", "jpg");
  // The guard removes the temporary bitmap after either outcome of the conversion; an empty name
  // does no harm, since RemoveFile ignores errors.
  OnExit removeBitmap([&] { RemoveFile(bitmap); });
  errno = 0;
  // No unique name, or a failed bitmap write, is told as a problem of the temporary folder, not of
  // the target.
  if (bitmap.empty() || !picture.SaveBmp(bitmap)) {
    WarnTemporary(bitmap, errno);
    return false;
  }
  std::string error;
  if (BmpToJpeg::BMPToJPG(bitmap, target, Config::JPGQuality(), &error) != 0) return tell(WriteFailure::After(target));
  return true;
}

// Saves the image of the active pane; a lookup that throws is treated like no series and ends
// silently, as does an empty series.
void ImageSaving::plcSaveBMPImage_Click() {
  auto& state = window_.State();
  std::shared_ptr<clstDICOMSeries> series;
  try {
    series = state.LookupCurrentSeries();
  } catch (const std::exception&) {
  }
  if (!series || series->ImagesCount() < 1) return;
  MakeDefaultFolder();

  try {
    auto target = ChooseTarget(3, "Zapisz obraz jako", 4, kPictureFilter, false);
    if (!target) return;
    // The options open after the target is chosen, so the type is read once more below.
    ShowOptions();
    // The options may have changed the picture type.
    target->type = Config::AddJPEGorBMP() ? PictureNames::Type::Jpeg : PictureNames::Type::Bmp;
    window_.SetMousePointer(platform::MousePointer::Hourglass);
    // Declared after the hourglass is set, so every return and exception below gives the default
    // pointer back.
    OnExit pointer([&] { window_.SetMousePointer(platform::MousePointer::Default); });

    const int pane = state.iActivePane;
    // The panes of a multi-frame image show its following frames; otherwise
    // the following images.
    const bool frames = state.PaneDCM(0).GetFramesNo() > 1;
    // Example: with current image 5, current frame 2 and active pane 3, a multi-frame image gives
    // image 5 at frame 5, while single-frame images give image 8 at frame 2.
    const int32_t image = frames ? state.lCurrImage : state.lCurrImage + pane;
    const int32_t frame = frames ? state.lCurrFrame + pane : state.lCurrFrame;
    auto record = series->ImageRecord(image);
    const std::string file = record ? ImageFilePath(*record, state.MainPath) : std::string();
    if (file.empty()) {
      Warn("Nie znaleziono pliku obrazu.");
      return;
    }
    state.PaneDCM(pane).isThruMemory(false);
    // The export works on a copy: the display records stay as they are.
    clsWin work = DisplayRecord(state.CWindowing(), image, frame);
    ScaleOffsets(work);
    std::shared_ptr<DCMclass> object;
    const auto picture = RenderPicture(pane, file, work, frame, Config::BMPPrintMatrix(), object);
    if (!picture) return;
    // The result is not needed: WritePicture has already told any failure.
    WritePicture(*picture, PictureNames::SingleTarget(target->chosen, target->type), target->type);
  } catch (const std::exception& failure) {
    // Any exception from the dialogue, the render or the writing ends the save with one message
    // instead of reaching the window.
    Warn(std::string("Zapis obrazu nie powiódł się: ") + WriteFailure::Describe(failure));
  }
}

void ImageSaving::plcSaveSeries_MouseUp(int button) {
  // Button 1 saves picture files and button 2 a video; any other button keeps the flag's current
  // value, which the reset below leaves false after each run.
  if (button == 1) bSaveAsAvi = false;
  if (button == 2) bSaveAsAvi = true;
  // Unlike the single image, the options come before the dialogue here.
  ShowOptions();
  SaveSeries();
  bSaveAsAvi = false;
}

void ImageSaving::SaveSeries() {
  auto& state = window_.State();
  // Kept so the restore guard can put the caption back after the progress texts.
  const std::string caption = window_.Caption();
  std::shared_ptr<clstDICOMSeries> series;
  try {
    series = state.LookupCurrentSeries();
  } catch (const std::exception&) {
  }
  if (!series || series->ImagesCount() < 1) return;
  MakeDefaultFolder();

  // Read once, so the mode cannot change during the loop, where DoEvents lets other handlers run.
  const bool video = bSaveAsAvi;
  std::vector<std::string> bitmaps;  // the frames of a video, in order
  // The frames of a video are temporary, whatever becomes of the video.
  OnExit removeBitmaps([&] {
    for (const auto& b : bitmaps) RemoveFile(b);
  });
  OnExit restore([&] {
    window_.SetMousePointer(platform::MousePointer::Default);
    window_.SetEnabled(true);
    window_.SetCaption(caption);
    window_.SetFocus();
  });
  try {
    const auto target = video ? ChooseTarget(115, "Zapisz serię jako film AVI", 114, kVideoFilter, true)
                              : ChooseTarget(5, "Zapisz obrazy serii jako", 4, kPictureFilter, false);
    if (!target) return;
    // A folder the user cannot write is told before the series is rendered.
    const std::string firstFile =
        video ? PictureNames::VideoFile(target->chosen)
              : PictureNames::SeriesFile(PictureNames::BaseName(target->chosen), state.CWindowing().CurrentStudy(),
                                         state.CWindowing().CurrentSeries(), 1, target->type);
    if (const auto obstacle = WriteFailure::Obstacle(firstFile)) {
      if (video)
        message_("Nie można zapisać filmu:\n" + firstFile + "\n" + *obstacle, "SaveSeries");
      else
        Warn("Nie można zapisać pliku:\n" + firstFile + "\n" + *obstacle);
      return;
    }
    const std::string prefix = caption + " " + T(video ? 117 : 116, video ? "- zapis filmu AVI" : "- zapis obrazów");
    window_.SetCaption(prefix);
    // The window stays disabled while DoEvents runs in the loop, so clicks cannot start other work
    // on the same state; the restore guard enables it again.
    window_.SetEnabled(false);
    auto& tree = state.CWindowing();
    const int32_t studyNo = tree.CurrentStudy();
    const int32_t seriesNo = tree.CurrentSeries();
    const std::string base = PictureNames::BaseName(target->chosen);
    const int width = video ? Config::BMPAVIMatrix() : Config::BMPPrintMatrix();
    std::shared_ptr<DCMclass> object;

    // Video frames become temporary bitmaps, listed in order in `bitmaps`; each name is listed
    // before writing, so a partly written file is removed too. Pictures go straight to the
    // numbered file for `number`.
    auto write = [&](const platform::Picture& picture, int number) {
      if (video) {
        const std::string bitmap = Utils::GetUniqueFileName(Config::TempDir(), ".bmp", "avi");
        bitmaps.push_back(bitmap);
        errno = 0;
        if (bitmap.empty() || !picture.SaveBmp(bitmap)) {
          WarnTemporary(bitmap, errno);
          return false;
        }
        return true;
      }
      return WritePicture(picture, PictureNames::SeriesFile(base, studyNo, seriesNo, number, target->type),
                          target->type);
    };

    window_.scrImages.SetValue(state.lCurrImage);
    const int active = state.iActivePane;
    // A multi-frame image in the active pane has its frames saved, each rendered into pane 0;
    // otherwise every image of the series is saved at frame 1.
    if (state.PaneDCM(active).GetFramesNo() > 1) {
      const int32_t image = state.lCurrImage + active;
      auto record = series->ImageRecord(image);
      const std::string file = record ? ImageFilePath(*record, state.MainPath) : std::string();
      if (file.empty()) {
        Warn("Nie znaleziono pliku obrazu.");
        return;
      }
      const int frames = state.PaneDCM(active).GetFramesNo();
      for (int i = 1; i <= frames; ++i) {
        const std::string progress = prefix + " /ramka " + std::to_string(i) + " z " + std::to_string(frames) + "/";
        window_.SetCaption(progress);
        clsWin work = DisplayRecord(tree, image, i);
        ScaleOffsets(work);
        state.PaneDCM(0).isThruMemory(false);
        // The frame's texts are those of the frame saved.
        state.lCurrFrame = i;
        // DispImage gets its own copy, so whatever the screen render does with its record does not
        // reach `work`, from which the export renders.
        clsWin shown;
        shown.Copy(work);
        window_.Renderer().DispImage(0, file, shown, i, -1);
        const auto picture = RenderPicture(0, file, work, i, width, object);
        if (!picture) return;
        window_.SetCaption(progress);
        if (!write(*picture, i)) return;
        // Lets the window repaint the progress caption and the pane between frames.
        platform::DoEvents();
      }
      // The window stays at the last frame, which pane 0 shows.
      if (window_.scrFrames.Max() >= frames) window_.scrFrames.SetValue(frames);
    } else {
      const int count = series->ImagesCount();
      for (int i = 1; i <= count; ++i) {
        window_.scrImages.SetValue(i);
        // The texts are burnt from pane 0, so pane 0 becomes the active pane for each image and
        // stays active after the save.
        state.iActivePane = 0;
        const std::string progress = prefix + " /obraz " + std::to_string(i) + " z " + std::to_string(count) + "/";
        window_.SetCaption(progress);
        clsWin work = DisplayRecord(tree, i, 1);
        ScaleOffsets(work);
        state.PaneDCM(0).isThruMemory(false);
        auto record = series->ImageRecord(i);
        const std::string file = record ? ImageFilePath(*record, state.MainPath) : std::string();
        if (file.empty()) {
          Warn("Nie znaleziono pliku obrazu " + std::to_string(i) + ".");
          return;
        }
        clsWin shown;
        shown.Copy(work);
        window_.Renderer().DispImage(0, file, shown, -1, -1);
        const auto picture = RenderPicture(0, file, work, 1, width, object);
        if (!picture) return;
        window_.SetCaption(progress);
        if (!write(*picture, i)) return;
        // After writing, the caption counts the saved images, using pieces that the text callback
        // can replace.
        window_.SetCaption(prefix + T(255, " /zapisano obraz ") + std::to_string(i) + T(256, " z ") +
                           std::to_string(count) + T(254, "/"));
        platform::DoEvents();
      }
      window_.scrImages.SetValue(1);
    }

    // The video is assembled only after every frame is written; an early return above skips it,
    // and the temporary bitmaps are removed in both cases.
    if (video) {
      window_.SetMousePointer(platform::MousePointer::Hourglass);
      window_.SetCaption(prefix);
      const std::string file = PictureNames::VideoFile(target->chosen);
      try {
        AviWriter::Write(file, bitmaps, Config::AVI_FPS(), Config::JPGQuality());
      } catch (const std::exception&) {
        message_("Nie można zapisać filmu:\n" + file + "\n" + WriteFailure::After(file), "SaveSeries");
      }
    }
  } catch (const std::exception& failure) {
    // Failures outside the per-image checks end the save with one message; the guards still
    // restore the window.
    Warn(std::string("Zapis serii nie powiódł się: ") + WriteFailure::Describe(failure));
  }
}

}  // namespace viewer
