/*
 * Runs the node editor window, where a scroll bar picks one record of the DICOM node list and the
 * boxes and check boxes show its values. The form keeps no list of its own. Every read, add,
 * delete and store goes through editor_, and the form only copies values between the controls and
 * that record. Save runs the field check, then the address check, stores the record and writes the
 * whole nodes file. Ping and Echo use the values as typed, without saving them. Any range or value
 * the code sets on the scroll bar is set with showing_ raised, and one explicit ShowNode follows.
 */
#include "frmServers.h"

#include <algorithm>
#include <tuple>

#include <platform/Application.h>
#include <platform/KeyCode.h>
#include <platform/Screen.h>
#include <platform/Services.h>

#include "Config.h"
#include "DicomServers.h"
#include "DicomSender.h"
#include "modPing.h"
#include "modStrInfos.h"

namespace viewer {

namespace {

// Module number under which Text() looks up this window's language texts.
constexpr int16_t kModule = 17;
// Indices into txtFields and lblLabels, in the order the constructor creates the boxes.
// FieldsShown, ShowNode and the Echo check all depend on this order.
constexpr int kName = 0, kCalled = 1, kIp = 2, kPort = 3, kCalling = 4;

// Strips spaces and tabs from both ends, and a text of only blanks gives "". Ping and Echo use it
// so that a box holding only whitespace counts as empty.
std::string Trimmed(const std::string& text) {
  const size_t b = text.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  return text.substr(b, text.find_last_not_of(" \t") - b + 1);
}

}  // namespace

frmServers::frmServers() {
  SetCaption("Serwery DICOM");
  SetKeyPreview(true);
  // The fields and the buttons with the margin they keep on the left and at
  // the top.
  SetClientSize(6200, 3435);
  // Designed captions and maximum lengths, one per box. Form_Load may replace the first caption
  // with a language text.
  const char* const labels[] = {"Nazwa:", "AETitle:", "IP:", "Port:", "Local AETitle:"};
  const int lengths[] = {32, 16, 15, 5, 16};
  for (int i = 0; i < 5; ++i) {
    lblLabels.Load(i, *this).Move(120, 150 + i * 390, 1500, 300);
    lblLabels(i).SetCaption(labels[i]);
    auto& box = txtFields.Load(i, *this);
    box.Move(1680, 120 + i * 390, i == kIp || i == kPort ? 2000 : 4300, 315);
    box.SetMaxLength(lengths[i]);
  }
  chkQR.Move(120, 2130, 1800, 300);
  chkQR.SetCaption("Q/R");
  chkDisp.Move(2040, 2130, 1800, 300);
  chkDisp.SetCaption("Wyświetlać?");
  // A new form starts with Disp ticked. ShowNode then overwrites it with the record's own value on
  // load.
  chkDisp.SetValue(platform::Checked);
  chkJPEGLS.Move(3960, 2130, 1800, 300);
  chkJPEGLS.SetCaption("JPEGLS");
  scrSelectDICOM.Move(120, 2520, 3800, 255);
  // With a minimum of 1, scroll values are 1-based record numbers. Form_Load raises the maximum to
  // the record count once the list is open.
  scrSelectDICOM.SetMin(1);
  scrSelectDICOM.SetMax(1);
  scrSelectDICOM.SetLargeChange(2);
  txtSysInfo.Move(4040, 2520, 2000, 300);
  const std::pair<platform::CommandButton*, const char*> buttons[] = {
      {&cmdAdd, "&Nowy"}, {&cmdUpdate, "Z&apisz"}, {&cmdDelete, "&Usuń"},
      {&plcPing, "Ping TCP/IP"}, {&plcEcho, "Echo"}, {&cmdClose, "&Zamknij"}};
  // Six buttons, each 960 twips wide, start 1000 twips apart from x = 120. The last one starts at
  // 5120 and ends at 6080, inside the 6200-twip client width.
  double left = 120;
  for (auto [button, caption] : buttons) {
    button->Move(left, 2940, 960, 375);
    button->SetCaption(caption);
    left += 1000;
  }
  OnLoad = [this] { Form_Load(); };
  OnKeyUp = [this](int& key, int shift) { Form_KeyUp(key, shift); };
  OnUnload = [this](int&) { platform::Screen::SetMousePointer(platform::MousePointer::Default); };
  cmdAdd.OnClick = [this] { cmdAdd_Click(); };
  cmdUpdate.OnClick = [this] { cmdUpdate_Click(); };
  cmdDelete.OnClick = [this] { cmdDelete_Click(); };
  cmdClose.OnClick = [this] { cmdClose_Click(); };
  plcPing.OnClick = [this] { plcPing_Click(); };
  plcEcho.OnClick = [this] { plcEcho_Click(); };
  // A step click and a thumb movement both lead to the same handler, so the boxes follow the thumb
  // while it moves.
  scrSelectDICOM.OnChange = [this] { scrSelectDICOM_Change(); };
  scrSelectDICOM.OnScroll = [this] { scrSelectDICOM_Change(); };
  // Each box selects its whole text when it gets focus, so typing replaces the value rather than
  // appending to it.
  txtFields.Wire([this](int i, platform::TextBox& box) {
    box.OnGotFocus = [&box] {
      box.SetSelStart(0);
      box.SetSelLength(static_cast<int>(box.Text().size()));
    };
    (void)i;
  });
}

// Returns text `number` of this window's module. When the language file gives nothing, the
// designed text is used. With no designed text the result is "", so the tool tip stays empty.
std::string frmServers::Text(int number, const std::string& designed) const {
  const std::string text = modStrInfos::GetStrInfo(static_cast<int16_t>(number), kModule);
  return text.empty() ? designed : text;
}

// Centres the form on the caller's rectangle. Example: a caller at top 1000, left 2000, height
// 4000, width 6000 and a form of 6400 by 3900 on screen give left 2000 + 3000 - 3200 = 1800 and
// top 1000 + 2000 - 1950 = 1050.
void frmServers::SetWindow(int top, int left, int height, int width) {
  Move(left + width / 2 - OnScreenWidth() / 2, top + height / 2 - OnScreenHeight() / 2);
}

void frmServers::Form_Load() {
  // Each caption passes its current designed text as the fallback, so a missing language text
  // leaves it unchanged.
  SetCaption(Text(18, Caption()));
  for (int i = 0; i < 5; ++i) txtFields(i).SetToolTipText(Text(5 + i));
  const std::tuple<platform::CommandButton*, int, int> captions[] = {
      {&cmdAdd, 11, 10}, {&cmdUpdate, 13, 12}, {&cmdDelete, 15, 14}, {&cmdClose, 17, 16},
      {&plcPing, 20, 21}, {&plcEcho, 25, 26}};
  for (auto [button, caption, tip] : captions) {
    button->SetCaption(Text(caption, button->Caption()));
    button->SetToolTipText(Text(tip));
  }
  chkQR.SetCaption(Text(19, chkQR.Caption()));
  chkQR.SetToolTipText(Text(36));
  chkDisp.SetCaption(Text(37, chkDisp.Caption()));
  chkDisp.SetToolTipText(Text(38));
  chkJPEGLS.SetToolTipText(Text(42));
  lblLabels(0).SetCaption(Text(41, lblLabels(0).Caption()));

  // The tests show that an empty list opens with one record to fill, so the range set below starts
  // with at least that record.
  editor_.Open();
  // With showing_ set, any Change raised by SetMax or SetValue does not call ShowNode between the
  // two steps. ShowNode(1) then runs exactly once.
  showing_ = true;
  scrSelectDICOM.SetMax(editor_.Count());
  scrSelectDICOM.SetValue(1);
  showing_ = false;
  ShowNode(1);
}

void frmServers::Form_KeyUp(int& keyCode, int shift) {
  // Escape closes the window only when no Shift, Ctrl or Alt is held.
  if (keyCode == platform::KeyEscape && shift == 0) Unload();
}

// Reads the five boxes in the order kName to kCalling, then the three check boxes, where ticked
// means true.
NodeFields frmServers::FieldsShown() const {
  return {txtFields(kName).Text(),
          txtFields(kCalled).Text(),
          txtFields(kIp).Text(),
          txtFields(kPort).Text(),
          txtFields(kCalling).Text(),
          chkQR.Value() == platform::Checked,
          chkDisp.Value() == platform::Checked,
          chkJPEGLS.Value() == platform::Checked};
}

void frmServers::ShowNode(int index) {
  // The values are read for Current() after Show, so the boxes and the status line follow the
  // record that editor_ ended on.
  editor_.Show(index);
  const NodeFields fields = editor_.Fields(editor_.Current());
  txtFields(kName).SetText(fields.Name);
  txtFields(kCalled).SetText(fields.CalledAETitle);
  txtFields(kIp).SetText(fields.ip);
  txtFields(kPort).SetText(fields.Port);
  txtFields(kCalling).SetText(fields.CallingAETitle);
  chkQR.SetValue(fields.QR ? platform::Checked : platform::Unchecked);
  chkDisp.SetValue(fields.Disp ? platform::Checked : platform::Unchecked);
  chkJPEGLS.SetValue(fields.JPEG ? platform::Checked : platform::Unchecked);
  // Builds "<text 3> <current> <text 4> <count>", for example "Serwer 2 z 5" with the designed
  // texts.
  txtSysInfo.SetCaption(Text(3, "Serwer") + " " + std::to_string(editor_.Current()) + " " + Text(4, "z") + " " +
                        std::to_string(editor_.Count()));
}

bool frmServers::ValidateFields() {
  // NodeEditor does the checking, and this method only reports the result. A refusal shows one box
  // titled with text 2 before focus moves.
  const NodeEditor::Check check = NodeEditor::ValidateFields(FieldsShown());
  if (check.Valid) return true;
  platform::MsgBox(Text(1, "Uzupełnij pola: nazwa, AETitle, IP i port (1 - 65535)."),
                   platform::OkOnly | platform::Exclamation, Text(2, "Serwery DICOM"));
  if (check.Focus != NodeEditor::Field::None) {
    // The box is picked by the integer value of NodeEditor::Field, so Field's values must stay
    // equal to the indices kName to kCalling.
    auto& box = txtFields(static_cast<int>(check.Focus));
    box.SetFocus();
    // A refused port has its whole text selected, so the next keystroke replaces it.
    if (check.PortRefused) {
      box.SetSelStart(0);
      box.SetSelLength(static_cast<int>(box.Text().size()));
    }
  }
  return false;
}

void frmServers::scrSelectDICOM_Change() {
  // Ignored while the code itself sets the scroll bar. A change made by the user shows the chosen
  // record.
  if (!showing_) ShowNode(scrSelectDICOM.Value());
}

void frmServers::cmdAdd_Click() {
  // The shown fields must pass the field check before a record is added. The index that Add
  // returns is then shown directly.
  if (!ValidateFields()) return;
  const int index = editor_.Add();
  showing_ = true;
  scrSelectDICOM.SetMax(editor_.Count());
  showing_ = false;
  ShowNode(index);
}

void frmServers::cmdDelete_Click() {
  // The record removed is the one the scroll bar points at, not whatever editor_ last showed. Per
  // the tests, deleting the last record returns the new last one, and deleting the only one
  // returns 1 with one blank record left.
  editor_.Show(scrSelectDICOM.Value());
  const int index = editor_.Delete();
  showing_ = true;
  scrSelectDICOM.SetMax(editor_.Count());
  scrSelectDICOM.SetValue(index);
  showing_ = false;
  ShowNode(index);
}

void frmServers::cmdUpdate_Click() {
  // Taken before any check, so the same record is shown again after a successful save.
  const int remembered = editor_.Current();
  if (!ValidateFields()) return;
  // This second check has its own message title, and the refusal tests tell the two checks apart
  // by that title. A refused address returns before anything is stored or written.
  if (!NodeEditor::ValidAddress(txtFields(kIp).Text())) {
    platform::MsgBox("Nieprawidłowy format adresu - popraw i zapisz ponownie!", platform::OkOnly | platform::Exclamation,
                     "Zapis ustawień zdalnego serwera");
    txtFields(kIp).SetFocus();
    return;
  }
  // The record goes into the in-memory list first, and then the whole list is written to the nodes
  // file. Only a return value of 2 is reported as a failed write.
  editor_.Store(FieldsShown());
  const int16_t saved = Config::SaveDicomServers(Config::ArcNemaFile());
  if (saved == 2)
    platform::MsgBox("Nie można zapisać pliku węzłów DICOM:\r\n" + Config::ArcNemaFile(),
                     platform::OkOnly | platform::Exclamation, "Zapis ustawień zdalnego serwera");
  // Showing the record again puts the stored form of the values in the boxes. The tests show the
  // name "MY PACS" stored as "MY_PACS".
  showing_ = true;
  scrSelectDICOM.SetValue(remembered);
  showing_ = false;
  ShowNode(remembered);
}

void frmServers::SetBusy(bool busy) {
  // Sets only this form's pointer; the screen-wide pointer is reset on unload.
  SetMousePointer(busy ? platform::MousePointer::Hourglass : platform::MousePointer::Default);
}

void frmServers::plcPing_Click() {
  // An address that is empty after trimming makes Ping do nothing and show no message. Ping itself
  // refuses any text that is not four numbers.
  const std::string address = Trimmed(txtFields(kIp).Text());
  if (address.empty()) return;
  SetBusy(true);
  // Blocks for up to the ping's 200 ms wait, which is why the hourglass surrounds the call.
  const int32_t status = modPing::Ping(address);
  SetBusy(false);
  if (status == modPing::kSuccess)
    platform::MsgBox(Text(23, "Węzeł odpowiada."), platform::OkOnly | platform::Information, Text(22, "Ping"));
  else
    platform::MsgBox(Text(24, "Węzeł nie odpowiada.") + "\r\n" + modPing::GetPingStatusText(status),
                     platform::OkOnly | platform::Exclamation, Text(22, "Ping"));
}

void frmServers::plcEcho_Click() {
  // Echo needs the address, the port and both AE titles. If any of them is blank after trimming,
  // nothing happens and no message appears.
  for (int i : {kIp, kPort, kCalling, kCalled})
    if (Trimmed(txtFields(i).Text()).empty()) return;
  SetBusy(true);
  const int32_t status = modPing::Ping(Trimmed(txtFields(kIp).Text()));
  SetBusy(false);
  // Where the system allows no ping, the echo alone tells whether the node answers.
  if (status != modPing::kSuccess && status != modPing::kUnavailable) {
    platform::MsgBox(Text(24, "Węzeł nie odpowiada.") + "\r\n" + modPing::GetPingStatusText(status),
                     platform::OkOnly | platform::Exclamation, Text(27, "Echo"));
    return;
  }
  SetBusy(true);
  // The boxes go to the echo untrimmed; only the ping above uses the trimmed address. A result of
  // 0 counts as success, and any other value is shown as a failure.
  const int32_t result = DicomSender::Echo(txtFields(kIp).Text(), txtFields(kPort).Text(), txtFields(kCalling).Text(),
                                           txtFields(kCalled).Text());
  SetBusy(false);
  if (result == 0)
    platform::MsgBox(Text(28, "Echo DICOM zakończone powodzeniem."), platform::OkOnly | platform::Information,
                     Text(27, "Echo"));
  else
    platform::MsgBox(Text(29, "Echo DICOM nie powiodło się."), platform::OkOnly | platform::Exclamation,
                     Text(27, "Echo"));
}

}  // namespace viewer
