#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace viewer {

// What a send to the current node came to, as both windows tell the user.
// Unreadable: the file itself is missing or cannot be read; the node was not asked.
enum SendResult : int16_t { Sent = 0, NoCurrentNode = -1, NotSent = -3, Unreadable = -4 };

// Sends files to the current DICOM node through dicomcore, which opens and
// closes an association of its own for every call. The node is looked up by
// name in the node list at each call, so a node changed meanwhile is used.
class DicomSender {
 public:
  // One file, one storage request; Unreadable for a file that cannot be read.
  static SendResult SendFile(const std::string& path);
  // Whether the file is there and this user may read it.
  static bool Readable(const std::string& path);
  // The files in order over one association; stops at the first failure
  // (the files before it stay on the node).
  static SendResult SendSeries(const std::vector<std::string>& files);
  // A verification request to the node given; dicomcore's result, or -1
  // when dicomcore cannot be called.
  static int32_t Echo(const std::string& host, const std::string& port, const std::string& callingAE,
                      const std::string& calledAE);
};

}  // namespace viewer
