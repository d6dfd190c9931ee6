#pragma once

#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <platform/Printer.h>
#include <platform/RecordingSurface.h>
#include <platform/com/Object.h>

#include "qcPrinter.h"
#include "qcTextItem.h"

namespace pellora::testing {

// Tests whose current printer is a recording printer of a chosen printable
// size: a character of size s is 10 s twips wide (11 s in bold) and 24 s high.
class RecordingPrinterTest : public ::testing::Test {
 protected:
  platform::RecordingSurface& UsePrinter(double printableWidth = 11520, double printableHeight = 15120) {
    platform::SetPrinterCatalogue(
        {{"Recording"}, "Recording", [printableWidth, printableHeight](const std::string& name) {
           return std::make_unique<platform::RecordingSurface>(printableWidth, printableHeight, printableWidth + 720,
                                                               printableHeight + 720, name);
         }});
    return static_cast<platform::RecordingSurface&>(platform::CurrentPrinter());
  }
  void TearDown() override { platform::SetPrinterCatalogue({}); }
};

// A body item in twips and Arial 10, as the document's own text adder makes
// it, changed by `setUp` before it is added.
inline qcTextItem& AddItem(qcPrinter& doc, const std::string& text,
                           const std::function<void(qcTextItem&)>& setUp = nullptr) {
  auto item = platform::com::MakeObject<qcTextItem>();
  item->ScaleMode = eTwip;
  item->FontName = "Arial";
  item->FontSize = 10;
  item->Text = text;
  if (setUp) setUp(*item);
  qcTextItem& added = *item;
  _qcTextItem* raw = item.Detach();
  VARIANT_BOOL ok = 0;
  EXPECT_EQ(doc.AddItem(&raw, nullptr, &ok), platform::com::S_OK);
  return added;
}

// The recording log with runs of characters printed one by one joined into
// one line each: characters on one baseline, in one font and colour, each
// starting where the one before ended.
inline std::vector<std::string> Joined(const std::vector<std::string>& log) {
  struct Run {
    double x = 0, y = 0, end = 0;
    std::string text, rest;
  };
  auto parse = [](const std::string& line, Run& run) {
    if (line.rfind("Text ", 0) != 0) return false;
    const auto comma = line.find(',');
    const auto blank = line.find(' ', comma);
    const auto open = line.find('"', blank);
    const auto close = line.rfind('"');
    run.x = std::atof(line.substr(5, comma - 5).c_str());
    run.y = std::atof(line.substr(comma + 1, blank - comma - 1).c_str());
    run.text = line.substr(open + 1, close - open - 1);
    run.rest = line.substr(close + 2);
    std::istringstream words(run.rest);
    std::vector<std::string> tokens;
    for (std::string w; words >> w;) tokens.push_back(w);
    std::size_t k = tokens.size() - 1;  // the colour
    bool bold = false;
    while (k > 0 && (tokens[k - 1] == "bold" || tokens[k - 1] == "italic" || tokens[k - 1] == "underline")) {
      bold = bold || tokens[k - 1] == "bold";
      --k;
    }
    const double size = std::atof(tokens[k - 1].c_str());
    std::size_t chars = 0;
    for (unsigned char c : run.text) chars += (c & 0xC0) != 0x80;
    run.end = run.x + static_cast<double>(chars) * size * (bold ? 11 : 10);
    return true;
  };
  auto print = [](const Run& run) {
    std::ostringstream out;
    out << "Text " << run.x << "," << run.y << " \"" << run.text << "\" " << run.rest;
    return out.str();
  };
  std::vector<std::string> out;
  Run current;
  bool open = false;
  for (const auto& line : log) {
    Run next;
    if (parse(line, next)) {
      if (open && next.y == current.y && next.rest == current.rest && std::abs(next.x - current.end) < 1) {
        current.text += next.text;
        current.end = next.end;
        continue;
      }
      if (open) out.push_back(print(current));
      current = next;
      open = true;
      continue;
    }
    if (open) out.push_back(print(current));
    open = false;
    out.push_back(line);
  }
  if (open) out.push_back(print(current));
  return out;
}

inline std::string JoinedText(const std::vector<std::string>& log) {
  std::string text;
  for (const auto& line : Joined(log)) text += line + "\n";
  return text;
}

}  // namespace pellora::testing
