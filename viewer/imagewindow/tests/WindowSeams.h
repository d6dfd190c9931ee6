#pragma once

// The image window's parts played by one set of recording seams.

#include "FakeWindowView.h"
#include "frmImageNew.h"

namespace viewer::testing {

// Navigation, overlay, tools and output played by `seams`, and the pane
// renderer too unless the window is to render with its own.
inline ImageWindowSeams SeamsOf(RecordingSeams& seams, bool renderer = true) {
  ImageWindowSeams parts;
  if (renderer) parts.renderer = &seams;
  parts.navigation = &seams;
  parts.overlay = &seams;
  parts.tools = &seams;
  parts.output = &seams;
  return parts;
}

}  // namespace viewer::testing
