// KavrinLite: viewer for DICOM media.
#include <memory>
#include <string>

#include <platform/Application.h>
#include <platform/Services.h>

#include "AppInfo.h"
#include "FormOutput.h"
#include "FormPrinting.h"
#include "ImageWindowHandOver.h"
#include "SystemMessage.h"
#include "SystemMessages.h"
#include "ImageWindowDialogs.h"
#include "frmKavrinLite.h"
#include "frmMemoryDC.h"
#include "frmSetWindowing.h"

namespace {

// Joins argv[1] onward with single spaces, so the two arguments "my" and "disc" give "my disc".
// With no arguments the result is "".
std::string CommandLine(int argc, char** argv) {
  // The viewer takes the whole argument text as one path, as it was typed.
  std::string text;
  for (int i = 1; i < argc; ++i) text += (i > 1 ? " " : "") + std::string(argv[i]);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  platform::Application::Ensure();
  viewer::SystemMessages::Wire();
  viewer::SetSystemMessageHandler(
      [](const std::string& text) { platform::MsgBox(text, platform::OkOnly, viewer::AppInfo::Title()); });
  // Declared before the image window and the thumbnails that take its address, so it is destroyed
  // after both.
  viewer::frmSetWindowing presetEditor;
  // The window dialog, the image options and the header dumps.
  viewer::ImageWindowDialogs dialogs;
  auto imageWindow = std::make_unique<viewer::ImageWindowHandOver>(
      viewer::ImageWindowSettings{}, &presetEditor,
      viewer::ImageWindowDialogSeams{dialogs.Options(), dialogs.ManualWindow()});
  // Attached only once the image window exists, since the dialogs work on its assembly.
  dialogs.Attach(imageWindow->Assembly());
  viewer::FormOutput output(imageWindow->Assembly());
  output.OnImageComment = [&dialogs] { dialogs.EditImageComment(); };
  viewer::FormPrinting printing(imageWindow->Assembly());
  viewer::frmMemoryDC thumbnails(&presetEditor);
  bool ended = false;
  // The end callback records that the program ended before quitting, so main can tell that Load
  // already ended it.
  viewer::frmKavrinLite main({imageWindow.get(), &thumbnails, &dialogs}, [&ended] {
    ended = true;
    platform::Application::Quit(0);
  });
  main.SetCommandLine(CommandLine(argc, argv));
  main.Load();
  // If Load ended the program, either through the callback or by its own state, main returns
  // without showing the window or running the event loop.
  if (ended || main.Ended()) return 0;
  main.Show();
  return platform::Application::Run();
}
