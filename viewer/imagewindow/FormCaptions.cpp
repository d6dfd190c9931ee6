/*
 * Gives the image window's form and its menus their language texts by number through
 * WindowCaptions. The form takes text 6, and each menu in the tables takes its paired text number.
 * The three DICOM print menus also get a keyboard shortcut suffix.
 */
#include "FormCaptions.h"

#include <tuple>
#include <utility>

#include "WindowCaptions.h"
#include "frmImageNew.h"

namespace viewer {

void FormCaptions::Name(frmImageNew& w, WindowCaptions& c) {
  c.Caption(static_cast<platform::Form&>(w), 6);
  const std::pair<platform::Menu*, int> menus[] = {
      {&w.mnuWHand, 43},           {&w.mnuOffPatData, 44},      {&w.mnuSendDCM, 54},
      {&w.mnuSelectDCMServer, 55}, {&w.mnuSendDCMImage, 56},    {&w.mnuSendDCMSeries, 57},
      {&w.mnuSetWindowing, 58},    {&w.mnuCurrServer, 64},      {&w.mnuFiltration, 65},
      {&w.mnuPlik, 71},            {&w.mnuExit, 72},            {&w.mnuPrint, 45},
      {&w.mnuOptions, 80},         {&w.mnuDisplayC, 81},        {&w.mnuDBW, 82},
      {&w.mnuDColor, 83},          {&w.mnuRefImage, 126},       {&w.mnuDispDinv, 175},
      {&w.mnuSort, 176},           {&w.mnuParams, 180},         {&w.mnuHideGraphics, 181},
      {&w.mnuDispAsOneGroup, 183}, {&w.mnuSubstract, 184},      {&w.mnuHide, 187},
      {&w.mnuNoLUT, 189},          {&w.mnutLUT, 190},           {&w.mnutPAL, 191},
      {&w.mnuExpandOn, 192},       {&w.mnuSortNo, 193},         {&w.ckSetSort, 194},
      {&w.mnuWorks, 224},          {&w.mnuEnhancement, 227},    {&w.mnuWindowing, 228},
      {&w.mnuCopying, 229},        {&w.mnuSortInBackOrder, 230}, {&w.mnuGraphicMeas, 231},
      {&w.mnuDispForm, 232},       {&w.mnuCWindow, 233},        {&w.mnuCZoom, 234},
      {&w.mnucOffset, 235},        {&w.mnucEnh, 236},           {&w.mnuCAll, 237},
      {&w.mnuOFFData, 238},
  };
  // Each pair hands over a menu and its text number; the table's order only sets the order of the
  // calls.
  for (auto [menu, number] : menus) c.Caption(*menu, number);
  // Each shortcut follows a tab, the menu convention for showing a key at the item's right edge.
  const std::tuple<platform::Menu*, int, const char*> dicomPrint[] = {
      {&w.mnuDCMPrintOne, 73, "\tCtrl+P"},
      {&w.mnuDCMPrintSCR, 195, "\tCtrl+I"},
      {&w.mnuDCMPrintSeries, 75, "\tCtrl+S"}};
  for (auto [menu, number, keys] : dicomPrint) c.Caption(*menu, number, keys);

  // The tool buttons' tool tips are named where the buttons get their
  // pictures (frmImageNew::DressToolButtons).

  // The graphic tools menu names its texts as it is filled (SetIcoMenus).
}

}  // namespace viewer
