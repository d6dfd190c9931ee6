#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace viewer {

class DCMclass;
class IDisplayMenuView;
class IImageOptions;
class IPaneRenderView;
class PaneRenderer;
class ViewerState;

// Sharpening, the enlargement of small images, the reset of the catalogue
// filter and the image options dialog, all for the active pane. The
// sharpening factor lives in the display record, so it stays with the image
// and reaches the picture at its next load from the file.
class ImageFilters {
 public:
  // Record `Filter` value of the sharpening (with its factor in GaussLevel).
  static constexpr int16_t kSharpening = 5;
  static constexpr float kLowestFactor = -5.0f;
  static constexpr float kHighestFactor = 30.0f;
  static constexpr const char* kPrompt = "Podaj nowy współczynnik wyostrzenia (-5.0 .. 30.0)";
  static constexpr const char* kTitle = "Wprowadzanie wspołczynnika wyostrzania obrazu";

  // options may be null: the dialog is then not available.
  ImageFilters(ViewerState& state, PaneRenderer& renderer, IPaneRenderView& view, IDisplayMenuView& menus,
               IImageOptions* options);

  // Asks for the factor of the active pane: a valid one is stored with the
  // sharpening filter and the pane is reloaded from its file; anything else
  // (cancel, letters, a value outside the prompt's range) changes nothing and
  // the pane is drawn again from memory.
  void AskEnhancement();
  // The active pane's catalogue filter back to none; a record without a
  // window takes the image object's, and the pane is drawn again.
  void ResetFilter();
  // Toggles the enlargement switch and the active pane's object flag.
  void mnuExpandOn_Click();
  // The switch as the menu shows it; false when it cannot be read.
  bool checkExpansion() const;
  // Asks the library for its filter catalogue; keeps nothing.
  void LoadFilterList();
  // The image options dialog for the active pane's image object.
  void mnuParams_Click();

  // A typed factor: "2.5" and "2,5" alike, whatever the system's decimal
  // separator; blanks around it are allowed. None when the text is not a
  // number or lies outside kLowestFactor .. kHighestFactor.
  static std::optional<float> ParseFactor(const std::string& text);
  // The factor with one decimal and the given separator ("1.0", "2,5").
  static std::string FactorText(float factor, bool decimalPoint);

 private:
  // Whether the pane's object holds the image whose record the pane uses.
  bool HoldsRecordsImage(int pane, const DCMclass& object);
  // Draws the active pane again from its loaded object with the record's
  // own window.
  void RedrawActivePane();

  ViewerState& state_;
  PaneRenderer& renderer_;
  IPaneRenderView& view_;
  IDisplayMenuView& menus_;
  IImageOptions* options_;
};

}  // namespace viewer
