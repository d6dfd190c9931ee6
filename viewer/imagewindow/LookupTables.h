#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LookupTableFile.h"

namespace viewer {

class DCMclass;
class PaneRenderer;
class ViewerState;

// The window's controls as the lookup tables see them.
class ILookupTablesView {
 public:
  virtual ~ILookupTablesView() = default;
  // "Nie używaj tablicy LUT": its check and its Tag ("A" while the program
  // itself changes the check).
  virtual bool NoLutChecked() const = 0;
  virtual void SetNoLutChecked(bool checked) = 0;
  virtual std::string NoLutTag() const = 0;
  virtual void SetNoLutTag(const std::string& tag) = 0;
  // "Kolor" / "BW": their check marks, and their click handlers, which switch
  // the active pane to colour or grey display and render it again.
  virtual bool ColourChecked() const = 0;
  virtual bool GreyChecked() const = 0;
  virtual void SetColourChecked(bool colour) = 0;
  virtual void ClickDisplayMode(bool colour) = 0;
  virtual bool FullResOn() const = 0;
  // Pops the "Wyświetl" submenu up at the mouse.
  virtual void PopupDisplayMenu() = 0;
  virtual std::string Text(int number) const = 0;
};

// The chooser of a table: the names offered, the entry preselected (1-based,
// 0 none). Returns the chosen entry's 1-based number, -1 for a cancel.
using TableChooser =
    std::function<int32_t(const std::string& caption, const std::vector<std::string>& names, int32_t preselect)>;

// Lookup tables (LUT) and colour palettes of the image window: the ".lut"
// and ".pal" files of the configured folders, applied to the active pane
// through its image object, the switch that leaves an image's own table
// unused, and the saving of an image's own table as a table file.
class LookupTables {
 public:
  static constexpr int32_t kMaxFiles = 17;

  // An empty chooser uses the modal frmDispLUT.
  LookupTables(ViewerState& state, PaneRenderer& renderer, ILookupTablesView& view, TableChooser chooser = {});

  // Loads every "*.lut" (palette: "*.pal") file of the folder, at most 17,
  // in name order; the number of files loaded. A missing folder gives 0.
  int32_t LoadLUTList(const std::string& folder);
  int32_t LoadPALList(const std::string& folder);
  // The configured folders (Config::LUTPath / Config::PALPath).
  int32_t LoadLUTList();
  int32_t LoadPALList();

  bool isNoLut() const { return view_.NoLutChecked(); }
  // As a click on "Nie używaj tablicy LUT".
  void SetNoLUT() { mnuNoLUT_Click(); }
  // Sets the check to !flag without running the click.
  void CheckNoLUT(bool flag);

  void mnuNoLUT_Click();
  void mnutLUT_Click();
  void mnutPAL_Click();
  // Left or right button alone: the "Wyświetl" menu; right with Ctrl alone:
  // saves the active image's LUT (or else palette) as a table file.
  void plcVOI_MouseDown(int Button, int Shift);

  // The names the chooser offers, in list order.
  std::vector<std::string> LUTNames() const;
  std::vector<std::string> PALNames() const;

 private:
  DCMclass& ActiveObject();
  void ResetAndReload(int16_t shift);
  // Reads the table into the state and sets it on the active pane; false
  // (with a message) when the table cannot be read.
  bool ApplyLUT(const DCMclass& source, const std::string& name);
  bool ApplyPalette(const DCMclass& source, const std::string& name);
  void Refuse(const std::string& name, const std::string& why);
  int32_t LoadList(const std::string& folder, const std::string& extension,
                   std::vector<std::shared_ptr<DCMclass>>& tables, std::vector<std::string>& files);
  int32_t Choose(const std::string& caption, const std::vector<std::string>& names, int32_t preselect);

  ViewerState& state_;
  PaneRenderer& renderer_;
  ILookupTablesView& view_;
  TableChooser chooser_;
  std::vector<std::string> lutFiles_;
  std::vector<std::string> palFiles_;
};

}  // namespace viewer
