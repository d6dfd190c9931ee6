#pragma once

#include <QMargins>
#include <functional>
#include <optional>

class QWindow;

namespace platform {

// The frame a window manager says it draws around a shown window (on X11 the
// _NET_FRAME_EXTENTS it sets when it takes the window), or nothing while it has
// not said so. What Qt works out from the window's parents while the window
// manager is still framing it can be off (twice the frame, or none), so on X11
// it is never taken; other platforms give their own frame.
std::optional<QMargins> DeclaredFrame(const QWindow& window);

// Calls `changed` with the native id of a window whenever a window manager
// declares or changes its frame: one may frame a window only after mapping it,
// and a theme change gives every window a new frame. Set once.
void WatchDeclaredFrames(std::function<void(unsigned long window)> changed);

// Whether a window manager runs on the display: without one nobody frames,
// places or maximises a window but the program itself.
bool HasWindowManager();

}  // namespace platform
