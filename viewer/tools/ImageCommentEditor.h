#pragma once

#include <string>

namespace viewer {

class ViewerState;

// The Image Comments (0020,4000) of the image shown in the active pane:
// asks the user for the new text and writes it into the image's own file.
// The file is replaced only by a complete, readable new file: the edited
// copy is written beside it under a unique name, read back, and renamed
// over it; a JPEG-coded file is coded again. Any failure leaves the file
// as it was.
class ImageCommentEditor {
 public:
  enum class Outcome { Unchanged, NoFile, NotWritten, Written };

  explicit ImageCommentEditor(ViewerState& state);

  // The right-button editor; warns when the image's file could not be
  // replaced.
  Outcome Edit();

  // Writes value as the comment of the DICOM file at path (plain or
  // JPEG-coded). false leaves the file untouched; jpegCoded tells which road
  // was taken.
  static bool WriteComment(const std::string& path, const std::string& value, bool& jpegCoded);
  // The same; opened tells whether the file opened as DICOM at all.
  static bool WriteComment(const std::string& path, const std::string& value, bool& jpegCoded, bool& opened);

  // The file of the image the active pane shows, "" when none.
  std::string ActivePaneFile() const;

 private:
  ViewerState& state_;
};

}  // namespace viewer
