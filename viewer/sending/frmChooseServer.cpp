#include "frmChooseServer.h"

#include <platform/KeyCode.h>

#include "Config.h"
#include "DicomServers.h"
#include "modStrInfos.h"

namespace viewer {

namespace {

constexpr int16_t kModule = 4;

// The language text, or the designed one where the file has none.
std::string TextOr(int16_t number, const char* designed) {
  const std::string text = modStrInfos::GetStrInfo(number, kModule);
  return text.empty() ? designed : text;
}

}  // namespace

frmChooseServer::frmChooseServer() {
  SetCaption("Wybór serwera DICOM");
  SetKeyPreview(true);
  // The inside holds the list and the buttons with the margin they keep on
  // the left and at the top, whatever the title bar takes.
  SetClientSize(4080, 1095);
  cmbDICOM.Move(120, 120, 3840, 315);
  cmbDICOM.SetToolTipText("Wybór docelowego serwera DICOM");
  plcOK.Move(120, 600, 1800, 375);
  plcOK.SetCaption("OK");
  plcOK.SetDefault(true);
  plcCancel.Move(2160, 600, 1800, 375);
  plcCancel.SetCaption("Rezygnuj");
  plcCancel.SetCancel(true);
  OnLoad = [this] { Form_Load(); };
  OnKeyPress = [this](int& key) { Form_KeyPress(key); };
  plcOK.OnClick = [this] { plcOK_Click(); };
  plcCancel.OnClick = [this] { plcCancel_Click(); };
}

void frmChooseServer::SetWindow(int top, int left, int height, int width) {
  // Placed by the frames on the screen: the caller's and its own.
  Move(left + width / 2 - OnScreenWidth(), top + height / 2 - OnScreenHeight());
}

void frmChooseServer::Form_Load() {
  SetCaption(TextOr(1, "Wybór serwera DICOM"));
  plcCancel.SetCaption(TextOr(2, "Rezygnuj"));
  cmbDICOM.SetToolTipText(TextOr(3, "Wybór docelowego serwera DICOM"));
  Config::FillServersCombo(cmbDICOM);
}

void frmChooseServer::Form_KeyPress(int& keyAscii) {
  if (keyAscii == platform::KeyEscape) {
    keyAscii = 0;
    plcCancel_Click();
  }
}

void frmChooseServer::plcOK_Click() {
  Config::SetCurrentServer(cmbDICOM.Text());
  Hide();
  Unload();
}

void frmChooseServer::plcCancel_Click() { Unload(); }

}  // namespace viewer
