/*
 * Implements PreviewDocument with pages made in memory. RenderPage logs each page number in
 * rendered and returns a 24-bit picture filled with the grey from PageColor. PrintDoc only appends
 * its arguments to prints. Tests set the public options and copies fields to choose what
 * PrintOptions and Copies report. They then read rendered and prints to see which pages the
 * preview drew and which print calls it made.
 */
#pragma once

#include <cstdint>
#include <vector>

#include <platform/Color.h>
#include <platform/Picture.h>

#include "PreviewDocument.h"

namespace pellora::testing {

// A document of a few pages, each a plain page of its own grey, that
// records what the preview asks of it.
class FakeDocument : public PreviewDocument {
 public:
  struct PrintCall {
    int start, end, copies;
    bool collate;
    int printer;
  };

  explicit FakeDocument(int pages, int widthPx = 400, int heightPx = 560) : pages_(pages), w_(widthPx), h_(heightPx) {}

  // Red and green drop by 20 per page while blue stays at 250. Page 1 gives (230, 230, 250) and
  // page 2 gives (210, 210, 250), so each page up to 12 has its own shade.
  static platform::Color PageColor(int page) { return platform::Rgb(250 - 20 * page, 250 - 20 * page, 250); }

  int Pages() override { return pages_; }
  platform::Picture RenderPage(int page) override {
    rendered.push_back(page);
    auto picture = platform::Picture::Create24Bit(w_, h_);
    const auto info = picture.GetObject();
    std::vector<std::uint8_t> bits(picture.ByteCount());
    const platform::Color c = PageColor(page);
    for (int y = 0; y < info.Height; ++y) {
      for (int x = 0; x < info.Width; ++x) {
        // Rows start WidthBytes apart, which may be more than 3 * Width because of row padding.
        // Each pixel is stored as blue, green, red.
        std::uint8_t* p = &bits[y * info.WidthBytes + 3 * x];
        p[0] = platform::BlueOf(c);
        p[1] = platform::GreenOf(c);
        p[2] = platform::RedOf(c);
      }
    }
    picture.SetBitmapBits(bits.data(), bits.size());
    return picture;
  }
  int PrintOptions() const override { return options; }
  int Copies() const override { return copies; }
  void PrintDoc(int start, int end, int c, bool collate, int printer) override {
    prints.push_back({start, end, c, collate, printer});
  }

  int options = 3;
  int copies = 0;
  std::vector<int> rendered;
  std::vector<PrintCall> prints;

 private:
  int pages_, w_, h_;
};

}  // namespace pellora::testing
