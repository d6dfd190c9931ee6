#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <platform/ComboBox.h>
#include <platform/ControlArray.h>
#include <platform/Form.h>
#include <platform/Frame.h>
#include <platform/Label.h>
#include <platform/Line.h>
#include <platform/Menu.h>
#include <platform/PictureBox.h>
#include <platform/Paths.h>
#include <platform/PictureButton.h>
#include <platform/ScrollBar.h>
#include <platform/Shape.h>
#include <platform/TextBox.h>
#include <platform/Timer.h>

#include "ColourDisplay.h"
#include "IcoMenu.h"
#include "CornerLabels.h"
#include "DisplayCopy.h"
#include "DisplayFormats.h"
#include "ExportRendering.h"
#include "FormDisplayTools.h"
#include "FullResView.h"
#include "IDisplayMenuView.h"
#include "IImageOptions.h"
#include "IImageWindowView.h"
#include "IInfoOverlay.h"
#include "IPaneChromeView.h"
#include "IMouseTools.h"
#include "IOutputCommands.h"
#include "IPaneRenderer.h"
#include "ISeriesNavigation.h"
#include "IPresetEditor.h"
#include "ImageRotation.h"
#include "ImageFilters.h"
#include "ImageWindowKeyboard.h"
#include "ImageWindowSending.h"
#include "ImageOverlayPlanes.h"
#include "ImageWindowSettings.h"
#include "Inversion.h"
#include "LookupTables.h"
#include "MaskingSwitch.h"
#include "OrientationLetters.h"
#include "PaneLayout.h"
#include "ScaleRuler.h"
#include "Subtraction.h"
#include "IPaneRenderView.h"
#include "PaneLayout.h"
#include "PaneRenderer.h"
#include "ToolPanel.h"
#include "ViewSettings.h"
#include "ViewerState.h"
#include "WindowCaptions.h"
#include "WindowLifecycle.h"
#include "WindowPresets.h"

namespace viewer {

// The parts of the image window that later work supplies: rendering,
// navigation, overlays, mouse tools, output and the language texts. A
// missing part is replaced by one that does nothing.
struct ImageWindowSeams {
  IPaneRenderer* renderer = nullptr;
  ISeriesNavigation* navigation = nullptr;
  IInfoOverlay* overlay = nullptr;
  IMouseTools* tools = nullptr;
  IOutputCommands* output = nullptr;
  // The preset editor with its per-user store; none leaves the presets empty.
  IPresetEditor* presetEditor = nullptr;
  // The image options dialog; without one its menu item does nothing.
  IImageOptions* imageOptions = nullptr;
  // Language text of module 9 by number; "" keeps a control's own caption.
  std::function<std::string(int number)> text;
};

// The image window: controls and handlers. Each handler hands off to the
// theme class that owns the work; the controls are reached by those classes
// only through IImageWindowView.
class frmImageNew : public platform::Form, private IImageWindowView, private IPaneChromeView,
                    private IPaneRenderView, private IPresetMenuView, private IDisplayMenuView {
 public:
  static constexpr int kPanes = ViewerState::kMaxPanes;
  // The message of the MPR button: its language text and the text shown
  // when the language file has none.
  static constexpr int kMprText = 294;
  static constexpr const char* kMprOwnText = "Rekonstrukcje MPR nie są dostępne w tej wersji programu.";

  explicit frmImageNew(ImageWindowSeams seams = {}, ImageWindowSettings settings = {});
  ~frmImageNew() override;

  // --- reached from other windows ----------------------------------------
  ViewerState& State() { return state_; }
  // The controls as the theme classes see them.
  IImageWindowView& View() { return *this; }
  clsWindowing& CWindowing() { return state_.CWindowing(); }
  bool isLoadedInfo() const { return state_.isLoadedInfo; }
  void isLoadedInfo(bool value) { state_.isLoadedInfo = value; }
  bool isNotDispInfo() const { return state_.isNotDispInfo; }
  void isNotDispInfo(bool value) { state_.isNotDispInfo = value; }
  const std::string& GetMainPath() const { return state_.MainPath; }
  // Prepares the loaded window for the studies about to be shown.
  void Load1(int32_t mode);
  // Places the window at its saved geometry with one pane.
  void SetUp();
  // Hides the tool panel when it is shown.
  void HideGraphics() { toolPanel_.HideGraphics(); }
  // The text with its Polish letters made plain ("Łódź" -> "Lodz").
  std::string RemovePchars(const std::string& text) const;
  // Two panes side by side, as the 2x1 format button.
  void SetDualMonitor() { Command8_Click(1); }
  // Opens an icon menu without waiting for the choice: just right of and
  // below `button`, or at the mouse without one, with item `marked` in
  // `colour`. The window's place is kept and given back unless it is
  // maximised or minimised.
  void OpenIconMenu(IcoMenu& menu, const platform::Control* button, int32_t marked, platform::Color colour);
  // The pane texts, frame, orientation letters, ruler and view settings.
  CornerLabels& PaneTexts() { return cornerLabels_; }
  OrientationLetters& Letters() { return letters_; }
  ScaleRuler& Ruler() { return ruler_; }
  ViewSettings& Views() { return viewSettings_; }
  // Copying settings to the series, window presets, turns and mirrors.
  DisplayCopy& Copying() { return displayCopy_; }
  WindowPresets& Presets() { return presets_; }
  ImageRotation& Rotation() { return rotation_; }

  // The controls of the tool strip, in the order they are laid out; `group`
  // keeps neighbours together, `stretch` takes the rest of its row. Parts
  // built after the window hand the whole order over with their own controls.
  // A hidden control holds no room, unless it comes and goes while the user
  // works in one opening (`keepsRoom`: the strip must not move a button
  // under the pointer, nor push the panes while a cine loop runs), or its
  // level's counter `roomWith` shows (an arrow hidden at the end of the
  // range keeps the other arrow where it was).
  struct StripControl {
    platform::Control* control;
    int group;
    bool stretch = false;
    bool keepsRoom = false;
    const platform::Control* roomWith = nullptr;
  };
  void SetToolStrip(std::vector<StripControl> controls);
  const std::vector<StripControl>& ToolStrip() const { return strip_; }
  static bool HoldsRoom(const StripControl& control);
  // Lays the strip out for the window's width and the controls that hold
  // room; the strip grows by a row where the window is too narrow for one.
  void ArrangeToolStrip();
  // A control of the strip was shown or hidden.
  void ToolStripShownOrHidden();
  // The tool panel reaches from the strip to the window's bottom, never
  // shorter than its tools.
  void FitToolPanel();

  // --- handlers -------------------------------------------------------------
  void Form_Load();
  void Form_Activate();
  void Form_Resize() {
    ArrangeToolStrip();
    FitToolPanel();
    layout_.FormResize();
  }
  void Form_KeyDown(int& keyCode, int shift) { keyboard_.Form_KeyDown(keyCode, shift); }
  void plcOK_Click();
  void mnuExit_Click() { plcOK_Click(); }
  void mnuInfo_Click();
  void mnuOffPatData_Click();
  // The title names the patient unless patient data is switched off.
  void ShowPatientCaption(const std::string& caption);
  // The print option of inverted texts; the screen keeps its texts readable.
  void mnuDispDinv_Click();
  void CommandMPR_Click();
  void Command8_Click(int index) { formats_.Command8_Click(index); }
  void SelectionMenu_Click(int position) { formats_.SelectionMenu_Click(position); }
  void mnuHideGraphics_Click() { toolPanel_.mnuHideGraphics_Click(); }
  void mnuHide_Click() { toolPanel_.mnuHide_Click(); }
  void plcFullRes_Click() { fullRes_.plcFullRes_Click(); }
  void plcInvert_MouseDown(int Button) { inversion_.plcInvert_MouseDown(Button); }
  // Lookup tables and palettes, overlays, subtraction and the masking switch.
  LookupTables& Tables() { return lookupTables_; }
  bool isNoLut() const { return mnuNoLUT.Checked(); }
  void SetNoLUT() { lookupTables_.SetNoLUT(); }
  void CheckNoLUT(bool flag) { lookupTables_.CheckNoLUT(flag); }
  void mnuNoLUT_Click() { lookupTables_.mnuNoLUT_Click(); }
  void mnutLUT_Click() { lookupTables_.mnutLUT_Click(); }
  void mnutPAL_Click() { lookupTables_.mnutPAL_Click(); }
  void plcVOI_MouseDown(int Button, int Shift) { lookupTables_.plcVOI_MouseDown(Button, Shift); }
  void mnuOverlay_Click() { overlayPlanes_.mnuOverlay_Click(); }
  void mnuSubstract_Click() { subtraction_.mnuSubstract_Click(); }
  // The current frame and those after it rendered again into the panes.
  void ShowFramesAgain();
  void plcBlind_Click() { masking_.plcBlind_Click(); }
  // Sending to the current DICOM node.
  void plcSendViaDICOM_Click();
  void plcPrintDICOM_Click();
  void mnuSelectDCMServer_Click();
  void mnuCurrServer_Click() { mnuSelectDCMServer_Click(); }
  void mnuDCMMServer_Click();
  void mnuSendDCMImage_Click() { sending_.mnuSendDCMImage_Click(); }
  void mnuSendDCMSeries_Click() { sending_.mnuSendDCMSeries_Click(); }
  ImageWindowSending& Sending() { return sending_; }
  // The language text of module 9 ("" without a language).
  std::string LanguageText(int number) const { return Text(number); }
  // The controls that take their captions and tool tips from the language
  // texts; the parts built after the window name theirs here.
  WindowCaptions& Captions() { return captions_; }
  // Gives the window the texts of the language loaded now.
  void SetCaptions() { captions_.SetCaptions(); }
  IInfoOverlay& TextOverlay() { return seams_.overlay ? *seams_.overlay : noOverlay_; }
  void LoadWindowSize() { settings_.LoadWindowSize(state_); }
  const ImageWindowSettings& Settings() const { return settings_; }
  void SaveWindowSize(const std::string& application);

  // --- putting images into panes (PaneRenderer does the work) ---------------
  PaneRenderer& Renderer() { return paneRenderer_; }
  platform::Picture DispImage(int iPane, std::string& FileIn, clsWin& scWin, int32_t lFrame, int iPicture,
                              int32_t lPicSize, bool bFrameMode, bool bSubstract, bool bUseFile, std::string& pathout,
                              bool bReload, bool bShowLabels) {
    return paneRenderer_.DispImage(iPane, FileIn, scWin, lFrame, iPicture, lPicSize, bFrameMode, bSubstract, bUseFile,
                                   pathout, bReload, bShowLabels);
  }
  void ReloadImage() { paneRenderer_.ReloadImage(); }
  void ApplyWindow(int pane, bool forceFile) { paneRenderer_.ApplyWindow(pane, forceFile); }
  int32_t ValueCenter(int Index) { return paneRenderer_.ValueCenter(Index); }
  void ValueCenter(int Index, int32_t vNewValue) { paneRenderer_.ValueCenter(Index, vNewValue); }
  int32_t ValueWidth(int Index) { return paneRenderer_.ValueWidth(Index); }
  void ValueWidth(int Index, int32_t vNewValue) { paneRenderer_.ValueWidth(Index, vNewValue); }
  double ValueGamma(int Index) { return paneRenderer_.ValueGamma(Index); }
  void ValueGamma(int Index, double vNewValue) { paneRenderer_.ValueGamma(Index, vNewValue); }
  platform::Picture Lpicture() { return paneRenderer_.Lpicture(); }
  bool isUseLUT() const { return paneRenderer_.isUseLUT(); }
  void isUseLUT(bool on) { paneRenderer_.isUseLUT(on); }
  bool isSubstract() const { return paneRenderer_.isSubstract(); }
  void isSubstract(bool on) { paneRenderer_.isSubstract(on); }
  void ResetWindowAndReload(int16_t& Button, int16_t& Shift) { paneRenderer_.ResetWindowAndReload(Button, Shift); }

  // --- sharpening, expansion, grey or colour, export (theme classes) --------
  void mnuEnhancement_Click() { filters_.AskEnhancement(); }
  void mnuExpandOn_Click() { filters_.mnuExpandOn_Click(); }
  void mnuParams_Click() {
    filters_.mnuParams_Click();
    ruler_.Refresh();
  }
  void mnuDBW_Click() { colour_.mnuDBW_Click(); }
  void mnuDColor_Click() { colour_.mnuDColor_Click(); }
  // The enlargement switch of small images, as the menu shows it.
  bool checkExpansion() const { return filters_.checkExpansion(); }
  void ResetFilter();
  void LoadFilterList();
  // See ExportRendering; a LoadCode, Ok only when pathout + ".bmp" holds
  // the picture. iPicture is not read.
  int16_t RenderImageForExport(std::shared_ptr<DCMclass>& oDCM, int iPane, std::string& FileIn, clsWin& scWin,
                               int32_t lFrame, int iPicture, int32_t lPicSize, bool bFrameMode, bool bSubstract,
                               bool bUseFile, std::string& pathout, bool bReload) {
    (void)iPicture;
    return export_.RenderImageForExport(oDCM, iPane, FileIn, scWin, lFrame, lPicSize, bFrameMode, bSubstract,
                                        bUseFile, pathout, bReload);
  }

  // --- controls -------------------------------------------------------------
  platform::Menu mnuPlik{*this, "Plik"};
  platform::Menu mnuInfo{mnuPlik, "Info"};
  platform::Menu mnuExit{mnuPlik, "Wyjście"};
  // The print menu; printing puts its items ahead of mnuspg. DICOM printing
  // is not offered: its submenu stays disabled and its items do nothing.
  platform::Menu mnuPrint{mnuPlik, "Drukowanie", &mnuInfo};
  platform::Menu mnuspg{mnuPrint, "-"};
  platform::Menu mnuDICOMPrint{mnuPrint, "DICOM Print"};
  platform::Menu mnuDCMPrintOne{mnuDICOMPrint, "Wyśłij obraz do drukarki DICOM\tCtrl+P"};
  platform::Menu mnuDCMPrintSCR{mnuDICOMPrint, "Wyślij obrazy z ekranu do drukarki DICOM\tCtrl+I"};
  platform::Menu mnuDCMPrintSeries{mnuDICOMPrint, "Wyślij serię do drukarki DICOM\tCtrl+S"};
  platform::Menu mnudcms1{mnuDICOMPrint, "-"};
  platform::Menu mnuOrvaneFilm{mnuDICOMPrint, "Orvane Film\tCtrl+W"};
  platform::Menu mnuOptions{*this, "Opcje"};
  platform::Menu mnuHideGraphics{mnuOptions, "Ukryj opcje graficzne"};
  platform::Menu mnuHide{mnuOptions, "Ukryj Narzędzia"};
  platform::Menu mnuOffPatData{mnuOptions, "Wyłącz dane pacjenta"};
  platform::Menu mnuRefImage{mnuOptions, "Wyświetl obraz referencyjny"};
  platform::Menu mnuDispOnImage{mnuOptions, "Wyświetl referencję w rogu obrazu"};
  platform::Menu mnuSort{mnuOptions, "Sortowanie"};
  platform::Menu mnuSortNo{mnuSort, "Sortowanie po numerze"};
  platform::Menu ckSetSort{mnuSort, "Sortuj w odwrotnej kolejności"};
  platform::Menu mnuOFFData{mnuOptions, "Wyłącz wyświetlanie danych"};
  platform::Menu mnuDispDinv{mnuOptions, "Drukuj napisy w inwersji"};
  platform::Menu mnuDisplayC{mnuOptions, "Wyświetl"};
  platform::Menu mnuNoLUT{mnuDisplayC, "Nie używaj tablicy LUT"};
  platform::Menu mnutLUT{mnuDisplayC, "tablice LUT"};
  platform::Menu mnutPAL{mnuDisplayC, "tablice kolorów"};
  platform::Menu mnuDBW{mnuDisplayC, "BW"};
  platform::Menu mnuDColor{mnuDisplayC, "Kolor"};
  platform::Menu mnups1{mnuOptions, "-"};
  platform::Menu mnuFiltration{mnuOptions, "Filtracja"};
  platform::Menu mnuExpandOn{mnuFiltration, "Włącz ekspansję dla obrazów poniżej 1024x1024"};
  platform::Menu mnuParams{mnuOptions, "Parametry"};
  platform::Menu mnuOverlay{mnuOptions, "Overlay"};
  platform::Menu mnuSubstract{mnuOptions, "Substrakcja"};
  platform::Menu mnuDispForm{mnuOptions, "Format"};
  platform::Menu mnuGraphicMeas{mnuOptions, "Pomiary"};
  platform::Menu m1{*this, "Okna Obrazowania"};
  platform::Menu mnuWindowing{m1, "Okna obrazowania"};
  platform::ControlArray<platform::Menu> mnuWindow1;
  platform::Menu mnuWAuto{mnuWindowing, "Auto"};
  platform::Menu mnuWHand{m1, "Ręcznie..."};
  platform::Menu mnuSetWindowing{m1, "Ustaw okna ..."};
  platform::Menu mnuCopying{m1, "Wyświetlanie - Kopiowanie"};
  platform::Menu mnuCWindow{mnuCopying, "Kopiuj okno obrazowania"};
  platform::Menu mnuCZoom{mnuCopying, "Kopiuj powiększenie"};
  platform::Menu mnucOffset{mnuCopying, "Kopiuj przesunięcie"};
  platform::Menu mnucEnh{mnuCopying, "Kopiuj wyostrzenie"};
  platform::Menu mnuCAll{mnuCopying, "Kopiuj wszystko"};
  platform::Menu mnuWorks{m1, "Obróbka"};
  platform::Menu mnuEnhancement{mnuWorks, "Wyostrzanie"};
  platform::Menu mnuSortInBackOrder{m1, "Sortuj w odwrotnej kolejności"};
  platform::Menu mnuSendDCM{*this, "Wysyłanie przez DICOM"};
  platform::Menu mnuCurrServer{mnuSendDCM, "Bieżący węzeł DICOM"};
  platform::Menu mnuSelectDCMServer{mnuSendDCM, "Wybierz serwer DICOM"};
  platform::Menu mnuSendSep1{mnuSendDCM, "-"};
  platform::Menu mnuDCMMServer{mnuSendDCM, "Zarządzaj serwerami DICOM"};
  platform::Menu mnuSendSep2{mnuSendDCM, "-"};
  platform::Menu mnuSendDCMImage{mnuSendDCM, "Wyślij bieżący obraz"};
  platform::Menu mnuSendSep3{mnuSendDCM, "-"};
  platform::Menu mnuSendDCMSeries{mnuSendDCM, "Wyślij bieżącą serię"};
  // Sending by e-mail is not offered: the submenu stays disabled.
  platform::Menu mnuEmail{mnuSendDCM, "email"};
  platform::Menu mnuEmailOneImage{mnuEmail, "Wyślij pojedyńczy obrazek"};
  platform::Menu mnuEmailSep{mnuEmail, "-"};
  platform::Menu mnuEmailSeries{mnuEmail, "Wyślij całą serię"};
  platform::Menu mnuHelp{*this, "Pomoc"};
  // The icon menus of the display formats, the turns and mirrors and the
  // graphic tools; filled when the window loads (SetIcoMenus).
  IcoMenu SelectionMenu;
  IcoMenu SelRotMenu;
  IcoMenu SelGraphMenu;

  platform::PictureBox picMenu{*this};
  platform::ControlArray<platform::PictureButton> Command8;
  platform::PictureButton CommandX{picMenu};
  platform::PictureButton plcFullRes{picMenu};
  platform::PictureButton plcOK{picMenu};
  platform::PictureButton plcInvert{picMenu};
  platform::PictureButton plcVOI{picMenu};
  platform::PictureButton plcBlind{picMenu};
  platform::PictureButton plcCine{picMenu};
  platform::PictureButton plcZoom{picMenu};
  platform::PictureButton plcOptions{picMenu};
  platform::PictureButton plcPrintDICOM{picMenu};
  platform::PictureButton plcSendViaDICOM{picMenu};
  platform::PictureButton Picture4{picMenu};
  platform::PictureButton CommandGraph{picMenu};
  platform::ControlArray<platform::PictureButton> plcFrm;
  platform::ControlArray<platform::PictureButton> plcIMG;
  platform::ControlArray<platform::PictureButton> plcSer;
  platform::Label lblInfo{picMenu};
  platform::TextBox txtZoom{picMenu};

  platform::PictureBox Picture3{*this};
  platform::PictureButton CommandMPR{Picture3};
  platform::PictureButton plcKeepWindow{Picture3};
  platform::PictureButton plcRotateLeft{Picture3};
  platform::PictureButton plcRotateRight{Picture3};
  platform::PictureButton plcRotate180{Picture3};
  platform::PictureButton plcMirrorHorizontal{Picture3};
  platform::PictureButton plcMirrorVertical{Picture3};
  // The navigation frame: on the tool panel, or dropped below the counter
  // labels of the strip while the panel is hidden. Each bar lies under the
  // text that tells where it stands.
  platform::Frame Frame1{*this};
  platform::ComboBox cmbPatients{Frame1};
  platform::TextBox lblSeria{Frame1};
  platform::ScrollBar scrSeries{Frame1, platform::Orientation::Horizontal};
  platform::TextBox txtImageInfo{Frame1};
  platform::ScrollBar scrImages{Frame1, platform::Orientation::Horizontal};
  platform::TextBox txtFrameInfo{Frame1};
  platform::ScrollBar scrFrames{Frame1, platform::Orientation::Horizontal};
  // The counter labels of the strip: "Pat", "Ser", "Img", "Frm".
  platform::Label Label1{picMenu};
  platform::Label Label2{picMenu};
  platform::Label Label3{picMenu};
  platform::Label Label4{picMenu};

  platform::ControlArray<platform::PictureBox> Picture1;
  platform::ControlArray<platform::Label> labCW;
  platform::ControlArray<platform::Label> lblInfoTL;
  platform::ControlArray<platform::Label> lblInfoTR;
  platform::ControlArray<platform::Label> lblInfoBL;
  platform::ControlArray<platform::Label> lblInfoBR;
  platform::ControlArray<platform::Label> lblInfoPosL;
  platform::ControlArray<platform::Label> lblInfoPosB;
  platform::ControlArray<platform::Line> lround;
  platform::ControlArray<platform::Line> lScale;
  platform::PictureBox picReferenceImg{*this};
  platform::Shape ShapeBlind{*this};

  platform::Timer tmrRunDelay{*this};

  // The series list over the series bar, the grouping command and the
  // lookup-table controls of an opened study; the navigation wires them.
  platform::ComboBox cmbSeries{Frame1, platform::ComboStyle::DropdownList};
  platform::Menu mnusx2{mnuOptions, "-"};
  platform::Menu mnuDispAsOneGroup{mnuOptions, "Wyświetl jako jedną grupę"};
  platform::Menu mnusLUT{mnuOptions, "-"};
  // The description menu item belongs to the output commands, which set
  // this: shown (with a caption, "" keeping its own) or hidden.
  std::function<void(bool shown, const std::string& caption)> DescriptionMenu;

 private:
  // IImageWindowView
  double OuterWidth() const override { return Width(); }
  double OuterHeight() const override { return Height(); }
  double InsideWidth() const override { return ScaleWidth(); }
  double InsideHeight() const override { return ScaleHeight(); }
  void SetOuterSize(double width, double height) override;
  bool MaximisedOrMinimised() const override;
  int TwipsPerPixelX() const override;
  int TwipsPerPixelY() const override;
  std::string WindowTag() const override { return Tag(); }
  void SetBusy(bool busy) override;
  void DoEvents() override;
  double PanelWidth() const override { return Picture3.Width(); }
  void SetPanelWidth(double width) override { Picture3.SetWidth(width); }
  void SetPanelVisible(bool visible) override { Picture3.SetVisible(visible); }
  bool PanelVisible() const override { return Picture3.Visible(); }
  bool NavigationFrameVisible() const override { return Frame1.Visible(); }
  void SetNavigationFrameVisible(bool visible) override { Frame1.SetVisible(visible); }
  void MoveNavigationFrameToPanel() override { Frame1.Move(Picture3.Left(), Picture3.Top()); }
  double StripHeight() const override { return picMenu.Height(); }
  void SetStripHeight(double height) override { picMenu.SetHeight(height); }
  void SetStripVisible(bool visible) override { picMenu.SetVisible(visible); }
  std::string StripTag() const override { return mnuHide.Tag(); }
  void SetStripTag(const std::string& tag) override { mnuHide.SetTag(tag); }
  PaneRect Pane(int pane) const override;
  void SetPaneLeft(int pane, double left) override { Picture1(pane).SetLeft(left); }
  void SetPaneTop(int pane, double top) override { Picture1(pane).SetTop(top); }
  void SetPaneWidth(int pane, double width) override;
  void SetPaneHeight(int pane, double height) override;
  int PaneScaleWidthPixels(int pane) const override;
  int PaneScaleHeightPixels(int pane) const override;
  void SetPaneVisible(int pane, bool visible) override { Picture1(pane).SetVisible(visible); }
  void SetPanePicture(int pane, const platform::Picture& picture) override;
  void RefreshPane(int pane) override { Picture1(pane).Refresh(); }
  void SetPaneLabelsVisible(int pane, bool visible) override;
  void ClearPaneLabels(int pane) override;
  void PlaceInfoLabels(int pane, bool show) override;
  void DrawScale(int pane) override;
  void HideScale(int pane) override;
  void DrawPaneFrame(int pane, bool hide) override;
  void SetFormatButtonGreen(int index, bool green) override;
  int GreenFormatButton() const override;
  ScrollPosition Bar(NavBar bar) const override;
  void SetBarValue(NavBar bar, int value) override;
  void SetBarLargeChange(NavBar bar, int change) override;
  void SetNavigationArrows(bool nextFrame, bool prevFrame, bool nextImage, bool prevImage, bool nextSeries,
                           bool prevSeries) override;
  bool SeriesBarVisible() const override { return scrSeries.Visible() && Frame1.Visible(); }
  void FocusSeriesBar() override;
  void SetBlindButtonEnabled(bool enabled) override { plcBlind.SetEnabled(enabled); }
  std::string FullResTag() const override { return plcFullRes.Tag(); }
  void SetFullResTag(const std::string& tag) override { plcFullRes.SetTag(tag); }
  void SetStatusText(int textNumber) override;
  void SetZoomText(const std::string& text) override { txtZoom.SetText(text); }
  bool ZoomToolOn() const override { return plcZoom.Tag() == "R"; }
  bool CloseButtonAvailable() const override { return plcOK.Enabled() && plcOK.Visible(); }
  bool DicomPrintMenuEnabled() const override { return mnuDICOMPrint.Enabled(); }
  bool PanelHiddenChecked() const override { return mnuHideGraphics.Checked(); }
  void SetPanelHiddenChecked(bool checked) override { mnuHideGraphics.SetChecked(checked); }
  void SetPanelMenuCaption(int textNumber) override { ApplyText(mnuHideGraphics, textNumber); }
  void SetStripMenuCaption(int textNumber) override { ApplyText(mnuHide, textNumber); }
  void SetStripHiddenChecked(bool checked) override { mnuHide.SetChecked(checked); }

  // IPaneChromeView
  PaneRect PaneBox(int pane) const override { return Pane(pane); }
  double WindowHeight() const override { return Height(); }
  PaneRect Label(int pane, PaneLabel label) const override;
  void MoveLabel(int pane, PaneLabel label, double left, double top) override;
  float LabelFontSize(int pane, PaneLabel label) const override;
  void SetLabelFontSize(int pane, PaneLabel label, float points) override;
  void SetLabelFontName(int pane, PaneLabel label, const std::string& name) override;
  std::string LabelCaption(int pane, PaneLabel label) const override;
  std::vector<double> LabelLineWidths(int pane, PaneLabel label) const override;
  void SetLabelCaption(int pane, PaneLabel label, const std::string& caption) override;
  bool LabelVisible(int pane, PaneLabel label) const override;
  void SetLabelVisible(int pane, PaneLabel label, bool visible) override;
  void SetLabelColor(int pane, PaneLabel label, int32_t colour) override;
  void RepaintLabel(int pane, PaneLabel label) override;
  void SetFrameLine(int line, double x1, double y1, double x2, double y2) override;
  void SetFrameLineVisible(int line, bool visible) override;
  void SetScaleLine(int line, double x1, double y1, double x2, double y2) override;
  void SetScaleLineVisible(int line, bool visible) override;
  bool MenuChecked(ChromeMenu item) const override;
  void SetMenuChecked(ChromeMenu item, bool checked) override;
  void SetMenuEnabled(ChromeMenu item, bool enabled) override;
  int WindowStateValue() const override { return static_cast<int>(WindowState()); }
  void SetWindowStateValue(int state) override { SetWindowState(static_cast<platform::WindowState>(state)); }
  platform::Label& LabelOf(int pane, PaneLabel label);
  const platform::Label& LabelOf(int pane, PaneLabel label) const;
  platform::Menu& MenuOf(ChromeMenu item);
  const platform::Menu& MenuOf(ChromeMenu item) const;
  void Load1Steps(int32_t paneCount, int& step);
  void ShowSeriesGroup(bool visible);
  void ShowImageGroup(bool visible);
  // IPaneRenderView
  platform::Picture ShownPicture(int pane) const override;
  void ShowDescriptionMenu(const std::string& caption) override {
    if (DescriptionMenu) DescriptionMenu(true, caption);
  }
  void ShowPicture(int pane, const platform::Picture& picture) override;
  void SetWindowLabel(int pane, const std::string& caption) override;
  int ImageAreaWidth() const override;
  int ImageAreaHeight() const override;
  bool FullResOn() const override { return plcFullRes.Tag() == "F"; }
  void SetFrameControls(bool show, int frames, int largeChange) override;
  void HideFrameControls(int imagesLargeChange) override;
  int FramesRange() const override { return scrFrames.Max() - scrFrames.Min(); }
  void SetRunDelay(bool enabled, int intervalMs) override;
  bool RunDelayEnabled() const override { return tmrRunDelay.Enabled(); }
  bool NoLutChecked() const override { return mnuNoLUT.Checked(); }
  void LayoutPane(int pane, bool showLabels) override;
  void FillInfoTables(int pane) override;
  void ResetInfoTables() override;
  void PutInfo(int pane) override;
  void FatalBitmapFailure(const std::string& tempDir) override;
  std::string Text(int number) const override { return seams_.text ? seams_.text(number) : std::string(); }
  void RefillPanes(bool frames, int32_t& fromFrame) override;
  void RedrawMeasurements(int pane, int32_t image) override { maskingTools_.RedrawMeasurements(pane, image); }
  void FocusSeriesBarIfShown() override;
  void PlaceRefImage() override;
  void LeaveMeasuringTools() override;
  // IPresetMenuView
  std::string PresetCaption(int k) const override { return mnuWindow1(k).Caption(); }
  void SetPresetCaption(int k, const std::string& caption) override { mnuWindow1(k).SetCaption(caption); }
  void OpenManualWindow() override {}
  void SaveGeometry() override;
  void EnableWindow() override { SetEnabled(true); }
  platform::Form* Owner() override { return this; }
  ImageRotation::Hooks RotationHooks();
  void BuildDisplaySettingControls();
  void WireDisplaySettingHandlers();
  // IDisplayMenuView
  bool ExpansionChecked() const override { return mnuExpandOn.Checked(); }
  void SetExpansionChecked(bool checked) override { mnuExpandOn.SetChecked(checked); }
  bool ColourChecked() const override { return mnuDColor.Checked(); }
  bool GreyChecked() const override { return mnuDBW.Checked(); }
  void CheckDisplayMode(bool colour) override;
  void SetColourSeparatorVisible(bool visible) override { mnups1.SetVisible(visible); }
  int FrameBarValue() const override { return scrFrames.Value(); }

  void BuildControls();
  void SetIcoMenus();
  void WireHandlers();
  // Pictures and tool tips of the picture buttons.
  void DressToolButtons();
  void ApplyText(platform::Menu& menu, int number);
  platform::ScrollBar& BarOf(NavBar bar);
  const platform::ScrollBar& BarOf(NavBar bar) const;
  void PaneMouseDown(int pane, int button, int shift, float x, float y);
  void PaneMouseMove(int pane, int button, int shift, float x, float y);
  void PaneMouseUp(int pane, int button, int shift, float x, float y);
  void CleanUp();

  // Parts that do nothing, standing in for missing seams.
  ISeriesNavigation noNavigation_;
  IInfoOverlay noOverlay_;
  IMouseTools noTools_;
  IOutputCommands noOutput_;

  ImageWindowSeams seams_;
  WindowCaptions captions_{[this](int number) { return Text(number); }};
  std::vector<StripControl> strip_;
  ViewerState state_;
  ImageWindowSettings settings_;
  PaneRenderer paneRenderer_;
  Inversion inversion_{state_, paneRenderer_, static_cast<IPaneRenderView&>(*this)};
  ImageFilters filters_{state_, paneRenderer_, static_cast<IPaneRenderView&>(*this),
                        static_cast<IDisplayMenuView&>(*this), seams_.imageOptions};
  ExportRendering export_{state_, static_cast<IPaneRenderView&>(*this)};
  ColourDisplay colour_{state_, paneRenderer_, static_cast<IPaneRenderView&>(*this),
                        static_cast<IDisplayMenuView&>(*this)};
  FormDisplayTools toolViews_{*this};
  LookupTables lookupTables_{state_, paneRenderer_, toolViews_.Tables()};
  ImageOverlayPlanes overlayPlanes_{state_, toolViews_.Planes()};
  Subtraction subtraction_{state_, toolViews_.Subtraction()};
  MaskingSwitch masking_{state_, toolViews_.Masking(), platform::ProgramFolder()};
  MaskingTools maskingTools_{seams_.tools ? *seams_.tools : noTools_, [this] { masking_.plcBlind_Click(); }};
  PaneLayout layout_;
  DisplayFormats formats_;
  ToolPanel toolPanel_;
  FullResView fullRes_;
  std::string patientCaption_ = "KavrinLite";
  ImageWindowKeyboard keyboard_;
  WindowLifecycle lifecycle_;
  OrientationLetters letters_;
  CornerLabels cornerLabels_;
  ScaleRuler ruler_;
  ViewSettings viewSettings_;
  DisplayCopy displayCopy_{state_, static_cast<IPaneRenderView&>(*this)};
  WindowPresets presets_{state_, paneRenderer_, static_cast<IPresetMenuView&>(*this), seams_.presetEditor};
  ImageRotation rotation_{state_, paneRenderer_, static_cast<IPaneRenderView&>(*this), RotationHooks()};
  ImageWindowSending sending_{state_,
                              {[this](int number) { return Text(number); }, [this](bool busy) { SetBusy(busy); },
                               [this] { DoEvents(); }}};
};

}  // namespace viewer
