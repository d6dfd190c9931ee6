#pragma once

#include <string>
#include <vector>

#include <platform/Control.h>

namespace platform {

// A text that shows its caption literally (an ampersand is shown). With
// AutoSize the label keeps its left and top edges and takes the size of its
// text measured with its font; with WordWrap too, only the height follows.
class Label : public Control {
 public:
  explicit Label(Container& parent);
  ~Label() override;

  const std::string& Caption() const;
  void SetCaption(const std::string& caption);
  platform::Alignment Alignment() const;
  void SetAlignment(platform::Alignment alignment);
  bool AutoSize() const;
  void SetAutoSize(bool autoSize);
  bool WordWrap() const;
  void SetWordWrap(bool wrap);
  bool Transparent() const;
  void SetTransparent(bool transparent);

  // The width of each line of the caption in the label's font, in the
  // container's scale: where each line ends within the label.
  std::vector<double> LineWidths() const;

  void SetFont(const platform::Font& font) override;
  void SetWidth(double value) override;

  ClickHandler OnChange;
};

}  // namespace platform
