#pragma once

#include <string>

#include <platform/DialogBase.h>

#include <ctlkit/CDIBUse.h>
#include <ctlkit/CShowBitmapCtrl.h>
#include <ctlkit/CTraceFile.h>
#include <ctlkit/CTwainPP.h>

namespace ctlkit {

// The scanner dialog: takes one image from a TWAIN source, shown (the user
// picks the scanner and its settings) or hidden (one scan with the saved
// settings of the given or configured scanner). Settings live per scanner in
// "scaner.inf" in the suite's installation folder.
class CTwainDlg : public platform::DialogBase, public CTwainPP::ITwainResult {
 public:
  enum { IDD = 105 };
  // Controls of the dialog.
  enum : int {
    IDC_PREVIEW = 1002,
    IDC_GROUP_MODE = 1016,
    IDC_MODE_SIMPLE = 1013,
    IDC_MODE_FULL = 1014,
    IDC_GROUP_TYPE = 1015,
    IDC_TYPE_COLOUR = 1010,
    IDC_TYPE_GREY = 1011,
    IDC_TYPE_BW = 1012,
    IDC_GROUP_RESOLUTION = 1020,
    IDC_RES_72 = 1116,
    IDC_RES_96 = 1117,
    IDC_RES_360 = 1118,
    IDC_RES_720 = 1119,
    IDC_GROUP_BRIGHTNESS = 1036,
    IDC_BRIGHTNESS = 1027,
    IDC_GROUP_CONTRAST = 1037,
    IDC_CONTRAST = 1028,
    IDC_GROUP_SCALING = 1038,
    IDC_SCALING = 1034,
    IDC_SCALING_SPIN = 1035,
    IDC_SCAN = 1000,
    IDC_PREVIEW_BUTTON = 1008,
    IDC_STATUS = 1007,
    IDC_SAVE_CONFIG = 1040,
    IDC_LOAD_CONFIG = 1041,
    IDC_SCANNERS = 1043,
    IDC_DISCARD = 1120,
  };
  // Messages the dialog posts to itself.
  static constexpr unsigned WM_FINISH_INIT = 0x8001;
  static constexpr unsigned WM_CLOSE_MESSAGE = 0x8002;
  static constexpr unsigned WM_COPY_MESSAGE = 0x8003;

  CTwainDlg(int templateId, bool show, const char* scanner, platform::DialogBase* parent = nullptr);
  ~CTwainDlg() override;

  // 1 when the bytes of a BMP file of the taken image were handed out into
  // *buffer (whose previous block is freed), their count in *size.
  int DoCopyBitmap(char** buffer, unsigned* size);
  void SelectScanner(const std::string& name);
  void LoadConfig(const std::string& name);

  void OnCbnSelchangeCombo2();
  void OnBnClickedOk();
  void OnBnClickedButton3();

  // What the dialog shows, for tests and tools.
  const std::string& GetStatusText() const { return m_strStatus; }
  bool ImageTaken() const { return m_bImageTaken; }
  const CShowBitmapCtrl& GetPreview() const { return m_Preview; }

 protected:
  bool OnInitDialog() override;
  bool OnWindowMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;
  void DoDataExchange(bool saveAndValidate);
  bool UpdateData(bool saveAndValidate = true);
  void OnFinishInit();
  void OnCopy();
  void OnCloseMessage();
  void OnBtnCopy();
  void OnBtnPreview();
  void OnRcModusChange();
  void OnBnClickedButton1();
  void OnBnClickedButton2();
  void OnClose();

  void OnTwainImageInfo(int width, int height) override;
  int OnTwainBitmap(void* dib) override;
  void OnTwainError(CTwainPP::ETWainError error) override;

 private:
  void SetStateInfo(unsigned id, const char* extra = nullptr);
  int GetBitmap(int unused);
  int GetResolution();
  bool IsDlgModusSelected() const { return m_nModus == 1; }
  void ReadDefaults() {}
  void EnableGroup(int groupId, bool enable);
  void EnableScanButtons(bool enable);
  void SetScannerTitle(const std::string& name);
  std::string SettingsPath() const;

  std::string m_strStatus;
  int m_nImageType = 1;
  int m_nModus = 0;
  int m_nResolution = 1;
  bool m_bImageTaken = false;
  CTraceFile m_TraceFile;  // before the client, which traces into it until it is closed
  CTwainPP m_Twain;
  CDIBUse m_Image;
  CShowBitmapCtrl m_Preview;
  int m_nBrightnessOffset = 0;
  int m_nContrastOffset = 0;
  bool m_bShow;
  std::string m_strScanner;
  int m_nListPosition = -1;
  bool m_bSourceOpen = false;
};

}  // namespace ctlkit
