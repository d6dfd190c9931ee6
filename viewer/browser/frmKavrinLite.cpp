/*
 * Builds and runs the viewer's main window: a strip of picture buttons, a status label, a checkbox
 * tree of the open DICOMDIR and Polish-captioned menus, all laid out in code and wired to
 * handlers. The constructor hands the shared MainWindowState and PatientTree to the sending,
 * hand-over and language helpers, and most handlers forward to them. The load handler runs
 * MainWindowStartUp on the command line set beforehand. Every way out goes through Leave, which
 * guards on ended_ so the exit callback runs once. A send sets state_.bSending, so a second press
 * on the send button during a send sets bBreak instead of starting another.
 */
#include "frmKavrinLite.h"

#include <algorithm>
#include <filesystem>

#include <platform/Application.h>
#include <platform/KeyCode.h>
#include <platform/Paths.h>
#include <platform/Services.h>
#include <platform/WindowOrder.h>

#include "AppInfo.h"
#include "Config.h"
#include "IThumbnailWindow.h"
#include "MainWindowIcons.h"
#include "NodeDialogs.h"
#include "Utils.h"
#include "frmConfigLite.h"
#include "frmSplashDAT1.h"
#include "modStrInfos.h"

namespace viewer {

namespace {

// Module number that every Text lookup in this file reads its strings from.
constexpr int16_t kModule = 39;
// F3, taken as two keys past F1 in the platform's key numbering; Form_KeyDown opens the patient
// search on it.
constexpr int kKeyF3 = platform::KeyF1 + 2;
// Bit of the shift argument that Form_KeyDown reads as Ctrl; the tests press Ctrl+K by passing 2.
constexpr int kCtrlMask = 2;
// Tree placement in the form's units; Form_Resize puts the tree back at kTreeLeft and never makes
// it narrower than kTreeMinWidth.
constexpr double kTreeLeft = 60;
constexpr double kTreeTop = 780;
constexpr double kTreeMinWidth = 5295;

// Localised text `number` of this window's module; the callers that use it as a caption or tooltip
// fall back to a Polish literal when it comes back empty.
std::string Text(int16_t number) { return modStrInfos::GetStrInfo(number, kModule); }

}  // namespace

frmKavrinLite::frmKavrinLite(HandOverWindows windows, std::function<void()> exitProgram, std::string programFolder)
    : exitProgram_(std::move(exitProgram)),
      programFolder_(programFolder.empty() ? platform::ProgramFolder() : std::move(programFolder)),
      sending_(state_, tree_,
               {[this] { return lblSysInfo.Caption(); }, [this](const std::string& text) { lblSysInfo.SetCaption(text); },
                [this](bool busy) {
                  SetMousePointer(busy ? platform::MousePointer::Hourglass : platform::MousePointer::Default);
                },
                [] { platform::DoEvents(); }, [] { platform::Beep(); }}),
      handOver_(*this, PatView, state_, tree_, windows),
      language_({*this, plcDispImages, plcDispMiniImages, plcReadNewCDx, plcOK, plcSendViaDICOM, plcSelectAll, plcHelp,
                 mnuCurrServer, mnuLanguage, mnuHelp, mnusep1a, mnuL},
                [this] { Leave(); }),
      windows_(windows) {
  // Controls are laid out before any handler is wired, so the property setters in BuildControls
  // call none of the handlers.
  BuildControls();
  WireHandlers();
}

// Lays out the fixed 8505 by 3750 client area and the hidden language items.
void frmKavrinLite::BuildControls() {
  SetCaption(AppInfo::Title());
  SetKeyPreview(true);
  SetClientSize(8505, 3750);
  struct Place {
    platform::PictureButton& button;
    MainWindowIcons::Icon icon;
    double size;
  };
  const Place strip[] = {
      {plcOK, MainWindowIcons::Icon::Exit, 240},          {plcReadNewCDx, MainWindowIcons::Icon::Open, 240},
      {plcSelectAll, MainWindowIcons::Icon::SelectAll, 240}, {plcSendViaDICOM, MainWindowIcons::Icon::Send, 240},
      {plcDispMiniImages, MainWindowIcons::Icon::Thumbnails, 240}, {plcDispImages, MainWindowIcons::Icon::Display, 285},
      {plcHelp, MainWindowIcons::Icon::Help, 240},
  };
  // Each strip button is square, its icon size plus 60, and the next one starts 90 further on.
  // With left = 60 the first button sits at 60 and is 300 wide, the second sits at 450, the wider
  // display button at 2010 is 345 wide, and help lands at 2445.
  double left = 60;
  for (const Place& place : strip) {
    place.button.Move(left, 60, place.size + 60, place.size + 60);
    place.button.SetPicture(MainWindowIcons::Of(place.icon));
    left += place.size + 60 + 90;
  }
  // plcpic1 and cmdBreak stay hidden; RunSend changes plcSendViaDICOM's own picture to Stop
  // instead.
  plcpic1.SetVisible(false);
  plcpic1.SetPicture(MainWindowIcons::Of(MainWindowIcons::Icon::Send));
  cmdBreak.SetVisible(false);
  cmdBreak.SetPicture(MainWindowIcons::Of(MainWindowIcons::Icon::Stop));
  lblSysInfo.Move(60, 480, 8000, 240);
  PatView.SetCheckboxes(true);
  // The tree takes the width less 270 and the height below its top less 810, which gives 8235 by
  // 2160 at the starting size. Form_Resize keeps the same margins.
  PatView.Move(kTreeLeft, kTreeTop, 8505 - 150 - 120, 3750 - kTreeTop - 810);
  // The display buttons stay off until EnableDisplayButtons runs after a successful start-up or a
  // node click.
  plcDispImages.SetEnabled(false);
  plcDispMiniImages.SetEnabled(false);
  plcSendViaDICOM.SetToolTipText("Wyślij przez DICOM");
  mnusep1a.SetVisible(false);
  mnuLanguage.SetVisible(false);
  // Each language item's click passes its index to the language helper. All kMaxLanguages items
  // are created up front under mnuLanguage, hidden and captioned "-", for FillLanguageMenu in the
  // load hook to work on.
  mnuL.Wire([this](int i, platform::Menu& item) { item.OnClick = [this, i] { language_.mnuL_Click(i); }; });
  for (int i = 0; i < LanguageMenu::kMaxLanguages; ++i) mnuL.Load(i, mnuLanguage, "-").SetVisible(false);
}

// Routes each form and control event to its handler; several menu items share a button's handler,
// such as mnuSelectAll with plcSelectAll.
void frmKavrinLite::WireHandlers() {
  OnLoad = [this] { Form_Load(); };
  OnResize = [this] { Form_Resize(); };
  OnKeyDown = [this](int& keyCode, int shift) { Form_KeyDown(keyCode, shift); };
  OnUnload = [this](int& cancel) { Form_Unload(cancel); };
  plcOK.OnClick = [this] { plcOK_Click(); };
  plcReadNewCDx.OnClick = [this] { plcReadNewCDx_Click(); };
  plcSelectAll.OnClick = [this] { plcSelectAll_Click(); };
  mnuSelectAll.OnClick = [this] { plcSelectAll_Click(); };
  plcDispMiniImages.OnClick = [this] { plcDispMiniImages_Click(); };
  plcDispImages.OnClick = [this] { plcDispImages_Click(); };
  plcHelp.OnClick = [this] { plcHelp_Click(); };
  PatView.OnNodeClick = [this](platform::TreeNode& node) { PatView_NodeClick(node); };
  PatView.OnDblClick = [this] { PatView_DblClick(); };
  mnuReadDICOMDIR.OnClick = [this] { mnuReadDICOMDIR_Click(); };
  mnuConfig.OnClick = [this] { mnuConfig_Click(); };
  mnuExit.OnClick = [this] { mnuExit_Click(); };
  // The send button acts on mouse down rather than click, so it sees which button was pressed and
  // the shift state; the position is dropped.
  plcSendViaDICOM.OnMouseDown = [this](int button, int shift, float, float) {
    plcSendViaDICOM_MouseDown(button, shift);
  };
  // Opening the Utils menu refreshes the current-node caption, so it names a server chosen since
  // the last opening.
  mnuUtils.OnOpen = [this] { mnuUtils_Click(); };
  mnuCurrServer.OnClick = [this] { mnuCurrServer_Click(); };
  mnuSelectDCMServer.OnClick = [this] { mnuSelectDCMServer_Click(); };
  mnuDCMMServer.OnClick = [this] { mnuDCMMServer_Click(); };
  mnuSendDICOM.OnClick = [this] { mnuSendDICOM_Click(); };
  mnuHelp.OnClick = [this] { mnuHelp_Click(); };
  mnuInfo.OnClick = [this] { mnuInfo_Click(); };
  // The item carries the display button's caption, and a user takes it for it.
  mnuDispImages.OnClick = [this] {
    if (plcDispImages.Enabled()) plcDispImages_Click();
  };
}

// Texts load first, inside the start-up's hook. If that loading ended the run (language_ holds a
// Leave callback), the hook returns false for the start-up to act on. Any std::exception from the
// start-up is shown in a critical box and ends the run.
void frmKavrinLite::Form_Load() {
  MainWindowStartUp::Hooks hooks;
  hooks.LoadTexts = [this] {
    language_.LoadAllTextToModules();
    if (ended_) return false;
    language_.FillLanguageMenu();
    return true;
  };
  hooks.SetBusy = [this](bool busy) {
    SetMousePointer(busy ? platform::MousePointer::Hourglass : platform::MousePointer::Default);
  };
  // windows_.image goes to the start-up as it is; it can be null, which EnableDisplayButtons also
  // checks.
  MainWindowStartUp startUp(state_, tree_, windows_.image, hooks, programFolder_);
  try {
    if (startUp.Run(commandLine_) == MainWindowStartUp::Outcome::End) {
      Leave();
      return;
    }
    // The start-up made the first node current.
    EnableDisplayButtons();
  } catch (const std::exception& failure) {
    platform::MsgBox(failure.what(), platform::OkOnly | platform::Critical, AppInfo::Title());
    Leave();
  }
}

// Only a normal window is laid out; minimised and maximised sizes are ignored. Below 5595 wide
// (5295 plus 300) the tree is held at 5295 and the form is set to 60 + 5295 + 120 = 5475.
// Otherwise the tree takes the width less 270, so 8505 gives 8235.
void frmKavrinLite::Form_Resize() {
  if (WindowState() != platform::WindowState::Normal) return;
  PatView.SetLeft(kTreeLeft);
  if (Width() < kTreeMinWidth + 150 + 150) {
    PatView.SetWidth(kTreeMinWidth);
    SetWidth(kTreeLeft + kTreeMinWidth + 120);
  } else {
    PatView.SetWidth(Width() - 150 - 120);
  }
  // A window lower than the strip keeps an empty tree rather than a negative one.
  PatView.SetHeight(std::max(0.0, Height() - PatView.Top() - 810));
  // Lets the new layout paint before the handler returns.
  platform::DoEvents();
}

// Key preview is on, so these keys reach the form before the focused control does; setting keyCode
// to 0 marks a key as handled.
void frmKavrinLite::Form_KeyDown(int& keyCode, int shift) {
  if (keyCode == platform::KeyEscape) {
    // Esc never ends the program: a key meant for a closing dialogue or
    // window must not take the whole run with it. The exit button and
    // Ctrl+X do that.
    if (windows_.thumbnails != nullptr && windows_.thumbnails->Visible()) {
      keyCode = 0;
      handOver_.ShowMiniImages(false, 1);
    }
  } else if (keyCode == kKeyF3) {
    keyCode = 0;
    const std::string answer =
        platform::InputBox("Podaj nazwisko szukanego pacjenta:", "Wyszukiwanie badania na płycie");
    // An empty answer searches nothing.
    if (!answer.empty()) tree_.FindByCaption(answer);
  } else if ((shift & kCtrlMask) != 0 && keyCode == 'K') {
    keyCode = 0;
    mnuConfig_Click();
  } else if ((shift & kCtrlMask) != 0 && keyCode == 'X') {
    keyCode = 0;
    mnuExit_Click();
  }
}

void frmKavrinLite::Form_Unload(int& cancel) {
  (void)cancel;
  Leave();
}

// Runs once: ended_ turns later calls, such as an unload after plcOK_Click, into no-ops. It moves
// the working folder back to the main path and ignores a failure there. It then unloads the
// thumbnail window and swallows that window's std::exception, so exitProgram_ is still reached.
void frmKavrinLite::Leave() {
  if (ended_) return;
  ended_ = true;
  std::error_code ec;
  std::filesystem::current_path(Config::GetMainPath(), ec);
  if (windows_.thumbnails != nullptr) {
    try {
      windows_.thumbnails->Unload();
    } catch (const std::exception&) {
    }
  }
  if (exitProgram_) exitProgram_();
}

void frmKavrinLite::plcOK_Click() {
  // Leave runs before Hide, so ended_ is already set for any unload that follows.
  Leave();
  Hide();
}

// The modal dialog is owned by this window and centred on it; Show returns when the dialog closes,
// and Unload then drops it.
void frmKavrinLite::mnuConfig_Click() {
  frmConfigLite dialog;
  platform::SetOwner(dialog, this);
  platform::CentreOnOwner(dialog);
  dialog.Show(platform::ShowMode::Modal);
  dialog.Unload();
}

void frmKavrinLite::mnuHelp_Click() {
  // The help page path is programFolder_ followed directly by the exe name and ".mhtml", with no
  // separator added, so programFolder_ must end in one. A failed file check counts as a missing
  // page and shows text 32 with the title text 33.
  const std::string page = programFolder_ + AppInfo::ExeName() + ".mhtml";
  std::error_code ec;
  if (std::filesystem::is_regular_file(page, ec))
    Utils::RunHTMLPage(page);
  else
    platform::MsgBox(Text(32), platform::OkOnly | platform::Exclamation, Text(33));
}

// The info window is shown against this window and unloaded once ShowInformation returns.
void frmKavrinLite::mnuInfo_Click() {
  frmSplashDAT1 info;
  info.ShowInformation(this);
  info.Unload();
}

void frmKavrinLite::EnableDisplayButtons() {
  plcDispImages.SetEnabled(windows_.image != nullptr);
  plcDispMiniImages.SetEnabled(windows_.thumbnails != nullptr);
}

void frmKavrinLite::PatView_NodeClick(platform::TreeNode& node) {
  // The buttons are set before the tree acts, so they follow the windows even if the click throws;
  // a thrown error becomes a plain message box.
  EnableDisplayButtons();
  try {
    tree_.NodeClick(node.Key());
    if (windows_.thumbnails != nullptr && windows_.thumbnails->Visible()) handOver_.ShowMiniImages(false, 1);
  } catch (const std::exception& failure) {
    platform::MsgBox(failure.what());
  }
}

void frmKavrinLite::SetCurrServerCaption() {
  // The caption is text 17 or its Polish fallback, so it is never empty when back() is read. A
  // name is joined with ": " unless the caption already ends in a space: "Bieżący węzeł DICOM" and
  // "PACS" give "Bieżący węzeł DICOM: PACS". With no current server the bare caption stays.
  std::string caption = Text(17);
  if (caption.empty()) caption = "Bieżący węzeł DICOM";
  const std::string name = Config::CurrentServer();
  if (!name.empty()) caption += (caption.back() == ' ' ? "" : ": ") + name;
  mnuCurrServer.SetCaption(caption);
}

void frmKavrinLite::plcSendViaDICOM_MouseDown(int button, int shift) {
  // A press that arrives during a send (the send pumps events through the DoEvents callback) only
  // sets bBreak in the shared state_ and returns. Otherwise bBreak is cleared, and a press with
  // any shift key does nothing more. A left press with no server opens the send menu with server
  // choice as its default item. A right press always opens that menu, and its default item becomes
  // sending once a server is set.
  if (state_.bSending) {
    state_.bBreak = true;
    return;
  }
  state_.bBreak = false;
  if (shift != 0) return;
  if (button == platform::LeftButton) {
    if (Config::CurrentServer().empty()) {
      SetCurrServerCaption();
      PopupMenu(mnuSendDCM, -1, -1, &mnuSelectDCMServer);
      return;
    }
    RunSend();
  } else if (button == platform::RightButton) {
    SetCurrServerCaption();
    PopupMenu(mnuSendDCM, -1, -1, Config::CurrentServer().empty() ? &mnuSelectDCMServer : &mnuSendDICOM);
  }
}

void frmKavrinLite::RunSend() {
  // The flags and the button's look switch to sending before the send starts, and exit is
  // disabled, so a press during the send reaches the break branch rather than Leave. A
  // std::exception from the send is reported, and then everything is put back. The tooltips fall
  // back to Polish literals when text 26 or 25 is empty.
  state_.bSending = true;
  state_.bBreak = false;
  plcSendViaDICOM.SetPicture(MainWindowIcons::Of(MainWindowIcons::Icon::Stop));
  plcOK.SetEnabled(false);
  const std::string stopTip = Text(26);
  plcSendViaDICOM.SetToolTipText(stopTip.empty() ? "Zatrzymaj wysyłanie" : stopTip);
  try {
    sending_.SendSelectedViaDICOM();
  } catch (const std::exception& failure) {
    platform::MsgBox(failure.what(), platform::OkOnly | platform::Exclamation, AppInfo::Title());
  }
  state_.bSending = false;
  state_.bBreak = false;
  plcSendViaDICOM.SetPicture(MainWindowIcons::Of(MainWindowIcons::Icon::Send));
  plcOK.SetEnabled(true);
  const std::string sendTip = Text(25);
  plcSendViaDICOM.SetToolTipText(sendTip.empty() ? "Wyślij przez DICOM" : sendTip);
}

void frmKavrinLite::mnuSelectDCMServer_Click() { NodeDialogs::ChooseServer(*this); }

void frmKavrinLite::mnuDCMMServer_Click() { NodeDialogs::ManageServers(*this); }

void frmKavrinLite::plcSelectAll_Click() {
  // The hourglass is shown and events are pumped before the tree's InvertChecks runs, so the
  // cursor changes before the work starts; the tree is repainted after.
  SetMousePointer(platform::MousePointer::Hourglass);
  platform::DoEvents();
  tree_.InvertChecks();
  SetMousePointer(platform::MousePointer::Default);
  PatView.Refresh();
  platform::DoEvents();
}

}  // namespace viewer
