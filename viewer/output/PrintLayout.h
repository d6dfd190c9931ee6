#pragma once

#include <string>
#include <vector>

namespace viewer {

// One cell of a printed page, inches: the cell, then the picture fitted into it.
struct PrintCell {
  float Top = 0;
  float Left = 0;
  float Width = 0;
  float Height = 0;
  float PictureWidth = 0;
  float PictureHeight = 0;
};

// A picture's size on the page, inches.
struct PrintSize {
  float width = 0;
  float height = 0;
};

// Where images go on printed pages. All values in inches and in 32-bit
// floats, so that pages come out the same wherever they are computed.
namespace PrintLayout {

constexpr int kColumns = 4;
constexpr int kRows = 5;
// From the top of the header room to the first row of images.
constexpr float kHeaderHeight = 0.85f;

// The cells of a page of `count` images (4 columns, rows of 4 from the top
// left), in order, for a printable area of scaleWidth × scaleHeight and
// `headerSpace` kept above the page header.
std::vector<PrintCell> PageCells(int count, float scaleWidth, float scaleHeight, float headerSpace);

// The picture of `rows` × `cols` pixels fitted into the cell, at the cell's
// top left corner: a square takes the cell's shorter side; other shapes
// take the cell's height, or its width when that is the narrower limit.
PrintSize FitInCell(const PrintCell& cell, int rows, int cols);

// The picture fitted into width × height, as large as it goes.
PrintSize FitOnPage(float width, float height, int rows, int cols);

// The top of a header line (1 to 3) below the header room.
float HeaderLineTop(int line, float headerSpace);
// CurrentX that centres a text of that width on the printable width.
float CentredX(float scaleWidth, float textWidth);
// A study date stored as yyyymmdd written as yyyy-mm-dd (first four
// characters, the fifth and sixth, the last two).
std::string StudyDateText(const std::string& stored);

}  // namespace PrintLayout
}  // namespace viewer
