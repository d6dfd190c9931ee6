/*
 * Adds the output commands to an assembled image window and passes each event on. Saving an image
 * or a series goes to ImageSaving, and the description and help go to DescriptionAndHelp. Writing
 * a new DICOM series is done here, through NewDicomSeries::Make. The constructor places the
 * buttons on the window's tool strip, ties two of them to the cine loop, wraps the window's key
 * handler and attaches itself to the assembly. The destructor takes back the strip entries, the
 * cine ties, the description callback and the attachment. Saving an image, saving a series and
 * writing a new series each return at once while a cine loop runs.
 */
#include "FormOutput.h"

#include <algorithm>
#include <exception>

#include <platform/Application.h>
#include <platform/Events.h>
#include <platform/KeyCode.h>
#include <platform/MousePointer.h>
#include <platform/Paths.h>
#include <platform/Services.h>

#include "ImageWindowAssembly.h"
#include "OnExit.h"
#include "OutputIcons.h"
#include "Utils.h"
#include "WriteFailure.h"
#include "frmImageNew.h"

namespace viewer {
namespace {

// At most this many skipped images are named in the result message. For example, 13 skipped images
// show 10 names and then "(i 3 innych)".
constexpr int kShownSkips = 10;

// An empty folder falls back to the platform's program folder. Any other value is used as given.
std::string ProgramFolderOr(const std::string& given) {
  return given.empty() ? platform::ProgramFolder() : given;
}

}  // namespace

// Members are built in their declaration order. saving_ takes window_ and text_, so both must stay
// declared before it. help_ gets Utils::RunHTMLPage as its opener when none is passed.
FormOutput::FormOutput(ImageWindowAssembly& assembly, Opener opener, std::string programFolder)
    : assembly_(assembly),
      window_(assembly.Window()),
      text_(&ImageWindowAssembly::Text),
      saving_(window_, assembly.Overlays(), text_),
      help_(window_.State(), ProgramFolderOr(programFolder),
            opener ? std::move(opener) : Opener([](const std::string& page) { Utils::RunHTMLPage(page); })) {
  frmImageNew& w = window_;
  // Each button takes the place and size of plcInvert on picMenu. Its tooltip is registered under
  // caption number `tip`, keyed by this, so that Forget(this) in the destructor drops it along
  // with the menu caption.
  auto button = [&](OutputIcons::Icon icon, int tip, const char* ownTip) {
    auto b = std::make_unique<platform::PictureButton>(w.picMenu);
    b->Move(w.plcInvert.Left(), w.plcInvert.Top(), w.plcInvert.Width(), w.plcInvert.Height());
    b->SetToolTipText(ownTip);
    b->SetPicture(OutputIcons::Of(icon));
    w.Captions().ToolTip(*b, tip, {}, this);
    return b;
  };
  plcSaveBMPImage = button(OutputIcons::Icon::SaveImage, 38, "Zapisz obraz (BMP lub JPEG)");
  plcSaveSeries = button(OutputIcons::Icon::SaveSeries, 39, "Zapisz serię (lewy przycisk: pliki obrazów, prawy: film AVI)");
  plcCD = button(OutputIcons::Icon::NewSeries, 6, "Zapisz wyświetlaną serię jako nową serię DICOM");
  plcSaveAsNewSeries = button(OutputIcons::Icon::NewSeries, 74, "Zapisz jako nową serię");
  plcSaveAsNewSeries->SetVisible(false);
  plcShowOpis = button(OutputIcons::Icon::Description, 141, "Wyświetl opis badania");

  mnusr1 = std::make_unique<platform::Menu>(w.mnuOptions, "-");
  mnuDispDescr = std::make_unique<platform::Menu>(w.mnuOptions, "Wyświetl opis\tCtrl+O");
  // Shown by the display of an image that has a description.
  mnusr1->SetVisible(false);
  mnuDispDescr->SetVisible(false);
  // The window calls this to show or hide the separator and the description item together. A
  // non-empty caption replaces the item's text, with the Ctrl+O hint put back. An empty one keeps
  // the previous caption.
  w.DescriptionMenu = [this](bool shown, const std::string& caption) {
    mnusr1->SetVisible(shown);
    mnuDispDescr->SetVisible(shown);
    if (shown && !caption.empty()) mnuDispDescr->SetCaption(caption + "\tCtrl+O");
  };
  mnuOpis = std::make_unique<platform::Menu>(w.mnuOptions, "Instrukcja\tF1");
  w.Captions().Caption(*mnuOpis, 188, "\tF1", this);
  // Help is reached by F1 and "Instrukcja"; the menu of its own stays hidden.
  w.mnuHelp.SetVisible(false);

  plcSaveBMPImage->OnClick = [this] { SaveImage(); };
  plcSaveSeries->OnMouseUp = [this](int b, int, float, float) { plcSaveSeries_MouseUp(b); };
  plcCD->OnClick = [this] { plcCD_Click(); };
  plcSaveAsNewSeries->OnMouseDown = [this](int, int, float, float) { plcSaveAsNewSeries_MouseDown(); };
  // Button code 1 shows the description. Code 2 opens the comment editor only if OnImageComment
  // was set. Any other button does nothing.
  plcShowOpis->OnMouseDown = [this](int b, int, float, float) {
    if (b == 1) help_.mnuDispDescr_Click();
    else if (b == 2 && OnImageComment) OnImageComment();
  };
  mnuDispDescr->OnClick = [this] { help_.mnuDispDescr_Click(); };
  mnuOpis->OnClick = [this] { ShowHelp(); };
  auto keys = w.OnKeyDown;
  // The window's previous handler is captured by value and gets every key this wrapper does not
  // take. Ctrl+O without Alt is taken, with Ctrl+Shift+O included because Shift is not checked.
  // Setting key to 0 marks it handled for whatever reads the key after this.
  w.OnKeyDown = [this, keys](int& key, int shift) {
    if (key == 'O' && (shift & platform::CtrlKey) != 0 && (shift & platform::AltKey) == 0) {
      key = 0;
      help_.mnuDispDescr_Click();
      return;
    }
    if (keys) keys(key, shift);
  };

  // The buttons stand before the close button, which stays last.
  std::vector<frmImageNew::StripControl> strip = w.ToolStrip();
  auto close = std::find_if(strip.begin(), strip.end(),
                            [&](const frmImageNew::StripControl& c) { return c.control == &w.plcOK; });
  // With no close button on the strip, close is end(): the buttons are appended and take group 1.
  const int group = close == strip.end() ? 1 : close->group;
  // A playing cine loop hides "Zapisz serię": it keeps its room, so that
  // the buttons after it stay under the user's pointer.
  strip.insert(close, {{plcSaveBMPImage.get(), group},
                       {plcSaveSeries.get(), group, false, true},
                       {plcCD.get(), group},
                       {plcShowOpis.get(), group}});
  w.SetToolStrip(std::move(strip));
  using Role = ImageWindowNavigation::CineRole;
  // The save-image button is disabled while a loop plays, and the save-series button is hidden.
  assembly_.Navigation().AddCineControl(*plcSaveBMPImage, Role::DisabledWhilePlaying);
  assembly_.Navigation().AddCineControl(*plcSaveSeries, Role::HiddenWhilePlaying);
  assembly_.AttachOutput(this);
}

// Does nothing once the destructor has cleared the callback.
void FormOutput::HideDescriptionMenu() {
  if (window_.DescriptionMenu) window_.DescriptionMenu(false, "");
}

// DescriptionMenu is cleared because its lambda captures this and would otherwise outlive the
// object. The strip is filtered by pointer, so only this object's four buttons leave it.
FormOutput::~FormOutput() {
  window_.Captions().Forget(this);
  assembly_.AttachOutput(nullptr);
  assembly_.Navigation().RemoveCineControl(*plcSaveBMPImage);
  assembly_.Navigation().RemoveCineControl(*plcSaveSeries);
  window_.DescriptionMenu = nullptr;
  std::vector<frmImageNew::StripControl> strip = window_.ToolStrip();
  std::erase_if(strip, [this](const frmImageNew::StripControl& c) {
    return c.control == plcSaveBMPImage.get() || c.control == plcSaveSeries.get() || c.control == plcCD.get() ||
           c.control == plcShowOpis.get();
  });
  window_.SetToolStrip(std::move(strip));
}

// Falls back to `own` when the number is not positive, no text source was given, or the source
// returns an empty string. For example, T(0, "x") gives "x" without asking the source.
std::string FormOutput::T(int number, const char* own) const {
  std::string text = number > 0 && text_ ? text_(number) : std::string();
  return text.empty() ? std::string(own) : text;
}

void FormOutput::SaveImage() {
  // A cine loop owns the panes until it stops.
  if (window_.State().bCineRunning) return;
  saving_.plcSaveBMPImage_Click();
}

void FormOutput::plcSaveSeries_MouseUp(int button) {
  if (window_.State().bCineRunning) return;
  saving_.plcSaveSeries_MouseUp(button);
}

// Resets the pointer to the default unless the window uses LUTs and the active pane's object has a
// LUT table. A failure looking up the pane also resets it.
void FormOutput::plcSaveAsNewSeries_MouseDown() {
  try {
    auto& state = window_.State();
    DCMclass& object = state.PaneDCM(state.iActivePane);
    if (!(window_.isUseLUT() && object.isLUTTable())) window_.SetMousePointer(platform::MousePointer::Default);
  } catch (const std::exception&) {
    window_.SetMousePointer(platform::MousePointer::Default);
  }
}

// The pointer is an hourglass only between the user's Yes and the end of the write. Both the
// failure path and the success path set it back.
void FormOutput::plcCD_Click() {
  auto& state = window_.State();
  if (state.bCineRunning) return;
  const std::string title = T(301, "Nowa seria DICOM");
  if (platform::MsgBox(T(300, "Czy zapisać wyświetlaną serię jako nową serię DICOM?"),
                       platform::YesNo | platform::Question, title) != platform::Yes)
    return;
  window_.SetMousePointer(platform::MousePointer::Hourglass);
  NewDicomSeries::Outcome outcome;
  try {
    // The progress stands on the strip while the copies are written, not after.
    const std::string status = window_.lblInfo.Caption();
    // The earlier status text comes back when this scope ends, whether Make returns or throws.
    OnExit restoreStatus([&] { window_.lblInfo.SetCaption(status); });
    outcome = NewDicomSeries::Make(state, [this](int32_t k, int32_t count) {
      window_.lblInfo.SetCaption(T(272, "Zapisywanie obrazu ") + std::to_string(k) + T(273, " z ") +
                                 std::to_string(count) + T(274, "..."));
      // Lets the label repaint between images while the write runs on this thread.
      platform::DoEvents();
    });
  } catch (const std::exception& failure) {
    window_.SetMousePointer(platform::MousePointer::Default);
    platform::MsgBox(std::string("Nowej serii nie zapisano: ") + WriteFailure::Describe(failure),
                     platform::OkOnly | platform::Exclamation, T(276, "Nowa seria DICOM"));
    return;
  }
  window_.SetMousePointer(platform::MousePointer::Default);
  // With nothing saved, the success line is dropped. For example, 0 of 5 gives only "Zapisano
  // obrazów: 0 z 5.".
  std::string message = outcome.saved > 0 ? T(275, "Nowa seria DICOM została zapisana.") + "\n" : std::string();
  message += "Zapisano obrazów: " + std::to_string(outcome.saved) + " z " + std::to_string(outcome.count) + ".";
  if (!outcome.skipped.empty()) {
    message += "\nPominięte obrazy:";
    for (size_t i = 0; i < outcome.skipped.size() && i < kShownSkips; ++i) message += "\n" + outcome.skipped[i];
    if (outcome.skipped.size() > kShownSkips)
      message += "\n(i " + std::to_string(outcome.skipped.size() - kShownSkips) + " innych)";
  }
  // The icon turns to a warning as soon as any image was skipped, even when others were saved.
  platform::MsgBox(message, platform::OkOnly | (outcome.skipped.empty() ? platform::Information : platform::Exclamation),
                   T(276, "Nowa seria DICOM"));
  // Only a positive index means a series was made to move to.
  if (outcome.seriesIndex > 0) ShowNewSeries(outcome.seriesIndex);
}

void FormOutput::ShowNewSeries(int32_t seriesIndex) {
  auto& state = window_.State();
  // The new index becomes the series count, so the new series is the last one counted.
  state.lSeriesCount = seriesIndex;
  platform::ScrollBar& bar = window_.scrSeries;
  // The bar grows to reach the new series but never shrinks. For example, a max of 3 and an index
  // of 4 give 4.
  bar.SetMax(std::max(bar.Max(), static_cast<int>(seriesIndex)));
  bar.SetEnabled(true);
  bar.SetVisible(true);
  window_.Label2.SetVisible(true);
  window_.plcSer(0).SetVisible(true);
  window_.plcSer(1).SetVisible(false);
  // The bar's own handler moves the window to the new series.
  bar.SetValue(bar.Max());
}

}  // namespace viewer
