#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "RecordingPrinter.h"

namespace pellora {
namespace {

using testing::AddItem;
using testing::Joined;

// A printable page of 2000 by 2000 twips without margins: eight lines of
// 240 twips, twenty characters to a line.
class Layout : public testing::RecordingPrinterTest {
 protected:
  platform::RecordingSurface* printer_ = nullptr;
  platform::com::ComPtr<qcPrinter> doc_;

  void SetUp() override { NewDocument(); }

  void NewDocument() {
    printer_ = &UsePrinter(2000, 2000);
    doc_ = platform::com::MakeObject<qcPrinter>();
    doc_->put_MarginLeft(0);
    doc_->put_MarginRight(0);
    doc_->put_MarginTop(0);
    doc_->put_MarginBottom(0);
  }
  std::int16_t Pages() {
    std::int16_t pages = 0;
    EXPECT_EQ(doc_->get_Pages(&pages), platform::com::S_OK);
    return pages;
  }
  // The joined drawing operations of each printed page, by page number.
  std::vector<std::vector<std::string>> Print(std::int16_t from, std::int16_t to) {
    Pages();
    printer_->ClearLog();
    EXPECT_EQ(doc_->PrintDoc(from, to, nullptr, nullptr, nullptr), platform::com::S_OK);
    std::vector<std::vector<std::string>> pages;
    for (const auto& line : Joined(printer_->Log())) {
      if (line.rfind("Page ", 0) == 0) {
        pages.emplace_back();
      } else if (line != "EndDoc") {
        pages.back().push_back(line);
      }
    }
    if (!pages.empty() && pages.back().empty()) pages.pop_back();  // the new page after the last
    return pages;
  }
  std::vector<std::string> PrintPage(std::int16_t page) {
    auto pages = Print(page, page);
    return pages.empty() ? std::vector<std::string>{} : pages.front();
  }
  void Header(int type, const std::string& text) {
    doc_->HeaderItem(type).Text = text;
    doc_->put_SetHeader(static_cast<qePrinterHeadFootPage>(type), -1);
  }
  void Footer(int type, const std::string& text) {
    doc_->FooterItem(type).Text = text;
    doc_->put_SetFooter(static_cast<qePrinterHeadFootPage>(type), -1);
  }
  // One item per page: the second and later ones start with a page break.
  void ItemsOnPages(int pages) {
    for (int p = 1; p <= pages; ++p) {
      AddItem(*doc_, "body" + std::to_string(p), [p](qcTextItem& item) {
        if (p > 1) item.NewPage = Before_np;
      });
    }
  }
};

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

// The text of every Text operation, in order.
std::string Texts(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) {
    if (line.rfind("Text ", 0) != 0) continue;
    const auto open = line.find('"');
    text += line.substr(open + 1, line.rfind('"') - open - 1) + "|";
  }
  return text;
}

struct HeaderCase {
  const char* name;
  std::vector<int> switches;  // header page types switched on
  int pages;
  const char* chosen;  // the header printed on each page, "-" for none
};

const HeaderCase kHeaders[] = {
    {"StandardAndOdd", {Standard_hf, OddPage_hf}, 4, "H2 H4 H2 H4"},
    {"FirstOverOdd", {Standard_hf, OddPage_hf, FirstPage_hf}, 3, "H0 H4 H2"},
    {"LastPage", {Standard_hf, LastPage_hf}, 3, "H4 H4 H1"},
    {"LastOverFirstOnOnePage", {FirstPage_hf, LastPage_hf}, 1, "H1"},
    {"EvenOnly", {EvenPage_hf}, 3, "- H3 -"},
    {"NoneSwitchedOn", {}, 2, "- -"},
};

class HeaderChoice : public Layout, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(HeaderChoice, HeaderOfEachPage) {
  const HeaderCase& c = GetParam();
  for (int type = 0; type < 5; ++type) doc_->HeaderItem(type).Text = "H" + std::to_string(type);
  for (int type : c.switches) doc_->put_SetHeader(static_cast<qePrinterHeadFootPage>(type), -1);
  ItemsOnPages(c.pages);
  ASSERT_EQ(Pages(), c.pages);
  std::string chosen;
  for (const auto& page : Print(1, static_cast<std::int16_t>(c.pages))) {
    const std::string first = Texts(page);
    if (!chosen.empty()) chosen += " ";
    chosen += first.rfind("H", 0) == 0 ? first.substr(0, 2) : "-";
  }
  EXPECT_EQ(chosen, c.chosen);
}

INSTANTIATE_TEST_SUITE_P(Switches, HeaderChoice, ::testing::ValuesIn(kHeaders),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Layout, HeaderBodyAndFooterInPlace) {
  Header(Standard_hf, "head");
  Footer(Standard_hf, "#pagenumber#/#pagetotal#");
  ItemsOnPages(2);
  EXPECT_EQ(Lines(PrintPage(2)),
            "Text 0,0 \"head\" Arial 10 #000000\n"
            "Text 0,240 \"body2\" Arial 10 #000000\n"
            "Text 0,1760 \"2/2\" Arial 10 #000000\n");
}

TEST_F(Layout, PageTotalInFootersOfEveryPage) {
  Footer(Standard_hf, "#pagenumber# of #pagetotal#");
  ItemsOnPages(3);
  std::string footers;
  for (const auto& page : Print(1, 3)) footers += Texts({page.back()});
  EXPECT_EQ(footers, "1 of 3|2 of 3|3 of 3|");
}

TEST_F(Layout, EmptyDocumentHasOnePageOfHeaderFooterAndAbsoluteItems) {
  Header(Standard_hf, "head");
  Footer(Standard_hf, "foot");
  AddItem(*doc_, "every", [](qcTextItem& item) {
    item.Absolute = true;
    item.AbsPage = -1;
    item.Top = 1000;
  });
  EXPECT_EQ(Pages(), 1);
  EXPECT_EQ(Lines(PrintPage(1)),
            "Text 0,1000 \"every\" Arial 10 #000000\n"
            "Text 0,0 \"head\" Arial 10 #000000\n"
            "Text 0,1760 \"foot\" Arial 10 #000000\n");
}

TEST_F(Layout, AbsolutePageRaisesTheCount) {
  AddItem(*doc_, "flow");
  AddItem(*doc_, "third", [](qcTextItem& item) {
    item.Absolute = true;
    item.AbsPage = 3;
    item.Top = 500;
  });
  AddItem(*doc_, "every", [](qcTextItem& item) {
    item.Absolute = true;
    item.AbsPage = -1;
    item.Top = 1000;
  });
  EXPECT_EQ(Pages(), 3);
  const auto pages = Print(1, 3);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(Texts(pages[0]), "every|flow|");
  EXPECT_EQ(Texts(pages[1]), "every|");
  EXPECT_EQ(Texts(pages[2]), "third|every|");
}

TEST_F(Layout, SettingTheAbsolutePageMarksTheLayoutChanged) {
  AddItem(*doc_, "flow");
  auto& item = AddItem(*doc_, "abs", [](qcTextItem& i) { i.Absolute = true; });
  EXPECT_EQ(Pages(), 1);
  EXPECT_EQ(item.put_AbsPage(4), platform::com::S_OK);
  EXPECT_EQ(Pages(), 4);
}

TEST_F(Layout, PageBreaksBeforeAndAfter) {
  AddItem(*doc_, "first", [](qcTextItem& item) { item.NewPage = Before_np; });
  AddItem(*doc_, "last", [](qcTextItem& item) { item.NewPage = After_np; });
  EXPECT_EQ(Pages(), 3);
  const auto pages = Print(1, 3);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(Texts(pages[0]), "");
  EXPECT_EQ(Texts(pages[1]), "first|last|");
  EXPECT_EQ(Texts(pages[2]), "");
}

// Twenty numbered lines of one item: eight on a page.
std::string NumberedLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += (i > 1 ? "\n" : "") + std::string("line") + std::to_string(i);
  return text;
}

TEST_F(Layout, ItemContinuesOnTheNextPageInTheFontOfItsTags) {
  AddItem(*doc_, "<B>" + NumberedLines(10) + "</B> end");
  EXPECT_EQ(Pages(), 2);
  EXPECT_EQ(Lines(PrintPage(2)),
            "Text 0,0 \"line9\" Arial 10 bold #000000\n"
            "Text 0,240 \"line10\" Arial 10 bold #000000\n"
            "Text 660,240 \" end\" Arial 10 #000000\n");
}

TEST_F(Layout, FlowingBoxIsAsHighAsItsItem) {
  AddItem(*doc_, "a\nb", [](qcTextItem& item) {
    item.Underline = 1;
    item.Top = 100;
  });
  AddItem(*doc_, "c");
  EXPECT_EQ(Lines(PrintPage(1)),
            "Text 0,100 \"a\" Arial 10 #000000\n"
            "Text 0,340 \"b\" Arial 10 #000000\n"
            "Line 0,580 2000,580 #000000 w1\n"
            "Text 0,580 \"c\" Arial 10 #000000\n");
}

TEST_F(Layout, AbsoluteItemBelowThePaperEndsAtTheBottomMargin) {
  doc_->put_MarginBottom(240);
  AddItem(*doc_, "a\nb\nc", [](qcTextItem& item) {
    item.Absolute = true;
    item.AbsPage = 1;
    item.Top = 1500;
  });
  AddItem(*doc_, "x", [](qcTextItem& item) {
    item.Absolute = true;
    item.AbsPage = 1;
    item.Top = 1900;
  });
  EXPECT_EQ(Lines(PrintPage(1)),
            "Text 0,1500 \"a\" Arial 10 #000000\n");
}

// The last-page header is taller: with it the text no longer fits on the page
// where it ends with the standard one. Count and layout agree on one more
// page that carries the last-page header, and every line is printed.
TEST_F(Layout, TallerLastPageHeaderGetsAPageOfItsOwn) {
  Header(Standard_hf, "std");
  Header(LastPage_hf, "last\nlast\nlast");
  AddItem(*doc_, NumberedLines(14));  // seven lines a page under the standard header
  EXPECT_EQ(Pages(), 3);
  const auto pages = Print(1, 3);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(Texts(pages[1]), "std|line8|line9|line10|line11|line12|line13|line14|");
  EXPECT_EQ(Texts(pages[2]), "last|last|last|");
}

TEST_F(Layout, CountAndLayoutAgreeWhenAnEarlierItemRunsOver) {
  Header(Standard_hf, "std");
  Header(EvenPage_hf, "even\neven\neven");
  AddItem(*doc_, NumberedLines(12));
  AddItem(*doc_, "tail");
  const std::int16_t count = Pages();
  std::string printed;
  for (const auto& page : Print(1, count)) printed += Texts(page);
  for (int i = 1; i <= 12; ++i) EXPECT_NE(printed.find("|line" + std::to_string(i) + "|"), std::string::npos) << i;
  EXPECT_NE(printed.find("tail"), std::string::npos);
  const std::string after = Texts(PrintPage(static_cast<std::int16_t>(count + 1)));
  EXPECT_EQ(after.find("line"), std::string::npos) << after;
  EXPECT_EQ(after.find("tail"), std::string::npos) << after;
}

// Heights in fractions of a twip, on a page whose printable size is not a
// whole number of twips: the box made from the item's measured height and
// the lines summed in it differ in their last digits, and the last line must
// still fit, else it would go to a page the count does not know.
TEST_F(Layout, FractionalLineHeightsFitTheBoxOfTheirItem) {
  printer_ = &UsePrinter(11499.6, 16438.8);
  doc_ = platform::com::MakeObject<qcPrinter>();
  const float size = 9.32891667f + 0.022f;
  AddItem(*doc_, "title");
  AddItem(*doc_, std::string(300, 'x') + " " + std::string(500, 'y'), [size](qcTextItem& item) {
    item.FontSize = size;
    item.Top = 200;
  });
  AddItem(*doc_, "after", [size](qcTextItem& item) { item.FontSize = size; });
  const std::int16_t count = Pages();
  ASSERT_EQ(count, 1);
  const std::string printed = Texts(Print(1, 1).front());
  EXPECT_EQ(std::count(printed.begin(), printed.end(), 'y'), 500);
  EXPECT_EQ(printed.substr(printed.size() - 7), "|after|");
}

// A line higher than the body never fits: the count gives each such line a
// page of its own, the layout answers the same position page after page and
// draws none of it (nor what follows), and every page still gets its header.
TEST_F(Layout, LineHigherThanTheBodyIsNeverPlaced) {
  Header(Standard_hf, "head");
  AddItem(*doc_, "<SIZE=100>a\nb");
  AddItem(*doc_, "after");
  EXPECT_EQ(Pages(), 4);
  std::string printed;
  for (const auto& page : Print(1, 4)) printed += Texts(page) + "/";
  EXPECT_EQ(printed, "head|/head|/head|/head|/");
}

// A document of five pages with tags that carry across page ends.
class PageStarts : public Layout {
 protected:
  void Fill() {
    Header(Standard_hf, "page #pagenumber#");
    AddItem(*doc_, "<B>" + NumberedLines(12) + "</B>", [](qcTextItem& i) { i.Alignment = eRight; });
    AddItem(*doc_, "<ALIGN=CENTER><LINDENT=300>" + NumberedLines(9), [](qcTextItem& i) { i.Top = 120; });
    AddItem(*doc_, "<COLOR=#FF0000>aaa bbb ccc ddd eee fff ggg hhh iii jjj kkk lll mmm nnn ooo ppp qqq "
                   "rrr sss ttt uuu vvv www xxx yyy zzz " + NumberedLines(6),
            [](qcTextItem& i) { i.Alignment = eJustify; i.NewPage = After_np; });
    AddItem(*doc_, NumberedLines(4));
  }
};

TEST_F(PageStarts, PageDrawnAloneMatchesThePageDrawnInSequence) {
  Fill();
  const std::int16_t count = Pages();
  ASSERT_GE(count, 5);
  std::vector<std::vector<std::string>> inSequence;
  for (std::int16_t p = 1; p <= count; ++p) inSequence.push_back(PrintPage(p));

  for (std::int16_t p = count; p >= 1; --p) {
    NewDocument();
    Fill();
    EXPECT_EQ(PrintPage(p), inSequence[static_cast<std::size_t>(p - 1)]) << "page " << p;
  }
}

TEST_F(PageStarts, AChangeAfterwardsIsLaidOutAfresh) {
  Fill();
  for (std::int16_t p = 1; p <= Pages(); ++p) PrintPage(p);
  // Changed behind the document's back: nothing marks the layout changed.
  doc_->TextItems().ItemAt(1).LineSpacing = 60;
  doc_->TextItems().ItemAt(1).Measure();
  const auto changed = PrintPage(3);

  NewDocument();
  Fill();
  doc_->TextItems().ItemAt(1).LineSpacing = 60;
  doc_->TextItems().ItemAt(1).Measure();
  EXPECT_EQ(PrintPage(3), changed);
}

// The preview's picture gets the lines the printer gets: breaking is done on
// the printer's metrics whichever surface is drawn.
TEST_F(PageStarts, PictureOfAPageMatchesThePrintedPage) {
  Fill();
  const std::int16_t count = Pages();
  for (std::int16_t p = 1; p <= count; ++p) {
    platform::RecordingSurface picture(2000, 2000);
    std::int16_t first = p, last = p;
    VARIANT_BOOL output = 0;
    std::int32_t mode = 0;
    doc_->LayoutPages(picture, first, last, output, mode);
    auto drawn = Joined(picture.Log());
    if (!drawn.empty() && drawn.front() == "Page 1") drawn.erase(drawn.begin());
    EXPECT_EQ(drawn, PrintPage(p)) << "page " << p;
  }
}

// The preview draws on a picture of its own while lines are still broken on
// the printer: the picture follows the size the printer chose.
TEST_F(Layout, PictureFollowsThePrinter) {
  AddItem(*doc_, "a<SIZE=20>b</SIZE>c<B>d");
  Pages();
  platform::RecordingSurface picture(2000, 2000);
  std::int16_t first = 1, last = 1;
  VARIANT_BOOL output = 0;
  std::int32_t mode = 0;
  doc_->LayoutPages(picture, first, last, output, mode);
  EXPECT_EQ(testing::JoinedText(picture.Log()),
            "Page 1\n"
            "Text 0,0 \"a\" Arial 10 #000000\n"
            "Text 100,0 \"b\" Arial 20 #000000\n"
            "Text 300,0 \"c\" Arial 10 #000000\n"
            "Text 400,0 \"d\" Arial 10 bold #000000\n");
  EXPECT_TRUE(printer_->Log().empty());  // nothing drawn on the printer, no new page
}

}  // namespace
}  // namespace pellora
