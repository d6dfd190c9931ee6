/*
 * Plugs a reference picture into an image window. The constructor sizes the window's reference
 * picture, adds a hidden vertical bar, a toolbar button and a popup menu, and routes their events
 * and the window's two reference menu items to ReferenceImage and ReferenceImageBox.
 * ReferenceImage drives the window back through the private IReferenceImageView methods, which
 * read or change controls on the window, on this object or on the large view dialog. The renderer
 * is given the reference at construction, and the destructor detaches it and clears the window
 * handlers that point back here.
 */
#include "FormReferenceImage.h"

#include <platform/Color.h>
#include <platform/MousePointer.h>
#include <platform/ScaleMode.h>
#include <platform/Screen.h>

#include "ToolIcons.h"
#include "frmImageNew.h"

namespace viewer {

namespace {

// The picture is made square with this side.
constexpr double kPictureSize = 3195;  // twips

// Copies a control's position and size as a PaneRect, in whatever units the control reports.
PaneRect BoxOf(const platform::Control& control) {
  return {control.Left(), control.Top(), control.Width(), control.Height()};
}

}  // namespace

// Members are built in declaration order: the large view, then reference_ with this object as its
// view, then box_, which needs reference_; box_'s drag forwards to the renderer's windowing drag
// with pane -1.
FormReferenceImage::FormReferenceImage(frmImageNew& window, const UserIniFile& ini)
    : window_(window),
      reference_(window.State(), *this, ini),
      box_(window.State(), *this, reference_,
           [&window](const MousePoint& current, MousePoint& start, float factor) {
             window.Renderer().DragWindowing(-1, current, start, factor, false);
           }) {
  auto& picture = window.picReferenceImg;
  picture.SetBorderStyle(false);
  picture.SetScaleMode(platform::ScaleMode::Pixels);
  picture.SetWidth(kPictureSize);
  picture.SetHeight(kPictureSize);
  picture.SetToolTipText("Obraz referencyjny można ukryć z menu \"Wybierz obraz referencyjny\"");

  scrRef = std::make_unique<platform::ScrollBar>(window.Picture3, platform::Orientation::Vertical);
  // Below the navigation frame, which lies over the top of the panel.
  scrRef->Move(window.Picture3.Width() - 315, window.Frame1.Height() + 60, 255, 900);
  scrRef->SetMin(1);
  // With min and max both 1 the bar has one position and stays hidden until ReferenceImage sets
  // its maximum and shows it.
  scrRef->SetMax(1);
  scrRef->SetVisible(false);

  plcRefImage = std::make_unique<platform::PictureButton>(window.picMenu);
  // The new button sits 30 to the right of the invert button, with the same top and size.
  plcRefImage->Move(window.plcInvert.Left() + window.plcInvert.Width() + 30, window.plcInvert.Top(),
                    window.plcInvert.Width(), window.plcInvert.Height());
  plcRefImage->SetToolTipText("Obraz referencyjny");
  plcRefImage->SetPicture(ToolIcons::Of(ToolIcons::Icon::Reference));

  mnuRefmnu = std::make_unique<platform::Menu>(window, "Obraz referencyjny");
  // The menu is never shown on the menu bar; PopupRefMenu opens it as a popup.
  mnuRefmnu->SetVisible(false);
  mnuRefImageItem = std::make_unique<platform::Menu>(*mnuRefmnu, "Wyświetl obraz referencyjny");
  mnuRefSeparator1 = std::make_unique<platform::Menu>(*mnuRefmnu, "-");
  mnuDispRef = std::make_unique<platform::Menu>(*mnuRefmnu, "Wyświetl jako referencyjny");
  mnuRefSeparator2 = std::make_unique<platform::Menu>(*mnuRefmnu, "-");
  mnuDispOnImageItem = std::make_unique<platform::Menu>(*mnuRefmnu, "Wyświetl referencję w rogu obrazu");
  mnuChooseNextRef = std::make_unique<platform::Menu>(*mnuRefmnu, "Wybierz kolejny obraz referencyjny");
  // The window's item takes its caption from the popup item, so both read the same.
  window.mnuRefImage.SetCaption(mnuRefImageItem->Caption());
  auto& captions = window.Captions();
  // Captions are registered with this object as owner, so the destructor can drop them with
  // Forget.
  captions.ToolTip(*plcRefImage, 142, {}, this);
  captions.Caption(*mnuRefmnu, 127, {}, this);
  captions.Caption(*mnuRefImageItem, 126, {}, this);
  captions.Caption(*mnuDispRef, 113, {}, this);

  auto refImage = [this] { reference_.mnuRefImage_Click(); };
  auto inCorner = [this] { reference_.mnuDispOnImage_Click(); };
  // The window's menu item and the popup's item share one handler, so both paths take the same
  // action.
  window.mnuRefImage.OnClick = refImage;
  mnuRefImageItem->OnClick = refImage;
  window.mnuDispOnImage.OnClick = inCorner;
  mnuDispOnImageItem->OnClick = inCorner;
  mnuDispRef->OnClick = [this] { reference_.mnuDispRef_Click(); };
  mnuChooseNextRef->OnClick = [this] { reference_.mnuChooseNextRef_Click(); };
  scrRef->OnChange = [this] { reference_.scrRef_Change(); };
  // Dragging the thumb and releasing it both run the same change handler.
  scrRef->OnScroll = [this] { reference_.scrRef_Change(); };
  plcRefImage->OnClick = [this] { box_.plcRefImage_Click(); };
  picture.OnDblClick = [this] { box_.picReferenceImg_DblClick(); };
  picture.OnMouseDown = [this](int b, int s, float x, float y) { box_.picReferenceImg_MouseDown(b, s, x, y); };
  picture.OnMouseMove = [this](int b, int s, float x, float y) { box_.picReferenceImg_MouseMove(b, s, x, y); };
  picture.OnMouseUp = [this](int, int, float, float) { box_.picReferenceImg_MouseUp(); };

  reference_.SetLinePainter([this] { box_.PaintRefLine(); });
  // Undone in the destructor by attaching nullptr.
  window.Renderer().AttachReference(&reference_);
}

FormReferenceImage::~FormReferenceImage() {
  // Handlers on the window's own controls capture this object and outlive it, so they are cleared
  // here; the bar, button and menus are owned by this object and go with it.
  window_.Captions().Forget(this);
  window_.Renderer().AttachReference(nullptr);
  auto& picture = window_.picReferenceImg;
  picture.OnDblClick = nullptr;
  picture.OnMouseDown = nullptr;
  picture.OnMouseMove = nullptr;
  picture.OnMouseUp = nullptr;
  window_.mnuRefImage.OnClick = nullptr;
  window_.mnuDispOnImage.OnClick = nullptr;
}

// --- the reference picture ---------------------------------------------------------

bool FormReferenceImage::ExpansionOn() const { return window_.checkExpansion(); }

PaneRect FormReferenceImage::RefPictureBox() const { return BoxOf(window_.picReferenceImg); }

void FormReferenceImage::MoveRefPicture(double left, double top) {
  window_.picReferenceImg.Move(left, top);
  // Over the panes, which were made after it.
  window_.picReferenceImg.ZOrder(0);
}

void FormReferenceImage::SetRefPictureSide(double side) {
  window_.picReferenceImg.SetWidth(side);
  window_.picReferenceImg.SetHeight(side);
}

bool FormReferenceImage::RefPictureVisible() const { return window_.picReferenceImg.Visible(); }

void FormReferenceImage::SetRefPictureVisible(bool visible) {
  window_.picReferenceImg.SetVisible(visible);
  // Hiding leaves the z-order unchanged; showing brings the picture in front.
  if (visible) window_.picReferenceImg.ZOrder(0);
}

void FormReferenceImage::SetRefPicture(const platform::Picture& picture) {
  window_.picReferenceImg.SetPicture(picture);
}

int FormReferenceImage::RefPictureWidthPixels() const {
  // The client width in the picture's scale converted to pixels, truncated to int.
  return static_cast<int>(window_.picReferenceImg.ScaleToPixelsX(window_.picReferenceImg.ScaleWidth()));
}

int FormReferenceImage::RefPictureHeightPixels() const {
  return static_cast<int>(window_.picReferenceImg.ScaleToPixelsY(window_.picReferenceImg.ScaleHeight()));
}

void FormReferenceImage::DrawRefLine(double x1, double y1, double x2, double y2) {
  auto& picture = window_.picReferenceImg;
  // Pixel scale is set before each line, so the coordinates are taken as pixels.
  picture.SetScaleMode(platform::ScaleMode::Pixels);
  picture.Line(x1, y1, x2, y2, platform::colors::Yellow);
}

// --- bar and menu -----------------------------------------------------------------------

ScrollPosition FormReferenceImage::RefBar() const { return {scrRef->Value(), scrRef->Min(), scrRef->Max()}; }
void FormReferenceImage::SetRefBarValue(int value) { scrRef->SetValue(value); }
void FormReferenceImage::SetRefBarMax(int max) { scrRef->SetMax(max); }
void FormReferenceImage::SetRefBarVisible(bool visible) { scrRef->SetVisible(visible); }
bool FormReferenceImage::RefImageChecked() const { return window_.mnuRefImage.Checked(); }
void FormReferenceImage::SetRefImageChecked(bool checked) { window_.mnuRefImage.SetChecked(checked); }
bool FormReferenceImage::RefInCornerChecked() const { return window_.mnuDispOnImage.Checked(); }
void FormReferenceImage::SetRefInCornerChecked(bool checked) { window_.mnuDispOnImage.SetChecked(checked); }
void FormReferenceImage::SetChooseNextEnabled(bool enabled) { mnuChooseNextRef->SetEnabled(enabled); }

void FormReferenceImage::PopupRefMenu() {
  // The popup's own items copy the window items' check marks before each showing.
  mnuRefImageItem->SetChecked(window_.mnuRefImage.Checked());
  mnuDispOnImageItem->SetChecked(window_.mnuDispOnImage.Checked());
  window_.PopupMenu(*mnuRefmnu);
}

// --- the rest of the window -----------------------------------------------------------------

PaneRect FormReferenceImage::FirstPane() const { return BoxOf(window_.Picture1(0)); }
std::optional<PaneRect> FormReferenceImage::FirstPaneWindowText() const {
  const auto& label = window_.labCW(0);
  // No box is given while the first pane's window text is hidden or has no caption.
  if (!label.Visible() || label.Caption().empty()) return std::nullopt;
  return BoxOf(label);
}
PaneRect FormReferenceImage::ToolPanelBox() const { return BoxOf(window_.Picture3); }
bool FormReferenceImage::NavigationFrameVisible() const { return window_.Frame1.Visible(); }
// Full resolution is read from the button's tag, which is "F" when on.
bool FormReferenceImage::FullResOn() const { return window_.plcFullRes.Tag() == "F"; }
void FormReferenceImage::SetInfoText(const std::string& text) { window_.lblInfo.SetCaption(text); }
void FormReferenceImage::SetDefaultPointer() {
  platform::Screen::SetMousePointer(platform::MousePointer::Default);
}

// --- the large view ----------------------------------------------------------------------------

bool FormReferenceImage::LargeViewVisible() const { return largeView_.Visible(); }

int FormReferenceImage::LargeViewWidthPixels() const {
  return static_cast<int>(largeView_.picReference.ScaleToPixelsX(largeView_.picReference.ScaleWidth()));
}

int FormReferenceImage::LargeViewHeightPixels() const {
  return static_cast<int>(largeView_.picReference.ScaleToPixelsY(largeView_.picReference.ScaleHeight()));
}

void FormReferenceImage::SetLargeViewPicture(const platform::Picture& picture) {
  largeView_.picReference.SetPicture(picture);
}

void FormReferenceImage::DrawLargeViewLine(double x1, double y1, double x2, double y2) {
  // As in DrawRefLine, the scale is reset to pixels before the yellow line is drawn.
  largeView_.picReference.SetScaleMode(platform::ScaleMode::Pixels);
  largeView_.picReference.Line(x1, y1, x2, y2, platform::colors::Yellow);
}

void FormReferenceImage::ShowLargeView(const std::string& caption) {
  largeView_.SetCaption(caption);
  // The large view is shown modally with the caption given.
  largeView_.Show(platform::ShowMode::Modal);
}

}  // namespace viewer
