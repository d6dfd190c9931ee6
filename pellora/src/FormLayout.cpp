/*
 * Turns a form window's controls into absolutely placed rich-text items, and later reads their
 * current texts back under the same keys. LayOutForm chooses the target (the window or the given
 * container) and works out a shift and a scale from the printable width against the target's
 * ScaleWidth. For each control it builds the text, checks the exclusion list, and walks the
 * containers to sum their offsets and decide whether the control belongs to the target. It then
 * adds one item, merging option buttons into one item per container. Controls dropped for their
 * container join the returned exclusion list, which FormTexts can then be given. A property a
 * control lacks falls back to a default rather than failing.
 */
#include "FormLayout.h"

#include <cmath>
#include <map>
#include <string_view>

namespace pellora {

namespace {

// Box symbols of the check box's text, in the symbol font the tag names.
constexpr const char* kTicked = "\u2611";
constexpr const char* kUnticked = "\u2610";
constexpr int kMaxDepth = 64;

// Maps the control's Alignment onto qePrinterAlign: 1 becomes 2 (eRight) and 2 becomes 1
// (eCentre). A 0, any other value, or no property gives 0 (eLeft).
int AlignmentOf(const FormObject& control) {
  const auto alignment = NumberProperty(control, "Alignment");
  if (!alignment) return 0;
  switch (static_cast<int>(*alignment)) {
    case 1: return 2;  // right-justified
    case 2: return 1;  // centred
    default: return 0;
  }
}

// The control's text as its item shows it; nothing for a kind that makes no
// item of its own. A property the control lacks leaves the text as built so far.
std::optional<std::string> ControlText(const FormObject& control) {
  switch (control.Kind()) {
    case ControlKind::TextBox:
    case ControlKind::ComboBox:
      return EscapeTags(TextProperty(control, "Text").value_or(""));
    case ControlKind::Label:
      return EscapeTags(TextProperty(control, "Caption").value_or(""));
    // A list box gives each of its ListCount entries followed by CRLF; for example, entries a and
    // b give "a\r\nb\r\n". A missing ListCount gives an empty text, which still makes an item.
    case ControlKind::ListBox: {
      std::string text;
      const int count = static_cast<int>(NumberProperty(control, "ListCount").value_or(0));
      for (int i = 0; i < count; ++i) text += EscapeTags(TextProperty(control, "List", i).value_or("")) + "\r\n";
      return text;
    }
    case ControlKind::CheckBox: {
      // Only a Value of exactly 1 ticks the box; any other value, or none, shows the unticked
      // symbol.
      const bool ticked = NumberProperty(control, "Value").value_or(0) == 1;
      return std::string("<FONT=wingdings>") + (ticked ? kTicked : kUnticked) + "</FONT>  " +
             EscapeTags(TextProperty(control, "Caption").value_or(""));
    }
    // These kinds make no item here; LayOutForm merges option buttons into one item per container.
    case ControlKind::OptionButton:
    case ControlKind::Other:
      break;
  }
  return std::nullopt;
}

platform::Font FontOf(const FormObject& control) {
  platform::Font font;
  // Name and Size fall back to the values of a default-built platform::Font, and the three style
  // flags fall back to false.
  font.Name = TextProperty(control, "FontName").value_or(font.Name);
  font.Size = static_cast<float>(NumberProperty(control, "FontSize").value_or(font.Size));
  font.Bold = FlagProperty(control, "FontBold").value_or(false);
  font.Italic = FlagProperty(control, "FontItalic").value_or(false);
  font.Underline = FlagProperty(control, "FontUnderline").value_or(false);
  return font;
}

// Only these kinds get a border, and only when the request asks for input borders.
bool MayHaveBorder(ControlKind kind) {
  return kind == ControlKind::TextBox || kind == ControlKind::ComboBox || kind == ControlKind::ListBox;
}

}  // namespace

// For example, a control named txtA with Index 2 gives "txtA/2". The cast to long truncates a
// fractional index.
std::string ControlKey(const FormObject& control) {
  std::string key = TextProperty(control, "Name").value_or("");
  if (const auto index = NumberProperty(control, "Index")) key += "/" + std::to_string(static_cast<long>(*index));
  return key;
}

// Reads each entry from one '*' to the next or to the end. For example, "*txtA*lbl" with the key
// "txtAB" matches the entry "txtA" as a prefix. Empty entries, as in "**", are ignored, and a list
// with no '*' excludes nothing.
bool IsExcluded(const std::string& excludeList, const std::string& key) {
  std::size_t at = excludeList.find('*');
  while (at != std::string::npos) {
    const std::size_t next = excludeList.find('*', at + 1);
    const std::string_view entry =
        std::string_view(excludeList).substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
    if (!entry.empty() && std::string_view(key).substr(0, entry.size()) == entry) return true;
    at = next;
  }
  return false;
}

std::string EscapeTags(const std::string& text) {
  // A word joiner after every "<" keeps what follows from reading as a tag
  // name; it has no width and prints nothing.
  std::string out;
  // Reserves only the input's size, since each '<' makes the output longer.
  out.reserve(text.size());
  for (char c : text) {
    out += c;
    if (c == '<') out += "\u2060";
  }
  return out;
}

FormLayoutResult LayOutForm(const FormLayoutRequest& request) {
  FormLayoutResult result;
  result.excludeList = request.excludeList;
  result.align = request.align;
  // Without a window, the result carries the request's list and alignment but no items.
  if (request.window == nullptr) return result;
  const FormWindow& window = *request.window;
  const std::string windowName = TextProperty(window, "Name").value_or("");

  // The target is the given container, or else the window. Its name is the container's key (with
  // any index) or the window's Name.
  const FormObject& target = request.parentContain != nullptr ? *request.parentContain : window;
  const std::string targetName = request.parentContain != nullptr ? ControlKey(target) : windowName;
  const double fw = NumberProperty(target, "ScaleWidth").value_or(0);
  const double aw = request.areaWidth;

  // s scales and o shifts the target's coordinates into the area. With an area of 9000 and a
  // ScaleWidth of 6000, Centre gives o = 1500 and Right gives o = 3000. With an area of 6000 and a
  // ScaleWidth of 9000, the alignment becomes Stretch whatever was asked, and s = 6000 / 9000 ≈
  // 0.667.
  double s = 1;
  double o = 0;
  if (aw < fw) result.align = FormAlign::Stretch;
  switch (result.align) {
    case FormAlign::Centre: o = (aw - fw) / 2; break;
    case FormAlign::Right: o = aw - fw; break;
    case FormAlign::Stretch:
      // A window that reports no width keeps its scale.
      if (fw > 0) s = aw / fw;
      break;
    case FormAlign::Left: break;
  }

  // Maps an option button's container key to the index of that group's item in result.items.
  std::map<std::string, std::size_t> groups;  // container key -> item
  for (const auto& control : window.Controls()) {
    const ControlKind kind = control->Kind();
    std::optional<std::string> text = ControlText(*control);
    // Only controls of kind Other are dropped here; option buttons pass even though they have no
    // text of their own.
    if (!text && kind != ControlKind::OptionButton) continue;
    const std::string key = ControlKey(*control);
    if (IsExcluded(result.excludeList, key)) continue;

    double leftAdj = 0;
    double topAdj = 0;
    // When the whole window is laid out, a control is kept unless an excluded container drops it.
    // When one container is laid out, a control is kept only if its chain of containers reaches
    // one named after the target.
    bool keep = request.parentContain == nullptr;
    std::shared_ptr<const FormObject> container;
    // Containers nest up to the window; the depth only guards a window whose
    // containers never lead back to it.
    for (int depth = 0; depth < kMaxDepth; ++depth) {
      std::shared_ptr<const FormObject> next = container ? container->Container() : control->Container();
      if (!next) break;
      container = std::move(next);
      const std::string containerKey = ControlKey(*container);
      const std::string containerName = TextProperty(*container, "Name").value_or("");
      if (IsExcluded(result.excludeList, containerKey)) {
        keep = false;
      } else if (containerName == targetName) {
        keep = true;
      } else {
        // Offsets of the containers between the control and the target add up; the target's own
        // offset and an excluded container's do not.
        topAdj += NumberProperty(*container, "Top").value_or(0);
        leftAdj += NumberProperty(*container, "Left").value_or(0);
      }
      // The walk stops at an excluded container, at the target, or at a container named like the
      // window.
      if (!keep || containerKey == targetName || containerName == windowName) break;
    }
    if (!keep) {
      // The control's key joins the returned list, so a later FormTexts given that list skips the
      // control too.
      result.excludeList += "*" + key;
      continue;
    }

    const double left = NumberProperty(*control, "Left").value_or(0);
    const double width = NumberProperty(*control, "Width").value_or(0);
    // With aw 9000, o 1500, s 1, no container offset, Left 100 and Width 2000, indentLeft is 1600
    // and indentRight is 7500 - 2100 = 5400. Then 1600 + 2000 + 5400 = 9000, which fills the area.
    const double indentLeft = leftAdj + o + s * left;
    const double indentRight = (aw - o) - s * (width + left + leftAdj);
    // The top takes the container offsets and the request's offset but is not multiplied by s.
    const double top = topAdj + request.topOffset + NumberProperty(*control, "Top").value_or(0);

    if (kind == ControlKind::OptionButton) {
      const auto own = control->Container();
      const std::string ownKey = own ? ControlKey(*own) : "";
      const bool selected = FlagProperty(*control, "Value").value_or(false);
      const std::string caption = EscapeTags(TextProperty(*control, "Caption").value_or(""));
      auto found = groups.find(ownKey);
      // The first button of a container creates the group's item at that button's place, with no
      // text unless it is the selected button.
      if (found == groups.end()) {
        FormTextItem item;
        item.key = "Opt:" + ownKey;
        item.font = FontOf(*control);
        item.color = static_cast<platform::Color>(NumberProperty(*control, "ForeColor").value_or(0));
        item.indentLeft = indentLeft;
        item.indentRight = indentRight;
        item.top = top;
        if (selected) item.text = caption;
        groups[ownKey] = result.items.size();
        result.items.push_back(std::move(item));
        continue;
      }
      FormTextItem& item = result.items[found->second];
      // A later button that sits higher moves the item to its top and left. Otherwise, a button
      // further left moves the item to its left and top.
      if (item.top > top) {
        item.top = top;
        item.indentLeft = indentLeft;
      } else if (item.indentLeft > indentLeft) {
        item.indentLeft = indentLeft;
        item.top = top;
      }
      // When this button's two indents sum to less than the item's, the right indent is recomputed
      // from the item's left indent and this button's scaled width.
      if (indentLeft + indentRight < item.indentLeft + item.indentRight) {
        item.indentRight = (aw - o - item.indentLeft) - s * width;
      }
      // If a container has more than one selected button, the last one in control order gives the
      // text.
      if (selected) item.text = caption;
      continue;
    }

    FormTextItem item;
    item.key = key;
    item.text = std::move(*text);
    item.font = FontOf(*control);
    item.color = static_cast<platform::Color>(NumberProperty(*control, "ForeColor").value_or(0));
    // Only text boxes and labels take their own alignment; every other kind is left-aligned.
    item.alignment = (kind == ControlKind::TextBox || kind == ControlKind::Label) ? AlignmentOf(*control) : 0;
    item.indentLeft = indentLeft;
    item.indentRight = indentRight;
    item.top = top;
    item.border = request.inputBorder && MayHaveBorder(kind);
    // The control's own height, kept with the item; an option group keeps 0.
    item.formHeight = NumberProperty(*control, "Height").value_or(0);
    result.items.push_back(std::move(item));
  }
  return result;
}

// Uses the same keys as LayOutForm (the control key, or "Opt:" plus the container key), so each
// pair can be matched to its item. An option group gives a pair only for a selected button. Each
// control is checked against the list by its own key only, not by its containers' keys.
std::vector<std::pair<std::string, std::string>> FormTexts(const FormWindow& window, const std::string& excludeList) {
  std::vector<std::pair<std::string, std::string>> texts;
  for (const auto& control : window.Controls()) {
    const std::string key = ControlKey(*control);
    if (IsExcluded(excludeList, key)) continue;
    if (control->Kind() == ControlKind::OptionButton) {
      if (!FlagProperty(*control, "Value").value_or(false)) continue;
      const auto own = control->Container();
      const std::string ownKey = own ? ControlKey(*own) : "";
      texts.emplace_back("Opt:" + ownKey, EscapeTags(TextProperty(*control, "Caption").value_or("")));
    } else if (auto text = ControlText(*control)) {
      texts.emplace_back(key, std::move(*text));
    }
  }
  return texts;
}

}  // namespace pellora
