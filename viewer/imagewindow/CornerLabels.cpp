/*
 * Sizes and positions each pane's corner and window texts and draws the frame around a pane.
 * PlaceInfoLabels runs PlaceOne per pane, which works in a fixed order: it fits fonts with
 * SetLabelFonts (scaled by GetLabelFontSize), gives the top texts one shared size, positions every
 * label with Place, and shrinks overlapping columns in SeparateColumns. It then hands positions to
 * OrientationLetters and repaints. All state lives in the view's labels: each step reads the sizes
 * and boxes the previous one left, so Place must follow every font change.
 */
#include "CornerLabels.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "OrientationLetters.h"
#include "SettingText.h"
#include "ViewerState.h"

namespace viewer {

namespace {
// Floor of the fitting loop in SetLabelFonts; a label still too wide at this size is given exactly
// this size.
constexpr float kSmallestPoints = 6.0f;
// Texts moved apart shrink no further: smaller ones cannot be read, and
// where even these meet, they stay at this size.
constexpr float kSmallestSeparated = 4.0f;
// Caps SeparateColumns, which places the labels again after every shrink.
constexpr int kSeparatingRounds = 8;
// Twips between the pane's edge and the left or right texts.
constexpr double kMargin = 60;
// Between the columns: more than a space between words, so that the two
// read as columns, not as one line.
constexpr double kColumnGap = 2 * kMargin;

// A statement of the placement that fails is skipped; the next one runs.
template <class F>
void Try(F&& statement) {
  SettingText::SkipOnFailure(std::forward<F>(statement));
}

// Equal to four decimals: 7.99996 and 8.00001 both round to 80000 after scaling.
bool SameSize(float a, float b) { return std::nearbyint(a * 10000.0) == std::nearbyint(b * 10000.0); }
}  // namespace

CornerLabels::CornerLabels(ViewerState& state, IPaneChromeView& view, OrientationLetters& letters,
                           std::function<int()> fontSize)
    : state_(state), view_(view), letters_(letters), fontSize_(std::move(fontSize)) {}

// For example, 2 panes with size 9600 give 2.0. Other counts use size / (panes * 2400): one pane
// at 9600 gives 4, capped to 2.0. At 3000 it gives 1.25, and the factor then comes from the window
// height instead.
float CornerLabels::GetLabelFontSize(int size) const {
  const int panes = state_.GetPanesCount();
  switch (panes) {
    case 2:
    case 4:
    case 6:
      return static_cast<float>(size / 4800.0);
    case 8:
    case 9:
    case 12:
      return static_cast<float>(size / 7200.0);
    default:
      break;
  }
  if (panes == 0) throw std::domain_error("no panes to fit the labels to");
  const double x = size / (panes * 2400.0);
  if (x > 2) return 2.0f;
  return static_cast<float>(view_.WindowHeight() / 7050.0);
}

float CornerLabels::SetLabelFonts(int pane, PaneLabel label) {
  const PaneRect box = view_.PaneBox(pane);
  const double side = box.Width >= box.Height ? box.Width : box.Height;
  const double widest = side / 2 * 0.95;
  const int rounded = static_cast<int>(std::nearbyint(side));
  // Without a size callback, 8 points is used.
  const int configured = fontSize_ ? fontSize_() : 8;
  double k = 1.0;
  float size = static_cast<float>(configured * GetLabelFontSize(rounded));
  view_.SetLabelFontSize(pane, label, size);
  // Measures the label again after each size change; k accumulates, so each pass scales from the
  // configured size. For example, a factor of 1 gives 8 points, and a width of 3000 against a
  // limit of 2280 gives k 0.76, so 6.08 points.
  while (view_.Label(pane, label).Width > widest) {
    k = k * widest / view_.Label(pane, label).Width;
    size = static_cast<float>(configured * k * GetLabelFontSize(rounded));
    view_.SetLabelFontSize(pane, label, size);
    if (size <= kSmallestPoints) return kSmallestPoints;
  }
  return size;
}

void CornerLabels::PlaceInfoLabels(int pane, bool showTop) {
  if (pane != -1) {
    PlaceOne(pane, showTop);
    return;
  }
  const int panes = state_.GetPanesCount();
  // For -1, panes beyond kMaxPanes are left as they are.
  for (int i = 0; i < panes && i < ViewerState::kMaxPanes; ++i) PlaceOne(i, showTop);
}

void CornerLabels::PlaceOne(int i, bool showTop) {
  using L = PaneLabel;
  const PaneRect p = view_.PaneBox(i);
  auto box = [&](L label) { return view_.Label(i, label); };
  auto font = [&](L label) { return view_.LabelFontSize(i, label); };

  // The top texts stay hidden while their sizes change and show again only if showTop.
  Try([&] { view_.SetLabelVisible(i, L::TopRight, false); });
  Try([&] { view_.SetLabelVisible(i, L::TopLeft, false); });
  Try([&] { view_.SetLabelFontSize(i, L::TopRight, SetLabelFonts(i, L::TopRight)); });
  Try([&] { view_.SetLabelFontSize(i, L::TopLeft, SetLabelFonts(i, L::TopLeft)); });
  Try([&] {
    const float right = font(L::TopRight);
    const float left = font(L::TopLeft);
    // Both top texts end at the smaller of their two sizes; when the sizes are equal or the left
    // one is larger, the left one takes the right one's size.
    if (right > left && !SameSize(right, left))
      view_.SetLabelFontSize(i, L::TopRight, left);
    else
      view_.SetLabelFontSize(i, L::TopLeft, right);
  });
  if (showTop) {
    Try([&] { view_.SetLabelVisible(i, L::TopRight, true); });
    Try([&] { view_.SetLabelVisible(i, L::TopLeft, true); });
  }
  // After the equalising, the window and bottom-right texts follow the shared top size; only the
  // bottom-left is fitted on its own.
  Try([&] { view_.SetLabelFontSize(i, L::Window, font(L::TopLeft)); });
  Try([&] { view_.SetLabelFontSize(i, L::BottomLeft, SetLabelFonts(i, L::BottomLeft)); });
  Try([&] { view_.SetLabelFontSize(i, L::BottomRight, font(L::TopLeft)); });
  Place(i);
  SeparateColumns(i);
  for (L label : {L::TopLeft, L::TopRight, L::BottomLeft, L::BottomRight, L::Window})
    Try([&] { view_.RepaintLabel(i, label); });
  Try([&] {
    // The letters get the top-left label's left edge, the pane's half height and half width less
    // 30, the window label's top, and the top font size.
    letters_.PutPositionInfo(i, box(L::TopLeft).Left, std::nearbyint(p.Height / 2 - 30),
                             std::nearbyint(p.Width / 2 - 30), box(L::Window).Top, font(L::TopLeft));
  });
  for (L label : {L::BottomLeft, L::Window, L::TopLeft, L::TopRight, L::BottomRight})
    Try([&] { view_.RepaintLabel(i, label); });
}

// Every label is placed by its size in its final font: a right-hand text
// placed by a larger font's width would no longer end at the pane's margin.
void CornerLabels::Place(int i) {
  using L = PaneLabel;
  const PaneRect p = view_.PaneBox(i);
  auto move = [&](L label, double left, double top) { view_.MoveLabel(i, label, left, top); };
  auto box = [&](L label) { return view_.Label(i, label); };
  // Right edge at the margin; the label keeps its current top.
  Try([&] { move(L::TopRight, p.Width - box(L::TopRight).Width - kMargin, box(L::TopRight).Top); });
  Try([&] { move(L::TopLeft, kMargin, box(L::TopLeft).Top); });
  // The window label sits twice its own height plus 180 twips above the pane's bottom.
  Try([&] { move(L::Window, kMargin, p.Height - 2 * box(L::Window).Height - 180); });
  Try([&] {
    const PaneRect window = box(L::Window);
    const PaneRect bl = box(L::BottomLeft);
    const bool lines = view_.LabelCaption(i, L::BottomLeft).find("\r\n") != std::string::npos;
    // A multi-line bottom-left text goes 30 twips above the window label, a single line goes just
    // below it; its left is kept.
    move(L::BottomLeft, bl.Left, lines ? window.Top - bl.Height - 30 : window.Top + window.Height);
  });
  Try([&] {
    const PaneRect br = box(L::BottomRight);
    move(L::BottomRight, p.Width - br.Width - kMargin, p.Height - br.Height - 300);
  });
}

namespace {
// One line of a corner text in the pane: its ends and its band.
struct TextLine {
  double left, right, top, bottom;
};

std::vector<TextLine> LinesOf(const PaneRect& box, const std::vector<double>& widths, bool rightAligned) {
  std::vector<TextLine> lines;
  // The box is split into equal bands, one per line; the max avoids dividing by zero when no
  // widths are given. For example, with top 100, height 600 and three lines, the bands start at
  // 100, 300 and 500.
  const double height = box.Height / static_cast<double>(std::max<size_t>(widths.size(), 1));
  for (size_t k = 0; k < widths.size(); ++k) {
    const double top = box.Top + static_cast<double>(k) * height;
    const double left = rightAligned ? box.Left + box.Width - widths[k] : box.Left;
    lines.push_back({left, left + widths[k], top, top + height});
  }
  return lines;
}
}  // namespace

// Where a line of the left column comes closer than the column gap to a
// line of the right one beside it (a narrow pane, or the smallest size reached while
// fitting), the texts shrink: those of one size together, so that they keep
// it.
void CornerLabels::SeparateColumns(int i) {
  using L = PaneLabel;
  constexpr L kShared[] = {L::TopLeft, L::TopRight, L::BottomRight, L::Window};
  auto shows = [&](L label) {
    // Empty captions never collide.
    if (view_.LabelCaption(i, label).empty()) return false;
    // The top texts are hidden while they are placed; they show with them.
    return label == L::TopLeft || label == L::TopRight || view_.LabelVisible(i, label);
  };
  for (int round = 0; round < kSeparatingRounds; ++round) {
    double ratio = 1.0;
    bool shared = false;
    bool bottomLeft = false;
    try {
      for (L left : {L::TopLeft, L::Window, L::BottomLeft}) {
        if (!shows(left)) continue;
        for (L right : {L::TopRight, L::BottomRight}) {
          if (!shows(right)) continue;
          for (const TextLine& a : LinesOf(view_.Label(i, left), view_.LabelLineWidths(i, left), false))
            for (const TextLine& b : LinesOf(view_.Label(i, right), view_.LabelLineWidths(i, right), true)) {
              // A pair counts only if the bands overlap vertically and the left line reaches
              // within kColumnGap of the right one.
              if (a.top >= b.bottom || b.top >= a.bottom || a.right + kColumnGap <= b.left) continue;
              const double widths = (a.right - a.left) + (b.right - b.left);
              if (widths <= 0) continue;
              // The fraction that lets both widths fit the span between the left line's start and
              // the right line's end, less the gap. For example, a left line at 60 that is 2000
              // wide against a right line ending at 3000 that is 1500 wide gives (3000 - 60 - 120)
              // / 3500 ≈ 0.81. The smallest fraction over all pairs wins.
              ratio = std::min(ratio, std::max(0.0, b.right - a.left - kColumnGap) / widths);
              shared = true;
              if (left == L::BottomLeft) bottomLeft = true;
            }
        }
      }
    } catch (...) {
      // A label that cannot be measured stops the separation, leaving the sizes as they are.
      return;
    }
    if (ratio >= 1.0) return;
    bool shrunk = false;
    auto shrink = [&](L label) {
      Try([&] {
        const float now = view_.LabelFontSize(i, label);
        const float smaller = std::max(kSmallestSeparated, static_cast<float>(now * ratio));
        if (smaller >= now) return;
        view_.SetLabelFontSize(i, label, smaller);
        shrunk = true;
      });
    };
    // Every collision shrinks the shared group; the bottom-left shrinks as well only when it took
    // part.
    if (shared)
      for (L label : kShared) shrink(label);
    if (bottomLeft) shrink(L::BottomLeft);
    // Once every text is at its floor nothing changes, so further rounds would repeat.
    if (!shrunk) return;
    Place(i);
  }
}

void CornerLabels::DrawPaneFrame(int pane, bool hide) {
  // An out-of-range pane hides the frame just as hide does.
  if (hide || pane < 0 || pane >= ViewerState::kMaxPanes) {
    for (int k = 0; k < 4; ++k) view_.SetFrameLineVisible(k, false);
    return;
  }
  const PaneRect r = view_.PaneBox(pane);
  const double l = r.Left, t = r.Top, w = r.Width, h = r.Height;
  view_.SetFrameLine(0, l, t - 2, l + w + 1, t - 2);
  view_.SetFrameLine(1, l - 1, t + h + 2, l + w + 1, t + h + 2);
  view_.SetFrameLine(2, l, t, l, t + h + 1);
  view_.SetFrameLine(3, l + w + 1, t - 1, l + w + 1, t + h + 1);
  for (int k = 0; k < 4; ++k) view_.SetFrameLineVisible(k, true);
}

}  // namespace viewer
