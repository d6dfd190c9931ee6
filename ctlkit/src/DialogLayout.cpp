/*
 * Builds a platform dialog template from the stored dialog spec with the given id, copying
 * caption, font and size, and converting each item's window class and style bits into a platform
 * item kind and style flags. An unknown id yields a default-constructed template.
 */
#include <ctlkit/DialogLayout.h>

namespace ctlkit {

namespace {

// The low four style bits of a button select its kind.
constexpr std::uint32_t kButtonKindMask = 0xF;
constexpr std::uint32_t BS_DEFPUSHBUTTON = 0x1, BS_GROUPBOX = 0x7, WS_BORDER = 0x00800000, SS_CENTERIMAGE = 0x200;

// Buttons become default push button, group box or push button; edit and combo box classes map
// directly, and every other class ordinal becomes a Label.
platform::DialogItemKind KindOf(const DialogItemSpec& item) {
  switch (item.windowClass.ordinal) {
    case kButtonClass:
      if ((item.style & kButtonKindMask) == BS_DEFPUSHBUTTON) return platform::DialogItemKind::DefPushButton;
      if ((item.style & kButtonKindMask) == BS_GROUPBOX) return platform::DialogItemKind::GroupBox;
      return platform::DialogItemKind::PushButton;
    case kEditClass: return platform::DialogItemKind::Edit;
    case kComboBoxClass: return platform::DialogItemKind::ComboBox;
    default: return platform::DialogItemKind::Label;
  }
}

}  // namespace

platform::DialogTemplate PlatformTemplate(int dialogId, const std::string& unnamedStaticText) {
  platform::DialogTemplate out;
  const DialogTemplateSpec* spec = FindDialogSpec(dialogId);
  if (!spec) return out;
  out.Caption = spec->caption;
  out.FontName = spec->font;
  out.FontSize = spec->pointSize;
  out.Width = spec->cx;
  out.Height = spec->cy;
  for (const auto& item : spec->items) {
    platform::DialogItem d;
    d.Id = item.id;
    d.Kind = KindOf(item);
    d.Caption = item.title.text;
    // Label items with id -1 get the caller's text in place of their own title.
    if (item.id == -1 && d.Kind == platform::DialogItemKind::Label) d.Caption = unnamedStaticText;
    d.X = item.x, d.Y = item.y, d.Width = item.cx, d.Height = item.cy;
    if (item.style & WS_BORDER) d.Style |= platform::item_style::kBorder;
    if (item.style & SS_CENTERIMAGE) d.Style |= platform::item_style::kCentreVertically;
    // A label is centred when its low two style bits equal 1.
    if (d.Kind == platform::DialogItemKind::Label && (item.style & 0x3) == 0x1) d.Style |= platform::item_style::kCentre;
    out.Items.push_back(d);
  }
  return out;
}

}  // namespace ctlkit
