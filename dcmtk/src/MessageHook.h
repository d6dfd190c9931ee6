#pragma once

#include <functional>
#include <string_view>

namespace dcmtklib {

// The one process-wide receiver of message lines: DCMTK's log events (through
// an appender on oflog's root logger) and the library's own messages. The
// receiver installed last gets the lines; with none installed they go to the
// console's error stream.
class MessageHook {
 public:
  using Receiver = std::function<void(const char* line)>;

  // Adds the appender once and makes the receiver current; owner names who
  // installed it, so that only the owner's Remove takes it away again.
  static void Install(Receiver receiver, const void* owner);
  static void Remove(const void* owner);
  // Takes the current receiver and its owner out and puts them back later,
  // for a caller that installs a receiver of its own for one call only.
  struct Saved {
    Receiver receiver;
    const void* owner = nullptr;
  };
  static Saved Save();
  static void Restore(Saved saved);
  // Cuts the text into lines (a text without a line end is one line) and
  // hands each non-empty line to the receiver.
  static void Write(std::string_view text);
  // Lets DCMTK's JPEG codecs tell what they do (info level) or only their
  // warnings and errors.
  static void SetCodecsVerbose(bool verbose);
};

}  // namespace dcmtklib
