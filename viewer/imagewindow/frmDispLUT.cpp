#include "frmDispLUT.h"

namespace viewer {

frmDispLUT::frmDispLUT() {
  Move(0, 0, 4800, 1500);
  cmbLUT.Move(120, 120, 4440, 315);
  cmdOK.Move(1200, 600, 1100, 375);
  cmdOK.SetCaption("OK");
  cmdOK.SetDefault(true);
  cmdCancel.Move(2460, 600, 1100, 375);
  cmdCancel.SetCaption("Anuluj");
  cmdCancel.SetCancel(true);
  cmdOK.OnClick = [this] { cmdOK_Click(); };
  cmdCancel.OnClick = [this] { cmdCancel_Click(); };
  // Each showing starts unanswered: closing the window is a cancel.
  OnLoad = [this] {
    name_.clear();
    number_ = -1;
  };
}

void frmDispLUT::CleanUpCMB() { cmbLUT.Clear(); }

void frmDispLUT::AddToCombo(const std::string& name) {
  cmbLUT.AddItem(name);
  cmbLUT.SetListIndex(0);
}

void frmDispLUT::SetIndex(int32_t n) {
  if (n >= 1 && n <= cmbLUT.ListCount()) cmbLUT.SetListIndex(n - 1);
}

void frmDispLUT::cmdOK_Click() {
  const int index = cmbLUT.ListIndex();
  if (index >= 0) {
    name_ = cmbLUT.List(index);
    number_ = index + 1;
  } else {
    name_.clear();
    number_ = -1;
  }
  Hide();
}

void frmDispLUT::cmdCancel_Click() {
  name_.clear();
  number_ = -1;
  Hide();
}

}  // namespace viewer
