#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace viewer {
class MBox;
}

// The viewer's own message box (see MBox).
namespace viewer::MBoxMod {

// The button that Enter presses (0 to 2) and the button chosen last; shared
// by ShowMBox and the box's handlers for the whole run.
extern int16_t MBoxDefButton;
extern int16_t MBoxAnswer;

// Button-set codes as the Windows message box returns them.
constexpr int32_t kOk = 1;
constexpr int32_t kCancel = 2;
constexpr int32_t kYes = 6;
constexpr int32_t kNo = 7;
// Flags of `buttons`: the second or the third button is the default.
constexpr int32_t kDefaultButton2 = 0x100;
constexpr int32_t kDefaultButton3 = 0x200;

// Shows `prompt` with colour scheme 0-9, button set 0-19 (plus a default
// flag), icon 1-9 and `title` (the application's title when not passed);
// modal 1 waits for the answer, 0 returns at once. The code of the chosen
// button (1, 2, 6 or 7), or nothing for a button set above 19.
std::optional<int32_t> ShowMBox(const std::string& prompt, int32_t scheme, int32_t buttons, int32_t icon,
                                std::optional<std::string> title = std::nullopt, int16_t modal = 1);

// The one box (made on first use).
MBox& Box();

}  // namespace viewer::MBoxMod
