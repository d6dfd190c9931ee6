#include <testing/FramedDesktop.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <platform/ChildProcess.h>
#include <testing/ScratchDir.h>

namespace testing_fixtures {

namespace {

using namespace std::chrono_literals;

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string rest = path != nullptr ? path : "/usr/bin:/bin";
  while (!rest.empty()) {
    const auto colon = rest.find(':');
    const std::string folder = rest.substr(0, colon);
    if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return true;
    if (colon == std::string::npos) break;
    rest.erase(0, colon + 1);
  }
  return false;
}

bool Exists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

// Ends a child politely first: Xvfb removes its lock and socket files only
// when it is asked to end, not when it is killed.
void Stop(std::optional<platform::ChildProcess>& child) {
  if (!child) return;
  if (!child->Wait(0ms)) kill(child->Id(), SIGTERM);
  if (!child->Wait(5000ms)) {
    child->Kill();
    child->Wait(5000ms);
  }
  child.reset();
}

// A connection to the display, or none while the server is not ready.
struct Connection {
  explicit Connection(const std::string& display) : c(xcb_connect(display.c_str(), nullptr)) {}
  // To the display the program's windows are on ($DISPLAY).
  Connection() : c(xcb_connect(nullptr, nullptr)) {}
  ~Connection() { xcb_disconnect(c); }
  bool Ok() const { return xcb_connection_has_error(c) == 0; }
  xcb_connection_t* c;
};

// The 32-bit values of a window's property, as many as it holds up to
// `count`; none when the window lacks it.
std::vector<uint32_t> Property(xcb_connection_t* c, xcb_window_t window, const std::string& name, xcb_atom_t type,
                               uint32_t count) {
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, static_cast<uint16_t>(name.size()), name.c_str()), nullptr),
      &std::free);
  if (!atom || atom->atom == XCB_ATOM_NONE) return {};
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> property(
      xcb_get_property_reply(c, xcb_get_property(c, 0, window, atom->atom, type, 0, count), nullptr), &std::free);
  if (!property || property->format != 32) return {};
  const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(property.get()));
  return {values, values + xcb_get_property_value_length(property.get()) / 4};
}

// Whether a window manager has announced itself on the display's root window.
bool HasWindowManager(const std::string& display) {
  Connection connection(display);
  if (!connection.Ok()) return false;
  xcb_connection_t* c = connection.c;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  return !Property(c, screen->root, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW, 1).empty();
}

// The window's parent, or none when the window is gone.
xcb_window_t ParentOf(xcb_connection_t* c, xcb_window_t window, xcb_window_t* root = nullptr) {
  std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
      xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr), &std::free);
  if (!tree) return XCB_WINDOW_NONE;
  if (root != nullptr) *root = tree->root;
  return tree->parent;
}

// Whether the window manager frames a window mapped now: it may announce
// itself before it takes windows.
bool FramesWindows(const std::string& display) {
  Connection connection(display);
  if (!connection.Ok()) return false;
  xcb_connection_t* c = connection.c;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_window_t probe = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 50, 50, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen->root_visual, 0, nullptr);
  xcb_map_window(c, probe);
  xcb_flush(c);
  bool framed = false;
  for (int i = 0; i < 40 && !framed; ++i) {
    framed = ParentOf(c, probe) != screen->root;
    if (!framed) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  xcb_destroy_window(c, probe);
  xcb_flush(c);
  return framed;
}

template <typename Ready>
bool WaitFor(Ready ready, platform::ChildProcess& child) {
  for (auto end = std::chrono::steady_clock::now() + 15s; std::chrono::steady_clock::now() < end;) {
    if (ready()) return true;
    if (child.Wait(0ms)) return false;  // the program ended: it will not get ready
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

struct Manager {
  const char* name;  // as chosen in KAVRIN_TEST_WM, and the program's name
  std::vector<std::string> options;
};

const Manager kManagers[] = {
    {"openbox", {"--sm-disable"}},
    // GNOME's frame, a title bar and no borders, is the one metacity draws
    // while it composites; without, it adds borders and a taller title bar.
    {"metacity", {"--sm-disable", "--compositor=xrender"}},
    // No window manager at all: the display server alone.
    {"none", {}},
};

const Manager* Named(const std::string& name) {
  for (const Manager& manager : kManagers)
    if (name == manager.name) return &manager;
  return nullptr;
}

const Manager* Chosen() { return Named(WindowManagerName()); }

// CI must never pass the framed tests by skipping them.
bool UnderCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && *ci != '\0';
}

// The manager's files go into `home`, not into the user's home, and it
// reads none of the user's settings, so that its frame is the same on every
// machine. It must not reach the user's session either: not the session
// manager (--sm-disable), nor the session bus, through which a desktop's
// settings service would store what it changes. The bus named is one that is
// not there: with none named, GLib would start one for the display and leave
// it running.
platform::ChildProcess StartManager(const Manager& manager, const std::string& home) {
  std::vector<std::string> command{"HOME=" + home,
                                   "XDG_CONFIG_HOME=" + home,
                                   "XDG_CACHE_HOME=" + home,
                                   "XDG_DATA_HOME=" + home,
                                   "XDG_STATE_HOME=" + home,
                                   "XDG_RUNTIME_DIR=" + home,
                                   "DBUS_SESSION_BUS_ADDRESS=unix:path=" + home + "/no-bus",
                                   "GSETTINGS_BACKEND=memory",
                                   "NO_AT_BRIDGE=1",
                                   manager.name};
  command.insert(command.end(), manager.options.begin(), manager.options.end());
  return platform::ChildProcess::Start("env", command, home);
}

class Desktop;
Desktop* theDesktop = nullptr;

class Desktop : public ::testing::Environment {
 public:
  Desktop() { theDesktop = this; }
  ~Desktop() override {
    if (theDesktop == this) theDesktop = nullptr;
  }

  void SetUp() override {
    const Manager* manager = Chosen();
    ASSERT_NE(manager, nullptr) << "KAVRIN_TEST_WM=" << WindowManagerName()
                                << " names no window manager the tests know (openbox, metacity, none)";
    const bool managed = std::string(manager->name) != "none";
    for (const char* program : {"Xvfb", manager->name}) {
      if (OnPath(program) || (!managed && program == manager->name)) continue;
      const std::string missing = std::string(program) +
                                  " is not installed: windows cannot be seen in a frame (scripts/setup installs it)";
      if (UnderCi()) GTEST_FAIL() << missing << "; CI is set, so the tests fail rather than skip";
      GTEST_SKIP() << missing;
    }
    scratch_.emplace("kavrin-desktop");
    StartServer();
    ASSERT_TRUE(server_) << "no Xvfb display could be started";
    setenv("DISPLAY", display_.c_str(), 1);
    if (managed) {
      ASSERT_TRUE(Start(*manager)) << manager->name << " did not start on " << display_;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // The window layer's runtime files go with the display, not into /tmp.
    setenv("XDG_RUNTIME_DIR", scratch_->Path().c_str(), 1);
  }

  void TearDown() override {
    Stop(wm_);
    Stop(server_);
    scratch_.reset();
  }

  // Starts `manager` and waits until it frames windows.
  bool Start(const Manager& manager) {
    Stop(wm_);
    wm_ = StartManager(manager, scratch_->Path().string());
    return WaitFor([&] { return HasWindowManager(display_) && FramesWindows(display_); }, *wm_);
  }
  void StopManager() { Stop(wm_); }
  // The manager's exit code when it ended by itself; it is then started again.
  std::optional<int> ManagerEnded() {
    if (!wm_) return std::nullopt;
    const std::optional<int> code = wm_->Wait(0ms);
    if (!code) return std::nullopt;
    wm_.reset();
    StartChosen();
    return code;
  }
  // Starts the manager the program was started with again, if any.
  bool StartChosen() {
    const Manager* manager = Chosen();
    return manager == nullptr || std::string(manager->name) == "none" || Start(*manager);
  }

 private:
  void StartServer() {
    std::mt19937 pick(std::random_device{}());
    for (int attempt = 0; attempt < 20 && !server_; ++attempt) {
      const int number = 200 + static_cast<int>(pick() % 700);
      const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
      if (Exists(socket) || Exists("/tmp/.X" + std::to_string(number) + "-lock")) continue;
      display_ = ":" + std::to_string(number);
      server_ = platform::ChildProcess::Start(
          "Xvfb", {display_, "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset"});
      // A display taken by another program between the check and the start
      // makes Xvfb end at once: the next number is tried.
      if (!WaitFor([&] { return Exists(socket) && Connection(display_).Ok(); }, *server_)) Stop(server_);
    }
  }

  std::optional<ScratchDir> scratch_;
  std::optional<platform::ChildProcess> server_;
  std::optional<platform::ChildProcess> wm_;
  std::string display_;
};

}  // namespace

::testing::Environment* FramedDesktop() { return new Desktop; }

FramedByManager::FramedByManager() {
  if (theDesktop == nullptr) return;
  if (const std::optional<int> code = theDesktop->ManagerEnded())
    std::cout << WindowManagerName() << " had ended by itself after the last test (exit code " << *code
              << "); started again\n";
}

FramedByManager::~FramedByManager() {
  if (theDesktop == nullptr) return;
  if (const std::optional<int> code = theDesktop->ManagerEnded())
    ADD_FAILURE() << WindowManagerName() << " ended by itself during this test (exit code " << *code
                  << "; metacity exits on an X error of its own, which it reports above): what failed with it "
                     "says nothing of the program's windows";
}

std::ostream& operator<<(std::ostream& os, const ScreenRect& r) {
  return os << r.x << "," << r.y << " " << r.width << "x" << r.height;
}

std::string WindowManagerName() {
  const char* chosen = std::getenv("KAVRIN_TEST_WM");
  return chosen != nullptr && *chosen != '\0' ? chosen : "openbox";
}

ScreenRect FrameOnScreen(unsigned long window) {
  Connection connection;
  if (!connection.Ok()) return {};
  xcb_connection_t* c = connection.c;
  const auto client = static_cast<xcb_window_t>(window);
  xcb_window_t root = XCB_WINDOW_NONE;
  const xcb_window_t parent = ParentOf(c, client, &root);
  if (parent == XCB_WINDOW_NONE) return {};
  std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
      xcb_get_geometry_reply(c, xcb_get_geometry(c, client), nullptr), &std::free);
  std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> origin(
      xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, client, root, 0, 0), nullptr), &std::free);
  if (!geometry || !origin) return {};
  // The border lies outside the window's geometry.
  const int border = geometry->border_width;
  ScreenRect rect{origin->dst_x - border, origin->dst_y - border, geometry->width + 2 * border,
                  geometry->height + 2 * border};
  if (parent == root) return rect;  // not framed
  // The frame the manager draws, as it states it. Its own frame window may
  // be larger: metacity's holds invisible borders for resizing and shadows.
  const std::vector<uint32_t> side = Property(c, client, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL, 4);
  if (side.size() != 4) return {};
  const int left = static_cast<int>(side[0]), right = static_cast<int>(side[1]);
  const int top = static_cast<int>(side[2]), bottom = static_cast<int>(side[3]);
  return {rect.x - left, rect.y - top, rect.width + left + right, rect.height + top + bottom};
}

ScreenRect InsideOnScreen(unsigned long window) {
  Connection connection;
  if (!connection.Ok()) return {};
  xcb_connection_t* c = connection.c;
  const auto client = static_cast<xcb_window_t>(window);
  xcb_window_t root = XCB_WINDOW_NONE;
  if (ParentOf(c, client, &root) == XCB_WINDOW_NONE) return {};
  std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, client), nullptr), &std::free);
  if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) return {};
  std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
      xcb_get_geometry_reply(c, xcb_get_geometry(c, client), nullptr), &std::free);
  std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> origin(
      xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, client, root, 0, 0), nullptr), &std::free);
  if (!geometry || !origin) return {};
  return {origin->dst_x, origin->dst_y, geometry->width, geometry->height};
}

void DeclareFrame(unsigned long window, int left, int right, int top, int bottom) {
  Connection connection;
  if (!connection.Ok()) return;
  xcb_connection_t* c = connection.c;
  static const char kName[] = "_NET_FRAME_EXTENTS";
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof kName - 1, kName), nullptr), &std::free);
  if (!atom) return;
  const uint32_t extents[] = {static_cast<uint32_t>(left), static_cast<uint32_t>(right), static_cast<uint32_t>(top),
                              static_cast<uint32_t>(bottom)};
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window), atom->atom, XCB_ATOM_CARDINAL, 32,
                      4, extents);
  xcb_flush(c);
  // Until the server has it, the window's program could not see it.
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

bool Released(unsigned long window) {
  Connection connection;
  if (!connection.Ok()) return false;
  xcb_window_t root = XCB_WINDOW_NONE;
  const xcb_window_t parent = ParentOf(connection.c, static_cast<xcb_window_t>(window), &root);
  return parent == XCB_WINDOW_NONE || parent == root;
}

unsigned long FrameWindowOf(unsigned long window) {
  Connection connection;
  if (!connection.Ok()) return 0;
  xcb_window_t root = XCB_WINDOW_NONE;
  const xcb_window_t parent = ParentOf(connection.c, static_cast<xcb_window_t>(window), &root);
  return parent == root ? 0 : parent;
}

LateWindowManager::LateWindowManager(std::string name) : name_(std::move(name)) {
  if (theDesktop != nullptr) theDesktop->StopManager();
}

LateWindowManager::~LateWindowManager() {
  if (theDesktop == nullptr) return;
  theDesktop->StopManager();
  theDesktop->StartChosen();
}

bool LateWindowManager::Arrive() {
  const Manager* manager = Named(name_);
  return theDesktop != nullptr && manager != nullptr && OnPath(manager->name) && theDesktop->Start(*manager);
}

namespace {
xcb_atom_t AtomOf(xcb_connection_t* c, const std::string& name) {
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr),
      &std::free);
  return atom ? atom->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// Until the server has done what was asked, the window's program could not see it.
void Sync(xcb_connection_t* c) {
  xcb_flush(c);
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}
}  // namespace

struct PlayedWindowManager::State {
  explicit State(const std::string& display) : connection(display) {}
  Connection connection;
  xcb_window_t root = XCB_WINDOW_NONE;
  xcb_window_t check = XCB_WINDOW_NONE;
  int screenWidth = 0, screenHeight = 0;
  xcb_atom_t supportingCheck = XCB_ATOM_NONE, supported = XCB_ATOM_NONE, wmState = XCB_ATOM_NONE;
  xcb_atom_t horizontal = XCB_ATOM_NONE, vertical = XCB_ATOM_NONE;
  // Set once it has said what the windows' work area is.
  xcb_atom_t workArea = XCB_ATOM_NONE;
  // What it took for each maximised window's own inside.
  std::map<xcb_window_t, ScreenRect> own;
  // The windows shown since it came, and those whose programs asked it to
  // maximise them while they were shown.
  std::set<xcb_window_t> shown, maximiseAsked;

  void Configure(xcb_window_t window, const ScreenRect& r) {
    const uint32_t values[] = {static_cast<uint32_t>(r.x), static_cast<uint32_t>(r.y),
                               static_cast<uint32_t>(r.width), static_cast<uint32_t>(r.height)};
    xcb_configure_window(connection.c, window,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
  }
  void SetMaximised(xcb_window_t window, bool maximised) {
    const xcb_atom_t states[] = {horizontal, vertical};
    xcb_change_property(connection.c, XCB_PROP_MODE_REPLACE, window, wmState, XCB_ATOM_ATOM, 32, maximised ? 2 : 0,
                        states);
  }
  // The geometry and the state of a maximise or a restore, in one step of
  // the manager's, told in the order given.
  void Tell(xcb_window_t window, const ScreenRect& r, bool maximised, Told told) {
    if (told == Told::StateFirst) SetMaximised(window, maximised);
    Configure(window, r);
    if (told == Told::SizeFirst) SetMaximised(window, maximised);
    Sync(connection.c);
  }
};

PlayedWindowManager::PlayedWindowManager() {
  const char* display = std::getenv("DISPLAY");
  state_ = std::make_unique<State>(display != nullptr ? display : "");
  State& s = *state_;
  if (!s.connection.Ok()) return;
  xcb_connection_t* c = s.connection.c;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  s.root = screen->root;
  s.screenWidth = screen->width_in_pixels;
  s.screenHeight = screen->height_in_pixels;
  s.supportingCheck = AtomOf(c, "_NET_SUPPORTING_WM_CHECK");
  s.wmState = AtomOf(c, "_NET_WM_STATE");
  s.horizontal = AtomOf(c, "_NET_WM_STATE_MAXIMIZED_HORZ");
  s.vertical = AtomOf(c, "_NET_WM_STATE_MAXIMIZED_VERT");
  // Hears the state requests the programs send to the root (they go to
  // whoever hears the root's structure) and which windows are shown, without
  // taking their places and sizes.
  const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, s.root, XCB_CW_EVENT_MASK, &mask);
  s.check = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, s.check, s.root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, 0, nullptr);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, s.check, s.supportingCheck, XCB_ATOM_WINDOW, 32, 1, &s.check);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, s.root, s.supportingCheck, XCB_ATOM_WINDOW, 32, 1, &s.check);
  // What it does: a toolkit maximises a window itself where the manager
  // does not say it maximises windows.
  s.supported = AtomOf(c, "_NET_SUPPORTED");
  const xcb_atom_t supported[] = {s.wmState, s.horizontal, s.vertical, AtomOf(c, "_NET_FRAME_EXTENTS")};
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, s.root, s.supported, XCB_ATOM_ATOM, 32, 4, supported);
  Sync(c);
}

PlayedWindowManager::~PlayedWindowManager() {
  State& s = *state_;
  if (!Running()) return;
  xcb_delete_property(s.connection.c, s.root, s.supportingCheck);
  xcb_delete_property(s.connection.c, s.root, s.supported);
  // Given back whole, not deleted: the toolkit keeps the last work area it
  // read when it is deleted.
  if (s.workArea != XCB_ATOM_NONE) {
    const uint32_t whole[] = {0, 0, static_cast<uint32_t>(s.screenWidth), static_cast<uint32_t>(s.screenHeight)};
    xcb_change_property(s.connection.c, XCB_PROP_MODE_REPLACE, s.root, s.workArea, XCB_ATOM_CARDINAL, 32, 4, whole);
  }
  xcb_destroy_window(s.connection.c, s.check);
  Sync(s.connection.c);
}

bool PlayedWindowManager::Running() const { return state_->check != XCB_WINDOW_NONE; }

void PlayedWindowManager::Maximise(unsigned long window, int title, Told told) {
  State& s = *state_;
  const auto id = static_cast<xcb_window_t>(window);
  // Its windows lie on the root: their place is their own.
  std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> inside(
      xcb_get_geometry_reply(s.connection.c, xcb_get_geometry(s.connection.c, id), nullptr), &std::free);
  if (!inside) return;
  s.own[id] = {inside->x, inside->y, inside->width, inside->height};
  s.Tell(id, {0, title, s.screenWidth, s.screenHeight - title}, true, told);
  DeclareFrame(window, 0, 0, title, 0);
}

void PlayedWindowManager::Restore(unsigned long window, Told told) {
  State& s = *state_;
  const auto id = static_cast<xcb_window_t>(window);
  const auto found = s.own.find(id);
  if (found == s.own.end()) return;
  s.Tell(id, found->second, false, told);
}

bool PlayedWindowManager::MaximiseAsked(unsigned long window) {
  State& s = *state_;
  for (;;) {
    std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(xcb_poll_for_event(s.connection.c), &std::free);
    if (!event) break;
    switch (event->response_type & 0x7f) {
      case XCB_MAP_NOTIFY: s.shown.insert(reinterpret_cast<const xcb_map_notify_event_t*>(event.get())->window); break;
      case XCB_UNMAP_NOTIFY: {
        const xcb_window_t hidden = reinterpret_cast<const xcb_unmap_notify_event_t*>(event.get())->window;
        s.shown.erase(hidden);
        s.maximiseAsked.erase(hidden);
        break;
      }
      case XCB_CLIENT_MESSAGE: {
        const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event.get());
        // Add, both directions. A manager hears a request for a window it
        // manages, not for one that is hidden.
        if (message->type == s.wmState && message->format == 32 && message->data.data32[0] == 1 &&
            message->data.data32[1] == s.horizontal && message->data.data32[2] == s.vertical &&
            s.shown.count(message->window) != 0)
          s.maximiseAsked.insert(message->window);
        break;
      }
      default: break;
    }
  }
  return s.maximiseAsked.count(static_cast<xcb_window_t>(window)) != 0;
}

void PlayedWindowManager::TakeStateOff(unsigned long window) {
  State& s = *state_;
  xcb_delete_property(s.connection.c, static_cast<xcb_window_t>(window), s.wmState);
  Sync(s.connection.c);
}

void PlayedWindowManager::Unmaximise(unsigned long window) {
  State& s = *state_;
  s.SetMaximised(static_cast<xcb_window_t>(window), false);
  Sync(s.connection.c);
}

void PlayedWindowManager::SetWorkArea(const ScreenRect& area) {
  State& s = *state_;
  if (!Running()) return;
  s.workArea = AtomOf(s.connection.c, "_NET_WORKAREA");
  const uint32_t values[] = {static_cast<uint32_t>(area.x), static_cast<uint32_t>(area.y),
                             static_cast<uint32_t>(area.width), static_cast<uint32_t>(area.height)};
  xcb_change_property(s.connection.c, XCB_PROP_MODE_REPLACE, s.root, s.workArea, XCB_ATOM_CARDINAL, 32, 4, values);
  Sync(s.connection.c);
}

void PlayedWindowManager::Resize(unsigned long window, int width, int height) {
  State& s = *state_;
  const uint32_t size[] = {static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
  xcb_configure_window(s.connection.c, static_cast<xcb_window_t>(window),
                       XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
  Sync(s.connection.c);
}

void MoveWindow(unsigned long window, int x, int y) {
  Connection connection;
  if (!connection.Ok()) return;
  xcb_connection_t* c = connection.c;
  const uint32_t place[] = {static_cast<uint32_t>(x), static_cast<uint32_t>(y)};
  xcb_configure_window(c, static_cast<xcb_window_t>(window), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
  xcb_flush(c);
  // Until the server has it, the window's program could not see it.
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

std::vector<uint32_t> ScreenPixels(const ScreenRect& r) {
  Connection connection;
  if (!connection.Ok() || r.width < 1 || r.height < 1) return {};
  xcb_connection_t* c = connection.c;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (r.x < 0 || r.y < 0 || r.x + r.width > screen->width_in_pixels || r.y + r.height > screen->height_in_pixels)
    return {};
  // The root's pixels are the screen's: a compositing manager paints there.
  std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
      xcb_get_image_reply(c,
                          xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, static_cast<int16_t>(r.x),
                                        static_cast<int16_t>(r.y), static_cast<uint16_t>(r.width),
                                        static_cast<uint16_t>(r.height), ~0u),
                          nullptr),
      &std::free);
  const size_t count = static_cast<size_t>(r.width) * static_cast<size_t>(r.height);
  if (!image || image->depth != 24 || static_cast<size_t>(xcb_get_image_data_length(image.get())) < count * 4)
    return {};
  const auto* data = reinterpret_cast<const uint32_t*>(xcb_get_image_data(image.get()));
  std::vector<uint32_t> pixels(data, data + count);
  for (uint32_t& pixel : pixels) pixel &= 0xFFFFFFu;
  return pixels;
}

void MovePointer(int x, int y) {
  Connection connection;
  if (!connection.Ok()) return;
  xcb_connection_t* c = connection.c;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  xcb_warp_pointer(c, XCB_WINDOW_NONE, screen->root, 0, 0, 0, 0, static_cast<int16_t>(x), static_cast<int16_t>(y));
  Sync(c);
}

}  // namespace testing_fixtures
