/*
 * Removes one image from the in-memory series lists and the display-state tree, then queues a
 * redisplay. Both entry points set bRemovePending so that a second request is ignored; every
 * refusal clears it again, while a successful removal leaves it set here.
 */
#include "ImageRemoval.h"

#include "clsWSeries.h"
#include "clsWStudy.h"
#include "clstDICOMSeries.h"
#include "clstDICOMStudy.h"

namespace viewer {

ImageRemoval::ImageRemoval(ViewerState& state, IImageWindowView& view, INavigationView& nav,
                           SeriesNavigation& navigation, SeriesNavigation::TextSource text)
    : state_(state), view_(view), nav_(nav), navigation_(navigation), text_(std::move(text)) {
  // An empty text source becomes one returning "", so the message call never invokes an empty
  // function.
  if (!text_) text_ = [](int) { return std::string(); };
}

void ImageRemoval::RemoveCurrentImage() {
  if (state_.bRemovePending) return;  // a removal waits to be shown
  state_.bRemovePending = true;
  if (state_.PaneDCM(state_.iActivePane).GetFramesNo() > 1) {
    nav_.ShowMessage(text_(313), text_(314), false);
    // A refusal leaves the key usable.
    state_.bRemovePending = false;
    return;
  }
  RemoveAt(state_.iActivePane);
}

void ImageRemoval::mnuRemoveImage_Click(int pane) {
  if (state_.bRemovePending) return;  // a removal waits to be shown
  state_.bRemovePending = true;
  RemoveAt(pane);
}

void ImageRemoval::RemoveAt(int pane) {
  auto& tree = state_.CWindowing();
  auto study = navigation_.CurrentStudy();
  const int32_t seriesIndex = tree.CurrentSeries();
  auto series = study->SeriesRecord(seriesIndex);
  const int32_t count = series->ImagesCount();
  // A series' last image takes the whole series with it, unless it is the study's only series.
  if (count <= 1) {
    if (study->SeriesCount() <= 1) {
      // The only image of the only series stays.
      state_.bRemovePending = false;
      return;
    }
    study->RemoveSeriesRecord(seriesIndex);
    // The tree node at the same index goes too, so the later series keep their own settings.
    tree.CurWin(tree.CurrentStudy())->Delete(seriesIndex);
    state_.lSeriesCount = study->SeriesCount();
    nav_.SetBarMax(NavBar::Series, state_.lSeriesCount);
  } else {
    // The pane's offset from the first shown image: lCurrImage 5 and pane 2 give image 7.
    const int32_t image = pane + state_.lCurrImage;
    // 0 means that nothing was removed.
    if (series->RemoveImageRecord(image) == 0) {
      state_.bRemovePending = false;
      return;
    }
    if (auto node = tree.CurWin(tree.CurrentStudy())->CurWin(seriesIndex)) node->Delete(image);
    state_.lImagesCount = series->ImagesCount();
    nav_.SetBarMax(NavBar::Images, state_.lImagesCount);
  }
  // Series 0 makes the queued word take the series anew from the series bar.
  tree.CurrentSeries(0);
  QueueRedisplay();
}

void ImageRemoval::QueueRedisplay() {
  view_.SetBusy(true);
  nav_.SetSeriesBarEnabled(false);
  navigation_.QueueWord("SCROLL", 15);
  if (nav_.ImageBarVisible()) nav_.FocusImageBar();
}

}  // namespace viewer
