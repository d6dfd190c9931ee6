/*
 * Shows a label as an underlined link that opens its URL when clicked. The opener is one
 * process-wide function, replaceable through SetOpener, and by default it passes the URL to
 * xdg-open.
 */
#include <ctlkit/CHyperLink.h>

#include <platform/ChildProcess.h>
#include <platform/Label.h>
#include <platform/RuntimeFailure.h>

namespace ctlkit {

namespace {

std::function<void(const std::string&)>& Opener() {
  static std::function<void(const std::string&)> opener = [](const std::string& url) {
    try {
      // Any failure to start the opener is caught here, so a click never throws.
      platform::ChildProcess::Start("xdg-open", {url});
    } catch (const platform::RuntimeFailure&) {
      // Without a desktop opener the link simply does nothing.
    }
  };
  return opener;
}

}  // namespace

// Passing an empty function turns every link off, since Open checks the opener first.
void CHyperLink::SetOpener(std::function<void(const std::string&)> opener) { Opener() = std::move(opener); }

void CHyperLink::SetWindowText(const std::string& text) {
  text_ = text;
  if (label_) label_->SetCaption(text_);
}

void CHyperLink::Attach(platform::Label& label) {
  label_ = &label;
  label.SetCaption(text_);
  auto font = label.Font();
  font.Underline = true;
  label.SetFont(font);
  label.SetForeColor(platform::Rgb(0, 0, 238));
  label.SetTransparent(true);
  label.OnClick = [this] { Open(); };
}

void CHyperLink::Open() const {
  if (!url_.empty() && Opener()) Opener()(url_);
}

}  // namespace ctlkit
