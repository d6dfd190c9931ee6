/*
 * Reverses the grey ramp of the active pane's picture, and with Button 2 of the whole current
 * series, then re-renders it. It also refreshes the overlay texts and measurement drawings.
 * plcInvert_MouseDown flips the pane's window record and image object, copies the new value into
 * the series or frame records, has PaneRenderer apply the window again, and calls IPaneRenderView
 * for the info texts and measurements. Every step runs in Try, so a failing step is skipped and
 * the others still run. RelayoutUltrasound finishes with a layout and reload when the active
 * picture is ultrasound.
 */
#include "Inversion.h"

#include <exception>

#include "DCMclass.h"
#include "IPaneRenderView.h"
#include "PaneRenderer.h"
#include "ViewerState.h"
#include "clsWin.h"

namespace viewer {
namespace {

// A step that fails is skipped; the handler reports nothing.
template <typename Step>
void Try(Step&& step) {
  try {
    step();
  } catch (const std::exception&) {
  }
}

}  // namespace

Inversion::Inversion(ViewerState& state, PaneRenderer& renderer, IPaneRenderView& view)
    : state_(state), renderer_(renderer), view_(view) {}

void Inversion::plcInvert_MouseDown(int Button) {
  // Nothing changes while FullResOn is true.
  if (view_.FullResOn()) return;
  if (state_.lCurrFrame < 1) state_.lCurrFrame = 1;
  state_.bBlindMode = false;
  const int pane = state_.iActivePane;
  const bool series = Button == 2;

  bool multi = false;
  // If the object cannot be read, multi stays false and a series inversion goes image by image.
  Try([&] { multi = state_.PaneDCM(pane).GetFramesNo() > 1; });

  bool inverse = false;
  bool haveRecord = false;
  Try([&] {
    clsWin& record = renderer_.PaneWin(pane);
    DCMclass& object = state_.PaneDCM(pane);
    record.Inverse = !record.Inverse;
    // The pane's new value is copied to the other records below rather than each being flipped, so
    // all of them end up equal.
    inverse = record.Inverse;
    haveRecord = true;
    object.Inverse(record.Inverse);
    if (record.Gamma == 0) record.Gamma = 1.0;
    if (!record.bLoaded) {
      // A record without a window keeps the one the picture was shown with.
      record.Center = object.GetAutoCenter();
      record.Width = object.GetAutoWidth();
      record.bLoaded = true;
    }
  });
  // The rest runs only when the flip was stored in the record; otherwise the busy state is never
  // set.
  if (!haveRecord) return;

  view_.SetBusy(true);
  auto redrawMeasurements = [&] {
    // Multi-frame files get no measurement redraw. With one pane, only the active pane is redrawn;
    // otherwise each pane p is redrawn at image lCurrImage + p.
    if (multi) return;
    if (state_.iPanes <= 1) {
      Try([&] { view_.RedrawMeasurements(pane, state_.lCurrImage + pane); });
    } else {
      for (int p = 0; p < state_.iPanes; ++p) Try([&] { view_.RedrawMeasurements(p, state_.lCurrImage + p); });
    }
  };

  if (series) {
    auto& tree = state_.CWindowing();
    if (multi) {
      int32_t frames = 0;
      Try([&] { frames = state_.PaneDCM(pane).GetFramesNo(); });
      // Every frame record of the current image gets the pane's new value.
      for (int32_t frame = 1; frame <= frames; ++frame) {
        Try([&] {
          if (auto record = tree.CurrentWin(state_.lCurrImage, frame)) record->Inverse = inverse;
        });
      }
    } else {
      Try([&] {
        auto study = tree.CurWin(tree.CurrentStudy());
        if (!study) return;
        auto seriesNode = study->CurWin(tree.CurrentSeries());
        if (!seriesNode) return;
        const int32_t count = seriesNode->ImageCount();
        // Every image of the current series gets the new value, at the current frame.
        for (int32_t image = 1; image <= count; ++image) {
          Try([&] {
            if (auto record = tree.CurrentWin(image, state_.lCurrFrame)) record->Inverse = inverse;
          });
        }
      });
      redrawMeasurements();
    }
  }

  // Re-rendered from the pixels already loaded, now with the reversed ramp.
  Try([&] { renderer_.ApplyWindow(pane, true); });

  if (series && state_.GetPanesCount() > 1) {
    for (int p = 0; p < state_.GetPanesCount(); ++p) {
      // isLoadedInfo is cleared before each PutInfo so every pane's texts are rebuilt rather than
      // kept.
      state_.isLoadedInfo = false;
      Try([&] { view_.PutInfo(p); });
    }
    int32_t from = state_.lCurrFrame;
    Try([&] { view_.RefillPanes(multi, from); });
  } else {
    state_.isLoadedInfo = false;
    Try([&] { view_.PutInfo(pane); });
  }
  redrawMeasurements();
  view_.SetBusy(false);
  Try([&] { RelayoutUltrasound(); });
  Try([&] { view_.FocusSeriesBarIfShown(); });
}

void Inversion::RelayoutUltrasound() {
  bool ultrasound = false;
  Try([&] { ultrasound = state_.PaneDCM(state_.iActivePane).GetModality() == "US"; });
  // Only a modality of exactly "US" goes on.
  if (!ultrasound) return;
  // Ultrasound pictures are laid out again and reloaded from their files.
  Try([&] { view_.LayoutPane(0, true); });
  for (int p = 1; p < state_.GetPanesCount(); ++p) Try([&] { view_.LayoutPane(p, true); });
  Try([&] { view_.LeaveMeasuringTools(); });
  view_.SetBusy(false);
  Try([&] {
    // A window tag of "True" skips the deferred refresh. Otherwise PICREFRESH is queued unless it
    // is already last, and the timer is armed.
    if (view_.WindowTag() == "True") return;
    state_.Deferred.AppendUnlessLast("PICREFRESH");
    state_.Deferred.Arm(DeferredCommands::kFirstDelayMs);
  });
  Try([&] { view_.DoEvents(); });
  Try([&] { view_.DrawPaneFrame(state_.iActivePane, false); });
  Try([&] { view_.PlaceRefImage(); });
}

}  // namespace viewer
