#pragma once

namespace viewer {

// A print box of the image options ("GrayScale", "LineScale"), kept per
// user as "True" or "False" at each tick; `otherwise` while it was never ticked.
bool PrintBoxTicked(const char* section, bool otherwise);

}  // namespace viewer
