#include "WindowFrame.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace platform {

namespace {
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_connection_t* X11Connection() {
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name, size_t length) {
  Reply<xcb_intern_atom_reply_t> atom(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(length), name), nullptr), &std::free);
  return atom ? atom->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

xcb_atom_t FrameExtents(xcb_connection_t* c) {
  static xcb_atom_t extents = XCB_ATOM_NONE;
  static const char kName[] = "_NET_FRAME_EXTENTS";
  if (extents == XCB_ATOM_NONE) extents = Atom(c, kName, sizeof kName - 1);
  return extents;
}

Reply<xcb_get_property_reply_t> Property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                                         xcb_atom_t type, uint32_t length) {
  return {xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, length), nullptr), &std::free};
}

class FrameChangeFilter : public QAbstractNativeEventFilter {
 public:
  explicit FrameChangeFilter(std::function<void(unsigned long)> changed) : changed_(std::move(changed)) {}
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
    const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
    xcb_connection_t* c = X11Connection();
    if (c != nullptr && notify->atom == FrameExtents(c)) changed_(notify->window);
    return false;
  }

 private:
  std::function<void(unsigned long)> changed_;
};
}  // namespace

std::optional<QMargins> DeclaredFrame(const QWindow& window) {
  xcb_connection_t* c = X11Connection();
  // Other platforms (offscreen) know their frames themselves.
  if (c == nullptr) return window.frameMargins();
  const xcb_atom_t extents = FrameExtents(c);
  if (extents == XCB_ATOM_NONE) return std::nullopt;
  const auto property = Property(c, static_cast<xcb_window_t>(window.winId()), extents, XCB_ATOM_CARDINAL, 4);
  if (!property || property->format != 32 || xcb_get_property_value_length(property.get()) != 16) return std::nullopt;
  // left, right, top, bottom
  const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(property.get()));
  return QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]), static_cast<int>(v[3]));
}

void AskMaximised(const QWindow& window, bool maximised) {
  xcb_connection_t* c = X11Connection();
  if (c == nullptr) return;
  static const char kState[] = "_NET_WM_STATE";
  static const char kHorizontal[] = "_NET_WM_STATE_MAXIMIZED_HORZ";
  static const char kVertical[] = "_NET_WM_STATE_MAXIMIZED_VERT";
  static const xcb_atom_t state = Atom(c, kState, sizeof kState - 1);
  static const xcb_atom_t horizontal = Atom(c, kHorizontal, sizeof kHorizontal - 1);
  static const xcb_atom_t vertical = Atom(c, kVertical, sizeof kVertical - 1);
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = static_cast<xcb_window_t>(window.winId());
  event.type = state;
  event.data.data32[0] = maximised ? 1 : 0;  // add, remove
  event.data.data32[1] = horizontal;
  event.data.data32[2] = vertical;
  event.data.data32[3] = 1;  // from an application
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(c);
}

void WatchDeclaredFrames(std::function<void(unsigned long window)> changed) {
  static bool installed = false;
  if (installed || QCoreApplication::instance() == nullptr || X11Connection() == nullptr) return;
  installed = true;
  // Lives as long as the application: the filter is never removed.
  QCoreApplication::instance()->installNativeEventFilter(new FrameChangeFilter(std::move(changed)));
}

unsigned long WindowManager() {
  xcb_connection_t* c = X11Connection();
  if (c == nullptr) return 1;  // offscreen: the platform maximises itself
  static const char kName[] = "_NET_SUPPORTING_WM_CHECK";
  static xcb_atom_t check = XCB_ATOM_NONE;
  if (check == XCB_ATOM_NONE) check = Atom(c, kName, sizeof kName - 1);
  if (check == XCB_ATOM_NONE) return 0;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const auto root = Property(c, screen->root, check, XCB_ATOM_WINDOW, 1);
  if (!root || xcb_get_property_value_length(root.get()) < 4) return 0;
  // A manager that ended leaves the property behind: its window must still be there.
  const xcb_window_t window = *static_cast<const xcb_window_t*>(xcb_get_property_value(root.get()));
  const auto own = Property(c, window, check, XCB_ATOM_WINDOW, 1);
  const bool alive = own && xcb_get_property_value_length(own.get()) >= 4 &&
                     *static_cast<const xcb_window_t*>(xcb_get_property_value(own.get())) == window;
  return alive ? window : 0;
}

}  // namespace platform
