#include "ImageWindowAssembly.h"

#include "DICOM.h"
#include "frmPowiekszacz.h"
#include "Config.h"
#include "modStrInfos.h"

namespace viewer {

namespace {
constexpr int16_t kModule = 9;
}  // namespace

std::string ImageWindowAssembly::Text(int number) {
  return modStrInfos::GetStrInfo(static_cast<int16_t>(number), kModule);
}

ImageWindowAssembly::ImageWindowAssembly(ImageWindowSettings settings, IPresetEditor* presetEditor,
                                         ImageWindowDialogSeams dialogs) {
  seams_.renderer = &renderer_;
  seams_.presetEditor = presetEditor;
  seams_.imageOptions = dialogs.imageOptions;
  seams_.overlay = &overlay_;
  seams_.tools = &tools_;
  seams_.output = &output_;
  seams_.text = &ImageWindowAssembly::Text;
  // The navigation keeps its own copy of the seams, so both seams must be
  // in place before it is built; they reach the window's parts once it is.
  navigation_ = std::make_unique<ImageWindowNavigation>(seams_);
  seams_.navigation = navigation_.get();
  const UserIniFile iniFile = settings.DisplayIni();
  // The window itself renders with its own pane renderer.
  ImageWindowSeams windowSeams = seams_;
  windowSeams.renderer = nullptr;
  window_ = std::make_unique<frmImageNew>(windowSeams, std::move(settings));
  renderer_.Attach(&window_->Renderer());
  navigation_->Attach(*window_, iniFile);
  OverlaySources sources;
  sources.text = &ImageWindowAssembly::Text;
  overlays_ = std::make_unique<FormOverlays>(*window_, sources);
  overlay_.Attach(&overlays_->Overlays());
  reference_ = std::make_unique<FormReferenceImage>(*window_, iniFile);
  window_->mnuOFFData.OnClick = [this] { overlays_->Overlays().mnuOFFData_Click(); };
  MouseToolHooks hooks;
  hooks.referenceChanged = [this] { reference_->Reference().scrRef_Change(); };
  hooks.refillFollowingPanes = [this] { navigation_->PutNextImages(false, 0, true); };
  hooks.manualWindow = dialogs.manualWindow;
  croppingView_ = std::make_unique<FormCroppingView>(*window_, *navigation_);
  cropping_ = std::make_unique<CroppingTool>(window_->State(), *croppingView_, [] { return Config::TempDir(); },
                                             [this] { return window_->Settings().ProcessNumber(); });
  hooks.workers = cropping_.get();
  magnifier_ = std::make_unique<frmPowiekszacz>(*window_);
  hooks.magnifier = magnifier_.get();
  mouseTools_ = std::make_unique<FormMouseTools>(*window_, std::move(hooks));
  tools_.Attach(mouseTools_.get());
  using Role = ImageWindowNavigation::CineRole;
  if (mouseTools_->plcLine) navigation_->AddCineControl(*mouseTools_->plcLine, Role::HiddenWhileRunning);
  if (mouseTools_->plcSetWindowing)
    navigation_->AddCineControl(*mouseTools_->plcSetWindowing, Role::DisabledAndHiddenWhilePlaying);
  ImageFileAdding::Hooks adding;
  adding.text = &ImageWindowAssembly::Text;
  adding.setUp = [this] { window_->SetUp(); };
  adding.refreshID = [this](const std::string& path, const std::string& uid, int studies, int study) {
    RefreshID(DICOM::SelectedPatients(), path, uid, studies, study);
  };
  adding.onePane = [this] { window_->Command8_Click(0); };
  tmrRefresh = std::make_unique<platform::Timer>(*window_);
  tmrRefresh->SetInterval(kRefreshDelayMs);
  tmrRefresh->OnTimer = [this] { tmrRefresh_Timer(); };
  adding.refreshSoon = [this] { tmrRefresh->SetEnabled(true); };
  fileAdding_ = std::make_unique<ImageFileAdding>(window_->State(), DICOM::SelectedPatients(), std::move(adding));
  plcReadImg_ = std::make_unique<platform::PictureButton>(window_->picMenu);
  plcReadImg_->Move(0, 0, window_->plcOK.Width(), window_->plcOK.Height());
  plcReadImg_->SetCaption("DCM");
  plcReadImg_->SetToolTipText("Otwórz plik DICOM (prawy przycisk: dodaj do listy)");
  window_->Captions().ToolTip(*plcReadImg_, 60, {}, this);
  plcReadImg_->OnMouseDown = [this](int button, int, float, float) { fileAdding_->plcReadImg_MouseDown(button); };
  // Ctrl+Z opens the magnifier; the window's own keys come after it.
  auto keys = window_->OnKeyDown;
  window_->OnKeyDown = [this, keys](int& key, int shift) {
    if (key == 'Z' && shift == 2) {
      key = 0;
      if (mouseTools_->plcZoomGlass && mouseTools_->plcZoomGlass->OnClick) mouseTools_->plcZoomGlass->OnClick();
      return;
    }
    if (keys) keys(key, shift);
  };
  ArrangeToolStrip();
}

void ImageWindowAssembly::ArrangeToolStrip() {
  frmImageNew& w = *window_;
  ImageWindowNavigation& nav = *navigation_;
  std::vector<frmImageNew::StripControl> strip;
  for (int i = 0; i < DisplayFormats::kFormats; ++i) strip.push_back({&w.Command8(i), 0});
  for (platform::Control* c : std::initializer_list<platform::Control*>{
           &w.CommandX, &w.Picture4, &w.CommandGraph, &w.plcFullRes, &w.plcBlind, &w.plcCine, &w.plcZoom,
           &w.plcOptions, &w.plcPrintDICOM, &w.plcSendViaDICOM, &w.plcInvert, reference_->plcRefImage.get(), &w.plcVOI, plcReadImg_.get(), &w.plcOK})
    strip.push_back({c, 1, false, c == &w.plcVOI});
  // Each level's label stands before its pair of arrows. Only the frames of
  // the image shown come and go while the user works in one opening.
  const std::pair<platform::Label*, platform::ControlArray<platform::PictureButton>*> levels[] = {
      {&w.Label1, &nav.plcPt}, {&w.Label2, &w.plcSer}, {&w.Label3, &w.plcIMG}, {&w.Label4, &w.plcFrm}};
  for (const auto& [label, arrows] : levels) {
    const bool frames = label == &w.Label4;
    strip.push_back({label, 2, false, frames});
    for (int i = 0; i < 2; ++i) strip.push_back({&(*arrows)(i), 2, false, frames, label});
  }
  // The zoom box and the cine frame show while their tool works; with the
  // status text they go to a row of their own only together.
  strip.push_back({&w.txtZoom, 3, false, true});
  strip.push_back({nav.Frame2.get(), 3, false, true});
  strip.push_back({&w.lblInfo, 3, true});
  w.SetToolStrip(std::move(strip));
}

ImageWindowAssembly::~ImageWindowAssembly() {
  // The strip holds controls that go before the window.
  window_->SetToolStrip({});
  // The seams outlive the parts they point at only until here.
  output_.Attach(nullptr);
  tools_.Attach(nullptr);
  tmrRefresh.reset();
  window_->Captions().Forget(this);
  plcReadImg_.reset();
  fileAdding_.reset();
  mouseTools_.reset();
  magnifier_.reset();
  reference_.reset();
  overlay_.Attach(nullptr);
  renderer_.Attach(nullptr);
}

void ImageWindowAssembly::tmrRefresh_Timer() {
  tmrRefresh->SetEnabled(false);
  // The file just opened starts from its own window, unfiltered, upright.
  int16_t button = 1;
  int16_t shift = 0;
  window_->ResetWindowAndReload(button, shift);
}

int ImageWindowAssembly::RefreshID(const clsDICOMPatients& selected, const std::string& newPath,
                                   const std::string& seriesInst, int noOfStudies, int studyNo) {
  return navigation_->Entries().RefreshID(selected, newPath, seriesInst, noOfStudies, studyNo);
}

}  // namespace viewer
