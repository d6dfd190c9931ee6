/*
 * Scanner dialog built from an in-code template. It lists the available sources, opens one,
 * applies saved settings and starts scans through m_Twain, which sends images and errors back
 * through the OnTwain callbacks. Start-up is split: OnInitDialog prepares the controls and posts
 * WM_FINISH_INIT, and OnFinishInit opens the source. With m_bShow false the dialog stays hidden,
 * posts WM_COPY_MESSAGE to scan at once, and ends itself when opening or starting fails. Settings
 * live in one section per scanner of a file in the folder from GetOrvaneMainPath, with the last
 * scanner stored under "General".
 */
#include <ctlkit/CTwainDlg.h>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <orvane/CConfigFile.h>
#include <orvane/FlatOptions.h>
#include <platform/GlobalMemory.h>
#include <platform/Paths.h>

#include "StatusTexts.h"

namespace ctlkit {
namespace {

using platform::DialogItemKind;
namespace st = platform::item_style;

constexpr const char* kSettingsFile = "scaner.inf";
constexpr int kMissing = INT_MIN;  // what a missing key of the settings reads as

platform::DialogTemplate ScannerTemplate() {
  using K = DialogItemKind;
  // Most items start disabled and are enabled once a source opens.
  const unsigned off = st::kDisabled;
  platform::DialogTemplate t;
  t.Caption = "Skaner ";
  t.FontName = "MS Sans Serif";
  t.FontSize = 8;
  t.Width = 447;
  t.Height = 244;
  t.Items = {
      {1002, K::Picture, "", 7, 7, 175, 218, st::kBorder},
      {1016, K::GroupBox, "Parametry skanowania: ", 187, 6, 170, 28, off},
      {1013, K::RadioButton, "Uproszczone", 195, 17, 78, 10, st::kGroup | off},
      {1014, K::RadioButton, "Pełne", 285, 17, 68, 10, off},
      {1015, K::GroupBox, "Typ obrazu: ", 188, 37, 80, 61, off},
      {1010, K::RadioButton, "Kolorowy", 195, 50, 66, 10, st::kGroup | off},
      {1011, K::RadioButton, "Skala szarości", 195, 64, 68, 10, off},
      {1012, K::RadioButton, "Czarno-biały", 195, 78, 63, 10, off},
      {1020, K::GroupBox, "Rozdzielczość: ", 278, 37, 80, 61, off},
      {1116, K::RadioButton, "72 dpi", 283, 50, 35, 10, st::kGroup | off},
      {1117, K::RadioButton, "96 dpi", 283, 60, 35, 10, off},
      {1118, K::RadioButton, "360 dpi", 283, 71, 39, 10, off},
      {1119, K::RadioButton, "720 dpi", 283, 82, 39, 10, off},
      {1036, K::GroupBox, "Jasność:", 188, 102, 80, 40, off},
      {1027, K::Trackbar, "", 192, 113, 71, 19, st::kAutoTicks | off},
      {-1, K::Label, "-", 200, 131, 8, 8, off},
      {-1, K::Label, "+", 253, 131, 8, 8, off},
      {1037, K::GroupBox, "Kontrast: ", 278, 102, 80, 40, off},
      {1028, K::Trackbar, "", 282, 113, 71, 19, st::kAutoTicks | off},
      {-1, K::Label, "-", 290, 130, 8, 8, off},
      {-1, K::Label, "+", 344, 130, 8, 8, off},
      {1038, K::GroupBox, "Powiększenie: ", 188, 150, 80, 35, off},
      {1034, K::Edit, "", 196, 164, 52, 14, st::kBorder | st::kNumbersOnly | off},
      {1035, K::UpDown, "", 236, 165, 11, 14, st::kSetBuddyInt | st::kAlignRight | off},
      {-1, K::Label, "%", 251, 168, 8, 8, off},
      {1000, K::PushButton, "&Skanuj", 379, 58, 46, 14, off},
      {1008, K::PushButton, "Po&dgląd", 381, 19, 46, 14, off},
      {1, K::DefPushButton, "Akceptuj obraz", 366, 209, 65, 14, 0},
      {1007, K::Label, "Static", 7, 232, 433, 11, st::kStaticEdge | st::kCentreVertically},
      {1040, K::PushButton, "Zapisz konfigurację", 194, 209, 73, 14, 0},
      {1041, K::PushButton, "Załaduj konfigurację", 194, 190, 74, 14, 0},
      {-1, K::Label, "Lista dostępnych skanerów:", 277, 154, 99, 10, 0},
      {1043, K::ComboBox, "", 277, 169, 151, 60, st::kSorted},
      {1120, K::PushButton, "Anuluj", 285, 209, 50, 14, 0},
  };
  return t;
}

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
  // Names of different lengths never match.
  return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

std::string TraceFilePath() {
  // Any failure finding the temp folder gives an empty path, which leaves tracing off.
  try {
    return platform::PrivateTempFolder() + "Trace.log";
  } catch (...) {
    return {};
  }
}

}  // namespace

CTwainDlg::CTwainDlg(int, bool show, const char* scanner, platform::DialogBase*)
    : platform::DialogBase(ScannerTemplate()),
      m_Twain(program_invocation_short_name, &m_TraceFile),
      m_bShow(show),
      m_strScanner(scanner ? scanner : "") {}

CTwainDlg::~CTwainDlg() = default;

std::string CTwainDlg::SettingsPath() const {
  // If the main path is unavailable, the result is empty, and loading and saving settings do
  // nothing.
  char folder[260] = {};
  if (!orvane::GetOrvaneMainPath(folder)) return {};
  return std::string(folder) + kSettingsFile;
}

void CTwainDlg::DoDataExchange(bool saveAndValidate) {
  if (saveAndValidate) {
    m_strStatus = GetItemText(IDC_STATUS);
    // Each radio group is exchanged through the id of its first button.
    m_nImageType = GetCheckedRadio(IDC_TYPE_COLOUR);
    m_nModus = GetCheckedRadio(IDC_MODE_SIMPLE);
    m_nResolution = GetCheckedRadio(IDC_RES_72);
  } else {
    SetItemText(IDC_STATUS, m_strStatus);
    CheckRadio(IDC_TYPE_COLOUR, m_nImageType);
    CheckRadio(IDC_MODE_SIMPLE, m_nModus);
    CheckRadio(IDC_RES_72, m_nResolution);
  }
}

bool CTwainDlg::UpdateData(bool saveAndValidate) {
  DoDataExchange(saveAndValidate);
  return true;
}

bool CTwainDlg::OnInitDialog() {
  // A hidden scan must not flash its window before the start is finished.
  if (!m_bShow) ShowWindow(false);
  m_Preview.SubclassDlgItem(IDC_PREVIEW, *this);
  UpdateData(false);
  const std::string trace = TraceFilePath();
  if (!trace.empty()) m_TraceFile.Open(trace);
  for (int slider : {IDC_BRIGHTNESS, IDC_CONTRAST}) {
    SliderSetTicFreq(slider, 200);
    SliderSetRange(slider, -400, 400);
  }
  UpDownSetBuddy(IDC_SCALING_SPIN, IDC_SCALING);
  UpDownSetPos(IDC_SCALING_SPIN, 100);
  EnableItem(IDC_SAVE_CONFIG, false);
  EnableItem(IDC_LOAD_CONFIG, false);
  // The source is opened later, in OnFinishInit, once this handler has returned.
  PostMessage(WM_FINISH_INIT);
  SetStateInfo(32775);
  return true;
}

bool CTwainDlg::OnWindowMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  switch (message) {
    case platform::messages::kClose: OnClose(); return true;
    case WM_FINISH_INIT: OnFinishInit(); return true;
    case WM_CLOSE_MESSAGE: OnCloseMessage(); return true;
    case WM_COPY_MESSAGE: OnCopy(); return true;
    case platform::messages::kCommand: break;
    default: return false;
  }
  const int id = static_cast<int>(wParam & 0xFFFF);
  const unsigned notification = static_cast<unsigned>((wParam >> 16) & 0xFFFF);
  switch (id) {
    case IDC_SCAN: OnBtnCopy(); return true;
    case IDC_PREVIEW_BUTTON: OnBtnPreview(); return true;
    case IDC_MODE_SIMPLE:
    case IDC_MODE_FULL: OnRcModusChange(); return true;
    case IDC_SAVE_CONFIG: OnBnClickedButton1(); return true;
    case IDC_LOAD_CONFIG: OnBnClickedButton2(); return true;
    case IDC_SCANNERS:
      // Only selection changes act; other notifications from the combo box are consumed.
      if (notification == platform::messages::kSelectionChange) OnCbnSelchangeCombo2();
      return true;
    case IDOK: OnBnClickedOk(); return true;
    case IDC_DISCARD: OnBnClickedButton3(); return true;
    default: return platform::DialogBase::OnWindowMessage(message, wParam, lParam);
  }
}

// Each status text also goes to the trace file. UpdateData(false) then writes the radio buttons
// back from the members as well.
void CTwainDlg::SetStateInfo(unsigned id, const char* extra) {
  m_strStatus = LoadStatusText(id);
  if (extra != nullptr) m_strStatus += extra;
  m_TraceFile.Trace("%s", m_strStatus.c_str());
  UpdateData(false);
}

void CTwainDlg::EnableGroup(int groupId, bool enable) {
  // The frame itself never lies inside its own rectangle, whose right and bottom edges are outside.
  const platform::DialogRect frame = GetItemRect(groupId);
  for (int i = 0; i < ChildCount(); ++i) {
    const platform::DialogRect r = GetChildRect(i);
    // A child goes with the group when both its top-left and bottom-right corners lie inside the
    // frame.
    if (frame.Contains(r.Left, r.Top) && frame.Contains(r.Right, r.Bottom)) EnableChild(i, enable);
  }
  EnableItem(groupId, enable);
}

void CTwainDlg::EnableScanButtons(bool enable) {
  for (int id : {IDC_SCAN, IDC_PREVIEW_BUTTON, IDC_SAVE_CONFIG, IDC_LOAD_CONFIG}) EnableItem(id, enable);
}

void CTwainDlg::SetScannerTitle(const std::string& name) { SetWindowText("Skanowanie na [" + name + "]"); }

void CTwainDlg::OnFinishInit() {
  if (!m_bShow) ShowWindow(false);
  m_Twain.SetOwnerWindow(GetSafeHwnd());
  // Create returns nonzero on success. On failure, the end of this method closes a hidden dialog
  // or disables the scan buttons.
  bool ready = m_Twain.Create(GetSafeHwnd(), this) != 0;
  if (ready) {
    if (m_strScanner.empty()) {
      const std::string path = SettingsPath();
      if (!path.empty()) {
        orvane::CConfigFile settings(path);
        settings.EnableSave(false);
        // With no scanner given, the name saved under "General" is used; the file is opened with
        // saving turned off.
        m_strScanner = settings.GetString("Scanner", "General", "");
      }
    }
    int found = -1;
    if (m_bShow) {
      struct ListFiller : CTwainPP::ITwainSourceEnum {
        CTwainDlg& dialog;
        bool matched = false;
        explicit ListFiller(CTwainDlg& d) : dialog(d) {}
        int OnSource(const CTwainPP::CTwainId& source) override {
          // At most 34 bytes of ProductName are read, so a name without a terminator stays
          // bounded.
          const std::string name(source.m_Id.ProductName, strnlen(source.m_Id.ProductName, 34));
          const int index = dialog.ComboAddString(IDC_SCANNERS, name);
          if (EqualIgnoringCase(name, dialog.m_strScanner)) {
            dialog.ComboSetCurSel(IDC_SCANNERS, index);
            matched = true;
          }
          return 0;
        }
      } filler(*this);
      m_Twain.EnumSources(&filler);
      // Entries added later in sorted order move the match down; the selection moves with it.
      if (filler.matched) found = ComboGetCurSel(IDC_SCANNERS);
    }
    // An empty name opens no source, yet ready stays true, so the dialog continues with
    // m_bSourceOpen false.
    if (!m_strScanner.empty()) {
      m_bSourceOpen = m_Twain.OpenSource(m_strScanner.c_str()) != 0;
      ready = m_bSourceOpen;
      // LoadConfig ends in SelectScanner, which closes the source and opens it again by name.
      if (ready) LoadConfig(m_strScanner);
    }
    if (ready) {
      m_nListPosition = found;
      OnRcModusChange();
      if (!m_bShow) {
        // A hidden dialog starts the scan through a posted message.
        PostMessage(WM_COPY_MESSAGE);
      } else {
        SetScannerTitle(m_strScanner);
        EnableGroup(IDC_GROUP_MODE, true);
        EnableScanButtons(true);
        SetStateInfo(32783, m_bSourceOpen ? m_Twain.GetSourceName() : "");
      }
      return;
    }
  }
  if (!m_bShow) {
    PostMessage(WM_CLOSE_MESSAGE);
  } else {
    EnableScanButtons(false);
    SetStateInfo(32783, "");
  }
}

void CTwainDlg::SelectScanner(const std::string& name) {
  if (m_bSourceOpen) m_Twain.CloseSource();
  // m_nListPosition holds the last good combo index and changes only when the name is found in the
  // list.
  bool opened = m_Twain.OpenSource(name.c_str()) != 0;
  if (opened) {
    for (int i = 0; i < ComboCount(IDC_SCANNERS); ++i) {
      if (ComboText(IDC_SCANNERS, i) == name) {
        m_nListPosition = i;
        break;
      }
    }
    ComboSetCurSel(IDC_SCANNERS, m_nListPosition);
    // The position is read back from the combo so it matches what is actually selected.
    m_nListPosition = ComboGetCurSel(IDC_SCANNERS);
  } else {
    // The scanner used before comes back when the new one cannot be opened.
    ComboSetCurSel(IDC_SCANNERS, m_nListPosition);
    // -1 means there is no earlier scanner to go back to.
    opened = m_nListPosition >= 0 &&
             m_Twain.OpenSource(ComboText(IDC_SCANNERS, m_nListPosition).c_str()) != 0;
    if (!opened) {
      m_bSourceOpen = false;
      if (m_bShow) {
        EnableGroup(IDC_GROUP_MODE, false);
        EnableScanButtons(false);
        SetStateInfo(32783, "");
        SetScannerTitle("");
      }
      return;
    }
  }
  m_bSourceOpen = true;
  if (m_bShow) {
    OnRcModusChange();
    EnableGroup(IDC_GROUP_MODE, true);
    EnableScanButtons(true);
    SetStateInfo(32783, m_Twain.GetSourceName());
    // m_strScanner becomes the opened source's name only when the dialog is shown.
    m_strScanner = m_Twain.GetSourceName();
    SetScannerTitle(m_strScanner);
  }
}

void CTwainDlg::LoadConfig(const std::string& name) {
  const std::string path = SettingsPath();
  if (path.empty()) return;
  orvane::CConfigFile settings(path);
  settings.EnableSave(false);
  // The offsets are reset, so the saved values count as plain slider positions.
  m_nBrightnessOffset = 0;
  // A missing key reads as kMissing and is passed on unchanged.
  SliderSetPos(IDC_BRIGHTNESS, settings.GetInt("Brightness", name, kMissing));
  m_nContrastOffset = 0;
  SliderSetPos(IDC_CONTRAST, settings.GetInt("Contrast", name, kMissing));
  m_nImageType = settings.GetInt("TypeOfImage", name, kMissing);
  m_nResolution = settings.GetInt("Resolution", name, kMissing);
  // A missing Scaling key (INT_MIN) keeps only its low 16 bits, which are 0, so the spin control
  // is given 0.
  UpDownSetPos(IDC_SCALING_SPIN, static_cast<short>(settings.GetInt("Scaling", name, kMissing) & 0xFFFF));
  m_nModus = settings.GetInt("Mode", name, kMissing);
  UpdateData(false);
  SelectScanner(name);
}

void CTwainDlg::OnBnClickedButton1() {
  const std::string path = SettingsPath();
  if (path.empty()) return;
  UpdateData(true);
  const int selected = ComboGetCurSel(IDC_SCANNERS);
  // Without a selected entry the settings belong to the scanner in use, if any.
  const std::string name = selected >= 0 ? ComboText(IDC_SCANNERS, selected) : std::string(m_Twain.GetSourceName());
  if (name.empty()) return;
  orvane::CConfigFile settings(path);
  // The scanner name goes under "General", where OnFinishInit looks when no scanner is given.
  settings.SetString("Scanner", name, "", "General");
  settings.SetInt("Brightness", SliderGetPos(IDC_BRIGHTNESS) + m_nBrightnessOffset, "", name);
  settings.SetInt("Contrast", SliderGetPos(IDC_CONTRAST) + m_nContrastOffset, "", name);
  settings.SetInt("TypeOfImage", m_nImageType, "", name);
  settings.SetInt("Resolution", m_nResolution, "", name);
  // Scaling is taken from the edit text, and text that is not a number saves 0.
  settings.SetInt("Scaling", std::atoi(GetItemText(IDC_SCALING).c_str()), "", name);
  settings.SetInt("Mode", m_nModus, "", name);
  UpdateData(false);
  settings.Save();
}

// Loads the settings of the scanner named in m_strScanner.
void CTwainDlg::OnBnClickedButton2() { LoadConfig(m_strScanner); }

void CTwainDlg::OnCbnSelchangeCombo2() {
  const int selected = ComboGetCurSel(IDC_SCANNERS);
  SelectScanner(ComboText(IDC_SCANNERS, selected));
}

void CTwainDlg::OnRcModusChange() {
  UpdateData(true);
  for (int group : {IDC_GROUP_TYPE, IDC_GROUP_RESOLUTION, IDC_GROUP_BRIGHTNESS, IDC_GROUP_CONTRAST, IDC_GROUP_SCALING}) {
    // Mode 1 disables every parameter group; any other mode enables them all.
    EnableGroup(group, m_nModus != 1);
  }
}

int CTwainDlg::GetResolution() {
  UpdateData(true);
  // Index 2 and any unexpected index give 360 dpi.
  switch (m_nResolution) {
    case 0: return 72;
    case 1: return 96;
    case 3: return 720;
    default: return 360;
  }
}

int CTwainDlg::GetBitmap(int) {
  SetStateInfo(32784);
  CTwainPP::SBitmapOptions options;
  options.m_ImageType = m_nImageType;
  switch (m_nResolution) {
    case 0: options.m_Resolution = 72; break;
    case 1: options.m_Resolution = 96; break;
    case 3: options.m_Resolution = 720; break;
    default: options.m_Resolution = 360; break;
  }
  // Slider positions plus offsets, which LoadConfig sets to 0.
  options.m_Brightness = SliderGetPos(IDC_BRIGHTNESS) + m_nBrightnessOffset;
  options.m_Contrast = SliderGetPos(IDC_CONTRAST) + m_nContrastOffset;
  // The area of an A4 page (21 × 29.7 cm) at the magnification in percent; 0 puts no limit on it.
  const int magnification = UpDownGetPos(IDC_SCALING_SPIN);
  // At 100 percent the limit is 21 × 29.7, and at 200 percent 10.5 × 14.85.
  options.m_MaxWidth = magnification > 0 ? 10.0f / magnification * 210.0f : FLT_MAX;
  options.m_MaxHeight = magnification > 0 ? 10.0f / magnification * 297.0f : FLT_MAX;
  return m_Twain.GetBitmap(IsDlgModusSelected() ? 1 : 0, options);
}

void CTwainDlg::OnBtnCopy() {
  // A second start while the source scans would take the running scan's hook away.
  if (m_Twain.IsAcquiring()) return;
  UpdateData(true);
  if (GetBitmap(0)) {
    // m_bImageTaken is set as soon as the scan starts, before any image arrives.
    m_bImageTaken = true;
  } else {
    // On a zero result, Unhook is called and no image counts as taken.
    m_Twain.Unhook();
  }
}

void CTwainDlg::OnCopy() {
  OnBtnCopy();
  // A hidden scan that cannot start would leave an invisible dialog waiting for ever.
  if (!m_bShow && !m_bImageTaken) {
    OnClose();
    EndDialog(IDOK);
  }
}

void CTwainDlg::OnBtnPreview() {
  if (m_Twain.IsAcquiring()) return;
  UpdateData(true);
  if (!GetBitmap(0)) m_Twain.Unhook();
}

void CTwainDlg::OnTwainImageInfo(int, int) { SetStateInfo(32776); }

int CTwainDlg::OnTwainBitmap(void* dib) {
  // Attach's result goes back to the source; a null dib is still attached, but nothing is shown.
  const int taken = m_Image.Attach(dib);
  if (dib != nullptr) m_Preview.ShowBitmap(m_Image);
  SetStateInfo(32774);
  return taken;
}

void CTwainDlg::OnTwainError(CTwainPP::ETWainError error) {
  static constexpr unsigned kTexts[] = {32777, 32778, 32779, 32780, 32790, 32789};
  // Errors 0 to 5 each have a status text; any other value leaves the status as it was.
  if (error >= 0 && error < 6) SetStateInfo(kTexts[error]);
}

void CTwainDlg::OnClose() {
  // m_Twain is closed only if a source was opened; the default close handling follows.
  if (m_bSourceOpen) m_Twain.Close();
  Default();
}

void CTwainDlg::OnBnClickedOk() {
  OnClose();
  EndDialog(IDOK);
}

void CTwainDlg::OnBnClickedButton3() {
  // Clearing m_bImageTaken makes DoCopyBitmap return no image after the dialog ends.
  m_bImageTaken = false;
  OnClose();
  EndDialog(IDOK);
}

void CTwainDlg::OnCloseMessage() {
  // A hidden dialog ends when this message arrives.
  if (!m_bShow) {
    OnClose();
    EndDialog(IDOK);
  } else if (m_strStatus == LoadStatusText(32784)) {
    // The source closed without an image (its own dialog was cancelled): the
    // status would otherwise say that a scan is starting.
    SetStateInfo(32783, m_Twain.GetSourceName());
  }
}

int CTwainDlg::DoCopyBitmap(char** buffer, unsigned* size) {
  // Both out pointers are required. When an image was taken, CopyBmpFile fills them and its result
  // is returned.
  if (buffer == nullptr || size == nullptr) return 0;
  *size = 0;
  if (!m_bImageTaken) return 0;
  return m_Image.CopyBmpFile(buffer, size);
}

}  // namespace ctlkit
