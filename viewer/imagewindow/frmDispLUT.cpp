#include "frmDispLUT.h"

#include "modStrInfos.h"

namespace viewer {

frmDispLUT::frmDispLUT() {
  // The list and the buttons with the margin they keep on the left and at
  // the top.
  SetClientSize(4680, 1095);
  cmbLista.Move(120, 120, 4440, 315);
  plcOK.Move(1200, 600, 1100, 375);
  plcOK.SetCaption("OK");
  plcOK.SetDefault(true);
  plcCancel.Move(2460, 600, 1100, 375);
  plcCancel.SetCaption("Anuluj");
  plcCancel.SetCancel(true);
  plcOK.OnClick = [this] { plcOK_Click(); };
  plcCancel.OnClick = [this] { plcCancel_Click(); };
  // Enter and Esc press OK and Cancel from the list too.
  SetKeyPreview(true);
  SetCaption("Dostępne tablice");
  OnLoad = [this] { Form_Load(); };
}

void frmDispLUT::Form_Load() {
  // Each showing starts unanswered: closing the window is a cancel.
  name_.clear();
  number_ = -1;
  constexpr int16_t kModule = 9;
  plcOK.SetToolTipText(modStrInfos::GetStrInfo(153, kModule));
  plcCancel.SetToolTipText(modStrInfos::GetStrInfo(154, kModule));
  if (const std::string caption = modStrInfos::GetStrInfo(258, kModule); !caption.empty()) SetCaption(caption);
}

void frmDispLUT::CleanUpCMB() {
  Loaded();
  cmbLista.Clear();
}

void frmDispLUT::AddToCombo(const std::string& name) {
  Loaded();
  cmbLista.AddItem(name);
  cmbLista.SetListIndex(0);
}

void frmDispLUT::SetIndex(int32_t n) {
  Loaded();
  if (n >= 1 && n <= cmbLista.ListCount()) cmbLista.SetListIndex(n - 1);
}

void frmDispLUT::plcOK_Click() {
  const int index = cmbLista.ListIndex();
  if (index >= 0) {
    name_ = cmbLista.List(index);
    number_ = index + 1;
  } else {
    name_.clear();
    number_ = -1;
  }
  Hide();
}

void frmDispLUT::plcCancel_Click() {
  name_.clear();
  number_ = -1;
  Hide();
}

}  // namespace viewer
