/*
 * Manages the window's lookup tables and palettes. LoadLUTList and LoadPALList parse up to
 * kMaxFiles table files into ViewerState's table lists and counts. They keep the file paths
 * alongside, so an unnamed table can be offered under its file name. The menu handlers offer those
 * names through the chooser: either an injected TableChooser or the modal frmDispLUT. The chosen
 * table is applied to the active pane's image object, and the pane is then reset and reloaded
 * through the renderer. The no-LUT check marks its own programmatic changes with the Tag "A" so
 * its click handler ignores them.
 */
#include "LookupTables.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <system_error>

#include <platform/Paths.h>
#include <platform/Events.h>
#include <platform/Services.h>

#include "Config.h"
#include "DCMclass.h"
#include "PaneRenderer.h"
#include "ResumeNext.h"
#include "ViewerState.h"
#include "clsFileDialogue.h"
#include "clsWin.h"
#include "frmDispLUT.h"

namespace viewer {

namespace {

namespace fs = std::filesystem;

std::string Lower(std::string text) {
  // The unsigned char parameter keeps std::tolower defined for bytes above 127.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The table files of the folder, in name order (the extension in any case).
std::vector<std::string> FilesOf(const std::string& folder, const std::string& extension) {
  std::vector<std::string> files;
  std::error_code ec;
  const fs::path dir = platform::ToSlashes(folder);
  // The error_code overloads mean a missing or unreadable folder gives an empty list rather than
  // an exception.
  if (dir.empty() || !fs::is_directory(dir, ec)) return files;
  // Listing stops at the first iteration error, keeping the files found so far.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kind;
    // An entry whose type cannot be read counts as not a regular file and is skipped.
    if (!it->is_regular_file(kind)) continue;
    // Only the file's extension is lower-cased, so callers must pass the extension lower-case with
    // its dot, e.g. ".lut", which then matches ".LUT".
    if (Lower(it->path().extension().string()) == extension) files.push_back(it->path().string());
  }
  // Byte-wise order of full paths in one folder, so upper-case names sort before lower-case ones.
  std::sort(files.begin(), files.end());
  return files;
}

int32_t ChooseWithForm(const std::string& caption, const std::vector<std::string>& names, int32_t preselect) {
  frmDispLUT chooser;
  chooser.CleanUpCMB();
  for (const auto& name : names) chooser.AddToCombo(name);
  chooser.SetCaption(caption);
  // A preselect of 0 leaves the combo's own initial selection.
  if (preselect > 0) chooser.SetIndex(preselect);
  chooser.Show(platform::ShowMode::Modal);
  // The number is read before Unload discards the form.
  const int32_t number = chooser.GetNumber();
  chooser.Unload();
  return number;
}

// The folder the save dialogue opens in.
std::string SaveFolder() {
  const char* home = std::getenv("HOME");
  // With HOME unset or empty the dialogue gets an empty start folder; otherwise HOME with a
  // trailing slash.
  return home != nullptr && *home != '\0' ? std::string(home) + "/" : std::string();
}

}  // namespace

LookupTables::LookupTables(ViewerState& state, PaneRenderer& renderer, ILookupTablesView& view, TableChooser chooser)
    : state_(state), renderer_(renderer), view_(view), chooser_(std::move(chooser)) {}

// --- lists ---------------------------------------------------------------------

int32_t LookupTables::LoadList(const std::string& folder, const std::string& extension,
                               std::vector<std::shared_ptr<DCMclass>>& tables, std::vector<std::string>& files) {
  tables.clear();
  files = FilesOf(folder, extension);
  // Trimming comes after sorting, so the first 17 names are kept. Files and tables stay parallel,
  // index for index, and LUTNames and PALNames rely on that.
  if (files.size() > static_cast<size_t>(kMaxFiles)) files.resize(kMaxFiles);
  for (const auto& file : files) {
    auto table = std::make_shared<DCMclass>();
    // A file that cannot be read gives an object without the table; it is
    // refused with a message when chosen.
    Skip([&] { table->AnalyzeDICOM(file, false, true); });
    tables.push_back(std::move(table));
  }
  return static_cast<int32_t>(files.size());
}

int32_t LookupTables::LoadLUTList(const std::string& folder) {
  // The count is stored in the state. mnutLUT_Click uses it to tell a file entry from the image's
  // own table.
  state_.LUTCount = LoadList(folder, ".lut", state_.LUTTables, lutFiles_);
  return state_.LUTCount;
}

int32_t LookupTables::LoadPALList(const std::string& folder) {
  state_.PALCount = LoadList(folder, ".pal", state_.PALTables, palFiles_);
  return state_.PALCount;
}

int32_t LookupTables::LoadLUTList() { return LoadLUTList(Config::LUTPath()); }
int32_t LookupTables::LoadPALList() { return LoadPALList(Config::PALPath()); }

std::vector<std::string> LookupTables::LUTNames() const {
  std::vector<std::string> names;
  for (size_t i = 0; i < state_.LUTTables.size(); ++i) {
    std::string name = LookupTableFile::LUTName(*state_.LUTTables[i]);
    // A table without a name is offered under its file's name.
    if (name.empty() && i < lutFiles_.size()) name = fs::path(lutFiles_[i]).filename().string();
    names.push_back(name);
  }
  return names;
}

std::vector<std::string> LookupTables::PALNames() const {
  std::vector<std::string> names;
  for (size_t i = 0; i < state_.PALTables.size(); ++i) {
    std::string name = LookupTableFile::PaletteName(*state_.PALTables[i]);
    if (name.empty() && i < palFiles_.size()) name = fs::path(palFiles_[i]).filename().string();
    names.push_back(name);
  }
  return names;
}

// --- helpers -----------------------------------------------------------------------

DCMclass& LookupTables::ActiveObject() { return state_.PaneDCM(state_.iActivePane); }

void LookupTables::ResetAndReload(int16_t shift) {
  // Passed by reference to ResetWindowAndReload. Callers choose the shift: 128 after a LUT is
  // chosen, 0 otherwise.
  int16_t button = 1;
  Skip([&] { renderer_.ResetWindowAndReload(button, shift); });
}

int32_t LookupTables::Choose(const std::string& caption, const std::vector<std::string>& names, int32_t preselect) {
  // An empty std::function falls back to the form.
  return chooser_ ? chooser_(caption, names, preselect) : ChooseWithForm(caption, names, preselect);
}

void LookupTables::Refuse(const std::string& name, const std::string& why) {
  platform::MsgBox("Nie można użyć tablicy \"" + name + "\": " + why + ".", platform::OkOnly | platform::Exclamation,
                   "Tablice LUT");
}

bool LookupTables::ApplyLUT(const DCMclass& source, const std::string& name) {
  std::string why;
  auto table = LookupTableFile::ReadLUT(source, why);
  if (!table) {
    Refuse(name, why);
    return false;
  }
  // The state gets the raw table before the pane does. On refusal, ApplyLUT returned earlier, and
  // state and pane keep the previous table.
  state_.LUTEntries = table->entries;
  state_.LUTFirstValue = table->firstValue;
  state_.LUTBits = table->bits;
  state_.LUTData = table->data;
  DCMclass& object = ActiveObject();
  // Cleared first so no part of a previous table stays on the object.
  object.ClearAddLUTtable();
  // The first mapped value goes over as its 16 bits: signed images store it
  // in two's complement.
  object.SetAddLUTtable(LookupTableFile::DisplayEntries(*table), static_cast<int16_t>(table->firstValue),
                        table->entries, name);
  return true;
}

bool LookupTables::ApplyPalette(const DCMclass& source, const std::string& name) {
  std::string why;
  auto palette = LookupTableFile::ReadPalette(source, why);
  if (!palette) {
    Refuse(name, why);
    return false;
  }
  state_.PALEntries = palette->entries;
  state_.PALBits = palette->bits;
  state_.PALRed = palette->red;
  state_.PALGreen = palette->green;
  state_.PALBlue = palette->blue;
  DCMclass& object = ActiveObject();
  object.ClearAddPALtable();
  object.SetAddPALtable(LookupTableFile::DisplayLevels(palette->red, palette->bits),
                        LookupTableFile::DisplayLevels(palette->green, palette->bits),
                        LookupTableFile::DisplayLevels(palette->blue, palette->bits), palette->entries, name);
  return true;
}

// --- the "do not use the LUT" switch ----------------------------------------------------

void LookupTables::CheckNoLUT(bool flag) {
  // While the Tag is "A", mnuNoLUT_Click returns at its Tag test, so changing the check here does
  // not act as a user click.
  view_.SetNoLutTag("A");
  view_.SetNoLutChecked(!flag);
  view_.SetNoLutTag("");
}

void LookupTables::mnuNoLUT_Click() {
  try {
    DCMclass& object = ActiveObject();
    // Only CR images react to the switch.
    if (object.GetModality() != "CR") return;
    if (!view_.NoLutTag().empty()) return;
    // The handler toggles the check itself, then acts on the new state.
    view_.SetNoLutChecked(!view_.NoLutChecked());
    // Unchecked means the image's table is to be used again. The object's table is switched on,
    // the record's Center and Width are zeroed, and bUseLUT is set.
    if (!view_.NoLutChecked()) {
      object.isLUTTable(true);
      object.GetCenter(0);
      object.GetWidth(0);
      clsWin& record = renderer_.PaneWin(state_.iActivePane);
      record.Center = 0;
      record.Width = 0;
      state_.bUseLUT = true;
    }
    // Checked or unchecked, the pane is reset and reloaded. An exception anywhere is swallowed,
    // leaving the check as toggled.
    ResetAndReload(0);
  } catch (const std::exception&) {
  }
}

// --- choosing tables ---------------------------------------------------------------------------

void LookupTables::mnutLUT_Click() {
  // With no table files nothing is offered, even when the image carries its own table.
  if (state_.LUTCount < 1) return;
  std::vector<std::string> names = LUTNames();
  DCMclass& active = ActiveObject();
  // The image's own table joins the list only when its data element exists and the object reports
  // a table. As the last entry, its number is LUTCount + 1.
  const bool ownTable = active.FindTag(0x0028, 0x3006, false, false, 1) > 0 && active.isLUTTable();
  if (ownTable) names.push_back("Auto / " + LookupTableFile::LUTName(active));

  const int32_t number = Choose("Dostępne tablice LUT", names, state_.CurrentLUT > 0 ? state_.CurrentLUT : 0);
  // A cancel (-1) or any number outside the list falls through to switching the LUT off below.
  // Example: 3 files plus the own table give names 1 to 4, and number 4 reads from the active
  // object.
  if (number >= 1 && number <= static_cast<int32_t>(names.size())) {
    const DCMclass& source = number <= state_.LUTCount ? *state_.LUTTables[number - 1] : ActiveObject();
    // A refused table leaves CurrentLUT and the pane as they were, with no reload.
    if (!ApplyLUT(source, names[number - 1])) return;
    state_.CurrentLUT = number;
    // bUseLUT follows the no-LUT check at the time of the choice.
    state_.bUseLUT = !isNoLut();
    DCMclass& object = ActiveObject();
    object.isLUTTable(true);
    Skip([&] {
      clsWin& record = renderer_.PaneWin(state_.iActivePane);
      record.Center = 0;
      record.Width = 0;
    });
    object.GetCenter(0);
    object.GetWidth(0);
    // Reloaded with the record as it stands (no window): the display routine
    // takes a window as a shift and a cut of the table, and the image's
    // automatic window would push every stored value past its end.
    ResetAndReload(128);
    return;
  }
  // Turning the LUT off. bUseLUT is cleared when the no-LUT check is on or the image has no table
  // of its own; otherwise it is left as it was.
  state_.CurrentLUT = 0;
  DCMclass& object = ActiveObject();
  object.isLUTTable(false);
  if (isNoLut()) state_.bUseLUT = false;
  if (!object.isLUTexists()) state_.bUseLUT = false;
  object.ClearAddLUTtable();
  ResetAndReload(0);
}

void LookupTables::mnutPAL_Click() {
  if (state_.PALCount < 1) return;
  const std::vector<std::string> names = PALNames();
  // Nothing is preselected, unlike the LUT chooser.
  const int32_t number = Choose("Dostępne tablice kolorów PAL", names, 0);
  // Only file entries are valid here. Cancel or any other number removes the palette and returns
  // to grey display.
  if (number >= 1 && number <= state_.PALCount) {
    if (!ApplyPalette(*state_.PALTables[number - 1], names[number - 1])) return;
    state_.CurrentPAL = number;
    // "BW" first, so that "Kolor" always switches: colour display for the
    // active pane, through the palette.
    if (view_.ColourChecked()) view_.SetColourChecked(false);
    Skip([&] { view_.ClickDisplayMode(true); });
    ActiveObject().isForce16Colors(true);
    ResetAndReload(0);
    return;
  }
  state_.CurrentPAL = 0;
  ActiveObject().ClearAddPALtable();
  // "Kolor" first, so that "BW" always switches back to grey display.
  if (!view_.GreyChecked()) view_.SetColourChecked(true);
  Skip([&] { view_.ClickDisplayMode(false); });
  ResetAndReload(0);
}

// --- the tool button ----------------------------------------------------------------------------

void LookupTables::plcVOI_MouseDown(int Button, int Shift) {
  // In full-resolution mode the button does nothing.
  if (view_.FullResOn()) return;
  // Left or right with no modifier shows the menu. Only right with Ctrl goes on to saving; every
  // other combination is ignored.
  if ((Button == platform::LeftButton || Button == platform::RightButton) && Shift == 0) {
    view_.PopupDisplayMenu();
    return;
  }
  if (Button != platform::RightButton || Shift != platform::CtrlKey) return;
  // A LUT data element takes precedence. A palette is saved only when the image has no LUT and has
  // a palette descriptor.
  const bool lut = ActiveObject().FindTag(0x0028, 0x3006, false, false, 1) > 0;
  const bool palette = !lut && ActiveObject().FindTag(0x0028, 0x1101, false, false, 1) > 0;
  if (!lut && !palette) return;
  clsFileDialogue dialogue;
  dialogue.SetCancelError(true);
  dialogue.SetInitDir(SaveFolder());
  // Title and filter texts come from the view and differ for a LUT and a palette.
  dialogue.SetDialogTitle(view_.Text(lut ? 149 : 151));
  dialogue.SetFilter(view_.Text(lut ? 150 : 152));
  dialogue.SetFilterIndex(0);
  const std::string path = dialogue.ShowSave();
  // An empty path saves nothing.
  if (path.empty()) return;
  // Taken after the question: while it is shown the window's deferred
  // refresh may read the image into a new object of the pane's and free the
  // one it had.
  DCMclass& object = ActiveObject();
  const int32_t result = lut ? object.SaveLUTtable(path) : object.SavePALtable(path);
  // A nonzero result shows the object's own description of the write failure.
  if (result != 0) platform::MsgBox(object.LastWriteError(), platform::OkOnly | platform::Critical);
}

}  // namespace viewer
