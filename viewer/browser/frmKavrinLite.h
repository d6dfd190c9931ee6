#pragma once

#include <functional>
#include <string>

#include <platform/ControlArray.h>
#include <platform/Form.h>
#include <platform/Label.h>
#include <platform/Menu.h>
#include <platform/PictureButton.h>
#include <platform/TreeView.h>

#include "ImageHandOver.h"
#include "LanguageMenu.h"
#include "MainWindowSending.h"
#include "MainWindowStartUp.h"
#include "MainWindowState.h"
#include "PatientTree.h"

namespace viewer {

// The viewer's start-up window: the tree of the open DICOMDIR and the
// buttons and menus that hand its selection to the image windows.
class frmKavrinLite : public platform::Form {
 public:
  // `exitProgram` ends the process (the program's message loop); the form
  // calls it on every way out. `programFolder` empty: the running program's.
  frmKavrinLite(HandOverWindows windows, std::function<void()> exitProgram, std::string programFolder = {});

  // The command line the load handler reads (the whole argument text).
  void SetCommandLine(const std::string& commandLine) { commandLine_ = commandLine; }
  // True once the load handler decided that the program ends.
  bool Ended() const { return ended_; }

  void SetPath(const std::string& imagesPath) { state_.SetPath(imagesPath); }
  void LoadAllTextToModules() { language_.LoadAllTextToModules(); }

  MainWindowState& State() { return state_; }
  PatientTree& Tree() { return tree_; }
  ImageHandOver& HandOver() { return handOver_; }

  // --- handlers -------------------------------------------------------------
  void Form_Load();
  void Form_Resize();
  void Form_KeyDown(int& keyCode, int shift);
  void Form_Unload(int& cancel);
  void plcOK_Click();
  void mnuExit_Click() { plcOK_Click(); }
  void mnuConfig_Click();
  void mnuHelp_Click();
  void plcHelp_Click() { mnuHelp_Click(); }
  void mnuInfo_Click();
  void PatView_NodeClick(platform::TreeNode& node);
  void PatView_DblClick() { handOver_.NodeDoubleClick(); }
  void plcSelectAll_Click();
  void plcDispImages_Click() { handOver_.DisplayImages(); }
  void plcDispMiniImages_Click() { handOver_.ToggleThumbnails(); }
  void plcReadNewCDx_Click() { handOver_.ReadNewDICOMDIR(); }
  void mnuReadDICOMDIR_Click() { plcReadNewCDx_Click(); }
  // Sending to the current DICOM node (left click), or its menu (right click).
  void plcSendViaDICOM_MouseDown(int button, int shift);
  void mnuUtils_Click() { SetCurrServerCaption(); }
  void mnuSelectDCMServer_Click();
  void mnuCurrServer_Click() { mnuSelectDCMServer_Click(); }
  void mnuDCMMServer_Click();
  // The menu's default item starts the same send as a left click.
  void mnuSendDICOM_Click() { plcSendViaDICOM_MouseDown(platform::LeftButton, 0); }
  MainWindowSending& Sending() { return sending_; }

  // --- controls -------------------------------------------------------------
  platform::PictureButton plcOK{*this};
  platform::PictureButton plcReadNewCDx{*this};
  platform::PictureButton plcSelectAll{*this};
  platform::PictureButton plcSendViaDICOM{*this};
  platform::PictureButton plcDispMiniImages{*this};
  platform::PictureButton plcDispImages{*this};
  platform::PictureButton plcHelp{*this};
  platform::PictureButton plcpic1{*this};
  platform::PictureButton cmdBreak{*this};
  platform::Label lblSysInfo{*this};
  platform::TreeView PatView{*this};

  platform::Menu mnuPlik{*this, "Plik"};
  platform::Menu mnuReadDICOMDIR{mnuPlik, "Wczytaj nowy DICOMDIR"};
  platform::Menu mnuConfig{mnuPlik, "Konfiguracja"};
  platform::Menu mnusep1a{mnuPlik, "-"};
  platform::Menu mnuLanguage{mnuPlik, "Język"};
  platform::ControlArray<platform::Menu> mnuL;
  platform::Menu mnusep2{mnuPlik, "-"};
  platform::Menu mnuExit{mnuPlik, "Wyjście"};
  platform::Menu mnuUtils{*this, "Użytki"};
  platform::Menu mnuSelectAll{mnuUtils, "Zaznacz wszystko"};
  platform::Menu mnuSendDCM{mnuUtils, "Wysyłanie przez DICOM"};
  platform::Menu mnuCurrServer{mnuSendDCM, "Bieżący węzeł DICOM"};
  platform::Menu mnuSelectDCMServer{mnuSendDCM, "Wybierz serwer DICOM"};
  platform::Menu mnuDCMMServer{mnuSendDCM, "Zarządzaj serwerami DICOM"};
  platform::Menu mnuSendDICOM{mnuSendDCM, "Wyślij przez DICOM"};
  platform::Menu mnuSendSep1{mnuSendDCM, "-", &mnuDCMMServer};
  platform::Menu mnuSendSep2{mnuSendDCM, "-", &mnuSendDICOM};
  platform::Menu mnuDispImages{mnuUtils, "Wyświetl obrazy"};
  platform::Menu mnuHelp{*this, "Pomoc"};
  platform::Menu mnuInfo{*this, "&Info"};

 private:
  void BuildControls();
  void WireHandlers();
  void Leave();
  // A button whose window is missing stays off.
  void EnableDisplayButtons();
  void SetCurrServerCaption();
  void RunSend();

  std::function<void()> exitProgram_;
  std::string programFolder_;
  std::string commandLine_;
  bool ended_ = false;
  MainWindowState state_;
  PatientTree tree_{PatView, state_};
  MainWindowSending sending_;
  ImageHandOver handOver_;
  LanguageMenu language_;
  HandOverWindows windows_;
};

}  // namespace viewer
