/*
 * Draws a histogram chart through chart_ on an adapter of a picture box that fills the form, on
 * activation and on each resize. Each drawing keeps the box's image in saved_, and every readout
 * repaints that image first, so only one readout shows at a time. Ctrl+C copies the chart and
 * Ctrl+S saves it as a BMP file, each as a negative when Shift is also held.
 */
#include "frmHistogram.h"

#include <cstdint>
#include <vector>

#include <platform/Clipboard.h>
#include <platform/Color.h>
#include <platform/Events.h>
#include <platform/KeyCode.h>

#include "Config.h"
#include "ResumeNext.h"
#include "SaveDialogueFolder.h"
#include "clsFileDialogue.h"

namespace viewer {

class frmHistogram::Surface : public IChartSurface {
 public:
  explicit Surface(platform::PictureBox& box) : box_(box) {}
  double ScaleWidth() const override { return box_.ScaleWidth(); }
  double ScaleHeight() const override { return box_.ScaleHeight(); }
  void Line(double x1, double y1, double x2, double y2, int32_t colour) override {
    box_.Line(x1, y1, x2, y2, static_cast<platform::Color>(colour));
  }
  void FilledBox(double x1, double y1, double x2, double y2, int32_t colour) override {
    box_.Box(x1, y1, x2, y2, static_cast<platform::Color>(colour), true);
  }
  void Text(double x, double y, const std::string& text, int32_t colour, float points) override {
    // The font size and colour stay set on the box after the text is printed.
    box_.SetFontSize(points);
    box_.SetForeColor(static_cast<platform::Color>(colour));
    box_.SetCurrentX(x);
    box_.SetCurrentY(y);
    box_.Print(text);
  }
  double TextWidth(const std::string& text) const override { return box_.TextWidth(text); }
  double TextHeight(const std::string& text) const override { return box_.TextHeight(text); }

 private:
  platform::PictureBox& box_;
};

frmHistogram::frmHistogram() {
  SetCaption("Histogram");
  SetClientSize(6480, 3555);
  SetKeyPreview(true);
  Picture.SetBorderStyle(false);
  Picture.SetAutoRedraw(true);
  Picture.SetFontTransparent(true);
  // The pixel scale puts the chart's coordinates and the mouse's x in the same units.
  Picture.SetScaleMode(platform::ScaleMode::Pixels);
  Picture.SetBackColor(platform::colors::Black);
  Picture.Move(0, 0, ScaleWidth(), ScaleHeight());
  OnActivate = [this] { DrawChart(); };
  OnResize = [this] {
    Picture.Move(0, 0, ScaleWidth(), ScaleHeight());
    DrawChart();
  };
  OnKeyDown = [this](int& keyCode, int shift) { Form_KeyDown(keyCode, shift); };
  // Pressing any button shows the readout, but moving shows it only while the left button is held,
  // so a drag slides the readout along.
  Picture.OnMouseDown = [this](int, int, float x, float) { ShowReadout(x); };
  Picture.OnMouseMove = [this](int button, int, float x, float) {
    if (button == platform::LeftButton) ShowReadout(x);
  };
}

void frmHistogram::GetPixTab(const HistogramTable& table) { chart_.GetPixTab(table); }

void frmHistogram::DrawChart() {
  SetCaption(chart_.Caption());
  Picture.Cls();
  Surface surface(Picture);
  chart_.Draw(surface);
  saved_ = Picture.Image();
}

void frmHistogram::ShowReadout(double x) {
  Picture.Cls();
  // Before the first drawing nothing is saved, so only the readout shows.
  if (!saved_.IsEmpty()) Picture.PaintPicture(saved_, 0, 0);
  Surface surface(Picture);
  chart_.Readout(surface, x);
  Picture.Refresh();
}

platform::Picture frmHistogram::ChartPicture(bool negative) const {
  // Takes the box's current image, so any readout on screen is copied or saved along with the
  // chart.
  platform::Picture picture = Picture.Image();
  if (!negative) return picture;
  // Every byte complemented: a negative for printing on white.
  std::vector<std::uint8_t> bits(picture.ByteCount());
  // Cut to the bytes actually read, so only those bytes are complemented and written back.
  bits.resize(picture.GetBitmapBits(bits.data(), bits.size()));
  for (auto& b : bits) b = static_cast<std::uint8_t>(~b);
  picture.SetBitmapBits(bits.data(), bits.size());
  return picture;
}

void frmHistogram::Form_KeyDown(int& keyCode, int shift) {
  // Only a bare Esc closes the form; setting keyCode to 0 stops the key from going further.
  if (keyCode == platform::KeyEscape && shift == 0) {
    keyCode = 0;
    Unload();
    return;
  }
  if ((shift & platform::CtrlKey) == 0) return;
  // The negative needs exactly Ctrl and Shift, so Ctrl+Alt+Shift+C copies the positive.
  const bool negative = shift == (platform::CtrlKey | platform::ShiftKey);
  if (keyCode == 'C') {
    keyCode = 0;
    Skip([&] {
      platform::Clipboard::Clear();
      platform::Clipboard::SetPicture(ChartPicture(negative));
    });
  } else if (keyCode == 'S') {
    keyCode = 0;
    Skip([&] {
      platform::Clipboard::Clear();
      clsFileDialogue dialogue;
      dialogue.SetDialogTitle("Zapis histogramu w pliku graficznym");
      // The user's own file: never among the viewer's temporary files.
      dialogue.SetInitDir(SaveDialogueFolder::Start(Config::TempDir()));
      dialogue.SetFilter("Pliki BMP|*.bmp");
      const std::string path = dialogue.ShowSave();
      // An empty path writes nothing.
      if (!path.empty()) ChartPicture(negative).SaveBmp(path);
    });
  }
}

}  // namespace viewer
