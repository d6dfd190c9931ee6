/*
 * Asks for a printer and a copy count in a small modal form. The printer list is filled from the
 * installed printers with the stored device preselected. On OK the chosen printer and copy count
 * are kept for the next call and for the caller. Cancel, or a list with no printers, returns
 * IDCANCEL and leaves the stored values unchanged.
 */
#include <ctlkit/CPrintDialog.h>

#include <ctlkit/WinTypes.h>

#include <platform/ComboBox.h>
#include <platform/CommandButton.h>
#include <platform/Form.h>
#include <platform/Label.h>
#include <platform/Printer.h>
#include <platform/TextBox.h>

#include <algorithm>
#include <cstdlib>

namespace ctlkit {

namespace {

class PrintForm : public platform::Form {
 public:
  platform::Label lblPrinter{*this};
  platform::ComboBox cmbPrinter{*this, platform::ComboStyle::DropdownList};
  platform::Label lblCopies{*this};
  platform::TextBox txtCopies{*this};
  platform::CommandButton cmdOK{*this};
  platform::CommandButton cmdCancel{*this};
  // Stays IDCANCEL if the form closes without either button.
  int result = IDCANCEL;

  PrintForm() {
    SetCaption("Drukuj");
    Move(0, 0, 5400, 2200);
    lblPrinter.SetCaption("Drukarka:");
    lblPrinter.Move(120, 180, 1200, 300);
    cmbPrinter.Move(1400, 120, 3700, 315);
    lblCopies.SetCaption("Liczba kopii:");
    lblCopies.Move(120, 660, 1200, 300);
    txtCopies.Move(1400, 600, 800, 315);
    cmdOK.SetCaption("OK");
    cmdOK.SetDefault(true);
    cmdOK.Move(2560, 1200, 1200, 360);
    cmdCancel.SetCaption("Anuluj");
    cmdCancel.SetCancel(true);
    cmdCancel.Move(3900, 1200, 1200, 360);
    cmdOK.OnClick = [this] {
      result = IDOK;
      Hide();
    };
    cmdCancel.OnClick = [this] {
      result = IDCANCEL;
      Hide();
    };
  }
};

}  // namespace

CPrintDialog::CPrintDialog() : deviceName_(platform::DefaultPrinterName()) {}

CPrintDialog::~CPrintDialog() = default;

int CPrintDialog::DoModal() {
  PrintForm form;
  const auto printers = platform::InstalledPrinters();
  for (size_t i = 0; i < printers.size(); ++i) {
    form.cmbPrinter.AddItem(printers[i]);
    if (printers[i] == deviceName_) form.cmbPrinter.SetListIndex(static_cast<int>(i));
  }
  // When the stored device is not installed, the first printer is chosen instead.
  if (form.cmbPrinter.ListIndex() < 0 && form.cmbPrinter.ListCount() > 0) form.cmbPrinter.SetListIndex(0);
  form.txtCopies.SetText(std::to_string(copies_ > 0 ? copies_ : 1));
  form.Show(platform::ShowMode::Modal);
  if (form.result != IDOK || form.cmbPrinter.ListIndex() < 0) return IDCANCEL;
  deviceName_ = form.cmbPrinter.Text();
  // Text that is not a number makes atoi return 0, which is raised to 1 copy.
  copies_ = std::max(1, std::atoi(form.txtCopies.Text().c_str()));
  return IDOK;
}

}  // namespace ctlkit
