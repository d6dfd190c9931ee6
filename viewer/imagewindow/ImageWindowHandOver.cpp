/*
 * Presents the owned image window assembly through the IImageWindow interface, passing each call
 * to the assembled window or, for RefreshID, to the assembly.
 */
#include "ImageWindowHandOver.h"

#include "DICOM.h"
#include "clsWindowing.h"
#include "frmImageNew.h"

namespace viewer {

// assembly_ is declared first, so it is built before window_ binds to the window it owns.
ImageWindowHandOver::ImageWindowHandOver(ImageWindowSettings settings, IPresetEditor* presetEditor,
                                         ImageWindowDialogSeams dialogs)
    : assembly_(std::move(settings), presetEditor, dialogs), window_(assembly_.Window()) {}

clsWindowing& ImageWindowHandOver::CWindowing() { return window_.CWindowing(); }

void ImageWindowHandOver::LoadWindow() {
  // Load runs at most once, however often this is called.
  if (!window_.IsLoaded()) window_.Load();
}

void ImageWindowHandOver::SetMaximised() { window_.SetWindowState(platform::WindowState::Maximized); }
void ImageWindowHandOver::HideGraphics() { window_.HideGraphics(); }
void ImageWindowHandOver::Load1(int32_t mode) { window_.Load1(mode); }
void ImageWindowHandOver::SetUp() { window_.SetUp(); }

void ImageWindowHandOver::RefreshID(const std::string& newPath, const std::string& seriesInst, int16_t noOfStudies,
                                    int16_t studyNo, int16_t step2) {
  (void)step2;
  // step2 has no effect, and the patients always come from DICOM::SelectedPatients.
  assembly_.RefreshID(DICOM::SelectedPatients(), newPath, seriesInst, noOfStudies, studyNo);
}

void ImageWindowHandOver::SetNoLUT() { window_.SetNoLUT(); }
void ImageWindowHandOver::ShowModeless() { window_.Show(); }
bool ImageWindowHandOver::Visible() const { return window_.Visible(); }

}  // namespace viewer
