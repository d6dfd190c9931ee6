#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <platform/ControlArray.h>
#include <platform/Form.h>
#include <platform/Label.h>
#include <platform/Picture.h>
#include <platform/PictureBox.h>

namespace viewer {

// A popup list of items, each with an optional 16 x 16 icon and a caption:
// the item under the mouse is highlighted, one item can be marked as the
// current choice, and a click on an item is reported through Click.
class IcoMenu : public platform::Form {
 public:
  IcoMenu();

  platform::ControlArray<platform::Label> LBLmenu;
  platform::ControlArray<platform::PictureBox> IMenu;
  platform::ControlArray<platform::PictureBox> IMup;  // hover frames

  int32_t NbSpaceAfterCaption = 5;
  platform::Color BackColorOver = 0x8000000Du;  // the system highlight colour
  platform::Color ForeColorOver = 0x8000000Eu;  // the system highlight-text colour

  // Creates or replaces item `index`; an empty icon gives an item without one.
  void SetItem(int32_t index, const std::string& Caption, const platform::Picture& Icon, const std::string& key);
  // Lays the menu out and shows it at left, top (twips on the screen; left
  // -1 opens it at the mouse); nModal 1 waits until it closes. Item `index`
  // gets `lColor` as the current choice.
  void ShowMenu(int32_t left, int32_t top, int16_t nModal, int32_t index, platform::Color lColor);
  void SelectMenu(int32_t index, platform::Color color);
  void DeselectMenu();
  void HideMenu();
  // Removes every item but the first and empties it; settings and hover
  // return to their values at creation.
  void DestroyMenu();

  int32_t Hovered() const { return hovered_; }

  std::function<void(int32_t index, const std::string& key)> Click;
  std::function<void()> Closed;
  std::function<void(int32_t index, const std::string& key, int16_t Button, int16_t Shift)> MouseDown;
  std::function<void(int32_t index, const std::string& key, int16_t Button, int16_t Shift)> MouseUp;
  std::function<void(int32_t index, const std::string& key)> MouseMove;

 private:
  void LoadItem(int32_t index);
  void MouseOnto(int32_t index);
  void ItemClick(int32_t index);
  void CloseByUser();
  void DrawHoverFrame(platform::PictureBox& frame);
  void ReportFailure(const std::string& title, const std::string& what, int32_t step);

  int32_t hovered_ = 0;
  double widest_ = 90;
  bool modal_ = false;
};

}  // namespace viewer
