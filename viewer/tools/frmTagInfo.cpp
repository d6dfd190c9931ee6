/*
 * Shows the text dump of one image's header elements in a locked text box that fills the window,
 * with keyboard shortcuts to save, print or copy it. LoadData builds the dump and keeps it in
 * dump_ along with the patient name. Save and print use that stored text, and copy uses the
 * selection when there is one. Each of them swallows any std::exception, so a failure leaves the
 * window as it is.
 */
#include "frmTagInfo.h"

#include <algorithm>
#include <exception>
#include <vector>

#include <platform/Clipboard.h>
#include <platform/Font.h>
#include <platform/KeyCode.h>
#include <platform/Paths.h>
#include <platform/Printer.h>
#include <platform/Screen.h>

#include "AppInfo.h"
#include "DCMclass.h"
#include "HeaderDump.h"
#include "SaveDialogueFolder.h"
#include "Utils.h"
#include "clsFileDialogue.h"
#include "modStrInfos.h"

namespace viewer {
namespace {

constexpr int16_t kModule = 21;
// Compared for equality with the shift state, so a shortcut fires only when exactly this modifier
// state is held.
constexpr int kCtrl = 2;

std::string TextOr(int number, const char* fallback) {
  const std::string text = modStrInfos::GetStrInfo(static_cast<int16_t>(number), kModule);
  return text.empty() ? fallback : text;
}

// The per-user value that keeps the folder of the last saved dump.
constexpr const char* kLastFolderSection = "DumpPath";

}  // namespace

frmTagInfo::frmTagInfo() {
  SetCaption(kCaption);
  constexpr double kWidth = 9600;
  constexpr double kHeight = 7200;
  // Centred on the screen and clamped at 0, so a screen smaller than the window puts it at the
  // corner rather than off screen.
  Move(std::max(0.0, (platform::Screen::Width() - kWidth) / 2), std::max(0.0, (platform::Screen::Height() - kHeight) / 2),
       kWidth, kHeight);
  txtTaginfo.SetLocked(true);
  txtTaginfo.SetScrollBars(platform::ScrollBars::Both);
  platform::Font font;
  font.Name = "Arial";
  font.Size = 8.25F;
  txtTaginfo.SetFont(font);
  SetKeyPreview(true);
  OnResize = [this] { Form_Resize(); };
  OnKeyDown = [this](int& key, int shift) { Form_KeyDown(key, shift); };
  Form_Resize();
}

void frmTagInfo::Form_Resize() {
  try {
    // Clamped at 0 so a negative inner size never reaches Move.
    txtTaginfo.Move(0, 0, std::max(0.0, ScaleWidth()), std::max(0.0, ScaleHeight()));
  } catch (const std::exception&) {
  }
}

void frmTagInfo::LoadData(const DCMclass& image) {
  txtTaginfo.SetText("");
  dump_.clear();
  patientName_ = image.GetPatName();
  std::vector<std::string> lines;
  const int32_t count = image.GetTagsInfo(lines);
  if (count <= 0) return;
  // Keeps the first count lines: 120 lines with a count of 100 leaves 100, while a count above the
  // number of lines leaves them all.
  lines.resize(std::min(lines.size(), static_cast<size_t>(count)));
  dump_ = HeaderDump::Text(lines);
  txtTaginfo.SetText(dump_);
  txtTaginfo.Refresh();
  // Appended to the current caption, so loading again on the same window adds a second count.
  SetCaption(Caption() + "<" + std::to_string(image.GetTagCount()) + " >");
}

void frmTagInfo::SaveDump() {
  try {
    clsFileDialogue dialogue;
    // Reading the last folder first also makes the setting's key, which saving needs.
    const std::string last = Utils::GetUserSetting("View", kLastFolderSection, AppInfo::ExeName(), "");
    dialogue.SetInitDir(SaveDialogueFolder::Start(last));
    dialogue.SetDialogTitle(TextOr(1, "Zapisz zrzut nagłówka DICOM"));
    dialogue.SetFilter(TextOr(2, "Pliki tekstowe (*.txt)|*.txt|Wszystkie pliki (*.*)|*.*"));
    const std::string path = dialogue.ShowSave();
    // An empty path or file name writes nothing and leaves the stored folder as it was.
    if (path.empty() || dialogue.FileName().empty()) return;
    Utils::SaveUserSetting("View", kLastFolderSection, dialogue.FilePath(), AppInfo::ExeName());
    HeaderDump::Save(path, dump_);
  } catch (const std::exception&) {
    // Saving is silent: the dump stays on screen.
  }
}

void frmTagInfo::CopyDump() {
  try {
    const std::string selected = txtTaginfo.SelText();
    platform::Clipboard::Clear();
    platform::Clipboard::SetText(selected.empty() ? dump_ : HeaderDump::CopiedText(selected));
  } catch (const std::exception&) {
  }
}

void frmTagInfo::PrintDump() {
  try {
    HeaderDump::Print(platform::CurrentPrinter(), patientName_, dump_);
  } catch (const std::exception&) {
    // Printing is silent: the dump stays on screen.
  }
}

void frmTagInfo::Form_KeyDown(int& key, int shift) {
  if (key == platform::KeyEscape) {
    key = 0;
    Unload();
  } else if (shift == kCtrl && (key == 'S' || key == 's')) {
    key = 0;
    SaveDump();
  } else if (shift == kCtrl && (key == 'P' || key == 'p')) {
    key = 0;
    PrintDump();
  } else if (shift == kCtrl && (key == 'C' || key == 'c')) {
    key = 0;
    CopyDump();
  }
}

}  // namespace viewer
