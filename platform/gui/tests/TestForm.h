/*
 * Builds one form holding a control of every kind, laid out in twips, whose event handlers each
 * append a line naming the event and its arguments to Log. Tests drive the form and compare Log,
 * so the order of the lines is the order in which events were raised. Some handlers also act: the
 * form's KeyDown swallows Down, QueryUnload cancels when the Tag is "keep", the timer switches
 * itself off, and the Invert menu toggles its check.
 */
#pragma once

// A form with one of each control, every handler writing a line to Log.

#include <string>
#include <vector>

#include <platform/CheckBox.h>
#include <platform/ComboBox.h>
#include <platform/CommandButton.h>
#include <platform/Form.h>
#include <platform/Frame.h>
#include <platform/Label.h>
#include <platform/Line.h>
#include <platform/ListBox.h>
#include <platform/Menu.h>
#include <platform/OptionButton.h>
#include <platform/PictureBox.h>
#include <platform/ScrollBar.h>
#include <platform/Shape.h>
#include <platform/TextBox.h>
#include <platform/Timer.h>
#include <platform/TreeView.h>

namespace platform::testing {

// %g prints whole coordinates without a decimal point, so 12.0 gives "12" and 12.5 gives "12.5".
inline std::string Num(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

class TestForm : public Form {
 public:
  // One line per raised event, in order; tests read it directly.
  std::vector<std::string> Log;

  // Menus nest by their parent argument: the file menu holds three items, and the popup holds two,
  // one of which has its own submenu.
  Menu mnuFile{*this, "&Plik"};
  Menu mnuInvert{mnuFile, "Odwróć"};
  Menu mnuSep{mnuFile, "-"};
  Menu mnuExit{mnuFile, "Wyjście"};
  Menu mnuPopup{*this, "popup"};
  Menu mnuCopy{mnuPopup, "Kopiuj"};
  Menu mnuMore{mnuPopup, "Więcej"};
  Menu mnuDeep{mnuMore, "Głęboko"};

  Label lblTitle{*this};
  TextBox txtName{*this};
  CommandButton cmdOK{*this};
  CheckBox chkInvert{*this};
  OptionButton optA{*this};
  OptionButton optB{*this};
  Frame fraNav{*this};
  ScrollBar scrImages{fraNav, Orientation::Horizontal};
  ComboBox cmbPatients{*this, ComboStyle::DropdownList};
  ListBox lstSeries{*this};
  ScrollBar scrRef{*this, Orientation::Vertical};
  Timer tmrRunDelay{*this};
  Line linMark{*this};
  Shape shpBox{*this};
  TreeView tvwStudies{*this};
  PictureBox picPane{*this};

  TestForm() {
    SetCaption("Test");
    Move(0, 0, 9600, 7200);
    // Lets OnKeyDown below take keys ahead of the controls.
    SetKeyPreview(true);
    mnuPopup.SetVisible(false);
    mnuExit.SetEnabled(false);

    lblTitle.Move(120, 120);
    lblTitle.SetFont({"Arial", 14.0f, true, false, false, 238});
    lblTitle.SetAutoSize(true);
    lblTitle.SetBackColor(colors::White);
    lblTitle.SetForeColor(colors::Black);
    lblTitle.SetCaption("KAVRIN");
    txtName.Move(120, 900, 2400, 360);
    cmdOK.Move(2700, 900, 1200, 360);
    cmdOK.SetCaption("OK");
    cmdOK.SetDefault(true);
    chkInvert.Move(120, 1400, 1800, 300);
    chkInvert.SetCaption("Invert");
    optA.Move(2000, 1400, 1000, 300);
    optB.Move(3000, 1400, 1000, 300);
    optA.SetValue(true);
    fraNav.Move(120, 1800, 3600, 900);
    // scrImages sits in fraNav and takes values from 1 to 10.
    scrImages.Move(120, 300, 3000, 255);
    scrImages.SetMin(1);
    scrImages.SetMax(10);
    cmbPatients.Move(4000, 120, 2000, 330);
    for (const char* p : {"Kowalski", "Nowak", "Wiśniewska"}) cmbPatients.AddItem(p);
    lstSeries.Move(4000, 600, 2000, 1200);
    for (const char* s : {"CT", "MR", "CR"}) lstSeries.AddItem(s);
    scrRef.Move(6200, 120, 255, 1800);
    linMark.SetBorderColor(colors::Red);
    linMark.SetBorderWidth(1);
    // At 15 twips a pixel, 150 / 15 = 10, 1650 / 15 = 110 and 3000 / 15 = 200.
    linMark.SetPoints(150, 3000, 1650, 3000);  // pixels (10,200) to (110,200)
    shpBox.Move(2000, 2900, 600, 300);
    tvwStudies.Move(4000, 2000, 2000, 1500);
    tvwStudies.SetCheckboxes(true);
    tvwStudies.Add("", "P1", "Kowalski");
    tvwStudies.Add("P1", "S1", "CT głowy");
    picPane.Move(150, 3300, 1500, 1500);  // 100 x 100 pixels
    picPane.SetBorderStyle(false);
    picPane.SetBackColor(colors::Black);

    // key is a reference: setting it to 0 takes the key for the form, as done for 40 below.
    OnKeyDown = [this](int& key, int shift) {
      Log.push_back("Form_KeyDown " + std::to_string(key) + " " + std::to_string(shift));
      if (key == 40) key = 0;  // Down is the form's own
    };
    OnMouseWheel = [this](int delta, int shift, float, float) {
      Log.push_back("Form_MouseWheel " + std::to_string(delta) + " " + std::to_string(shift));
    };
    // A nonzero cancel keeps the form loaded; the mode is logged as its integer value.
    OnQueryUnload = [this](int& cancel, UnloadMode mode) {
      Log.push_back("Form_QueryUnload " + std::to_string(static_cast<int>(mode)));
      if (Tag() == "keep") cancel = 1;
    };
    OnUnload = [this](int&) { Log.push_back("Form_Unload"); };
    lblTitle.OnClick = [this] { Log.push_back("lblTitle_Click"); };
    // Logs the text as it is after the change.
    txtName.OnChange = [this] { Log.push_back("txtName_Change " + txtName.Text()); };
    txtName.OnKeyDown = [this](int& key, int) { Log.push_back("txtName_KeyDown " + std::to_string(key)); };
    cmdOK.OnClick = [this] { Log.push_back("cmdOK_Click"); };
    chkInvert.OnClick = [this] { Log.push_back("chkInvert_Click " + std::to_string(chkInvert.Value())); };
    optA.OnClick = [this] { Log.push_back("optA_Click"); };
    optB.OnClick = [this] { Log.push_back("optB_Click"); };
    scrImages.OnChange = [this] { Log.push_back("scrImages_Change " + std::to_string(scrImages.Value())); };
    scrImages.OnScroll = [this] { Log.push_back("scrImages_Scroll " + std::to_string(scrImages.Value())); };
    cmbPatients.OnClick = [this] { Log.push_back("cmbPatients_Click " + cmbPatients.Text()); };
    lstSeries.OnClick = [this] { Log.push_back("lstSeries_Click " + lstSeries.Text()); };
    tmrRunDelay.OnTimer = [this] {
      // Switching off first makes each enable yield a single Timer line, carrying the timer's Tag.
      tmrRunDelay.SetEnabled(false);
      Log.push_back("tmrRunDelay_Timer " + tmrRunDelay.Tag());
    };
    tvwStudies.OnNodeClick = [this](TreeNode& n) { Log.push_back("tvwStudies_NodeClick " + n.Key()); };
    tvwStudies.OnNodeCheck = [this](TreeNode& n) {
      Log.push_back("tvwStudies_NodeCheck " + n.Key() + " " + (n.Checked() ? "1" : "0"));
    };
    mnuInvert.OnClick = [this] {
      // Toggles before logging, so the line carries the new state: a first click on an unchecked
      // item logs 1.
      mnuInvert.SetChecked(!mnuInvert.Checked());
      Log.push_back(std::string("mnuInvert_Click ") + (mnuInvert.Checked() ? "1" : "0"));
    };
    mnuExit.OnClick = [this] { Log.push_back("mnuExit_Click"); };
    mnuCopy.OnClick = [this] { Log.push_back("mnuCopy_Click"); };
    mnuDeep.OnClick = [this] { Log.push_back("mnuDeep_Click"); };
    // Mouse handlers receive button, shift and the x and y position; Mouse logs all four.
    picPane.OnMouseDown = [this](int b, int s, float x, float y) { Mouse("picPane_MouseDown", b, s, x, y); };
    picPane.OnMouseUp = [this](int b, int s, float x, float y) { Mouse("picPane_MouseUp", b, s, x, y); };
    picPane.OnMouseMove = [this](int b, int s, float x, float y) { Mouse("picPane_MouseMove", b, s, x, y); };
    picPane.OnClick = [this] { Log.push_back("picPane_Click"); };
    picPane.OnDblClick = [this] { Log.push_back("picPane_DblClick"); };
  }

 private:
  // Builds lines such as "picPane_MouseDown 1 0 10 20".
  void Mouse(const char* what, int b, int s, float x, float y) {
    Log.push_back(std::string(what) + " " + std::to_string(b) + " " + std::to_string(s) + " " + Num(x) + " " + Num(y));
  }
};

}  // namespace platform::testing
