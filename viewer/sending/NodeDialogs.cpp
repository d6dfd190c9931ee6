/*
 * Shows the node chooser or the node editor as a modal dialog owned by and placed over the calling
 * window; the caller stays disabled until the dialog closes, and is enabled again even when
 * showing it throws.
 */
#include "NodeDialogs.h"

#include <platform/Form.h>
#include <platform/WindowOrder.h>

#include "frmChooseServer.h"
#include "frmServers.h"

namespace viewer {

namespace {

template <class Dialog>
void ShowOver(platform::Form& caller, Dialog& dialog) {
  // Owned, so that it stays above the caller (a maximised one too).
  platform::SetOwner(dialog, &caller);
  dialog.SetWindow(static_cast<int>(caller.Top()), static_cast<int>(caller.Left()),
                   static_cast<int>(caller.OnScreenHeight()), static_cast<int>(caller.OnScreenWidth()));
  caller.SetEnabled(false);
  try {
    dialog.Show(platform::ShowMode::Modal);
  } catch (...) {
    caller.SetEnabled(true);
    throw;
  }
  // A dialog still loaded after its modal show ends is unloaded here, before the caller is enabled
  // again.
  if (dialog.IsLoaded()) dialog.Unload();
  caller.SetEnabled(true);
}

}  // namespace

void NodeDialogs::ChooseServer(platform::Form& caller) {
  frmChooseServer chooser;
  ShowOver(caller, chooser);
}

void NodeDialogs::ManageServers(platform::Form& caller) {
  frmServers editor;
  ShowOver(caller, editor);
}

}  // namespace viewer
