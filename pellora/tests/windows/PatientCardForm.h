/*
 * Builds a fixed window whose controls, positions and values the layout and print tests check
 * against, all in twips. Each control member is created with the form or a frame as its container.
 * The constructor then names each control through Name, moves it and sets its captions or text.
 * Controls inside fraSex and fraAddress take positions relative to their frame, which the offset
 * checks rely on.
 */
#pragma once

// A small window of a calling program, as form printing reads it: labels,
// text boxes, a list, a check box, a group of options in a frame and an
// address frame. 9000 twips wide.

#include <platform/CheckBox.h>
#include <platform/ComboBox.h>
#include <platform/CommandButton.h>
#include <platform/ControlArray.h>
#include <platform/Form.h>
#include <platform/Frame.h>
#include <platform/Label.h>
#include <platform/ListBox.h>
#include <platform/OptionButton.h>
#include <platform/TextBox.h>

namespace pellora::testing {

class PatientCardForm : public platform::Form {
 public:
  platform::Label lblName{*this};
  platform::TextBox txtName{*this};
  platform::TextBox txtRemarks{*this, true};
  platform::CheckBox chkSmoker{*this};
  platform::ListBox lstDrugs{*this};
  platform::Frame fraSex{*this};
  platform::ControlArray<platform::OptionButton> optSex;
  platform::Frame fraAddress{*this};
  platform::TextBox txtStreet{fraAddress};
  platform::TextBox txtCity{fraAddress};
  platform::CommandButton cmdOK{*this};

  PatientCardForm() {
    SetName("frmPatientCard");
    SetCaption("Karta pacjenta");
    // The outer width adds the border (Width minus ScaleWidth), so the inner scale width is
    // exactly 9000.
    Move(0, 0, 9000 + (Width() - ScaleWidth()), 6000);
    Name(lblName, "lblName").Move(120, 120, 1500, 300);
    lblName.SetCaption("Nazwisko:");
    lblName.SetFont({"Arial", 10.0f, true, false, false, 238});
    Name(txtName, "txtName").Move(1800, 120, 3000, 300);
    txtName.SetText("Kowalski");
    Name(txtRemarks, "txtRemarks").Move(120, 600, 6000, 300);
    Name(chkSmoker, "chkSmoker").Move(120, 1080, 2400, 300);
    chkSmoker.SetCaption("Smoker");
    Name(lstDrugs, "lstDrugs").Move(6300, 600, 2400, 900);
    lstDrugs.AddItem("A");
    lstDrugs.AddItem("B");
    Name(fraSex, "fraSex").Move(120, 1560, 3000, 1200);
    for (int i = 0; i < 3; ++i) {
      auto& o = optSex.Load(i, fraSex);
      // All three share the name optSex and are told apart by their array index, which gives the
      // keys optSex/0 to optSex/2. Each option is 300 lower, 300 further right and 300 wider than
      // the one before.
      Name(o, "optSex").Move(120 + 300 * i, 240 + 300 * i, 1200 + 300 * i, 255);
    }
    optSex(0).SetCaption("Kobieta");
    optSex(1).SetCaption("Mężczyzna");
    optSex(2).SetCaption("Nieznana");
    Name(fraAddress, "fraAddress").Move(3300, 1560, 5400, 1200);
    Name(txtStreet, "txtStreet").Move(120, 300, 5100, 300);
    Name(txtCity, "txtCity").Move(120, 720, 5100, 300);
    Name(cmdOK, "cmdOK").Move(7500, 5000, 1200, 375);
  }

 private:
  template <class C>
  static C& Name(C& control, const char* name) {
    control.SetName(name);
    return control;
  }
};

}  // namespace pellora::testing
