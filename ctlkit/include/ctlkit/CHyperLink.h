#pragma once

#include <functional>
#include <string>

namespace platform {
class Label;
}

namespace ctlkit {

// A static text that opens its link target when clicked, drawn blue and
// underlined. Settings made before the label is attached are kept.
class CHyperLink {
 public:
  void SetWindowText(const std::string& text);
  std::string GetWindowText() const { return text_; }
  void SetURL(const std::string& url) { url_ = url; }
  std::string GetURL() const { return url_; }
  void Attach(platform::Label& label);
  // Opens the target as a click does.
  void Open() const;

  // Who opens link targets: by default the desktop's opener (xdg-open).
  static void SetOpener(std::function<void(const std::string&)> opener);

 private:
  std::string text_;
  std::string url_;
  platform::Label* label_ = nullptr;
};

}  // namespace ctlkit
