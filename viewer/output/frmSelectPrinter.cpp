#include "frmSelectPrinter.h"

#include <platform/KeyCode.h>
#include <platform/Services.h>

#include "OutputIcons.h"
#include "PrinterChoice.h"
#include "modStrInfos.h"

namespace viewer {

namespace {

constexpr int16_t kModule = 16;

// The language text, or the designed one where the file has none.
std::string TextOr(int16_t number, const char* designed) {
  const std::string text = modStrInfos::GetStrInfo(number, kModule);
  return text.empty() ? designed : text;
}

}  // namespace

frmSelectPrinter::frmSelectPrinter() {
  SetCaption("Wybierz drukarkę ...");
  SetKeyPreview(true);
  // Designed by its inside: the buttons end where it does.
  SetClientSize(3105, 975);
  Combo1.Move(120, 120, 2895, 315);
  plcOK.Move(120, 480, 495, 495);
  plcOK.SetPicture(OutputIcons::Of(OutputIcons::Icon::Confirm));
  plcOK.SetToolTipText("Potwierdzenie wyboru drukarki");
  plcOK.SetDefault(true);
  plcProperies.Move(960, 480, 1215, 495);
  plcProperies.SetCaption("&Właściwości");
  plcProperies.SetToolTipText("Wyświetlanie listy właściwości wybranej drukarki");
  plcRezygnuj.Move(2520, 480, 495, 495);
  plcRezygnuj.SetPicture(OutputIcons::Of(OutputIcons::Icon::Cancel));
  plcRezygnuj.SetToolTipText("Zrezygnuj z wyboru drukarki");
  OnLoad = [this] { Form_Load(); };
  OnKeyPress = [this](int& key) { Form_KeyPress(key); };
  plcOK.OnClick = [this] { plcOK_Click(); };
  plcRezygnuj.OnClick = [this] { plcRezygnuj_Click(); };
  plcProperies.OnClick = [this] { plcProperies_Click(); };
}

void frmSelectPrinter::SetWindow(int top, int left, int height, int width) {
  // Placed by the frames on the screen: the caller's and its own.
  Move(left + width / 2 - OnScreenWidth(), top + height / 2 - OnScreenHeight());
}

void frmSelectPrinter::Form_Load() {
  SetCaption(TextOr(5, "Wybierz drukarkę ..."));
  plcOK.SetToolTipText(TextOr(1, "Potwierdzenie wyboru drukarki"));
  plcProperies.SetToolTipText(TextOr(2, "Wyświetlanie listy właściwości wybranej drukarki"));
  plcProperies.SetCaption(TextOr(3, "&Właściwości"));
  plcRezygnuj.SetToolTipText(TextOr(4, "Zrezygnuj z wyboru drukarki"));
  // Emptied from the last entry to the first, then filled anew.
  for (int i = Combo1.ListCount() - 1; i >= 0; --i) Combo1.RemoveItem(i);
  const PrinterChoice::Listing listing = PrinterChoice::List();
  for (const auto& name : listing.names) Combo1.AddItem(name);
  if (listing.selected >= 0) Combo1.SetListIndex(listing.selected);
}

void frmSelectPrinter::Form_KeyPress(int& keyAscii) {
  if (keyAscii == platform::KeyEscape) {
    keyAscii = 0;
    plcRezygnuj_Click();
  }
}

void frmSelectPrinter::plcProperies_Click() {
  const std::string text = Combo1.ListIndex() >= 0 ? PrinterChoice::Properties(Combo1.Text()) : std::string();
  if (text.empty()) return;
  platform::MsgBox(text, platform::OkOnly | platform::Information, "Właściwości drukarki");
}

void frmSelectPrinter::plcOK_Click() {
  // An empty list selects nothing: the current printer stays.
  if (Combo1.ListIndex() >= 0) PrinterChoice::Choose(Combo1.Text());
  Unload();
}

}  // namespace viewer
