/*
 * Checks application services: the toolkit's own dialogue texts in the program's language,
 * DoEvents letting events through during a handler's loop, the clipboard carrying text and
 * pictures, and the screen's font list and size.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QCoreApplication>

#include <platform/Application.h>
#include <platform/Clipboard.h>
#include <platform/CommandButton.h>
#include <platform/Form.h>
#include <platform/Picture.h>
#include <platform/Screen.h>
#include <platform/Simulate.h>
#include <platform/Timer.h>

namespace platform {
namespace {

// A loop inside a click handler that lets messages through until a second
// click stops it, as cine playback does.
class Cine : public Form {
 public:
  CommandButton plcCine{*this};
  Timer tmrUser{*this};
  bool running = false;
  int clicks = 0;
  int rounds = 0;
  Cine() {
    plcCine.Move(0, 0, 1200, 400);
    plcCine.OnClick = [this] {
      ++clicks;
      if (running) {
        running = false;  // the second click, delivered inside the loop below
        return;
      }
      running = true;
      // The round cap ends the loop if the second click never arrives, so a broken DoEvents fails
      // the test instead of hanging it.
      while (running && rounds < 100000) {
        ++rounds;
        DoEvents();
      }
    };
    tmrUser.SetInterval(20);
    tmrUser.SetEnabled(false);
    tmrUser.OnTimer = [this] {
      // Switched off first, so the timer fires once and clicks only once.
      tmrUser.SetEnabled(false);
      Simulate::Click(plcCine);
    };
  }
};

// The standard dialogues' buttons speak the program's language.
TEST(ToolkitTranslations, PolishReplacesTheEnglishButtonTexts) {
  Application::Ensure();
  auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(); };
  ASSERT_TRUE(Application::LoadToolkitTranslations("pl"));
  EXPECT_EQ(cancel(), "Anuluj");
  EXPECT_TRUE(Application::LoadToolkitTranslations("en"));
  EXPECT_EQ(cancel(), "Cancel");
  // An unknown language is refused, and the English texts stay in effect.
  EXPECT_FALSE(Application::LoadToolkitTranslations("xx"));
  EXPECT_EQ(cancel(), "Cancel");
}

TEST(DoEvents, LetsASecondClickStopTheLoopOfTheFirst) {
  Cine form;
  form.Show();
  form.tmrUser.SetEnabled(true);
  // The first click's handler spins in DoEvents until the timer, 20 ms later, delivers the second
  // click inside that loop.
  Simulate::Click(form.plcCine);  // returns when the loop has stopped
  EXPECT_FALSE(form.running);
  EXPECT_EQ(form.clicks, 2);
  EXPECT_LT(form.rounds, 100000);
  // An empty string means no handler failure went unhandled during the loop.
  EXPECT_EQ(Application::LastUnhandledFailure(), "");
}

TEST(Clipboard, CarriesTextAndPictures) {
  Clipboard::SetText("Kowalski Jan");
  EXPECT_EQ(Clipboard::GetText(), "Kowalski Jan");
  Picture p = Picture::Create8Bit(2, 1, {Rgb(1, 2, 3), Rgb(200, 100, 50)});
  const std::uint8_t bits[] = {1, 0};
  // Bits 1 then 0: pixel 0 takes the second palette entry and pixel 1 the first.
  p.SetBitmapBits(bits, 2);
  Clipboard::SetPicture(p);
  const Picture back = Clipboard::GetPicture();
  ASSERT_FALSE(back.IsEmpty());
  EXPECT_EQ(back.PixelAt(0, 0), Rgb(200, 100, 50));
  EXPECT_EQ(back.PixelAt(1, 0), Rgb(1, 2, 3));
  Clipboard::Clear();
  // After Clear no picture is offered either.
  EXPECT_TRUE(Clipboard::GetPicture().IsEmpty());
}

TEST(Screen, OffersTheStandInFonts) {
  const auto fonts = Screen::Fonts();
  for (const char* family : {"Liberation Sans", "Liberation Serif", "Liberation Mono"})
    EXPECT_NE(std::find(fonts.begin(), fonts.end(), family), fonts.end()) << family;
  EXPECT_GT(Screen::Width(), 0);
}

}  // namespace
}  // namespace platform
