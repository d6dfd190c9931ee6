#include "WindowFrame.h"

#include <QGuiApplication>
#include <QWindow>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace platform {

namespace {
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;
}  // namespace

std::optional<QMargins> DeclaredFrame(const QWindow& window) {
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* c = x11 != nullptr ? x11->connection() : nullptr;
  // Other platforms (offscreen) know their frames themselves.
  if (c == nullptr) return window.frameMargins();
  static xcb_atom_t extents = XCB_ATOM_NONE;
  if (extents == XCB_ATOM_NONE) {
    static const char kName[] = "_NET_FRAME_EXTENTS";
    Reply<xcb_intern_atom_reply_t> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof kName - 1, kName), nullptr), &std::free);
    if (!atom) return std::nullopt;
    extents = atom->atom;
  }
  Reply<xcb_get_property_reply_t> property(
      xcb_get_property_reply(
          c, xcb_get_property(c, 0, static_cast<xcb_window_t>(window.winId()), extents, XCB_ATOM_CARDINAL, 0, 4),
          nullptr),
      &std::free);
  if (!property || property->format != 32 || xcb_get_property_value_length(property.get()) != 16) return std::nullopt;
  // left, right, top, bottom
  const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(property.get()));
  return QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]), static_cast<int>(v[3]));
}

}  // namespace platform
