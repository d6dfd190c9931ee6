#include "WindowFrame.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>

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

struct StateAtoms {
  xcb_atom_t state, horizontal, vertical;
};
const StateAtoms& StateAtomsOf(xcb_connection_t* c) {
  static const char kState[] = "_NET_WM_STATE";
  static const char kHorizontal[] = "_NET_WM_STATE_MAXIMIZED_HORZ";
  static const char kVertical[] = "_NET_WM_STATE_MAXIMIZED_VERT";
  static const StateAtoms atoms{Atom(c, kState, sizeof kState - 1), Atom(c, kHorizontal, sizeof kHorizontal - 1),
                                Atom(c, kVertical, sizeof kVertical - 1)};
  return atoms;
}

Reply<xcb_get_property_reply_t> Property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property,
                                         xcb_atom_t type, uint32_t length) {
  return {xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, length), nullptr), &std::free};
}

// Windows put back on the root out of a frame, whose frame declaration (if
// any) was left behind by the manager: it is not counted until one is
// declared again. A manager that ends (metacity) leaves the declaration of
// the frame it drew; taken for the window's frame, a maximised window kept
// the room below a title bar nobody drew, and windows were placed a title
// bar lower than asked.
std::set<xcb_window_t>& LeftFrames() {
  static std::set<xcb_window_t> windows;
  return windows;
}

class FrameChangeFilter : public QAbstractNativeEventFilter {
 public:
  explicit FrameChangeFilter(std::function<void(unsigned long, WindowNews)> changed) : changed_(std::move(changed)) {}
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7f) {
      case XCB_PROPERTY_NOTIFY: {
        const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
        xcb_connection_t* c = X11Connection();
        if (c != nullptr && notify->atom == FrameExtents(c)) {
          LeftFrames().erase(notify->window);
          changed_(notify->window, WindowNews::Frame);
        }
        break;
      }
      case XCB_REPARENT_NOTIFY: {
        const auto* reparent = static_cast<const xcb_reparent_notify_event_t*>(message);
        xcb_connection_t* c = X11Connection();
        const bool toRoot =
            c != nullptr && reparent->parent == xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        if (toRoot) {
          LeftFrames().insert(reparent->window);
          changed_(reparent->window, WindowNews::Released);
        } else {
          changed_(reparent->window, WindowNews::Frame);
        }
        break;
      }
      case XCB_DESTROY_NOTIFY:
        LeftFrames().erase(static_cast<const xcb_destroy_notify_event_t*>(message)->window);
        break;
      case XCB_MAP_NOTIFY:
        changed_(static_cast<const xcb_map_notify_event_t*>(message)->window, WindowNews::Mapped);
        break;
      default: break;
    }
    return false;
  }

 private:
  std::function<void(unsigned long, WindowNews)> changed_;
};

// The frame a manager that declares none put the window in: from the
// window's inside to the outer edges of the child of the root it lies in.
std::optional<QMargins> FrameOfAncestor(xcb_connection_t* c, xcb_window_t window) {
  xcb_window_t frame = window;
  xcb_window_t root = XCB_WINDOW_NONE;
  for (;;) {
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, frame), nullptr), &std::free);
    if (!tree) return std::nullopt;
    root = tree->root;
    if (tree->parent == root || tree->parent == XCB_WINDOW_NONE) break;
    frame = tree->parent;
  }
  // On the root: not framed, or not yet.
  if (frame == window) return std::nullopt;
  Reply<xcb_get_geometry_reply_t> inside(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr), &std::free);
  Reply<xcb_get_geometry_reply_t> outer(xcb_get_geometry_reply(c, xcb_get_geometry(c, frame), nullptr), &std::free);
  Reply<xcb_translate_coordinates_reply_t> origin(
      xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr), &std::free);
  if (!inside || !outer || !origin) return std::nullopt;
  // A window's x and y are those of its border's outer corner; its width and
  // height leave the border out.
  const int left = outer->x, right = outer->x + outer->width + 2 * outer->border_width;
  const int top = outer->y, bottom = outer->y + outer->height + 2 * outer->border_width;
  return QMargins(std::max(0, origin->dst_x - left), std::max(0, origin->dst_y - top),
                  std::max(0, right - (origin->dst_x + inside->width)),
                  std::max(0, bottom - (origin->dst_y + inside->height)));
}
}  // namespace

std::optional<QMargins> FrameAround(const QWindow& window) {
  xcb_connection_t* c = X11Connection();
  // Other platforms (offscreen) know their frames themselves.
  if (c == nullptr) return window.frameMargins();
  const auto id = static_cast<xcb_window_t>(window.winId());
  const xcb_atom_t extents = FrameExtents(c);
  if (extents != XCB_ATOM_NONE && LeftFrames().count(id) == 0) {
    const auto property = Property(c, id, extents, XCB_ATOM_CARDINAL, 4);
    if (property && property->format == 32 && xcb_get_property_value_length(property.get()) == 16) {
      // left, right, top, bottom
      const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(property.get()));
      const QMargins frame(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                           static_cast<int>(v[3]));
      // Openbox declares a frame of nothing around a window it takes, and the
      // one it draws only after: taken for the frame, it placed the window by
      // its inside, a title bar higher than asked. A window a manager frames
      // has some frame, so none is no answer yet.
      if (!frame.isNull() || !HasWindowManager()) return frame;
    }
  }
  // A manager that announces itself declares its frames, maybe later than
  // it frames the window: its frame window may hold more than the frame.
  if (HasWindowManager()) return std::nullopt;
  return FrameOfAncestor(c, id);
}

std::optional<NativeWindow> NativeStateOf(const QWindow& window) {
  xcb_connection_t* c = X11Connection();
  if (c == nullptr) return std::nullopt;
  const StateAtoms& atoms = StateAtomsOf(c);
  const auto id = static_cast<xcb_window_t>(window.winId());
  const auto tree = xcb_query_tree(c, id);
  const auto attributes = xcb_get_window_attributes(c, id);
  const auto origin = xcb_translate_coordinates(c, id, xcb_setup_roots_iterator(xcb_get_setup(c)).data->root, 0, 0);
  const auto states = xcb_get_property(c, 0, id, atoms.state, XCB_ATOM_ATOM, 0, 32);
  Reply<xcb_query_tree_reply_t> t(xcb_query_tree_reply(c, tree, nullptr), &std::free);
  Reply<xcb_get_window_attributes_reply_t> a(xcb_get_window_attributes_reply(c, attributes, nullptr), &std::free);
  Reply<xcb_translate_coordinates_reply_t> o(xcb_translate_coordinates_reply(c, origin, nullptr), &std::free);
  Reply<xcb_get_property_reply_t> s(xcb_get_property_reply(c, states, nullptr), &std::free);
  if (!t || !a || !o) return std::nullopt;
  NativeWindow native;
  native.inside = QPoint(o->dst_x, o->dst_y);
  native.viewable = a->map_state == XCB_MAP_STATE_VIEWABLE;
  native.mapped = a->map_state != XCB_MAP_STATE_UNMAPPED;
  native.onRoot = t->parent == t->root;
  if (s && s->format == 32) {
    const auto* held = static_cast<const xcb_atom_t*>(xcb_get_property_value(s.get()));
    const int count = xcb_get_property_value_length(s.get()) / 4;
    bool horizontal = false, vertical = false;
    for (int i = 0; i < count; ++i) {
      horizontal = horizontal || held[i] == atoms.horizontal;
      vertical = vertical || held[i] == atoms.vertical;
    }
    native.maximised = horizontal && vertical;
  }
  return native;
}

void AskMaximised(const QWindow& window, bool maximised) {
  xcb_connection_t* c = X11Connection();
  if (c == nullptr) return;
  const StateAtoms& atoms = StateAtomsOf(c);
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = static_cast<xcb_window_t>(window.winId());
  event.type = atoms.state;
  event.data.data32[0] = maximised ? 1 : 0;  // add, remove
  event.data.data32[1] = atoms.horizontal;
  event.data.data32[2] = atoms.vertical;
  event.data.data32[3] = 1;  // from an application
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(c);
}

void AskMapped(const QWindow& window) {
  xcb_connection_t* c = X11Connection();
  if (c == nullptr) return;
  xcb_map_window(c, static_cast<xcb_window_t>(window.winId()));
  xcb_flush(c);
}

void Withdraw(const QWindow& window) {
  xcb_connection_t* c = X11Connection();
  if (c == nullptr) return;
  const auto id = static_cast<xcb_window_t>(window.winId());
  xcb_unmap_window(c, id);
  // A manager learns that a window is withdrawn, not just covered, from the
  // unmap sent to the root.
  xcb_unmap_notify_event_t event{};
  event.response_type = XCB_UNMAP_NOTIFY;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  event.event = screen->root;
  event.window = id;
  event.from_configure = 0;
  xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(c);
}

void AskSize(const QWindow& window, QSize size) {
  xcb_connection_t* c = X11Connection();
  if (c == nullptr) return;
  const uint32_t values[] = {static_cast<uint32_t>(size.width()), static_cast<uint32_t>(size.height())};
  xcb_configure_window(c, static_cast<xcb_window_t>(window.winId()),
                       XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
  xcb_flush(c);
}

void AskGeometry(const QWindow& window, const QRect& inside) {
  xcb_connection_t* c = X11Connection();
  if (c == nullptr) return;
  const uint32_t values[] = {static_cast<uint32_t>(inside.x()), static_cast<uint32_t>(inside.y()),
                             static_cast<uint32_t>(inside.width()), static_cast<uint32_t>(inside.height())};
  xcb_configure_window(c, static_cast<xcb_window_t>(window.winId()),
                       XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                       values);
  xcb_flush(c);
}

void WatchWindows(std::function<void(unsigned long window, WindowNews news)> changed) {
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
