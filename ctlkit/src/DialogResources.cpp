/*
 * Builds the library's three dialog templates in memory and finds them by dialog number. Each
 * template is first written as a DialogTemplateSpec and then turned into bytes once with
 * BuildDialogTemplate. Both forms live in a function-local static Resources object, which is made
 * on the first lookup and never changed afterwards. FindDialogResource hands out the bytes and
 * FindDialogSpec the description. Both return nullptr for a number that is not in the table.
 */
#include <ctlkit/DialogTemplate.h>

#include <map>

namespace ctlkit {

namespace {

// Style bits named after the Win32 style constants. Item and the template builders OR them
// together and write them into the style fields unchanged.
constexpr std::uint32_t WS_POPUP = 0x80000000, WS_CHILD = 0x40000000, WS_VISIBLE = 0x10000000,
                        WS_CLIPSIBLINGS = 0x04000000, WS_CAPTION = 0x00C00000, WS_BORDER = 0x00800000,
                        WS_VSCROLL = 0x00200000, WS_SYSMENU = 0x00080000, WS_GROUP = 0x00020000,
                        WS_TABSTOP = 0x00010000;
constexpr std::uint32_t DS_MODALFRAME = 0x80, DS_3DLOOK = 0x4, DS_FIXEDSYS = 0x8, DS_CONTROL = 0x400;
constexpr std::uint32_t BS_DEFPUSHBUTTON = 0x1, BS_GROUPBOX = 0x7, ES_AUTOHSCROLL = 0x80, SS_CENTER = 0x1,
                        SS_BITMAP = 0xE, SS_CENTERIMAGE = 0x200, CBS_DROPDOWNLIST = 0x3, CBS_AUTOHSCROLL = 0x40,
                        CBS_DISABLENOSCROLL = 0x800, LBS_NOTIFY = 0x1, LBS_NOINTEGRALHEIGHT = 0x100,
                        LBS_NOSEL = 0x4000;

// Makes one control entry. Every control gets WS_CHILD | WS_VISIBLE on top of the given bits, so
// callers pass only the bits that differ.
DialogItemSpec Item(int id, std::uint16_t cls, const char* title, int x, int y, int cx, int cy, std::uint32_t style) {
  DialogItemSpec item;
  item.id = id;
  item.windowClass.ordinal = cls;
  item.title.text = title;
  item.x = x, item.y = y, item.cx = cx, item.cy = cy;
  item.style = WS_CHILD | WS_VISIBLE | style;
  return item;
}

DialogTemplateSpec AboutBox() {
  DialogTemplateSpec s;
  s.extended = true;
  // DS_SETFONT makes BuildDialogTemplate write pointSize and font after the caption. Without it,
  // both fields are left out of the bytes.
  s.style = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION;
  s.cx = 308, s.cy = 265;
  s.caption = "O programie";
  s.font = "MS Sans Serif";
  s.pointSize = 8;
  // Items are written in this order, and GetResControlSize searches them in the same order. In the
  // extended layout, id -1 is stored as 0xFFFFFFFF and read back as a signed -1, so a lookup for
  // -1 finds this group box.
  s.items = {
      Item(1, kButtonClass, "OK", 242, 233, 57, 21, BS_DEFPUSHBUTTON | WS_TABSTOP),
      Item(101, kStaticClass, "", 19, 58, 80, 70, SS_BITMAP),
      Item(-1, kButtonClass, "", 4, 0, 299, 261, BS_GROUPBOX),
      Item(111, kStaticClass, "Static", 19, 25, 16, 8, 0),
      Item(113, kStaticClass, "Static", 19, 39, 19, 8, 0),
      Item(119, kStaticClass, "Static", 153, 62, 73, 10, 0),
      Item(109, kStaticClass, "Static", 153, 76, 92, 12, 0),
      Item(121, kStaticClass, "Static", 153, 95, 114, 9, 0),
      Item(104, kStaticClass, "Static", 153, 105, 114, 9, 0),
      Item(103, kStaticClass, "Static", 6, 223, 231, 9, 0),
      Item(105, kStaticClass, "Static", 5, 236, 229, 10, 0),
      Item(115, kStaticClass, "Static", 5, 249, 212, 11, 0),
      Item(309, kListBoxClass, "", 4, 132, 299, 88,
           WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_NOSEL | WS_TABSTOP),
  };
  return s;
}

DialogTemplateSpec SingleEdit() {
  DialogTemplateSpec s;
  s.extended = true;
  s.style = DS_SETFONT | DS_FIXEDSYS | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  s.cx = 175, s.cy = 82;
  s.caption = "Dialog";
  s.font = "MS Shell Dlg";
  s.pointSize = 8;
  s.items = {
      Item(1, kButtonClass, "OK", 28, 61, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP),
      Item(436, kEditClass, "", 33, 34, 113, 14, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL),
      Item(-1, kStaticClass, "Static", 17, 7, 143, 21, SS_CENTER | WS_GROUP),
      Item(2, kButtonClass, "Cancel", 99, 62, 50, 14, WS_TABSTOP),
  };
  return s;
}

DialogTemplateSpec HistoryRow() {
  DialogTemplateSpec s;
  s.extended = true;
  // A child template with DS_CONTROL instead of WS_POPUP, so it carries no caption style or modal
  // frame.
  s.style = DS_SETFONT | WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | DS_3DLOOK | DS_CONTROL;
  s.cx = 381, s.cy = 23;
  s.font = "MS Sans Serif";
  s.pointSize = 8;
  s.items = {
      Item(5001, kStaticClass, "&Historia:", 13, 3, 43, 8, SS_CENTERIMAGE),
      Item(5002, kComboBoxClass, "", 58, 1, 103, 130,
           CBS_DROPDOWNLIST | CBS_AUTOHSCROLL | CBS_DISABLENOSCROLL | WS_VSCROLL | WS_TABSTOP),
      Item(5003, kButtonClass, "Otworz", 173, 1, 50, 14, WS_TABSTOP),
  };
  return s;
}

// Holds each template twice under the same dialog number: as a spec and as built bytes. The
// constructor fills specs first and then builds every entry of templates from it, so the two maps
// always share their keys.
struct Resources {
  std::map<int, DialogTemplateSpec> specs;
  std::map<int, std::vector<std::uint8_t>> templates;
  Resources() {
    specs[100] = AboutBox();
    specs[425] = SingleEdit();
    specs[5004] = HistoryRow();
    for (const auto& [id, spec] : specs) templates[id] = BuildDialogTemplate(spec);
  }
};

// C++ initialises this local static exactly once, even if the first calls come at the same time;
// later calls return the same object.
const Resources& TheResources() {
  static const Resources resources;
  return resources;
}

}  // namespace

// The pointer refers into the static map and stays valid for the rest of the program; callers must
// not free it.
const std::vector<std::uint8_t>* FindDialogResource(int dialogId) {
  const auto& r = TheResources();
  const auto it = r.templates.find(dialogId);
  return it == r.templates.end() ? nullptr : &it->second;
}

const DialogTemplateSpec* FindDialogSpec(int dialogId) {
  const auto& r = TheResources();
  const auto it = r.specs.find(dialogId);
  return it == r.specs.end() ? nullptr : &it->second;
}

}  // namespace ctlkit
