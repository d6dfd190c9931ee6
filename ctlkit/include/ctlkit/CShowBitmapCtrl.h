#pragma once

#include <platform/DialogBase.h>

#include <ctlkit/CDIBUse.h>

namespace ctlkit {

// Where the preview draws a w × h bitmap in a W × H area: 1:1 when it fits
// with room to spare, else scaled down (or up) to touch the nearer edge.
struct PreviewPlacement {
  int width = 0;
  int height = 0;
  bool scaled = false;
  static PreviewPlacement For(int bitmapWidth, int bitmapHeight, int areaWidth, int areaHeight);
};

// The scanner dialog's preview: a framed static that paints the last image.
class CShowBitmapCtrl {
 public:
  CShowBitmapCtrl() = default;
  CShowBitmapCtrl(const CShowBitmapCtrl&) = delete;
  CShowBitmapCtrl& operator=(const CShowBitmapCtrl&) = delete;
  virtual ~CShowBitmapCtrl();

  // Paints item id of the dialog from now on.
  void SubclassDlgItem(int id, platform::DialogBase& dialog);
  // nonzero when the image could be rendered.
  int ShowBitmap(const CDIBUse& image);
  void OnPaint(platform::DialogPainter& painter) const;
  const CBitmap& GetBitmap() const { return m_Bitmap; }

 private:
  CBitmap m_Bitmap;
  platform::DialogBase* m_pDialog = nullptr;
  int m_Id = -1;
};

}  // namespace ctlkit
