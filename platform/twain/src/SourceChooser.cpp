/*
 * Lists the given source names in a combo box with the first preselected, and disables the confirm
 * button when there are none. On confirm, it records the combo's current index as the chosen place
 * in the list, and ends with cancel when nothing is selected.
 */
#include "SourceChooser.h"

namespace platform::twain {
namespace {

DialogTemplate MakeTemplate() {
  using K = DialogItemKind;
  DialogTemplate t;
  t.Caption = "Wybór skanera";
  t.Width = 200;
  t.Height = 66;
  t.Items = {
      {-1, K::Label, "Dostępne skanery:", 8, 8, 184, 10, 0},
      {SourceChooser::kSourceList, K::ComboBox, "", 8, 20, 184, 60, 0},
      {DialogBase::IDOK, K::DefPushButton, "Wybierz", 86, 44, 50, 14, 0},
      {DialogBase::IDCANCEL, K::PushButton, "Anuluj", 142, 44, 50, 14, 0},
  };
  return t;
}

}  // namespace

SourceChooser::SourceChooser(std::vector<std::string> sources)
    : DialogBase(MakeTemplate()), sources_(std::move(sources)) {}

bool SourceChooser::OnInitDialog() {
  for (const std::string& name : sources_) ComboAddString(kSourceList, name);
  ComboSetCurSel(kSourceList, sources_.empty() ? -1 : 0);
  EnableItem(IDOK, !sources_.empty());
  return true;
}

void SourceChooser::OnOK() {
  chosen_ = ComboGetCurSel(kSourceList);
  EndDialog(chosen_ >= 0 ? IDOK : IDCANCEL);
}

}  // namespace platform::twain
