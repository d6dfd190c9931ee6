/*
 * Counts the overlay planes of the active pane's image and burns the first one into its picture.
 * After the count is reported, the object decodes plane 0 and writes it into a copy of the
 * bitmap's bytes, which go back to the picture before the pane is refreshed.
 */
#include "ImageOverlayPlanes.h"

#include <vector>

#include "DCMclass.h"
#include "ViewerState.h"

namespace viewer {

void ImageOverlayPlanes::DecodeOverlays(int16_t first, int16_t& count) {
  DCMclass& object = state_.PaneDCM(state_.iActivePane);
  int32_t found = object.FindTag(static_cast<int16_t>(0x6000 + first), 0x0010, false, true, 1);
  // FindTag gives 0 when Overlay Rows is absent; -1 drops any plane decoded before.
  if (found == 0) {
    object.DecodeOverlay(-1);
    count = 0;
    return;
  }
  count = 1;
  // Each search starts after the previous hit, or at the start after a miss,
  // so every group of 6000 to 600F counts once.
  for (int i = 0; i <= 15; ++i) {
    const int32_t from = found > 0 ? found + 1 : 1;
    found = object.FindTag(static_cast<int16_t>(0x6000 + i), 0x0010, false, true, from);
    if (found > 0) ++count;
  }
}

void ImageOverlayPlanes::mnuOverlay_Click() {
  int16_t count = 0;
  DecodeOverlays(0, count);
  if (count == 0) {
    view_.SetStatusCaption(view_.Text(144));
    return;
  }
  view_.SetStatusCaption(count == 1 ? view_.Text(147)
                                    : view_.Text(145) + std::to_string(count) + view_.Text(146));
  const int pane = state_.iActivePane;
  DCMclass& object = state_.PaneDCM(pane);
  // A negative result means plane 0 did not decode, so the picture stays as it is.
  if (object.DecodeOverlay(0) < 0) return;
  platform::Picture picture = view_.PanePicture(pane);
  if (picture.IsEmpty()) return;
  const platform::BitmapInfo info = picture.GetObject();
  // Only 8-bit pictures qualify; for example, 512 x 512 with 512 bytes a row needs 262144 bytes.
  if (info.BitsPixel != 8 || info.Width <= 0 || info.Height <= 0 || info.WidthBytes < info.Width) return;
  std::vector<uint8_t> bytes(static_cast<size_t>(info.WidthBytes) * static_cast<size_t>(info.Height), 0);
  // Keeps only the bytes actually copied.
  bytes.resize(picture.GetBitmapBits(bytes.data(), bytes.size()));
  object.OverlayPut(bytes, info.Width, info.Height, info.WidthBytes, false);
  picture.SetBitmapBits(bytes.data(), bytes.size());
  view_.RefreshPane(pane);
}

}  // namespace viewer
