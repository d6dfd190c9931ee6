/*
 * Feeds fuzz input to a numeric edit. The first two bytes set the locale separators, grouping,
 * digit counts, negative format and display options, and the rest is the text. The text is loaded
 * as data and as window text, then edited at each caret place up to 40 through an in-memory
 * clipboard.
 */
#include <ctlkit/CXrNumericEdit.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// An edit whose clipboard holds the input.
class FuzzEdit : public ctlkit::CXrNumericEdit {
 public:
  explicit FuzzEdit(const ctlkit::NumericLocale& l) : CXrNumericEdit(l) {}
  std::string clip;

 protected:
  // Keeps the clipboard in the clip member, so a paste reads whatever the fuzzer put there.
  void SetClipboardData(const std::string& text) override { clip = text; }
  std::string GetClipboardData() override { return clip; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Two bytes of settings, then the text.
  if (size < 2) return 0;
  ctlkit::NumericLocale l;
  l.decimal = (data[0] & 1) ? "," : ".";
  l.thousand = (data[0] & 2) ? "" : "'";
  l.grouping = std::to_string(data[0] >> 4);
  l.digits = std::to_string(data[1] & 7);
  l.negativeNumber = std::to_string((data[1] >> 3) & 7);
  FuzzEdit edit(l);
  // Bits 2 and 3 of the first byte give 0 → -1, else times three: 2 → 6.
  edit.SetCountDigitsDecimals((data[0] >> 2) & 3 ? ((data[0] >> 2) & 3) * 3 : -1);
  if (data[1] & 0x40) edit.SetDisplayDigitsDecimalsFormat(ctlkit::dddfFixed);
  if (data[1] & 0x80) edit.SetDisplayLeadingZero(ctlkit::dlzHide);
  edit.SetPrefix("$");
  edit.SetPostfix("EUR");
  auto* window = new ctlkit::MemoryEditWindow;
  edit.Attach(std::unique_ptr<ctlkit::EditWindow>(window));
  const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
  edit.SetNumericInputData(text.c_str(), false, true);
  edit.OnSetText(text.c_str());
  const int n = static_cast<int>(edit.GetStringContents().size());
  // Every caret place, each with a paste, a typed key and a deletion.
  for (int pos = 0; pos <= n && pos < 40; ++pos) {
    window->SetSel(pos, pos);
    // Refilled on each pass so every paste gets the input, whatever earlier calls stored.
    edit.clip = text;
    edit.OnPaste();
    // Selects from half the caret place up to it: pos 5 selects 2 to 5.
    window->SetSel(pos / 2, pos);
    edit.OnChar(text.empty() ? '7' : static_cast<unsigned char>(text[pos % text.size()]));
    edit.OnChar(8);
    edit.OnKeyDown(ctlkit::VK_DELETE);
    edit.OnKeyDown(ctlkit::VK_LEFT, (pos & 1) != 0);
    edit.OnSetSel(-1, pos);
    edit.OnCut();
  }
  char buffer[16];
  edit.OnGetText(sizeof buffer, buffer);
  return 0;
}
