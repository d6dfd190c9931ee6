/*
 * Shows an image inside a dialog item. ShowBitmap renders the image into m_Bitmap and invalidates
 * the item. The painter that SubclassDlgItem registers then clears the item to white and draws the
 * bitmap, either at its own size or shrunk to fit.
 */
#include <ctlkit/CShowBitmapCtrl.h>

#include <algorithm>

namespace ctlkit {

PreviewPlacement PreviewPlacement::For(int bitmapWidth, int bitmapHeight, int areaWidth, int areaHeight) {
  if (bitmapWidth <= 0 || bitmapHeight <= 0) return {};
  // Only a bitmap smaller in both directions keeps its size. Otherwise one factor scales both
  // sides: 400×200 in a 100×100 area uses 0.25 and gives 100×50.
  if (bitmapWidth < areaWidth && bitmapHeight < areaHeight) return {bitmapWidth, bitmapHeight, false};
  const double f = std::min(static_cast<double>(areaWidth) / bitmapWidth, static_cast<double>(areaHeight) / bitmapHeight);
  return {static_cast<int>(bitmapWidth * f + 0.5), static_cast<int>(bitmapHeight * f + 0.5), true};
}

CShowBitmapCtrl::~CShowBitmapCtrl() {
  // The painter is removed so the dialog never calls into a destroyed control.
  if (m_pDialog != nullptr) m_pDialog->SetItemPainter(m_Id, nullptr);
}

void CShowBitmapCtrl::SubclassDlgItem(int id, platform::DialogBase& dialog) {
  m_pDialog = &dialog;
  m_Id = id;
  dialog.SetItemPainter(id, [this](platform::DialogPainter& painter) { OnPaint(painter); });
}

int CShowBitmapCtrl::ShowBitmap(const CDIBUse& image) {
  const int rows = image.Render(m_Bitmap);
  if (m_pDialog != nullptr) m_pDialog->InvalidateItem(m_Id);
  return rows;
}

void CShowBitmapCtrl::OnPaint(platform::DialogPainter& painter) const {
  painter.FillRect(0, 0, painter.Width(), painter.Height(), platform::colors::White);
  if (m_Bitmap.IsEmpty()) return;
  const PreviewPlacement place = PreviewPlacement::For(m_Bitmap.DimensionWidth(), m_Bitmap.DimensionHeight(),
                                                       painter.Width(), painter.Height());
  painter.DrawPicture(m_Bitmap.GetPicture(), 0, 0, place.width, place.height);
}

}  // namespace ctlkit
