#pragma once

#include <string>
#include <vector>

#include <platform/Color.h>
#include <platform/Font.h>

#include "FormObject.h"

namespace pellora {

// Alignment of a paragraph (qePrinterAlign).
enum class FormAlign : int { Left = 0, Centre = 1, Right = 2, Stretch = 3 };

// One text item that a window's control (or a group of option buttons)
// becomes, placed absolutely on page 1. Measures in twips.
struct FormTextItem {
  std::string key;
  std::string text;  // rich text: the control's own texts are escaped
  platform::Font font;
  platform::Color color = 0;
  int alignment = 0;  // qePrinterAlign
  double indentLeft = 0;
  double indentRight = 0;
  double top = 0;
  bool border = false;
  double formHeight = 0;  // the control's height; 0 for a group of options
};

struct FormLayoutRequest {
  const FormWindow* window = nullptr;
  const FormObject* parentContain = nullptr;
  FormAlign align = FormAlign::Left;
  bool inputBorder = false;
  double topOffset = 0;   // twips
  double areaWidth = 0;   // printable width less the margins, twips
  std::string excludeList;
};

struct FormLayoutResult {
  std::vector<FormTextItem> items;
  std::string excludeList;  // grown by the keys of the controls left out
  FormAlign align = FormAlign::Left;  // Stretch when the window was too wide
};

// Places the window's controls on the page as text items.
FormLayoutResult LayOutForm(const FormLayoutRequest& request);

// The texts of the window's controls as they stand now, by item key, for
// refreshing the items a layout made (a group of options only when one is
// selected).
std::vector<std::pair<std::string, std::string>> FormTexts(const FormWindow& window, const std::string& excludeList);

// A control's key: its name, or name "/" index within a numbered set.
std::string ControlKey(const FormObject& control);
// Whether the exclusion list ("*key*key...") leaves the key out: an entry
// leaves out every key it begins (*txtA leaves out txtA and txtAB), compared
// with regard to case.
bool IsExcluded(const std::string& excludeList, const std::string& key);
// A text of the calling program made safe to print literally: nothing in it
// is read as a tag.
std::string EscapeTags(const std::string& text);

}  // namespace pellora
