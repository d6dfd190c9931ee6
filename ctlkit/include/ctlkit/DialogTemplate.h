#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <ctlkit/WinTypes.h>

namespace ctlkit {

// Window class ordinals of dialog items.
enum DialogClassOrdinal : std::uint16_t {
  kButtonClass = 0x0080,
  kEditClass = 0x0081,
  kStaticClass = 0x0082,
  kListBoxClass = 0x0083,
  kScrollBarClass = 0x0084,
  kComboBoxClass = 0x0085,
};

inline constexpr std::uint32_t DS_SETFONT = 0x40;

// A name of a template: a text, or an ordinal when the text is empty and
// ordinal is not 0.
struct TemplateName {
  std::string text;
  std::uint16_t ordinal = 0;
};

struct DialogItemSpec {
  int id = 0;
  TemplateName windowClass;
  TemplateName title;
  int x = 0, y = 0, cx = 0, cy = 0;
  std::uint32_t style = 0;
  std::vector<std::uint8_t> creationData;
};

// A dialog template as the resource compiler lays it out: the classic form
// (DLGTEMPLATE) or the extended one (DLGTEMPLATEEX), texts in UTF-16.
struct DialogTemplateSpec {
  bool extended = true;
  std::uint32_t style = DS_SETFONT;
  int x = 0, y = 0, cx = 0, cy = 0;
  TemplateName menu;
  TemplateName windowClass;
  std::string caption;
  int pointSize = 8;
  int weight = 400;
  int charset = 1;
  std::string font = "MS Sans Serif";
  std::vector<DialogItemSpec> items;
};

std::vector<std::uint8_t> BuildDialogTemplate(const DialogTemplateSpec& spec);

// The rectangle of the first item with the control id, in the template's
// dialog units; false (rect untouched) when there is none or the template
// ends before it is found.
bool GetResControlSize(const void* dialogTemplate, std::size_t size, int controlId, RECT& rect);

// ctlkit's own dialog templates: 100 (about box), 425 (one-line input) and
// 5004 (history row of the folder picker); nullptr for any other id.
const std::vector<std::uint8_t>* FindDialogResource(int dialogId);
// The items of one of ctlkit's own templates, for laying out its dialog.
const DialogTemplateSpec* FindDialogSpec(int dialogId);

extern "C" {
// The template is read without a known size, as the suite's programs pass
// it; use the sized form for templates of unknown origin.
bool GetResControlSize(const void* dialogTemplate, int controlId, RECT& rect);
bool GetDlgControlSize(int dialogId, int controlId, RECT& rect);
}

}  // namespace ctlkit
