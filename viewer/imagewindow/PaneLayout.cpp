/*
 * Sizes and places the image panes in the window. FreeArea gives the room left after the tool
 * panel, the strip, fixed allowances and the format's height reserve. LayoutPanes asks each pane's
 * image for a picture size in that room, sets the pane's width to it and its height from the
 * image's aspect, and ArrangeGrid then places the panes by the Arrangement table. FormResize keeps
 * the window at its minimum size, lays everything out again when the saved size differs from
 * lLayoutWidth/lLayoutHeight, and queues PICREFRESH or PUTINFO on the deferred list unless the
 * window's Tag reads true.
 */
#include "PaneLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "IMouseTools.h"
#include "IPaneRenderer.h"
#include "ViewerState.h"

namespace viewer {

// nearbyint in the default rounding mode sends halves to even: 2.5 becomes 2 and 3.5 becomes 4.
double RoundTwips(double value) { return std::nearbyint(value); }

// Lower-cases and trims blanks, then accepts "true" or any text strtod reads whole as a non-zero
// number. So " 1 " and "-0.5" are true, while "0", "" and "1x" are false.
bool IsTrueText(const std::string& text) {
  std::string lower;
  for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  while (!lower.empty() && lower.back() == ' ') lower.pop_back();
  while (!lower.empty() && lower.front() == ' ') lower.erase(lower.begin());
  if (lower == "true") return true;
  if (lower.empty()) return false;
  char* end = nullptr;
  double number = std::strtod(lower.c_str(), &end);
  return end != nullptr && *end == '\0' && number != 0;
}

// Columns, Rows, ReservePixels, Divisor, GapSpacings, ColumnsFromFirstRow. For example, 6 panes
// give 3 columns by 2 rows, a 6-pixel reserve, a divisor of 4 and one spacing between columns.
// Counts not listed get none.
std::optional<PaneLayout::Arrangement> PaneLayout::ArrangementOf(int panes) {
  switch (panes) {
    case 2: return Arrangement{2, 1, 4, 4, 2, false};
    case 4: return Arrangement{2, 2, 6, 6, 2, false};
    case 6: return Arrangement{3, 2, 6, 4, 1, false};
    case 8: return Arrangement{4, 2, 6, 5, 1, true};
    case 9: return Arrangement{3, 3, 8, 4, 1, false};
    case 12: return Arrangement{4, 3, 8, 5, 1, true};
    case 16: return Arrangement{4, 4, 8, 5, 1, true};
    // Three rows of six: the reserve of the other three-row formats, the
    // divisor of the other six-column format.
    case 18: return Arrangement{6, 3, 8, 8, 1, true};
    case 20: return Arrangement{5, 4, 10, 6, 1, true};
    case 24: return Arrangement{6, 4, 12, 8, 1, true};
    default: return std::nullopt;
  }
}

double PaneLayout::HeightReserve(int panes, int twipsPerPixelY) {
  auto arrangement = ArrangementOf(panes);
  // At 15 twips per pixel, 4 panes reserve 6*15 = 90 twips, and a single pane reserves 4*15 = 60.
  return RoundTwips((arrangement ? arrangement->ReservePixels : kOnePaneReservePixels) * twipsPerPixelY);
}

PaneLayout::PaneLayout(ViewerState& state, IImageWindowView& view, IMouseTools& tools, IPaneRenderer& renderer)
    : state_(state), view_(view), tools_(tools), renderer_(renderer) {}

void PaneLayout::FreeArea(int32_t& maxWidth, int32_t& maxHeight) const {
  const double reserve = HeightReserve(state_.GetPanesCount(), view_.TwipsPerPixelY());
  // The width is measured from the inside, less the panel and a fixed allowance. The height is
  // measured from the outer height, less its allowance, the strip and the reserve.
  maxWidth = static_cast<int32_t>(RoundTwips(view_.InsideWidth() - view_.PanelWidth() - kWidthAllowance));
  maxHeight =
      static_cast<int32_t>(RoundTwips(view_.OuterHeight() - kHeightAllowance - view_.StripHeight() - reserve));
}

void PaneLayout::SetHeightFromAspect(int pane, double width) {
  DCMclass& image = state_.PaneDCM(pane);
  int32_t cols = image.GetCols();
  // An image without columns cannot give a height: the pane keeps its own.
  if (cols == 0) return;
  // A 512-column, 256-row image in a pane 3000 twips wide gets a height of 3000*256/512 = 1500.
  view_.SetPaneHeight(pane, width * image.GetRows() / cols);
}

void PaneLayout::LayoutPanes(int iPane, bool bForceLayout, bool bShowLabels) {
  const int n = state_.GetPanesCount();
  auto arrangement = ArrangementOf(n);
  DCMclass& own = state_.PaneDCM(iPane);
  // w0 is read before any pane is resized, so the check below compares with the pane as it stood.
  const double w0 = RoundTwips(view_.Pane(iPane).Width);
  const int32_t rows0 = own.GetOrgRows();
  const int32_t cols0 = own.GetOrgCols();
  int32_t maxWidth = 0;
  int32_t maxHeight = 0;
  FreeArea(maxWidth, maxHeight);
  // s is the picture size iPane's image asks for in the free area, given the pane count.
  const int32_t s = own.GetMPicSize(maxWidth, maxHeight, n);

  bool unchanged = false;
  // The pane counts as already sized only when its width equals s and its height equals the
  // original rows-to-columns aspect at width s, both computed in float. Zero original columns
  // always lead to a full layout.
  if (!bForceLayout && cols0 != 0) {
    const PaneRect pane = view_.Pane(iPane);
    float height = static_cast<float>(rows0) * static_cast<float>(s) / static_cast<float>(cols0);
    unchanged = w0 == s && pane.Width == s && height == static_cast<float>(pane.Height);
  }

  if (!unchanged) {
    if (arrangement) {
      // FreeArea is read again for each pane. All widths and heights are set before ArrangeGrid
      // reads them to place the rows.
      for (int i = 0; i < n; ++i) {
        FreeArea(maxWidth, maxHeight);
        int32_t si = state_.PaneDCM(i).GetMPicSize(maxWidth, maxHeight, n);
        view_.SetPaneWidth(i, si);
        SetHeightFromAspect(i, si);
      }
      ArrangeGrid(n, *arrangement);
    } else {
      // A format without an arrangement shows pane 0 alone, two pixels below the strip and centred
      // in the inside width beside the panel.
      const double margin = RoundTwips(2.0 * view_.TwipsPerPixelY());
      view_.SetPaneWidth(0, s);
      SetHeightFromAspect(0, s);
      view_.SetPaneTop(0, view_.StripHeight() + margin);
      const double panel = view_.PanelWidth();
      view_.SetPaneLeft(0, (view_.InsideWidth() - view_.Pane(0).Width - panel) / 2 + panel);
    }
  }

  // Labels and ruler are placed even when the pane kept its size.
  view_.PlaceInfoLabels(iPane, bShowLabels);
  if (own.GetPixelSizeX() > 0)
    view_.DrawScale(iPane);
  else
    view_.HideScale(iPane);
}

// The spacing is the width left beside the first row divided by Divisor. For example, inside
// 12000, panel 2000 and three 3000-wide panes give (12000-2000-9000)/4 = 250. With a gap of one
// spacing, the lefts are 2250, 5500 and 8750.
void PaneLayout::ArrangeGrid(int n, const Arrangement& a) {
  const double margin = RoundTwips(2.0 * view_.TwipsPerPixelY());
  const double panel = view_.PanelWidth();
  // The row count comes from n over Columns, not from the Rows field. For every listed count the
  // two agree.
  const int rows = n / a.Columns;

  // Rows: each starts below the first pane of the row above.
  double top = view_.StripHeight() + margin;
  for (int r = 0; r < rows; ++r) {
    if (r > 0) top += view_.Pane((r - 1) * a.Columns).Height + margin;
    for (int c = 0; c < a.Columns; ++c) view_.SetPaneTop(r * a.Columns + c, top);
  }

  double firstRowWidth = 0;
  for (int c = 0; c < a.Columns; ++c) firstRowWidth += view_.Pane(c).Width;
  const double spacing = RoundTwips((view_.InsideWidth() - panel - firstRowWidth) / a.Divisor);
  const double gap = a.GapSpacings * spacing;

  const double left0 = panel + spacing;
  for (int r = 0; r < rows; ++r) {
    double packed = 0;
    for (int c = 0; c < a.Columns; ++c) {
      const int pane = r * a.Columns + c;
      double left = 0;
      if (r == 0) {
        left = left0 + packed + c * gap;
      } else if (a.ColumnsFromFirstRow) {
        left = view_.Pane(c).Left;
      } else {
        left = view_.Pane(0).Left + packed + c * gap;
      }
      view_.SetPaneLeft(pane, left);
      // packed grows after each placement, so pane c sits after the widths of the panes before it
      // in its row.
      packed += view_.Pane(pane).Width;
    }
  }
}

void PaneLayout::DrawRulers() {
  const int n = state_.GetPanesCount();
  // The loop is capped at kMaxPanes whatever the pane count says.
  for (int k = 0; k < n && k < ViewerState::kMaxPanes; ++k) {
    if (state_.PaneDCM(k).GetPixelSizeX() > 0)
      view_.DrawScale(k);
    else
      view_.HideScale(k);
  }
}

void PaneLayout::FormResize() {
  state_.Deferred.SetEnabled(false);
  view_.SetBusy(true);
  // Deferred commands are already off and the window marked busy when a suppressed event returns
  // here.
  if (state_.iSuppressEvents == 1) return;

  const bool maxMin = view_.MaximisedOrMinimised();
  double width = RoundTwips(view_.OuterWidth());
  double height = RoundTwips(view_.OuterHeight());
  // The minimum is kept only for a normal window. For example, 8000 by 9000 becomes 9520 by 9000.
  if (!maxMin) {
    width = std::max(width, kMinWidth);
    height = std::max(height, kMinHeight);
  }
  // The saved size is what the layout size is compared with below.
  state_.lSavedWidth = static_cast<int32_t>(width);
  state_.lSavedHeight = static_cast<int32_t>(height);
  // A maximised or minimised window cannot take a size; the saved one stands.
  if (!maxMin) view_.SetOuterSize(width, height);

  const bool windowTagTrue = IsTrueText(view_.WindowTag());
  const int n = state_.GetPanesCount();
  // On a new size every pane is laid out, forced, with pane 0 first. The graphics tools are then
  // reset and cleared, and the layout size is recorded, so the next resize to the same size takes
  // the short path.
  if (state_.lLayoutHeight != state_.lSavedHeight || state_.lLayoutWidth != state_.lSavedWidth) {
    LayoutPanes(0, true, true);
    for (int k = 1; k < n && k < ViewerState::kMaxPanes; ++k) LayoutPanes(k, true, true);
    tools_.ResetGraphicsTools();
    tools_.UnsetGraphics();
    tools_.ClearAllGraphics();
    view_.SetBusy(false);
    state_.lLayoutWidth = state_.lSavedWidth;
    state_.lLayoutHeight = state_.lSavedHeight;
    DrawRulers();
    // Whatever an opening rendered was fitted to the old size.
    state_.bStudyJustOpened = false;
    if (!windowTagTrue) {
      // PICREFRESH is appended only when it is not already last, and the timer is armed with the
      // first delay.
      state_.Deferred.AppendUnlessLast("PICREFRESH");
      state_.Deferred.Arm(DeferredCommands::kFirstDelayMs);
    }
    view_.DoEvents();
    view_.DrawPaneFrame(state_.iActivePane, false);
    renderer_.PlaceRefImage();
    return;
  }

  // With the size unchanged, only rulers and the reference image are redrawn, and the timer is set
  // to the first delay.
  DrawRulers();
  renderer_.PlaceRefImage();
  view_.DoEvents();
  view_.SetBusy(false);
  state_.Deferred.SetInterval(DeferredCommands::kFirstDelayMs);
  // A true Tag leaves the deferred timer disabled, as FormResize set it at its start.
  if (windowTagTrue) return;
  state_.Deferred.AppendUnlessPresent("PUTINFO");
  state_.Deferred.SetEnabled(true);
}

}  // namespace viewer
