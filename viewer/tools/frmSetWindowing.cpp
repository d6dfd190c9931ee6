#include "frmSetWindowing.h"

#include <platform/Services.h>
#include <platform/WindowOrder.h>

#include "modStrInfos.h"

namespace viewer {
namespace {

constexpr int16_t kModule = 46;
const char* const kEntries[] = {"CT", "MR", "CR", "NM", "Other"};

// The group whose rows the editor shows for a list entry or modality.
std::string RowsGroup(const std::string& entry) {
  for (const char* group : {"MR", "CT", "CR", "XA", "NM", "DX"})
    if (entry == group) return entry;
  return "Other";
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

void SelectAll(platform::TextBox& box) {
  box.SetSelStart(0);
  box.SetSelLength(static_cast<int>(box.Text().size()));
}

}  // namespace

frmSetWindowing::frmSetWindowing(std::string application) : store_(std::move(application)) {
  SetCaption("Okna obrazowania");
  // The rows, the list and the buttons with the margin they keep on the
  // left and at the top.
  SetClientSize(5280, 3540);
  lblName.SetCaption("Nazwa:");
  lblCenter.SetCaption("Środek:");
  lblWidth.SetCaption("Szerokość:");
  lblName.Move(120, 120, 1800, 255);
  lblCenter.Move(2040, 120, 1000, 255);
  lblWidth.Move(3120, 120, 1000, 255);
  for (int n = 0; n < PresetList::kCount; ++n) {
    const double top = 420 + n * 360;
    auto& name = txtName.Load(n, *this);
    name.SetMaxLength(16);
    name.Move(120, top, 1800, 300);
    auto& centre = txtCenter.Load(n, *this);
    centre.SetMaxLength(5);
    centre.Move(2040, top, 960, 300);
    auto& width = txtWidth.Load(n, *this);
    width.SetMaxLength(5);
    width.Move(3120, top, 960, 300);
    for (auto* box : {&name, &centre, &width}) box->OnGotFocus = [box] { SelectAll(*box); };
  }
  cmb1.Move(120, 3060, 1800, 300);
  for (const char* entry : kEntries) cmb1.AddItem(entry);
  plcSaveWindowing.Move(2040, 3060, 960, 360);
  plcSaveWindowing.SetCaption("Zapisz");
  plcOK.Move(3120, 3060, 960, 360);
  plcOK.SetCaption("OK");
  plcOK.SetDefault(true);
  plcCancel.Move(4200, 3060, 960, 360);
  plcCancel.SetCaption("Anuluj");
  plcCancel.SetCancel(true);
  SetKeyPreview(true);

  OnLoad = [this] { Form_Load(); };
  // Each opening starts in the first name: the focus leaving the group list
  // reloads the rows from the store, so the list must not hold it at first.
  OnActivate = [this] { txtName(0).SetFocus(); };
  cmb1.OnClick = [this] { cmb1_Click(); };
  cmb1.OnLostFocus = [this] { cmb1_Click(); };
  plcSaveWindowing.OnMouseDown = [this](int button, int, float, float) { plcSaveWindowing_MouseDown(button); };
  plcOK.OnClick = [this] { plcOK_Click(); };
  plcCancel.OnClick = [this] { plcCancel_Click(); };
  // The title bar's close box is a Cancel: the editor stays loaded and the
  // rows typed since do not reach the window's presets.
  OnQueryUnload = [this](int& cancel, platform::UnloadMode mode) {
    if (mode != platform::UnloadMode::ControlMenu) return;
    cancel = 1;
    plcCancel_Click();
  };
}

void frmSetWindowing::Form_Load() {
  auto text = [](int number, platform::Label* label) {
    const std::string t = modStrInfos::GetStrInfo(static_cast<int16_t>(number), kModule);
    if (!t.empty()) label->SetCaption(t);
  };
  const std::string caption = modStrInfos::GetStrInfo(1, kModule);
  if (!caption.empty()) SetCaption(caption);
  text(2, &lblName);
  text(3, &lblCenter);
  text(4, &lblWidth);
  const std::string tips[] = {modStrInfos::GetStrInfo(5, kModule), modStrInfos::GetStrInfo(6, kModule),
                              modStrInfos::GetStrInfo(7, kModule)};
  plcOK.SetToolTipText(tips[0]);
  plcCancel.SetToolTipText(tips[1]);
  plcSaveWindowing.SetToolTipText(tips[2]);
  if (cmb1.ListIndex() != 0) {
    cmb1.SetListIndex(0);
  } else {
    LoadRows(cmb1.List(0));
  }
}

void frmSetWindowing::cmb1_Click() {
  if (cmb1.ListIndex() >= 0) LoadRows(cmb1.List(cmb1.ListIndex()));
}

void frmSetWindowing::LoadRows(const std::string& entry) {
  loadedEntry_ = entry;
  const std::string group = RowsGroup(entry);
  if (auto rows = WindowPresetStore::Parse(store_.Read(group))) {
    ShowRows(*rows);
    return;
  }
  // An empty CT group is the built-in list the window's menu offers, so
  // that storing it keeps the presets the user sees there.
  if (group == "CT") {
    ShowBuiltInCt();
    return;
  }
  PresetRows rows;
  for (size_t n = 0; n < rows.size(); ++n) rows[n] = {"Name" + std::to_string(n + 1), "1000", "2000"};
  ShowRows(rows);
}

void frmSetWindowing::ShowBuiltInCt() {
  const PresetList ct = WindowPresetStore::BuiltInCt();
  PresetRows rows;
  for (size_t n = 0; n < rows.size(); ++n)
    rows[n] = {ct.names[n], std::to_string(ct.centres[n]), std::to_string(ct.widths[n])};
  ShowRows(rows);
}

void frmSetWindowing::ShowRows(const PresetRows& rows) {
  for (int n = 0; n < PresetList::kCount; ++n) {
    const PresetRow& row = rows[static_cast<size_t>(n)];
    txtName(n).SetText(row.name);
    txtCenter(n).SetText(row.centre);
    txtWidth(n).SetText(row.width);
  }
}

PresetRows frmSetWindowing::Rows() const {
  PresetRows rows;
  for (int n = 0; n < PresetList::kCount; ++n)
    rows[static_cast<size_t>(n)] = {txtName(n).Text(), txtCenter(n).Text(), txtWidth(n).Text()};
  return rows;
}

void frmSetWindowing::StoreRows() {
  const int index = cmb1.ListIndex();
  store_.Write(index >= 0 ? cmb1.List(index) : std::string("Other"), Rows());
}

void frmSetWindowing::SelectEntry(const std::string& entry) {
  for (int i = 0; i < cmb1.ListCount(); ++i) {
    if (cmb1.List(i) == entry) {
      cmb1.SetListIndex(i);
      return;
    }
  }
  cmb1.AddItem(entry);
  cmb1.SetListIndex(cmb1.ListCount() - 1);
}

bool frmSetWindowing::GetValuesFromReg(PresetList& presets, const std::string& modality) {
  presets = store_.GetValuesFromReg(modality);
  return true;
}

void frmSetWindowing::SetNames(const PresetList& presets, std::string& modality) {
  if (!IsLoaded()) Load();
  PresetRows rows;
  for (size_t n = 0; n < rows.size(); ++n)
    rows[n] = {presets.names[n], std::to_string(presets.centres[n]), std::to_string(presets.widths[n])};
  ShowRows(rows);

  const std::string upper = Upper(modality);
  if (upper == "CR" || upper == "DX") {
    modality = "CR";
    SelectEntry("CR");
  } else if (upper == "CT" || upper == "MR" || upper == "NM" || upper == "XA") {
    SelectEntry(upper);
  } else {
    SelectEntry("Other");
  }
  if (modality.empty()) return;
  // The group named by the modality itself: a group of its own for a
  // modality outside the list, created empty by the read.
  if (!store_.Read(modality).empty()) {
    LoadRows(modality);
  } else if (upper != "CT") {
    StoreRows();
  }
}

void frmSetWindowing::ShowModal(platform::Form* owner) {
  if (!IsLoaded()) Load();
  platform::SetOwner(*this, owner);
  platform::CentreOnOwner(*this);
  Show(platform::ShowMode::Modal);
}

bool frmSetWindowing::GetValues(PresetList& presets) {
  if (result_ == "CANCEL") return false;
  for (int n = 0; n < PresetList::kCount; ++n) {
    const auto i = static_cast<size_t>(n);
    presets.names[i] = txtName(n).Text();
    presets.centres[i] = WindowPresetStore::LeadingNumber(txtCenter(n).Text()).value_or(0);
    presets.widths[i] = WindowPresetStore::LeadingNumber(txtWidth(n).Text()).value_or(0);
  }
  return true;
}

void frmSetWindowing::plcSaveWindowing_MouseDown(int Button) {
  if (Button == 1) {
    StoreRows();
  } else if (Button == 2) {
    ShowBuiltInCt();
  }
}

void frmSetWindowing::plcOK_Click() {
  // A centre or width that does not fit the presets' 16 bits is refused.
  for (int n = 0; n < PresetList::kCount; ++n) {
    for (platform::TextBox* box : {&txtCenter(n), &txtWidth(n)}) {
      if (!WindowPresetStore::LeadingNumber(box->Text())) {
        platform::MsgBox("Wartość poza zakresem -32768 .. 32767: " + box->Text(), platform::OkOnly, Caption());
        box->SetFocus();
        return;
      }
    }
  }
  result_ = "OK";
  Hide();
}

void frmSetWindowing::plcCancel_Click() {
  result_ = "CANCEL";
  Hide();
}

}  // namespace viewer
