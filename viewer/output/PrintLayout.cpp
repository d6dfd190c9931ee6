/*
 * Computes where images go on printed pages, in inches: cells on a grid of kColumns by kRows below
 * the header room, a picture's size fitted to a cell or to the page, the tops of header lines, a
 * centred text position and the study date text. Every function is arithmetic on its arguments
 * alone, with kGap between neighbouring cells.
 */
#include "PrintLayout.h"

#include <algorithm>

namespace viewer::PrintLayout {

namespace {
constexpr float kGap = 0.1f;
}  // namespace

std::vector<PrintCell> PageCells(int count, float scaleWidth, float scaleHeight, float headerSpace) {
  // A negative count gives an empty list. Counts above kColumns * kRows still get cells, in rows
  // below the fifth.
  std::vector<PrintCell> cells(static_cast<std::size_t>(std::max(count, 0)));
  const float w = scaleWidth - 0.5f;
  // The height left for images after headerSpace and the header room above, with 0.2 kept free
  // below.
  const float h = scaleHeight - kHeaderHeight - 0.2f - headerSpace;
  const float top = headerSpace + kHeaderHeight;
  // The four columns share w - 0.1 though three gaps separate them: the last
  // column ends 0.3 in before the right edge, as printed pages always had it.
  const float cw = (w - kGap) / kColumns;
  // scaleHeight 11 and headerSpace 0.5 give h = 9.45 and ch = (9.45 - 0.2) / 5 = 1.85.
  const float ch = (h - 0.2f) / kRows;
  for (int i = 0; i < count; ++i) {
    const int column = i % kColumns;
    const int row = i / kColumns;
    PrintCell& cell = cells[static_cast<std::size_t>(i)];
    // Columns start at x = 0. With scaleWidth 8, cw = (7.5 - 0.1) / 4 = 1.85, and the fourth
    // column starts at 3 * 1.95 = 5.85.
    cell.Left = static_cast<float>(column) * (cw + kGap);
    cell.Top = top + static_cast<float>(row) * (ch + kGap);
    cell.Width = cw;
    cell.Height = ch;
  }
  return cells;
}

PrintSize FitInCell(const PrintCell& cell, int rows, int cols) {
  PrintSize size;
  // The square test comes before the zero test, so 0 by 0 still gets the cell's shorter side.
  if (rows == cols) {
    size.width = size.height = std::min(cell.Width, cell.Height);
    return size;
  }
  if (rows <= 0 || cols <= 0) return size;
  size.height = cell.Height;
  // Height comes first. In a 1.85 by 1.85 cell, rows 256 and cols 512 give width 3.7, which is cut
  // to 1.85 with height 0.925.
  size.width = static_cast<float>(cols) * size.height / static_cast<float>(rows);
  if (size.width > cell.Width) {
    size.width = cell.Width;
    size.height = static_cast<float>(rows) * size.width / static_cast<float>(cols);
  }
  return size;
}

PrintSize FitOnPage(float width, float height, int rows, int cols) {
  PrintSize size;
  if (rows == cols) {
    size.width = size.height = std::min(width, height);
    return size;
  }
  if (rows <= 0 || cols <= 0) return size;
  // A picture taller than wide starts from the full height, and one wider than tall from the full
  // width. Either is scaled back when its other side overflows.
  if (rows > cols) {
    size.height = height;
    size.width = height * static_cast<float>(cols) / static_cast<float>(rows);
    if (size.width > width) {
      size.width = width;
      size.height = width * static_cast<float>(rows) / static_cast<float>(cols);
    }
  } else {
    size.width = width;
    size.height = width * static_cast<float>(rows) / static_cast<float>(cols);
    if (size.height > height) {
      size.height = height;
      size.width = height * static_cast<float>(cols) / static_cast<float>(rows);
    }
  }
  return size;
}

float HeaderLineTop(int line, float headerSpace) { return headerSpace + 0.2f * static_cast<float>(line); }

// Centres the text in the width less 0.5 at each side. scaleWidth 8 and text width 2 give 2.5 +
// 0.5 = 3.0, so the text spans 3.0 to 5.0 around 4.
float CentredX(float scaleWidth, float textWidth) { return (scaleWidth - 1.0f - textWidth) / 2.0f + 0.5f; }

std::string StudyDateText(const std::string& stored) {
  // Shorter texts give what they hold, as taking characters by position does.
  const std::string year = stored.substr(0, std::min<std::size_t>(4, stored.size()));
  const std::string month = stored.size() > 4 ? stored.substr(4, 2) : std::string();
  // The day is the last two characters, wherever they are: "12345" gives "1234-5-45", and an empty
  // text gives "--".
  const std::string day = stored.substr(stored.size() - std::min<std::size_t>(2, stored.size()));
  return year + "-" + month + "-" + day;
}

}  // namespace viewer::PrintLayout
