#include <testing/UndeclaredFrames.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>

namespace testing_fixtures {

namespace {

// A reply from the server, freed with std::free as XCB requires.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

struct Frame {
  xcb_window_t window;
  int border;
  int title;
};

}  // namespace

struct UndeclaredFrames::State {
  xcb_connection_t* c = nullptr;
  xcb_window_t root = XCB_WINDOW_NONE;
  xcb_visualid_t visual = 0;
  // A window of its own that nothing shows: a message to it ends the loop.
  xcb_window_t wake = XCB_WINDOW_NONE;
  std::mutex lock;
  std::map<xcb_window_t, Frame> frames;  // by the window framed
  std::thread loop;

  // Until the server has done what was asked, the window's program could not see it.
  void Sync() {
    xcb_flush(c);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  }

  // The window's inside on the screen: its place comes from translating its origin to the root, so
  // it holds wherever the window is parented. An empty rect when either reply is missing, as for a
  // window that is gone.
  ScreenRect Inside(xcb_window_t window) const {
    Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr),
                                             &std::free);
    Reply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr), &std::free);
    if (!geometry || !origin) return {};
    return {origin->dst_x, origin->dst_y, geometry->width, geometry->height};
  }

  // Frame and window so that the inside stands at `inside`; the window is
  // told where it stands, as the manager tells a window it moved.
  void Place(xcb_window_t window, const Frame& frame, const ScreenRect& inside) {
    // For example, an inside at 100,200 of 300x150 with border 4 and title 20 gives a frame at
    // 96,176 of 308x178, and the window at 4,24 within it.
    const uint32_t outer[] = {static_cast<uint32_t>(inside.x - frame.border),
                              static_cast<uint32_t>(inside.y - frame.border - frame.title),
                              static_cast<uint32_t>(inside.width + 2 * frame.border),
                              static_cast<uint32_t>(inside.height + 2 * frame.border + frame.title)};
    xcb_configure_window(c, frame.window,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         outer);
    const uint32_t within[] = {static_cast<uint32_t>(frame.border), static_cast<uint32_t>(frame.border + frame.title),
                               static_cast<uint32_t>(inside.width), static_cast<uint32_t>(inside.height)};
    xcb_configure_window(c, window,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         within);
    // A synthetic ConfigureNotify in root coordinates: the real one reports the window's place
    // within the frame.
    xcb_configure_notify_event_t told{};
    told.response_type = XCB_CONFIGURE_NOTIFY;
    told.event = window;
    told.window = window;
    told.above_sibling = XCB_WINDOW_NONE;
    told.x = static_cast<int16_t>(inside.x);
    told.y = static_cast<int16_t>(inside.y);
    told.width = static_cast<uint16_t>(inside.width);
    told.height = static_cast<uint16_t>(inside.height);
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&told));
    xcb_flush(c);
  }

  // The window asked for a place, size or stacking: its inside where it asked.
  void Configure(const xcb_configure_request_event_t& request) {
    // A request for a window that is not framed is dropped, not carried out.
    std::lock_guard<std::mutex> hold(lock);
    const auto framed = frames.find(request.window);
    if (framed == frames.end()) return;
    // Fields the request leaves out keep the window's present values; X and Y are taken as the
    // inside's place on the screen.
    ScreenRect inside = Inside(request.window);
    if (request.value_mask & XCB_CONFIG_WINDOW_X) inside.x = request.x;
    if (request.value_mask & XCB_CONFIG_WINDOW_Y) inside.y = request.y;
    if (request.value_mask & XCB_CONFIG_WINDOW_WIDTH) inside.width = request.width;
    if (request.value_mask & XCB_CONFIG_WINDOW_HEIGHT) inside.height = request.height;
    // Stacking moves the frame, since only the frame is a sibling of other top-level windows; a
    // sibling named in the request is not used.
    if (request.value_mask & XCB_CONFIG_WINDOW_STACK_MODE) {
      const uint32_t mode = request.stack_mode;
      xcb_configure_window(c, framed->second.window, XCB_CONFIG_WINDOW_STACK_MODE, &mode);
    }
    Place(request.window, framed->second, inside);
  }

  // A window hidden leaves its frame, put back on the root where it stands.
  void Release(xcb_window_t window) {
    std::lock_guard<std::mutex> hold(lock);
    const auto framed = frames.find(window);
    if (framed == frames.end()) return;
    const ScreenRect inside = Inside(window);
    // Taken out of the save-set, so that the disconnect in the destructor does not move it again.
    xcb_reparent_window(c, window, root, static_cast<int16_t>(inside.x), static_cast<int16_t>(inside.y));
    xcb_change_save_set(c, XCB_SET_MODE_DELETE, window);
    xcb_destroy_window(c, framed->second.window);
    frames.erase(framed);
    xcb_flush(c);
  }

  void Forget(xcb_window_t window) {
    std::lock_guard<std::mutex> hold(lock);
    const auto framed = frames.find(window);
    if (framed == frames.end()) return;
    xcb_destroy_window(c, framed->second.window);
    frames.erase(framed);
    xcb_flush(c);
  }

  // Serves events until the wake message or a broken connection. Masking with 0x7f clears the bit
  // XCB sets on sent events, so the destructor's synthetic message is still seen.
  void Run() {
    for (;;) {
      Reply<xcb_generic_event_t> event(xcb_wait_for_event(c), &std::free);
      if (!event) return;  // the connection broke
      switch (event->response_type & 0x7f) {
        case XCB_CLIENT_MESSAGE:
          if (reinterpret_cast<const xcb_client_message_event_t*>(event.get())->window == wake) return;
          break;
        case XCB_CONFIGURE_REQUEST:
          Configure(*reinterpret_cast<const xcb_configure_request_event_t*>(event.get()));
          break;
        // Maps a window as it asked, without taking it into a frame; only Take frames windows.
        case XCB_MAP_REQUEST:
          xcb_map_window(c, reinterpret_cast<const xcb_map_request_event_t*>(event.get())->window);
          xcb_flush(c);
          break;
        case XCB_UNMAP_NOTIFY:
          Release(reinterpret_cast<const xcb_unmap_notify_event_t*>(event.get())->window);
          break;
        case XCB_DESTROY_NOTIFY:
          Forget(reinterpret_cast<const xcb_destroy_notify_event_t*>(event.get())->window);
          break;
        default: break;
      }
    }
  }
};

UndeclaredFrames::UndeclaredFrames() : state_(std::make_unique<State>()) {
  const char* display = std::getenv("DISPLAY");
  State& s = *state_;
  // xcb_connect returns a connection object even when it fails, so the destructor can disconnect
  // it in every case; on failure no loop starts and Take returns false.
  s.c = xcb_connect(display != nullptr ? display : "", nullptr);
  if (xcb_connection_has_error(s.c) != 0) return;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(s.c)).data;
  s.root = screen->root;
  s.visual = screen->root_visual;
  s.wake = xcb_generate_id(s.c);
  xcb_create_window(s.c, XCB_COPY_FROM_PARENT, s.wake, s.root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, 0, nullptr);
  s.Sync();
  // Captures the State by reference: it lives behind `state_` until the destructor has joined the
  // thread.
  s.loop = std::thread([&s] { s.Run(); });
}

UndeclaredFrames::~UndeclaredFrames() {
  State& s = *state_;
  if (s.loop.joinable()) {
    xcb_client_message_event_t stop{};
    stop.response_type = XCB_CLIENT_MESSAGE;
    stop.format = 32;
    stop.window = s.wake;
    stop.type = XCB_ATOM_NONE;
    // No mask: the message goes to the window's own connection.
    xcb_send_event(s.c, 0, s.wake, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&stop));
    xcb_flush(s.c);
    s.loop.join();
  }
  // The windows still framed are in the connection's save-set: the server
  // puts them back on the root where they stand, and the frames go.
  xcb_disconnect(s.c);
}

// Frames a mapped window so that its inside stays where it is, and returns false when the
// connection failed or the window has no geometry.
bool UndeclaredFrames::Take(unsigned long window, int border, int title) {
  State& s = *state_;
  if (xcb_connection_has_error(s.c) != 0) return false;
  const auto client = static_cast<xcb_window_t>(window);
  const ScreenRect inside = s.Inside(client);
  // A width of zero is what Inside returns when the window's geometry could not be read.
  if (inside.width == 0) return false;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    const Frame frame{xcb_generate_id(s.c), border, title};
    // The values follow the bit order of the value mask: the background pixel, then the events.
    // Redirecting the frame's substructure brings the window's configure and map requests to Run,
    // and its notify brings the unmap and destroy of the window.
    const uint32_t values[] = {0x808080, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
    xcb_create_window(s.c, XCB_COPY_FROM_PARENT, frame.window, s.root, static_cast<int16_t>(inside.x - border),
                      static_cast<int16_t>(inside.y - border - title),
                      static_cast<uint16_t>(inside.width + 2 * border),
                      static_cast<uint16_t>(inside.height + 2 * border + title), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      s.visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    // In the save-set before the reparent, so that the window goes back to the root if this
    // connection ends.
    xcb_change_save_set(s.c, XCB_SET_MODE_INSERT, client);
    xcb_map_window(s.c, frame.window);
    // The window is unmapped for the move and mapped again in the frame.
    xcb_reparent_window(s.c, client, frame.window, static_cast<int16_t>(border), static_cast<int16_t>(border + title));
    xcb_map_window(s.c, client);
    s.frames[client] = frame;
  }
  s.Sync();
  return true;
}

// Moves a framed window's frame so that its top left stands at x,y; for example, with border 4 and
// title 20, x=50 and y=60 put the inside at 54,84.
void UndeclaredFrames::Drag(unsigned long window, int x, int y) {
  State& s = *state_;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    const auto framed = s.frames.find(static_cast<xcb_window_t>(window));
    if (framed == s.frames.end()) return;
    const Frame& frame = framed->second;
    ScreenRect inside = s.Inside(framed->first);
    inside.x = x + frame.border;
    inside.y = y + frame.border + frame.title;
    s.Place(framed->first, frame, inside);
  }
  s.Sync();
}

// The frame's outer rectangle on the screen, or an empty one for a window not framed; the server
// is asked outside the lock, with the frame's id copied under it.
ScreenRect UndeclaredFrames::FrameOf(unsigned long window) const {
  State& s = *state_;
  xcb_window_t frame = XCB_WINDOW_NONE;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    const auto framed = s.frames.find(static_cast<xcb_window_t>(window));
    if (framed == s.frames.end()) return {};
    frame = framed->second.window;
  }
  return s.Inside(frame);
}

ScreenRect UndeclaredFrames::InsideOf(unsigned long window) const {
  return state_->Inside(static_cast<xcb_window_t>(window));
}

}  // namespace testing_fixtures
