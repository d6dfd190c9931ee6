/*
 * Exercises the print preview window end to end through a scripted responder and simulated input.
 * Each test builds a FakeDocument and calls RunPreview, which stays inside until the modal window
 * closes. For that reason the checks are queued first with DriveModalForm and run once the window
 * is shown. The fixture installs a single recording printer and a private registry folder for
 * every test. placement_ is shared by all previews of one test, so a later preview starts where
 * the earlier one left off.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <platform/Application.h>
#include <platform/KeyCode.h>
#include <platform/Picture.h>
#include <platform/Printer.h>
#include <platform/RecordingSurface.h>
#include <platform/ScriptedResponder.h>
#include <platform/Services.h>
#include <platform/Simulate.h>

#include "FakeDocument.h"
#include "TempRegistry.h"
#include "frmPreview.h"
#include "frmPrint.h"

namespace pellora {
namespace {

using platform::ScriptedResponder;
using platform::Simulate;

class PreviewWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the folder name keeps concurrent test processes apart; within one process
    // every test reuses the name, and TearDown removes the folder.
    folder_ = std::filesystem::temp_directory_path() / ("pellora-preview-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    // The catalogue holds one printer, "Recording", which is also the current one. It hands out
    // RecordingSurface objects, so printing touches no real device.
    platform::SetPrinterCatalogue({{"Recording"}, "Recording",
                                   [](const std::string&) { return std::make_unique<platform::RecordingSurface>(); },
                                   {"file:/dev/null"}});
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    // Restores an empty catalogue so that no later test sees this printer.
    platform::SetPrinterCatalogue({});
  }

  // Runs the preview; `inside` runs while it is shown.
  void Preview(testing::FakeDocument& doc, const std::function<void(frmPreview&)>& inside) {
    // Uses the fixture's placement_, so two calls in one test carry the window place from the
    // first to the second.
    Preview(doc, placement_, inside);
  }
  void Preview(testing::FakeDocument& doc, PreviewPlacement& placement,
               const std::function<void(frmPreview&)>& inside) {
    // Must be queued before RunPreview, because RunPreview does not return while the window is
    // shown. Every callback here closes the window or waits for it to hide before returning.
    responder_.DriveModalForm([&](platform::Form&) { inside(PreviewWindow()); });
    RunPreview(doc, placement);
  }
  // Pumps the event loop until the window hides itself or the limit of 5000 runs out. The result
  // tells the unattended tests whether the window closed on its own.
  static bool WaitUntilHidden(frmPreview& w) {
    return platform::Application::RunUntil([&] { return !w.Visible(); }, 5000);
  }

  // Declared first, so the registry folder exists before any other member is built and is removed
  // only after the responder scope has ended.
  testing::TempRegistry registry_;
  ScriptedResponder responder_;
  // Built after responder_ because it refers to it, and destroyed before it.
  platform::ResponderScope scope_{responder_};
  PreviewPlacement placement_;
  std::filesystem::path folder_;
};

// Page one of three disables Previous and page three disables Next. The pixel at (5, 5) shows
// which page was drawn.
TEST_F(PreviewWindowTest, PagesThroughTheDocument) {
  testing::FakeDocument doc(3);
  Preview(doc, [&](frmPreview& w) {
    EXPECT_EQ(w.lblStatus.Caption(), "Strona: 1 / 3");
    EXPECT_FALSE(w.cmdPrevious.Enabled());
    EXPECT_TRUE(w.cmdNext.Enabled());
    EXPECT_EQ(w.FullPage().PixelAt(5, 5), testing::FakeDocument::PageColor(1));
    Simulate::Click(w.cmdNext);
    Simulate::Click(w.cmdNext);
    EXPECT_EQ(w.lblStatus.Caption(), "Strona: 3 / 3");
    EXPECT_FALSE(w.cmdNext.Enabled());
    EXPECT_TRUE(w.cmdPrevious.Enabled());
    EXPECT_EQ(w.FullPage().PixelAt(5, 5), testing::FakeDocument::PageColor(3));
    Simulate::Click(w.cmdPrevious);
    EXPECT_EQ(w.CurrentPage(), 2);
    Simulate::Key(w, platform::KeyEscape);
  });
  // After Escape the window is unloaded and holds no document any more.
  EXPECT_TRUE(responder_.Errors().empty());
  EXPECT_FALSE(PreviewWindow().IsLoaded());
  EXPECT_EQ(PreviewWindow().Document(), nullptr);
}

// At 100 % the 400-pixel page is 6000 twips wide, which is 15 twips per pixel and also the
// tolerance used for one pixel.
TEST_F(PreviewWindowTest, ZoomRescalesWithoutRenderingAgain) {
  testing::FakeDocument doc(1, 400, 560);  // 6000 x 8400 twips
  Preview(doc, [&](frmPreview& w) {
    const std::size_t renders = doc.rendered.size();
    EXPECT_EQ(w.Zoom(), 100);
    EXPECT_NEAR(w.picDoc.Width(), 6000, 15);
    Simulate::ChooseItem(w.cboZoom, 2);  // 50 %
    EXPECT_EQ(w.Zoom(), 50);
    EXPECT_NEAR(w.picDoc.Width(), 3000, 15);
    // The whole-page entry fits the height into the scroll area less 480, so no vertical bar is
    // needed.
    Simulate::ChooseItem(w.cboZoom, 3);  // the whole page
    EXPECT_NEAR(w.picDoc.Height(), w.picScroll.ScaleHeight() - 480, 30);
    EXPECT_FALSE(w.vsPreview.Visible());
    // Typed text is read only on Return and is then rewritten with a percent sign, here "200 %".
    // At 12000 twips wide the page needs both bars.
    w.cboZoom.SetText("200");
    Simulate::Key(w.cboZoom, platform::KeyReturn);
    EXPECT_EQ(w.Zoom(), 200);
    EXPECT_EQ(w.cboZoom.Text(), "200 %");
    EXPECT_NEAR(w.picDoc.Width(), 12000, 30);
    EXPECT_TRUE(w.vsPreview.Visible());
    EXPECT_TRUE(w.hsPreview.Visible());
    // Zero, a negative value, anything above 200 and a word all leave the zoom at 200. The text
    // returns to the still selected entry, the whole page.
    for (const char* refused : {"0", "-5", "201", "duże"}) {
      w.cboZoom.SetText(refused);
      Simulate::Key(w.cboZoom, platform::KeyReturn);
      EXPECT_EQ(w.Zoom(), 200) << refused;
      EXPECT_EQ(w.cboZoom.Text(), "Cała strona") << refused;  // the selected entry comes back
    }
    // Scrolling moves the page, it does not draw it again.
    w.vsPreview.SetValue(100);
    EXPECT_NEAR(w.picHold.Top(), -1440, 15);
    EXPECT_EQ(doc.rendered.size(), renders);
    // The full width of a tall page brings the vertical bar, which narrows the width fitted.
    w.Move(15, 15, 11115, 14550);
    Simulate::ChooseItem(w.cboZoom, 4);
    EXPECT_EQ(w.Zoom(), -1);
    EXPECT_TRUE(w.vsPreview.Visible());
    EXPECT_FALSE(w.hsPreview.Visible());
    EXPECT_NEAR(w.picDoc.Width(), w.picScroll.ScaleWidth() - w.vsPreview.Width() - 480, 30);
    w.cmdClose.PerformClick();
  });
  EXPECT_TRUE(responder_.Errors().empty());
}

// With bDisplay set and a file name given, each page is written as a bitmap named after the base
// with the page number before the extension. The window then hides itself, and no print happens.
TEST_F(PreviewWindowTest, UnattendedWritesEveryPageAsABitmap) {
  testing::FakeDocument doc(3);
  const std::string base = (folder_ / "page.bmp").string();
  { std::ofstream((folder_ / "page2.bmp").string()) << "old"; }
  PreviewWindow().SetbDisplay(true);
  PreviewWindow().SetPrintFileName(base);
  Preview(doc, [&](frmPreview& w) {
    EXPECT_FALSE(w.picControl.Visible());
    EXPECT_TRUE(WaitUntilHidden(w));
  });
  for (int page = 1; page <= 3; ++page) {
    const auto bmp = platform::Picture::Load((folder_ / ("page" + std::to_string(page) + ".bmp")).string());
    EXPECT_EQ(bmp.GetObject().Width, 400);
    EXPECT_EQ(bmp.PixelAt(10, 10), testing::FakeDocument::PageColor(page)) << page;
  }
  // Only as many files as the document has pages are written; bDisplay is reset after the run.
  EXPECT_FALSE(std::filesystem::exists(folder_ / "page4.bmp"));
  EXPECT_FALSE(PreviewWindow().bDisplay());
  EXPECT_TRUE(doc.prints.empty());
  EXPECT_TRUE(responder_.Errors().empty());
}

// A file name too short for the page naming stops the export with a message that names the failing
// step. The window then stays open for the user.
TEST_F(PreviewWindowTest, ShortFileNameStopsWithTheStepInItsMessage) {
  testing::FakeDocument doc(2);
  PreviewWindow().SetbDisplay(true);
  PreviewWindow().SetPrintFileName("a.b");
  responder_.DriveModalForm([&](platform::Form& f) {
    // First waits until every queued message-box answer has been used, then runs the loop a
    // further 200 to show that the window does not close by itself.
    platform::Application::RunUntil([&] { return responder_.Pending() == 0; }, 5000);
    platform::Application::RunUntil([] { return false; }, 200);
    EXPECT_TRUE(f.Visible());  // the window waits for the user
    PreviewWindow().cmdClose.PerformClick();
  });
  // Queued before RunPreview because the message box appears during the run.
  responder_.AnswerMessageBox(platform::Ok);
  RunPreview(doc, placement_);
  // The error text is the second prompt the responder recorded.
  ASSERT_EQ(responder_.Asked().size(), 2u);
  EXPECT_EQ(responder_.Asked()[1].Prompt, "Invalid procedure call or argument @ iErr = 3");
  EXPECT_TRUE(std::filesystem::is_empty(folder_));
  // Nothing is written to the preview folder or to the working directory.
  EXPECT_FALSE(std::filesystem::exists("1.bmp"));
  // Clears the file name so that the tests after this one start without it.
  PreviewWindow().SetPrintFileName("");
}

// Unattended without a file name prints pages 1 to 4 once, collated, with the document's copy
// count. The options window is never loaded.
TEST_F(PreviewWindowTest, UnattendedWithoutFileNamePrintsAllPages) {
  testing::FakeDocument doc(4);
  doc.copies = 2;
  PreviewWindow().SetbDisplay(true);
  PreviewWindow().SetPrintFileName("");
  Preview(doc, [&](frmPreview& w) { EXPECT_TRUE(WaitUntilHidden(w)); });
  ASSERT_EQ(doc.prints.size(), 1u);
  EXPECT_EQ(doc.prints[0].start, 1);
  EXPECT_EQ(doc.prints[0].end, 4);
  EXPECT_EQ(doc.prints[0].copies, 2);
  EXPECT_TRUE(doc.prints[0].collate);
  EXPECT_FALSE(PrintOptionsWindow().IsLoaded());
}

// Space on the focused print button prints nothing. A left click prints every page at once, and a
// right click opens the options window for the current page.
TEST_F(PreviewWindowTest, LeftButtonPrintsAtOnceRightButtonAsks) {
  testing::FakeDocument doc(5);
  Preview(doc, [&](frmPreview& w) {
    Simulate::Click(w.cmdNext);
    // The keyboard does not print.
    w.cmdPrint.SetFocus();
    Simulate::Key(w.cmdPrint, platform::KeySpace);
    EXPECT_TRUE(doc.prints.empty());
    Simulate::MouseDown(w.cmdPrint, platform::LeftButton);
    Simulate::MouseUp(w.cmdPrint, platform::LeftButton);
    ASSERT_EQ(doc.prints.size(), 1u);
    EXPECT_EQ(doc.prints[0].start, 1);
    EXPECT_EQ(doc.prints[0].end, 5);
    // The right button shows the options: the current page only, then cancel.
    responder_.DriveModalForm([&](platform::Form&) {
      frmPrint& o = PrintOptionsWindow();
      EXPECT_EQ(o.lblPages.Caption(), "2 / 5");
      o.optPrint(0).SetValue(true);
      o.cmdPrint.PerformClick();
    });
    Simulate::MouseDown(w.cmdPrint, platform::RightButton);
    Simulate::MouseUp(w.cmdPrint, platform::RightButton);
    ASSERT_EQ(doc.prints.size(), 2u);
    EXPECT_EQ(doc.prints[1].start, 2);
    EXPECT_EQ(doc.prints[1].end, 2);
    EXPECT_EQ(w.lblStatus.Caption(), "Strona: 2 / 5");
    // Coming back from the options window shows the page the status names.
    EXPECT_EQ(w.FullPage().PixelAt(5, 5), testing::FakeDocument::PageColor(2));
    w.cmdClose.PerformClick();
  });
  EXPECT_TRUE(responder_.Errors().empty());
}

// Closing saves the place into placement_, with state 0 for a normal window. A fresh placement
// reads the same place back from the registry.
TEST_F(PreviewWindowTest, KeepsThePlaceBetweenPreviews) {
  testing::FakeDocument doc(1);
  Preview(doc, [&](frmPreview& w) {
    w.Move(600, 450, 7500, 9000);
    w.cmdClose.PerformClick();
  });
  EXPECT_EQ(placement_.state, 0);
  EXPECT_NEAR(placement_.place.left, 600, 15);
  // A new document reads the place back from the registry.
  PreviewPlacement fresh;
  Preview(doc, fresh, [&](frmPreview& w) {
    EXPECT_NEAR(w.Left(), 600, 15);
    EXPECT_NEAR(w.Width(), 7500, 15);
    // A maximized window records state 2 but keeps the last normal width of 7500.
    w.SetWindowState(platform::WindowState::Maximized);
    w.cmdClose.PerformClick();
  });
  EXPECT_TRUE(responder_.Errors().empty());
  EXPECT_EQ(fresh.state, 2);
  EXPECT_NEAR(fresh.place.width, 7500, 15);  // the last normal place stays
}

}  // namespace
}  // namespace pellora
