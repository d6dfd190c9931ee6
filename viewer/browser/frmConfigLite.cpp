/*
 * Lays out and runs the small configuration dialog over a ConfigLiteSettings object. The
 * constructor places the labels from kLabels, five text boxes, the button combo and two picture
 * buttons, and wires their events. Form_Load fills the boxes from ShowSettings. OK hands the
 * fields to ApplySettings for the run and closes only when they are accepted. Save writes them to
 * the per-user file with today's date and shows the settings again once the file is written.
 */
#include "frmConfigLite.h"

#include <algorithm>
#include <ctime>

#include <platform/Services.h>


namespace viewer {

namespace {

struct LabelPlace {
  int index;
  double left;
  double top;
  const char* text;
};

// Each row gives a Label1 index, its position and its caption; the indexes need not be contiguous.
constexpr LabelPlace kLabels[] = {
    {0, 120, 270, "Ścieżka CDROM:"},
    {1, 120, 660, "Katalog tymczasowy:"},
    {3, 120, 1440, "Domyślne rozszerzenie plików DICOM;:"},
    {4, 120, 1830, "Lokalna nazwa AET:"},
    {8, 120, 2280, "Przycisk zmiany okna: "},
    {7, 180, 2700, "Nagłowek wydruku Windows (w calach): "},
};

std::tm Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the caller's own struct, so the date does not rest on the static buffer that
  // std::localtime shares.
  localtime_r(&now, &local);
  return local;
}

}  // namespace

frmConfigLite::frmConfigLite(LocaleConventions locale) : settings_(locale) {
  SetCaption("Konfiguracja Kavrin Lite");
  SetClientSize(4815, 3750);
  for (const LabelPlace& label : kLabels) {
    auto& l = Label1.Load(label.index, *this);
    l.Move(label.left, label.top, 3000, 285);
    l.SetAutoSize(true);
    l.SetCaption(label.text);
  }
  Text1.Load(0, *this).Move(1800, 240, 735, 285);
  Text1.Load(1, *this, true).Move(1800, 600, 2955, 585);
  Text1.Load(2, *this).Move(3120, 1380, 495, 285);
  Text1.Load(3, *this).Move(1800, 1800, 1095, 285);
  // DICOM application entity titles are at most 16 characters.
  Text1(3).SetMaxLength(16);
  Text1.Load(4, *this).Move(3300, 2700, 495, 285);
  Combo1.Move(1800, 2220, 2175, 315);
  Combo1.AddItem("Środkowy przycisk");
  Combo1.AddItem("Prawy przycisk");
  plcOK.Move(120, 3060, 540, 540);
  plcOK.SetToolTipText("Rezygnacja z wprowadzonych zmian");
  plcOK.SetCaption("OK");
  plcSaveConfig.Move(4140, 3060, 510, 510);
  plcSaveConfig.SetToolTipText("Zapisuje zmienioną konfigurację");
  plcSaveConfig.SetCaption("Zapisz");
  // Both buttons are as wide as their captions need in the font in use;
  // the save button keeps its right edge.
  for (platform::PictureButton* button : {&plcOK, &plcSaveConfig}) {
    // The right edge is taken before the move. The save button at left 4140 and width 510 ends at
    // 4650, so a fitting width of 700 moves its left edge to 3950.
    const double right = button->Left() + button->Width();
    const double width = std::max(button->Width(), button->FittingWidth());
    button->Move(button == &plcOK ? button->Left() : right - width, button->Top(), width, button->Height());
  }
  plcOK.OnClick = [this] { plcOK_Click(); };
  plcSaveConfig.OnClick = [this] { plcSaveConfig_Click(); };
  OnLoad = [this] { Form_Load(); };
}

ConfigLiteFields frmConfigLite::Fields() const {
  ConfigLiteFields fields;
  fields.CDROMPath = Text1(0).Text();
  fields.TempDir = Text1(1).Text();
  fields.DefaultDICOMExtension = Text1(2).Text();
  fields.LocalAETitle = Text1(3).Text();
  fields.HeaderSpace = Text1(4).Text();
  // Any index other than 1 is stored as 0, the first item, including -1 for no choice.
  fields.WindowButtonItem = Combo1.ListIndex() == 1 ? 1 : 0;
  return fields;
}

void frmConfigLite::ShowFields(const ConfigLiteFields& fields) {
  Text1(0).SetText(fields.CDROMPath);
  Text1(1).SetText(fields.TempDir);
  Text1(2).SetText(fields.DefaultDICOMExtension);
  Text1(3).SetText(fields.LocalAETitle);
  Text1(4).SetText(fields.HeaderSpace);
  Combo1.SetListIndex(fields.WindowButtonItem);
}

void frmConfigLite::Form_Load() { ShowFields(settings_.ShowSettings()); }

void frmConfigLite::plcOK_Click() {
  ConfigLiteFields fields = Fields();
  // A refused header value keeps the dialog open with its entries, after the message, so the text
  // can be corrected.
  if (!settings_.ApplySettings(fields)) {
    platform::MsgBox("Nagłówek wydruku musi być liczbą: " + fields.HeaderSpace,
                     platform::OkOnly | platform::Exclamation, Caption());
    return;
  }
  // The header box is set again from the fields after ApplySettings has had them.
  Text1(4).SetText(fields.HeaderSpace);
  Unload();
}

void frmConfigLite::plcSaveConfig_Click() {
  // The user's settings folder, not the temporary one: a reboot may empty that.
  const std::string path = ConfigLiteSettings::UserFile();
  ConfigLiteFields fields = Fields();
  // Only a written file refreshes the boxes; any other outcome leaves the user's edits in place.
  if (settings_.Save(fields, path, Today()) == ConfigLiteSettings::SaveOutcome::Written)
    ShowFields(settings_.ShowSettings());
}

}  // namespace viewer
