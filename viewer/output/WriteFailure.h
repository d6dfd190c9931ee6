#pragma once

#include <exception>
#include <optional>
#include <string>

namespace viewer {

// Why a file could not be written, in the user's words. The system's own
// texts ("Permission denied", "No space left on device") are English and
// name no folder; these say what the user can change.
class WriteFailure {
 public:
  // The reason for an error number (errno); a general one for the rare rest.
  static std::string Reason(int errorNumber);
  // What stands in the way of writing `target` before anything is written:
  // a missing folder, a folder or file marked read-only (the owner's right
  // counts, as for the medium's files, whoever runs the program), one the
  // user may not write or a full disc; nothing when the write may go ahead.
  static std::optional<std::string> Obstacle(const std::string& target);
  // After a failed write: the obstacle found now, else the reason of
  // `errorNumber` when there is one, else a general reason.
  static std::string After(const std::string& target, int errorNumber = 0);
  // A failure's text: a system error's reason in the user's words, else
  // the failure's own text.
  static std::string Describe(const std::exception& failure);
};

}  // namespace viewer
