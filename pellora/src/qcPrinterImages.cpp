/*
 * Keeps the list of pictures placed on the pages. GetImage adds an image item only when its name,
 * which may hold wildcards, matches an ordinary file that is not hidden. RemoveAllImages empties
 * the list, and PrintImages paints the items for one page, converting their measures to the target
 * surface's scale. The remaining members pass the window placement and the user settings through
 * to shared helpers.
 */
#include <glob.h>
#include <sys/stat.h>

#include <string>

#include <platform/Picture.h>
#include <platform/PrintSurface.h>

#include "Guard.h"
#include "WindowPosition.h"
#include "qcPrinter.h"

namespace pellora {

namespace {

// Backslashes become forward slashes, so that stat and glob accept paths written with either
// separator.
std::string WithSlashes(std::string path) {
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

// An ordinary file as a directory listing shows it: not a folder, not hidden.
bool IsListedFile(const std::string& path) {
  struct stat st {};
  // A failed stat counts as no file, and so does a directory or any other entry that is not a
  // regular file.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const auto slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // A name that starts with a dot counts as hidden.
  return !name.empty() && name[0] != '.';
}

// Whether any ordinary file matches the name, which may hold wildcards.
bool AnyFileMatches(const std::string& name) {
  if (name.empty()) return false;
  const std::string path = WithSlashes(name);
  // A name with no wildcard character is checked directly, without calling glob.
  if (path.find_first_of("*?[") == std::string::npos) return IsListedFile(path);
  glob_t found{};
  bool any = false;
  if (::glob(path.c_str(), GLOB_NOSORT, nullptr, &found) == 0) {
    // The scan stops at the first match.
    for (std::size_t i = 0; i < found.gl_pathc && !any; ++i) any = IsListedFile(found.gl_pathv[i]);
  }
  ::globfree(&found);
  return any;
}

}  // namespace

HRESULT qcPrinter::GetImage(BSTR* sFName, float* lImageTop, float* lImageLeft, float* lImageWidth,
                            float* lImageHeight, VARIANT_BOOL* bAllPages, std::int16_t iPage, std::int16_t* result) {
  return Guarded([&] {
    // The result is set to 0 before anything else and is not changed afterwards.
    Out(result) = 0;
    const std::string name = platform::com::ToStdString(Out(sFName));
    // A name that matches no file is dropped without an error.
    if (!AnyFileMatches(name)) return;
    auto item = platform::com::MakeObject<qcImageItem>();
    // The name is stored as given, wildcards and backslashes included; PrintImages converts the
    // slashes when it loads the picture.
    item->Filename = name;
    item->Height = Out(lImageHeight);
    item->Left = Out(lImageLeft);
    item->Top = Out(lImageTop);
    item->Width = Out(lImageWidth);
    // A null all-pages flag counts as true.
    item->PrintAllPages = bAllPages == nullptr || *bAllPages != platform::com::VARIANT_FALSE;
    item->PageNo = iPage;
    ImageItems().List().Add(item.Get(), "");
    // Adding an image marks the layout stale.
    metrics_->LayoutStale = true;
  });
}

HRESULT qcPrinter::RemoveAllImages(std::int16_t* result) {
  return Guarded([&] {
    Out(result) = 0;
    // When Images is false, the list is left untouched.
    if (!Images) return;
    while (ImageItems().Count() > 0) ImageItems().List().RemoveAt(1);
  });
}

void qcPrinter::PrintImages(platform::PrintSurface& target, std::int16_t& page) {
  if (!Images) return;
  // The items' measures are millimetres or centimetres in those scale modes
  // and inches in every other one.
  double f = 1;
  // f converts inches to the target's unit: 1440 twips or 72 points per inch, and 1 for any other
  // target scale. For millimetres on a twips target, f becomes 1440 / 25.4, about 56.7 per
  // millimetre.
  switch (target.ScaleMode()) {
    case platform::ScaleMode::Twips: f = 1440; break;
    case platform::ScaleMode::Points: f = 72; break;
    default: break;
  }
  if (ScaleMode == eMillimetre) f /= 25.4;
  if (ScaleMode == eCentimetre) f /= 2.54;
  for (std::int32_t i = 1; i <= ImageItems().Count(); ++i) {
    const qcImageItem& item = ImageItems().ItemAt(i);
    // The first item with an empty file name ends the loop, so any items after it are not painted.
    if (item.Filename.empty()) break;
    // Items not printed on every page are painted only on their own PageNo.
    if (!item.PrintAllPages && item.PageNo != page) continue;
    // Loaded afresh for every page: the file may have changed since.
    const platform::Picture picture = platform::Picture::Load(WithSlashes(item.Filename));
    target.PaintPicture(picture, item.Left * f, item.Top * f, item.Width * f, item.Height * f);
  }
}

void qcPrinter::SaveWindowPosition() {
  SavePreviewPlace({PreviewLeft, PreviewTop, PreviewWidth, PreviewHeight});
}

std::string qcPrinter::GetUserSetting(const std::string& component, const std::string& valueName,
                                      const std::string& suite) {
  return pellora::GetUserSetting(component, valueName, suite);
}

void qcPrinter::SaveUserSetting(const std::string& component, const std::string& valueName, const std::string& text,
                                const std::string& suite) {
  pellora::SaveUserSetting(component, valueName, text, suite);
}

}  // namespace pellora
