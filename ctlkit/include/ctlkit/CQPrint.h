#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <ctlkit/WinTypes.h>
#include <platform/Color.h>
#include <platform/Font.h>
#include <platform/Picture.h>

namespace platform {
class Printer;
}

namespace ctlkit {

class CPrintDialog;
class CQPrint;

// Asks the caller for the header (header true) or the footer of a page.
using HeaderFooterCallback = std::function<void(CQPrint* print, int page, bool header)>;

// Flags of Print and AddTableRecord.
enum PrintFlags : unsigned {
  PRINT_CENTER = 1,
  PRINT_LF = 2,  // no effect
  PRINT_RIGHT = 4,
  PRINT_NOLF = 8,
};

// Registers a bitmap under a resource id for InsertBitmap.
void RegisterBitmapResource(int id, const platform::Picture& picture);

// Printing simple documents: lines of text in up to ten fonts of four
// styles, wrapped at the printable width and placed left, centred or right,
// rules, bitmaps and tables of "|"-separated records. The class keeps the
// vertical position of the next line and changes pages by itself, asking the
// caller's callback for footers and headers. Positions are device units of
// the printer, except the top margin, the line distance and font sizes,
// which are points. Members give 0, or -1 with an error code.
class CQPrint {
 public:
  CQPrint();
  ~CQPrint();
  CQPrint(const CQPrint&) = delete;
  CQPrint& operator=(const CQPrint&) = delete;

  // Chooses the printer: by name, or through the print dialog.
  int Dialog(const char* printerName = nullptr, int copies = 1);
  void SetDialog(CPrintDialog* dialog);
  // Prints on this printer (a PDF file, a recording one) instead.
  int Dialog(std::unique_ptr<platform::Printer> printer, int copies = 1);

  int StartPrint();
  void EndPrint();
  int StartPage();
  void EndPage();
  void NewPage();
  void SetPageOrientation(int orientation);

  // -1 leaves a margin as it is.
  int SetMargins(int top, int bottom, int left, int right);
  int SetMargins(CRect margins);
  void GetMargins(CRect& margins) const { margins = margins_; }
  void GetDrawDimension(CSize& size) const { size = {drawWidth_, drawHeight_}; }
  void SetDistance(int points) { distance_ = points; }

  int AddFontToEnvironment(const char* face, int normalSize, int smallSize);
  void SetActiveFont(int slot);
  int GetActiveFont() const { return activeFont_; }
  void SetFace(int slot, int style);
  int SetEscapement(int slot, int degrees);
  void SetTextColor(platform::Color color);

  void Print(int slot, const std::string& text, unsigned flags = 0, int offset = 0);
  void lf(int slot, unsigned count = 1);
  void Line(int penStyle = 0);
  void SetHPos(int pos) { vpos_ = pos; }
  int GetHPos() const { return vpos_; }
  void IncrementHPos(int delta) { vpos_ += delta; }
  void ActivateHF(HeaderFooterCallback callback);

  int InsertBitmap(int id, int position, const CSize* size = nullptr, int offset = 0);
  // A device-independent bitmap block (header, colour table, bits); empty
  // for the bit-field compression (3).
  static std::vector<std::uint8_t> DDBToDIB(const platform::Picture& bitmap, int compression = 0);
  void CreateDPICompatibleRect(CRect& rect, int top, int height, int left, int width) const;

  int GetNumCopies() const { return copies_; }
  platform::Printer* GetPrivateDC() const { return printer_.get(); }
  int GetErrorCode() const { return error_; }

  // Tables. More than 20 columns are refused.
  void SetTableColumns(int count);
  void SetTableColumnsSize(int count, const int* widths);
  void SetTableBorderSize(int size) { table_.border = size; }
  void SetTableHorLine(int on) { table_.horLine = on; }
  void SetTableVerLine(int on) { table_.verLine = on; }
  void SetTableBorderLine(int width) { table_.ruleWidth = width; }
  void SetTableJustify(int position) { table_.position = position; }
  void SetTableReset();
  void SavePrintState() { saved_ = table_; }
  void RestorePrintState() { table_ = saved_; }
  int GetTableColumns() const { return table_.columns; }
  void AddTableRecord(int slot, const std::string& record, unsigned flags = 0);

  static constexpr int kMaxFonts = 10;
  static constexpr int kMaxColumns = 20;

 private:
  struct Table {
    int columns = 0;
    int widths[kMaxColumns] = {};
    int border = 50;
    int horLine = 0;
    int verLine = 0;
    int ruleWidth = 0;
    int position = 2;
  };

  template <class Call>
  bool Guarded(Call call);
  void DoPrint(int slot, const std::string& text, unsigned flags, int offset);
  void DoLine(int penStyle);
  void DoTableRecord(int slot, const std::string& record, unsigned flags);
  int DoInsertBitmap(int id, int position, const CSize* size, int offset);
  int PointsToDevice(int points) const;
  int TopDevice() const { return PointsToDevice(margins_.top); }
  void SelectFont(int slot, int style);
  void FirstOutput(bool keepTable);
  void ChangePage(bool keepTable);
  void TextExtent(const std::string& text, int& cx, int& cy) const;
  void DrawText(int x, int y, const std::string& text);

  std::unique_ptr<platform::Printer> printer_;
  int fontCount_ = 0;
  int copies_ = 0;
  int drawWidth_ = 0;
  int drawHeight_ = 0;
  platform::Font fonts_[kMaxFonts][4];
  CRect margins_;
  int currentStyle_[kMaxFonts];
  int vpos_ = 0;
  bool hfActive_ = false;
  int distance_ = 0;
  int page_ = 0;
  int lastNormalSize_ = 0;
  int lastSmallSize_ = 0;
  int error_ = 0;
  bool insideHF_ = false;
  CPrintDialog* dialog_ = nullptr;
  std::unique_ptr<CPrintDialog> ownDialog_;  // one this class made and kept after a cancel
  int activeFont_ = -1;
  HeaderFooterCallback callback_;
  Table table_;
  Table saved_;
  bool pageEnded_ = false;
  platform::Color textColor_ = 0;
};

}  // namespace ctlkit
