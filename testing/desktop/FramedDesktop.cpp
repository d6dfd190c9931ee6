#include <testing/FramedDesktop.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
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
  ~Connection() { xcb_disconnect(c); }
  bool Ok() const { return xcb_connection_has_error(c) == 0; }
  xcb_connection_t* c;
};

// Whether a window manager has announced itself on the display's root window.
bool HasWindowManager(const std::string& display) {
  Connection connection(display);
  if (!connection.Ok()) return false;
  xcb_connection_t* c = connection.c;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  static const char kName[] = "_NET_SUPPORTING_WM_CHECK";
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof kName - 1, kName), nullptr), &std::free);
  if (!atom || atom->atom == XCB_ATOM_NONE) return false;
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> property(
      xcb_get_property_reply(
          c, xcb_get_property(c, 0, screen->root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr),
      &std::free);
  return property && xcb_get_property_value_length(property.get()) >= 4;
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

class Desktop : public ::testing::Environment {
 public:
  void SetUp() override {
    for (const char* program : {"Xvfb", "openbox"})
      if (!OnPath(program))
        GTEST_SKIP() << program << " is not installed: windows cannot be seen in a frame (scripts/setup installs it)";
    scratch_.emplace("kavrin-desktop");
    StartServer();
    ASSERT_TRUE(server_) << "no Xvfb display could be started";
    setenv("DISPLAY", display_.c_str(), 1);
    // openbox keeps its session files under the XDG folders: ours, not the user's.
    const std::string home = scratch_->Path().string();
    wm_ = platform::ChildProcess::Start(
        "env", {"XDG_CONFIG_HOME=" + home, "XDG_CACHE_HOME=" + home, "XDG_DATA_HOME=" + home,
                "XDG_STATE_HOME=" + home, "openbox", "--sm-disable"});
    ASSERT_TRUE(WaitFor([&] { return HasWindowManager(display_) && FramesWindows(display_); }, *wm_))
        << "openbox did not start on " << display_;
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // The window layer's runtime files go with the display, not into /tmp.
    setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
  }

  void TearDown() override {
    Stop(wm_);
    Stop(server_);
    scratch_.reset();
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

ScreenRect FrameOnScreen(unsigned long window) {
  const char* display = std::getenv("DISPLAY");
  Connection connection(display != nullptr ? display : "");
  if (!connection.Ok()) return {};
  xcb_connection_t* c = connection.c;
  auto current = static_cast<xcb_window_t>(window);
  for (;;) {
    xcb_window_t root = XCB_WINDOW_NONE;
    const xcb_window_t parent = ParentOf(c, current, &root);
    if (parent == XCB_WINDOW_NONE) return {};
    if (parent == root) break;
    current = parent;
  }
  std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
      xcb_get_geometry_reply(c, xcb_get_geometry(c, current), nullptr), &std::free);
  if (!geometry) return {};
  // The frame's border width is outside its geometry.
  const int border = geometry->border_width;
  return {geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border};
}

bool Released(unsigned long window) {
  const char* display = std::getenv("DISPLAY");
  Connection connection(display != nullptr ? display : "");
  if (!connection.Ok()) return false;
  xcb_window_t root = XCB_WINDOW_NONE;
  const xcb_window_t parent = ParentOf(connection.c, static_cast<xcb_window_t>(window), &root);
  return parent == XCB_WINDOW_NONE || parent == root;
}

}  // namespace testing_fixtures
