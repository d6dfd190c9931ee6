/*
 * Hosts the image window's auxiliary dialogs and routes their calls back to that window. The
 * object is built first and hands the window's assembly its options and manual-window adapters.
 * Attach then stores the assembly and wires each pane's double-click to PaneDoubleClick. The
 * windowing dialog reaches the window through the private IWindowDialogTarget overrides, each
 * forwarding to the attached assembly's window or navigation. Many single steps run inside Step,
 * so one that throws does not stop the steps after it.
 */
#include "ImageWindowDialogs.h"

#include <exception>

#include <platform/Clipboard.h>
#include <platform/MousePointer.h>
#include <platform/WindowOrder.h>

#include "Config.h"
#include "DICOM.h"
#include "DCMclass.h"
#include "ImageCommentEditor.h"
#include "ImageWindowAssembly.h"
#include "frmImageNew.h"
#include "frmTagInfo.h"
#include "frmWindowing.h"

namespace viewer {
namespace {

// Runs one step and discards any std::exception it throws, so a failing clipboard, configuration
// or study lookup does not cancel the rest of a sequence; exceptions not derived from
// std::exception still propagate.
template <typename F>
void Step(F&& step) {
  try {
    step();
  } catch (const std::exception&) {
  }
}

}  // namespace

ImageWindowDialogs::ImageWindowDialogs(std::string application)
    : application_(std::move(application)), options_(application_) {}

ImageWindowDialogs::~ImageWindowDialogs() = default;

// The handlers capture this, so they must not outlive this object; the pane index is captured by
// value so each handler reports its own pane.
void ImageWindowDialogs::Attach(ImageWindowAssembly& assembly) {
  assembly_ = &assembly;
  frmImageNew& window = assembly.Window();
  for (int pane = 0; pane < frmImageNew::kPanes; ++pane)
    window.Picture1(pane).OnDblClick = [this, pane] { PaneDoubleClick(pane); };
}

void ImageWindowDialogs::EditImageComment() {
  // Before Attach there is no window, and the editor is not opened.
  if (assembly_ == nullptr) return;
  ImageCommentEditor editor(assembly_->Window().State());
  Step([&] { editor.Edit(); });
}

void ImageWindowDialogs::OptionsOverWindow::ShowModal() {
  frmImgOpc& dialog = owner_.options_;
  // Without an attached window the dialog's owner is left unchanged before centring.
  if (owner_.assembly_ != nullptr) platform::SetOwner(dialog, &owner_.assembly_->Window());
  platform::CentreOnOwner(dialog);
  dialog.ShowModal();
}

frmWindowing& ImageWindowDialogs::ManualWindowDialog::Dialog() {
  // The dialog is created and loaded on first use; Unload drops it, so the next call builds and
  // loads a fresh one. It gets this object as its IWindowDialogTarget, so its value changes come
  // back through the private overrides.
  if (!dialog_) {
    IWindowDialogTarget& target = owner_;
    dialog_ = std::make_unique<frmWindowing>(target, owner_.application_);
    dialog_->Load();
  }
  return *dialog_;
}

void ImageWindowDialogs::ManualWindowDialog::SetWindow(DCMclass& image, int16_t top, int16_t left, int16_t height,
                                                       int16_t width) {
  Dialog().SetWindow(image, top, left, height, width);
}

void ImageWindowDialogs::ManualWindowDialog::ShowModal() {
  frmWindowing& dialog = Dialog();
  // Placed over the window by SetWindow; owned by it so that it stays above.
  if (owner_.assembly_ != nullptr) platform::SetOwner(dialog, &owner_.assembly_->Window());
  dialog.Show(platform::ShowMode::Modal);
}

// With no live dialog the gamma is 1.0, the neutral value.
double ImageWindowDialogs::ManualWindowDialog::GetGamma() const { return dialog_ ? dialog_->GetGamma() : 1.0; }

// The dialog is unloaded before the pointer is released; a second call finds no dialog and only
// resets an empty pointer.
void ImageWindowDialogs::ManualWindowDialog::Unload() {
  if (dialog_) dialog_->Unload();
  dialog_.reset();
}

void ImageWindowDialogs::LoadData(DCMclass& image) {
  // A local window shown modally, destroyed once the user closes it.
  frmTagInfo dump;
  dump.Load();
  dump.LoadData(image);
  dump.Show(platform::ShowMode::Modal);
}

void ImageWindowDialogs::PaneDoubleClick(int pane) {
  if (assembly_ == nullptr) return;
  frmImageNew& window = assembly_->Window();
  ViewerState& state = window.State();
  // The pane becomes active even when no dump follows.
  state.iActivePane = static_cast<int16_t>(pane);
  bool show = true;
  // If reading the setting throws, show stays true and the dump is still shown.
  Step([&] { show = Config::DispDCMInfo(); });
  if (!show || !state.HasPaneDCM(pane)) return;
  // The window is covered while the dump is open; its geometry is put back
  // when it is active again.
  Step([&] {
    state.lSavedTop = static_cast<int32_t>(window.Top());
    state.lSavedLeft = static_cast<int32_t>(window.Left());
    state.lSavedWidth = static_cast<int32_t>(window.Width());
    state.lSavedHeight = static_cast<int32_t>(window.Height());
  });
  Step([&] {
    // CurrentStudy is 1-based: entry 3 reads Studies[2]; zero, negative or past-the-end entries
    // and empty slots skip selecting the patient.
    const int32_t entry = state.CWindowing().CurrentStudy();
    if (entry >= 1 && static_cast<size_t>(entry) <= state.Studies.size() &&
        state.Studies[static_cast<size_t>(entry - 1)])
      DICOM::SelectedPatients().PatientData(1, state.Studies[static_cast<size_t>(entry - 1)]);
  });
  frmTagInfo dump;
  dump.Load();
  DCMclass& image = state.PaneDCM(pane);
  // A failed load still shows the dump window, with whatever Load left in it.
  Step([&] { dump.LoadData(image); });
  dump.SetCaption("Dump DICOM data <" + image.FileName() + ">");
  // The file's path is at hand for pasting elsewhere while the dump is read.
  Step([&] {
    platform::Clipboard::Clear();
    platform::Clipboard::SetText(image.FileName());
  });
  // Owned by the image window so the modal dump stays above it.
  platform::SetOwner(dump, &window);
  dump.Show(platform::ShowMode::Modal);
}

void ImageWindowDialogs::ValueCenter(int pane, int32_t centre) { assembly_->Window().ValueCenter(pane, centre); }
void ImageWindowDialogs::ValueWidth(int pane, int32_t width) { assembly_->Window().ValueWidth(pane, width); }
void ImageWindowDialogs::ValueGamma(int pane, double gamma) { assembly_->Window().ValueGamma(pane, gamma); }
void ImageWindowDialogs::ReloadImage() { assembly_->Window().ReloadImage(); }
void ImageWindowDialogs::PutInfo(int pane) { assembly_->Window().TextOverlay().PutInfo(pane); }

void ImageWindowDialogs::PutNextImages1() { assembly_->Navigation().PutNextImages1(); }

void ImageWindowDialogs::DispImageCall(int pane, const std::string& path, float gamma) {
  (void)path;
  frmImageNew& window = assembly_->Window();
  // The gamma is stored for the pane first, so the re-render below uses it.
  window.ValueGamma(pane, gamma);
  // Renders the pane from its file again with the record's window.
  window.ApplyWindow(pane, true);
}

void ImageWindowDialogs::SetBusy(bool busy) {
  // Busy shows the hourglass over the image window, otherwise the default pointer.
  assembly_->Window().SetMousePointer(busy ? platform::MousePointer::Hourglass : platform::MousePointer::Default);
}

// A failure to take the focus is ignored.
void ImageWindowDialogs::Focus() { Step([&] { assembly_->Window().SetFocus(); }); }

}  // namespace viewer
