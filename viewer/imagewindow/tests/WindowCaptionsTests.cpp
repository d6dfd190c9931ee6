// The image window's captions follow the language loaded when they are
// applied, and fall back to the window's own words, never to the words of
// the language they replace.

#include <map>
#include <string>

#include <gtest/gtest.h>

#include <platform/Application.h>
#include <platform/CheckBox.h>
#include <platform/Form.h>
#include <platform/Menu.h>
#include <platform/PictureButton.h>

#include "WindowCaptions.h"

namespace viewer {
namespace {

// Each test gets a fresh form holding a menu, a picture button and a check box. It also gets a
// captions object whose texts come from the `language` map, so a test switches language by
// reassigning the map and calling SetCaptions.
class WindowCaptionsTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::Application::Ensure(); }

  std::map<int, std::string> language;
  // A number missing from the map looks up as an empty string. The tests use that to play a
  // language that lacks the text.
  WindowCaptions captions{[this](int number) {
    auto at = language.find(number);
    return at == language.end() ? std::string() : at->second;
  }};
  platform::Form form;
  platform::Menu menu{form, "Wyjście"};
  platform::PictureButton button{form};
  platform::CheckBox check{form};
};

// The tool tip is expected to be the looked-up text followed by the suffix given at registration.
// The suffix stays untranslated across the switch, while the looked-up part follows the newly
// loaded map.
TEST_F(WindowCaptionsTest, NamedControlsTakeTheLoadedTextsAtOnceAndAgainAfterASwitch) {
  language = {{72, "Wyjście"}, {241, "Odległość"}};
  button.SetToolTipText("pomiar odległości");
  captions.Caption(menu, 72);
  captions.ToolTip(button, 241, " (prawy przycisk - usuń wszystkie pomiary)");
  EXPECT_EQ(menu.Caption(), "Wyjście");
  EXPECT_EQ(button.ToolTipText(), "Odległość (prawy przycisk - usuń wszystkie pomiary)");

  language = {{72, "Exit"}, {241, "Distance"}};
  captions.SetCaptions();
  EXPECT_EQ(menu.Caption(), "Exit");
  EXPECT_EQ(button.ToolTipText(), "Distance (prawy przycisk - usuń wszystkie pomiary)");
}

// After the map is cleared every lookup is empty. The check box and button are then expected to
// show the words they had before registration, not "Back and forth" or "Distance" from the
// language that was loaded.
TEST_F(WindowCaptionsTest, ALanguageWithoutTheTextGivesBackTheWindowsOwnWords) {
  check.SetCaption("Wyświetl w tył i przód");
  button.SetToolTipText("pomiar odległości");
  language = {{41, "Back and forth"}, {241, "Distance"}};
  captions.Caption(check, 41);
  captions.ToolTip(button, 241, " (right button clears)");
  language.clear();
  captions.SetCaptions();
  EXPECT_EQ(check.Caption(), "Wyświetl w tył i przód");
  EXPECT_EQ(button.ToolTipText(), "pomiar odległości");
}

// `gone` is destroyed at the end of the inner block, after Forget removed what was registered
// under `owner`. SetCaptions must then leave it untouched, and Numbers is expected empty.
// `synchro` was hidden through the captions object and made visible by hand, and SetCaptions is
// expected to hide it again.
TEST_F(WindowCaptionsTest, ForgottenControlsAreLeftAloneAndHiddenItemsStayHidden) {
  const int owner = 0;
  platform::Menu synchro{form, "Synchronizacja"};
  {
    platform::Menu gone{form, "Drukowanie"};
    captions.Caption(gone, 45, {}, &owner);
    captions.Hide(synchro);
    captions.Forget(&owner);
  }
  synchro.SetVisible(true);
  language = {{45, "Print"}};
  captions.SetCaptions();  // would write into the menu that is gone
  EXPECT_FALSE(synchro.Visible());
  EXPECT_TRUE(captions.Numbers().empty());
}

}  // namespace
}  // namespace viewer
