/*
 * Makes a Qt group box a control that is also a container: the box is both the widget the control
 * attaches to and the client widget its children go in. The caption is kept apart from the box's
 * title, so turning the border off blanks the title and turning it back on restores it. Mouse
 * positions and scale conversions use twips.
 */
#include <platform/Frame.h>

#include <QGroupBox>

#include "GuiInternals.h"

namespace platform {
namespace {

struct FrameImpl : Control::Impl {
  std::string caption;
  bool border = true;
  QGroupBox* box = nullptr;
  Container::ClientArea client;
  // Mouse positions reach the frame's handlers in twips.
  double MouseX(double px) const override { return px * TwipsPerPixel(true); }
  double MouseY(double py) const override { return py * TwipsPerPixel(false); }
};

FrameImpl& Self(const Control& c) { return static_cast<FrameImpl&>(c.Core()); }

std::unique_ptr<Control::Impl> Make(Container& parent) { return MakeImpl<FrameImpl>(parent); }

}  // namespace

Frame::Frame(Container& parent) : Control(Make(parent)) {
  FrameImpl& self = Self(*this);
  self.box = new EventWidget<QGroupBox>(&self, parent.Client().widget);
  self.box->setAutoFillBackground(true);
  self.client.widget = self.box;
  self.Attach(self.box);
}

Frame::~Frame() = default;

const std::string& Frame::Caption() const { return Self(*this).caption; }
void Frame::SetCaption(const std::string& caption) {
  FrameImpl& self = Self(*this);
  self.caption = caption;
  // Without a border the caption is stored but not shown; SetBorderStyle shows it again.
  if (self.border) self.box->setTitle(ToQ(caption));
}
bool Frame::BorderStyle() const { return Self(*this).border; }
void Frame::SetBorderStyle(bool border) {
  FrameImpl& self = Self(*this);
  self.border = border;
  // Without a border the box is flat and untitled; with one, the stored caption returns.
  self.box->setFlat(!border);
  self.box->setTitle(border ? ToQ(self.caption) : QString());
  // A style sheet stops the box filling its background; a frame without a
  // border must still hide what lies behind it.
  self.box->setStyleSheet(border ? QString()
                                 : QString("QGroupBox { border: 0; margin: 0; background-color: palette(window); }"));
}

double Frame::ScaleToPixelsX(double value) const { return value / TwipsPerPixel(true); }
double Frame::ScaleToPixelsY(double value) const { return value / TwipsPerPixel(false); }
double Frame::PixelsToScaleX(double pixels) const { return pixels * TwipsPerPixel(true); }
double Frame::PixelsToScaleY(double pixels) const { return pixels * TwipsPerPixel(false); }
Container::ClientArea& Frame::Client() { return Self(*this).client; }

}  // namespace platform
