/*
 * Builds and runs the image options dialog. The constructor lays out every control in code and
 * wires its events. Form_Load fills the boxes from the configuration record and the per-user
 * settings and swaps in the language texts. OK writes back each value that the ImageOptionRules
 * checks accept. The image object comes from LoadData, and FillChecks and FillFilters read it only
 * through Image(), which falls back to an object the dialog owns. The filling_ flag ties
 * FillChecks to PrintBox_Click, so ticks set by code are not stored again as user choices.
 */
#include "frmImgOpc.h"

#include <exception>

#include <platform/KeyCode.h>
#include <platform/Services.h>

#include "Config.h"
#include "DCMclass.h"
#include "DecimalText.h"
#include "ImageOptionRules.h"
#include "ImageWindowSettings.h"
#include "Utils.h"
#include "modStrInfos.h"

namespace viewer {
namespace {

// The module number that Text passes to modStrInfos for every language text of this dialog.
constexpr int16_t kModule = 9;
constexpr const char* kGrayScale = "GrayScale";
constexpr const char* kLineScale = "LineScale";
constexpr const char* kZoomGlass = "ZoomGlass";

// Runs one step and drops any std::exception it throws, so a failing setting or control still lets
// the remaining steps run.
template <typename F>
void Step(F&& step) {
  try {
    step();
  } catch (const std::exception&) {
  }
}

std::string Text(int number) { return modStrInfos::GetStrInfo(static_cast<int16_t>(number), kModule); }

// A missing language text keeps the designed caption.
template <typename C>
void CaptionFromText(C& control, int number) {
  if (const auto t = Text(number); !t.empty()) control.SetCaption(t);
}

}  // namespace

// An empty application name falls back to the program's file name, which then keys every per-user
// setting read or written here.
frmImgOpc::frmImgOpc(std::string application)
    : application_(application.empty() ? ImageWindowSettings::ProgramFileName() : std::move(application)) {
  SetCaption("Opcje obrazu");
  SetClientSize(4365, 7605);
  struct Row {
    platform::Label* label;
    const char* caption;
    platform::Control* field;
    bool wide;  // lists take more room than numbers
  };
  const Row rows[] = {
      {&Label1, "Rozmiar matrycy do wydruku DCM: ", &txtPrintDCMMatrix, false},
      {&Label3, "Rozmiar matrycy do wydruku WIN: ", &txtPrintWINMatrix, false},
      {&Label2, "Rozmiar matrycy do tworzenia BMP/JPG: ", &txtPrintBMPMatrix, false},
      {&Label4, "Jakość kompresowanego pliku JPEG: ", &txtJPEGq, false},
      {&Label6, "Liczba klatek na sekundę (AVI): ", &txtFPS, false},
      {&Label7, "Rozmiar matrycy do tworzenia AVI: ", &txtPrintAVIMatrix, false},
      {&Label8, "Współczynnik powiększenia lupy: ", &txtGlass, false},
      {&Label9, "Filtr obrazu lupy: ", &cmbFilters, true},
      {&Label10, "Zmiana okna obrazowania: ", &cmbWindowing, true},
  };
  // Rows are 480 apart, and each field sits 30 higher than its label. Both layouts end at 4140,
  // the right edge of the check boxes below. Example: the ninth row starts at 120 + 8 × 480 =
  // 3960, and top is 4440 after the loop.
  double top = 120;
  for (const Row& row : rows) {
    row.label->SetCaption(row.caption);
    row.label->SetWordWrap(true);
    row.label->Move(120, top, row.wide ? 1800 : 2940, 420);
    if (row.wide) {
      row.field->Move(1980, top - 30, 2160, 315);
    } else {
      row.field->Move(3120, top - 30, 1020, 315);
    }
    top += 480;
  }
  cmbWindowing.AddItem("Środkowy przycisk");
  cmbWindowing.AddItem("Prawy przycisk");
  plcFrameCheck.SetCaption("Wybór ramek");
  plcFrameCheck.SetToolTipText("Umozliwia wybranie ramek, które mają być użyte do tworzenia AVI");
  plcFrameCheck.SetEnabled(false);
  // With top at 4440 this button goes to 4500. The check boxes then take 4980, 5340 and 5700, the
  // frame takes 6060 and the bottom buttons 6780, ending at 7200 inside the 7605-high client area.
  plcFrameCheck.Move(120, top + 60, 1800, 360);
  top += 540;
  // Readable captions while no language file names them.
  mnuPrintGrayScale.SetCaption("Drukuj skalę szarości");
  mnuPrintLineScale.SetCaption("Drukuj skalę liniową");
  mnuPrintImgInfo.SetCaption("Drukuj informacje o obrazie");
  for (auto* box : {&mnuPrintGrayScale, &mnuPrintLineScale, &mnuPrintImgInfo}) {
    box->Move(120, top, 4020, 300);
    top += 360;
  }
  Frame1.SetCaption("Zapis plików w formacie: ");
  Frame1.Move(120, top, 4020, 600);
  // Option 0 is BMP and option 1 is JPEG; FillFields and SaveOptions rely on that order.
  opcBMPJPEG.Load(0, Frame1).Move(240, 240, 1200, 300);
  opcBMPJPEG.Load(1, Frame1).Move(1800, 240, 1200, 300);
  opcBMPJPEG(0).SetCaption("BMP");
  opcBMPJPEG(1).SetCaption("JPEG");
  top += 720;
  plcOK.SetCaption("OK");
  plcOK.SetDefault(true);
  plcOK.Move(120, top, 1200, 420);
  plcSaveInConfig.SetCaption("?");
  plcSaveInConfig.Move(1560, top, 1200, 420);
  plcClose.SetCaption("Zamknij");
  plcClose.Move(2940, top, 1200, 420);
  SetKeyPreview(true);

  OnLoad = [this] { Form_Load(); };
  // The pane's object is lent for one showing: the window reads its file
  // into a new one and frees this one whenever it shows the image again.
  OnUnload = [this](int&) { image_ = nullptr; };
  OnKeyDown = [this](int& key, int shift) {
    if (key == platform::KeyEscape && shift == 0) {
      // Clearing key stops the Escape from going further once the dialog has handled it through
      // key preview.
      key = 0;
      plcClose_Click();
    }
  };
  plcOK.OnClick = [this] { plcOK_Click(); };
  plcClose.OnClick = [this] { plcClose_Click(); };
  plcFrameCheck.OnClick = [this] { plcFrameCheck_Click(); };
  plcSaveInConfig.OnClick = [this] { plcSaveInConfig_Click(); };
  mnuPrintGrayScale.OnClick = [this] { PrintBox_Click(mnuPrintGrayScale, kGrayScale); };
  mnuPrintLineScale.OnClick = [this] { PrintBox_Click(mnuPrintLineScale, kLineScale); };
}

frmImgOpc::~frmImgOpc() = default;

// Returns the lent pane object, or else an object the dialog owns, made once and kept for later
// showings, so callers always get a usable reference.
DCMclass& frmImgOpc::Image() {
  if (image_ == nullptr) {
    if (!own_) own_ = std::make_unique<DCMclass>();
    image_ = own_.get();
  }
  return *image_;
}

void frmImgOpc::LoadData(DCMclass& dcm) { image_ = &dcm; }

// If reading throws, the empty string is returned, not fallback.
std::string frmImgOpc::Setting(const std::string& name, const std::string& subkey,
                               const std::string& fallback) const {
  std::string value;
  Step([&] { value = Utils::GetUserSetting(name, subkey, application_, fallback); });
  return value;
}

bool frmImgOpc::PrintGrayScale() const { return ImageOptionRules::Ticked(Setting("View", kGrayScale, "")); }
bool frmImgOpc::PrintLineScale() const { return ImageOptionRules::Ticked(Setting("View", kLineScale, "")); }

// Loads the dialog first, so Form_Load has ticked the box from the stored setting before it is
// read.
bool frmImgOpc::LineScaleOn() {
  Load();
  return mnuPrintLineScale.Value() != 0;
}

void frmImgOpc::FillFields() {
  txtPrintDCMMatrix.SetText(std::to_string(Config::DCMPrintMatrix()));
  txtPrintWINMatrix.SetText(std::to_string(Config::WINPrintMatrix()));
  txtPrintBMPMatrix.SetText(std::to_string(Config::BMPPrintMatrix()));
  txtPrintAVIMatrix.SetText(std::to_string(Config::BMPAVIMatrix()));
  txtFPS.SetText(std::to_string(Config::AVI_FPS()));
  txtJPEGq.SetText(std::to_string(Config::JPGQuality()));
  // The factor the magnifier uses now, so that OK keeps it.
  txtGlass.SetText(ImageOptionRules::ZoomText(Config::MagnifierZoom(), DecimalText::SystemSeparator()));
  // Selects option 1 (JPEG) when the record asks for JPEG, otherwise option 0 (BMP).
  opcBMPJPEG(Config::AddJPEGorBMP() ? 1 : 0).SetValue(true);
}

void frmImgOpc::FillChecks() {
  // PrintBox_Click returns at once while this flag is set, so the ticks set here write nothing
  // back.
  filling_ = true;
  Step([&] { mnuPrintGrayScale.SetValue(PrintGrayScale() ? 1 : 0); });
  Step([&] { mnuPrintLineScale.SetValue(PrintLineScale() ? 1 : 0); });
  Step([&] { mnuPrintImgInfo.SetValue(Config::PrintImgInfo() ? 1 : 0); });
  filling_ = false;
  // Frame selection is offered only for a multi-frame image.
  Step([&] { plcFrameCheck.SetEnabled(Image().GetFramesNo() > 1); });
  // A window button of 2 selects the second item, the right button; any other value selects the
  // first.
  Step([&] { cmbWindowing.SetListIndex(Config::WindowButton() == 2 ? 1 : 0); });
}

void frmImgOpc::Reload() {
  FillFields();
  FillChecks();
}

// Item 0 is the no-filter entry, so list index n stands for filter n. Names are cut to 63
// characters.
void frmImgOpc::FillFilters() {
  cmbFilters.Clear();
  const std::string none = Text(169);
  cmbFilters.AddItem(none.empty() ? "(bez filtra)" : none);
  const int32_t count = Image().DCM_FilterCount();
  for (int32_t n = 1; n <= count; ++n) {
    std::string name;
    Image().DCM_FilterName(name, n);
    cmbFilters.AddItem(name.substr(0, 63));
  }
  // With no filter, the list and its label are hidden and the stored choice is never read.
  const bool any = count >= 1;
  cmbFilters.SetVisible(any);
  Label9.SetVisible(any);
  if (!any) return;
  cmbFilters.SetListIndex(0);
  const auto index = ImageOptionRules::FilterIndex(Setting("Filter", kZoomGlass, "0"));
  // A stored index outside the list leaves the no-filter entry chosen, for example 5 when there
  // are three filters and so four items.
  if (index && *index >= 0 && *index < cmbFilters.ListCount()) cmbFilters.SetListIndex(*index);
}

void frmImgOpc::Form_Load() {
  // Reload fills the boxes before the captions change. FillChecks runs again at the end because
  // clearing cmbWindowing for its language texts drops its selection.
  Reload();
  CaptionFromText(*this, 122);
  CaptionFromText(Label1, 118);
  CaptionFromText(Label2, 119);
  CaptionFromText(Label3, 120);
  CaptionFromText(Label4, 121);
  CaptionFromText(Label6, 128);
  CaptionFromText(Label7, 129);
  CaptionFromText(Label8, 130);
  CaptionFromText(Label9, 168);
  CaptionFromText(Label10, 262);
  CaptionFromText(plcFrameCheck, 263);
  CaptionFromText(Frame1, 124);
  const std::string buttons[] = {Text(264), Text(265)};
  // The two button names replace the designed items only when the language file gives at least one
  // of them.
  if (!buttons[0].empty() || !buttons[1].empty()) {
    cmbWindowing.Clear();
    for (const auto& b : buttons) cmbWindowing.AddItem(b);
  }
  plcSaveInConfig.SetToolTipText(Text(266));
  Step([&] { FillFilters(); });
  CaptionFromText(mnuPrintGrayScale, 106);
  CaptionFromText(mnuPrintLineScale, 107);
  CaptionFromText(mnuPrintImgInfo, 63);
  FillChecks();
}

void frmImgOpc::SaveOptions() {
  const std::pair<platform::TextBox*, void (*)(int32_t)> matrices[] = {
      {&txtPrintDCMMatrix, &Config::SetDCMPrintMatrix},
      {&txtPrintWINMatrix, &Config::SetWINPrintMatrix},
      {&txtPrintBMPMatrix, &Config::SetBMPPrintMatrix},
      {&txtPrintAVIMatrix, &Config::SetBMPAVIMatrix},
  };
  // A text the rules refuse leaves that value in the record unchanged.
  for (const auto& matrix : matrices)
    if (const auto value = ImageOptionRules::Matrix(matrix.first->Text())) Step([&] { matrix.second(*value); });
  if (const auto fps = ImageOptionRules::FramesPerSecond(txtFPS.Text())) Step([&] { Config::SetAVI_FPS(*fps); });
  if (const auto quality = ImageOptionRules::JpegQuality(txtJPEGq.Text()))
    Step([&] { Config::SetJPGQuality(*quality); });
  // JPEG is stored as the choice whenever the BMP option is not selected.
  Step([&] { Config::SetAddJPEGorBMP(!opcBMPJPEG(0).Value()); });
  if (auto zoom = ImageOptionRules::MagnifierZoom(txtGlass.Text())) Step([&] { Config::SetMagnifierZoom(*zoom); });
  Step([&] {
    // The read makes the key exist before the save, as PrintBox_Click does for the print options.
    Utils::GetUserSetting("Filter", kZoomGlass, application_, "0");
    Utils::SaveUserSetting("Filter", kZoomGlass, std::to_string(cmbFilters.ListIndex()), application_);
  });
}

void frmImgOpc::PrintBox_Click(platform::CheckBox& box, const char* subkey) {
  if (filling_) return;
  Step([&] {
    // A setting is written only into a key that exists; reading makes it.
    Utils::GetUserSetting("View", subkey, application_, "");
    Utils::SaveUserSetting("View", subkey, box.Value() == 1 ? "True" : "False", application_);
  });
}

void frmImgOpc::plcOK_Click() {
  SaveOptions();
  Unload();
}

void frmImgOpc::plcClose_Click() { Unload(); }

void frmImgOpc::plcFrameCheck_Click() { platform::MsgBox("Opcja zablokowana", platform::OkOnly); }

// Explains that these options last for this run only. The designed text is shown when the language
// file has none.
void frmImgOpc::plcSaveInConfig_Click() {
  const std::string hint = Text(123);
  platform::MsgBox(hint.empty() ? "Ustawienia obowiązują do końca pracy programu. Aby obowiązywały na stałe, "
                                  "wpisz je do pliku konfiguracji."
                                : hint,
                   platform::OkOnly | platform::Information, Caption());
}

}  // namespace viewer
