/*
 * Builds the print options window and collects its answers. The constructor lays out the printer,
 * pages and copies frames and wires their events. Each load resets the answer, fills the printer
 * list when ShowPrinter_po is set, enables page choices by page count, then stacks the visible
 * frames and resizes the window to fit. The print button checks the page range with ReadPageRange
 * and stores start, end and copies, setting printDoc_ only when the range holds. The caller reads
 * these after the window hides, or calls MakePrint to take the shown options without user input.
 */
#include "frmPrint.h"

#include <string>

#include <platform/Printer.h>
#include <platform/Services.h>

namespace pellora {

namespace {
constexpr double kFrameLeft = 120;
constexpr double kFrameWidth = 3975;
constexpr double kGap = 120;
const char* const kPageOptions[] = {"Bieżącą stronę", "Wszystkie strony", "Wybrane strony", "Do pliku"};
}  // namespace

frmPrint::frmPrint() {
  SetCaption("Opcje drukowania");
  // The height of 4620 is only a starting size: Form_Load resizes the window to fit whichever
  // frames are visible.
  Move(0, 0, kFrameWidth + 2 * kFrameLeft + 30, 4200 + 420);

  fraPrinter.Move(kFrameLeft, 0, kFrameWidth, 735);
  fraPrinter.SetCaption("Drukarka");
  lblName.Move(120, 330, 600, 255);
  lblName.SetCaption("Nazwa:");
  cboPrinter.Move(780, 270, 3075, 315);

  fraOptions.Move(kFrameLeft, 855, kFrameWidth, 1935);
  fraOptions.SetCaption("Drukuj");
  // The handler set here passes each button's own index to optPrint_Click, so one method serves
  // all four options.
  optPrint.Wire([this](int i, platform::OptionButton& o) { o.OnClick = [this, i] { optPrint_Click(i); }; });
  for (int i = 0; i < 4; ++i) {
    auto& o = optPrint.Load(i, fraOptions);
    // The options sit 390 twips apart; the fourth one's top is 270 + 390*3 = 1440, the same top as
    // txtFileName beside it.
    o.Move(120, 270 + 390 * i, 1900, 285);
    o.SetCaption(kPageOptions[i]);
  }
  optPrint(0).SetValue(true);
  optPrint(3).SetEnabled(false);
  txtFileName.Move(2040, 270 + 390 * 3, 1815, 285);
  txtFileName.SetEnabled(false);
  lblStatus.Move(2160, 300, 720, 255);
  lblStatus.SetCaption("Strona:");
  lblPages.Move(2880, 300, 975, 255);
  lblPages.SetAlignment(platform::Alignment::Center);
  lblPages.SetCaption("0 / 0");
  lblStart.Move(2160, 690, 480, 255);
  lblStart.SetCaption("Od: ");
  txtStart.Move(2640, 660, 1215, 285);
  lblEnd.Move(2160, 1080, 480, 255);
  lblEnd.SetCaption("Do: ");
  txtEnd.Move(2640, 1050, 1215, 285);

  fraCopies.Move(kFrameLeft, 2910, kFrameWidth, 735);
  fraCopies.SetCaption("Liczba kopii");
  txtCopies.Move(120, 300, 600, 285);
  txtCopies.SetText("1");
  picCopies.Move(840, 240, 1095, 375);
  picCopies.SetBorderStyle(false);
  picCopies.SetAutoRedraw(true);
  chkCollate.Move(2040, 300, 1815, 285);
  chkCollate.SetCaption("Zestaw kopie razem");
  chkCollate.SetToolTipText("Sortowanie kopii");
  chkCollate.SetValue(platform::Checked);

  cmdPrint.Move(kFrameLeft, 3765, 1215, 315);
  cmdPrint.SetCaption("&Drukuj");
  cmdPrint.SetDefault(true);
  cmdCancel.Move(kFrameLeft + kFrameWidth - 1215, 3765, 1215, 315);
  cmdCancel.SetCaption("&Rezygnuj");
  cmdCancel.SetCancel(true);

  OnLoad = [this] { Form_Load(); };
  OnQueryUnload = [this](int& cancel, platform::UnloadMode mode) {
    // The close box answers as the cancel button does.
    if (mode == platform::UnloadMode::ControlMenu) {
      // Cancelling the unload keeps the window loaded for later requests; cmdCancel_Click then
      // hides it with printDoc_ false.
      cancel = 1;
      cmdCancel_Click();
    }
  };
  cboPrinter.OnClick = [this] { cboPrinter_Click(); };
  chkCollate.OnClick = [this] { chkCollate_Click(); };
  txtStart.OnGotFocus = [this] { optPrint(2).SetValue(true); };
  txtEnd.OnGotFocus = [this] { optPrint(2).SetValue(true); };
  cmdPrint.OnClick = [this] { cmdPrint_Click(); };
  cmdCancel.OnClick = [this] { cmdCancel_Click(); };
}

void frmPrint::SetCopiesCount(int copies) {
  // Loading runs Form_Load, which reads the options, current page and page count, so those must be
  // set before this call.
  Load();
  txtCopies.SetText(std::to_string(copies));
}

void frmPrint::Form_Load() {
  // Restored on every load, so a window is never left in the state MakePrint uses.
  closeOnPrint_ = true;
  // While set, cboPrinter_Click ignores the list changes made during filling.
  loading_ = true;
  // An answer belongs to one request: a window closed without one prints nothing.
  printDoc_ = false;

  double y = 0;
  if ((printOptions_ & ShowPrinter_po) != 0) {
    fraPrinter.SetVisible(true);
    cboPrinter.Clear();
    const auto names = platform::InstalledPrinters();
    std::vector<std::string> ports;
    // ports runs parallel to names, so entry.number indexes both lists.
    for (const auto& name : names) ports.push_back(platform::PrinterPort(name));
    const std::string currentName = platform::CurrentPrinter().DeviceName();
    const std::string currentPort = platform::PrinterPort(currentName);
    for (const auto& entry : PrinterEntries(names, ports)) {
      cboPrinter.AddItem(entry.text);
      const int at = cboPrinter.ListCount() - 1;
      cboPrinter.SetItemData(at, entry.number);
      // An entry is selected only if both name and port match the current printer; with no match,
      // printerNumber_ keeps its earlier value.
      if (names[entry.number] == currentName && ports[entry.number] == currentPort) {
        cboPrinter.SetListIndex(at);
        printerNumber_ = entry.number;
      }
    }
    y = fraPrinter.Height() + kGap;
  } else {
    fraPrinter.SetVisible(false);
  }

  optPrint(0).SetValue(true);
  const bool several = pageMax_ > 1;
  optPrint(1).SetEnabled(several);
  optPrint(2).SetEnabled(several);
  // With one page, choices 1 and 2 stay disabled and the current page stays chosen; with more, all
  // pages becomes the default.
  if (several) optPrint(1).SetValue(true);
  lblPages.SetCaption(std::to_string(pageCurrent_) + " / " + std::to_string(pageMax_));

  // y stacks the visible frames: with the printer frame shown, the options frame starts at 735 +
  // 120 = 855, otherwise at 0.
  fraOptions.SetTop(y);
  txtStart.SetEnabled(several);
  txtEnd.SetEnabled(several);
  txtStart.SetText("1");
  txtEnd.SetText(std::to_string(pageMax_));
  y += fraOptions.Height() + kGap;

  if ((printOptions_ & ShowCopies_po) != 0) {
    fraCopies.SetVisible(true);
    collate_ = true;
    DrawCopies();
    fraCopies.SetTop(y);
    y += fraCopies.Height() + kGap;
  } else {
    fraCopies.SetVisible(false);
  }

  cmdPrint.SetTop(y);
  cmdCancel.SetTop(y);
  const double inner = cmdPrint.Height() + y + kGap;
  // The window grows or shrinks by the difference between the needed and the present client
  // height, so its border is left as it is. With both optional frames shown, the buttons land at
  // 3765 and inner is 3765 + 315 + 120 = 4200.
  SetHeight(Height() + (inner - ScaleHeight()));
  loading_ = false;
}

PageChoice frmPrint::SelectedChoice() const {
  for (int i = 0; i < 4; ++i) {
    // The option index is cast straight to PageChoice, so the enum's order must follow the four
    // options.
    if (optPrint(i).Value()) return static_cast<PageChoice>(i);
  }
  // Reached only when no option is set.
  return PageChoice::Current;
}

void frmPrint::optPrint_Click(int index) {
  txtFileName.SetEnabled(index == 3);
  // The range boxes can be edited only while the selected-pages choice (index 2) is active.
  txtStart.SetLocked(index != 2);
  txtEnd.SetLocked(index != 2);
  if (index == 0) {
    txtStart.SetText(std::to_string(pageCurrent_));
    txtEnd.SetText(std::to_string(pageCurrent_));
  } else {
    txtStart.SetText("1");
    txtEnd.SetText(std::to_string(pageMax_));
  }
}

void frmPrint::cboPrinter_Click() {
  if (loading_ || cboPrinter.ListIndex() < 0) return;
  // ItemData holds the printer's index in the installed printer list, not its place in the combo
  // box.
  printerNumber_ = static_cast<int>(cboPrinter.ItemData(cboPrinter.ListIndex()));
}

void frmPrint::chkCollate_Click() {
  collate_ = chkCollate.Value() == platform::Checked;
  DrawCopies();
}

void frmPrint::cmdPrint_Click() {
  const PageRange range = ReadPageRange(SelectedChoice(), txtStart.Text(), txtEnd.Text(), pageCurrent_, pageMax_);
  // Copies are read even when the range turns out to be invalid.
  copies_ = ReadCopies(txtCopies.Text());
  if (!range.ok) {
    platform::MsgBox("Wropwadź poprawny zakres stron.", platform::OkOnly, "Błąd zakresu");
    // The window stays shown so the range can be corrected.
    printDoc_ = false;
    return;
  }
  pageStart_ = range.start;
  pageEnd_ = range.end;
  printDoc_ = true;
  // Under MakePrint the window is not hidden.
  if (closeOnPrint_) Hide();
}

void frmPrint::cmdCancel_Click() {
  printDoc_ = false;
  Hide();
}

void frmPrint::MakePrint() {
  closeOnPrint_ = false;
  cmdPrint_Click();
  closeOnPrint_ = true;
}

void frmPrint::DrawCopies() {
  picCopies.Cls();
  platform::Font font = picCopies.Font();
  font.Size = 8;
  picCopies.SetFont(font);
  // Each sheet is filled white, then outlined black, with its number in the lower right corner, 60
  // twips in from the edge.
  for (const CopySheet& sheet : CopiesPicture(collate_)) {
    picCopies.Box(sheet.x, sheet.y, sheet.x + kSheetWidth, sheet.y + kSheetHeight, platform::colors::White, true);
    picCopies.Box(sheet.x, sheet.y, sheet.x + kSheetWidth, sheet.y + kSheetHeight, platform::colors::Black, false);
    const std::string number = std::to_string(sheet.number);
    picCopies.SetCurrentX(sheet.x + kSheetWidth - 60 - picCopies.TextWidth(number));
    picCopies.SetCurrentY(sheet.y + kSheetHeight - picCopies.TextHeight(number));
    picCopies.Print(number);
  }
}

}  // namespace pellora
