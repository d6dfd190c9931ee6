// A document of fifty pages of rich text with headers and footers, as a
// caller builds it: counted and printed page by page (each page is laid out
// on its own, as the print does), and its last page drawn alone for the
// preview in a new document. Printed against the goal of one second.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <bench/RatioReporter.h>
#include <platform/Printer.h>
#include <platform/RecordingSurface.h>
#include <platform/com/Object.h>

#include "qcPrinter.h"
#include "qcTextItem.h"

namespace {

using namespace pellora;

constexpr int kGoalPages = 50;

void UseRecordingPrinter() {
  platform::SetPrinterCatalogue({{"Recording"}, "Recording", [](const std::string& name) {
                                   return std::make_unique<platform::RecordingSurface>(11520, 15120, 12240, 15840, name);
                                 }});
}

std::string Paragraph(int n) {
  std::string text = "<B>Paragraph " + std::to_string(n) + ".</B> ";
  for (int w = 0; w < 60; ++w) {
    text += (w % 17 == 5) ? "<COLOR=#204080>coloured</COLOR> " : (w % 11 == 3) ? "well-known " : "word ";
  }
  return text;
}

// Paragraphs of the body until the document holds `pages` pages.
platform::com::ComPtr<qcPrinter> MakeDocument(int pages) {
  auto doc = platform::com::MakeObject<qcPrinter>();
  doc->HeaderItem(Standard_hf).Text = "<ALIGN=RIGHT>Report, page #pagenumber# of #pagetotal#";
  doc->put_SetHeader(Standard_hf, -1);
  doc->FooterItem(Standard_hf).Text = "<ALIGN=CENTRE>#appname#";
  doc->put_SetFooter(Standard_hf, -1);
  for (int n = 1;; ++n) {
    auto item = platform::com::MakeObject<qcTextItem>();
    item->ScaleMode = eTwip;
    item->FontName = "Arial";
    item->FontSize = 10;
    item->Alignment = n % 3 == 0 ? eJustify : eLeft;
    item->Top = 120;
    item->Text = Paragraph(n);
    _qcTextItem* raw = item.Detach();
    VARIANT_BOOL ok = 0;
    doc->AddItem(&raw, nullptr, &ok);
    if (n % 20 == 0) {
      std::int16_t count = 0;
      doc->get_Pages(&count);
      if (count >= pages) break;
    }
  }
  return doc;
}

void BM_Print50Pages(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = MakeDocument(kGoalPages);
    doc->Metrics().LayoutStale = true;  // the count starts afresh, as after the last AddItem
    state.ResumeTiming();
    std::int16_t pages = 0;
    doc->get_Pages(&pages);
    std::int16_t copies = 1;
    doc->PrintDoc(1, pages, &copies, nullptr, nullptr);
    benchmark::DoNotOptimize(pages);
  }
}
BENCHMARK(BM_Print50Pages)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LastPageAlone(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = MakeDocument(kGoalPages);
    std::int16_t pages = 0;
    doc->get_Pages(&pages);
    platform::RecordingSurface picture(11520, 15120);
    state.ResumeTiming();
    std::int16_t first = pages, last = pages;
    VARIANT_BOOL output = 0;
    std::int32_t mode = 0;
    doc->LayoutPages(picture, first, last, output, mode);
    benchmark::DoNotOptimize(picture.Log().size());
  }
}
BENCHMARK(BM_LastPageAlone)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  return bench::RunBenchmarks(
      argc, argv,
      [](const bench::RatioReporter& r) {
        const double print = r.Time("BM_Print50Pages");
        const double last = r.Time("BM_LastPageAlone");
        if (print > 0) std::printf("count and print %d pages: %.0f ms (goal < 1000 ms)\n", kGoalPages, print);
        if (last > 0) std::printf("page %d alone: %.0f ms (goal < 1000 ms)\n", kGoalPages, last);
      },
      UseRecordingPrinter);
}
