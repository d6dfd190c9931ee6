#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace viewer {

// What a send to the current node came to, as both windows tell the user.
// SyntaxRefused: the node answers, but takes no image in the coded transfer
// syntax the file holds (a JPEG image to a node of uncompressed syntaxes).
enum SendResult : int16_t { Sent = 0, NoCurrentNode = -1, NotSent = -3, SyntaxRefused = -4 };

// Sends files to the current DICOM node through dicomcore, which opens and
// closes an association of its own for every call. The node is looked up by
// name in the node list at each call, so a node changed meanwhile is used.
class DicomSender {
 public:
  // One file, one storage request.
  static SendResult SendFile(const std::string& path);
  // The files in order over one association; stops at the first failure
  // (the files before it stay on the node).
  static SendResult SendSeries(const std::vector<std::string>& files);
  // A verification request to the node given; dicomcore's result, or -1
  // when dicomcore cannot be called.
  // What both windows tell for SyntaxRefused, the syntax named.
  static std::string RefusedSyntaxText(const std::string& syntax);
  // The transfer syntax a file's meta group names, "" when none is read.
  static std::string FileTransferSyntax(const std::string& path);
  static int32_t Echo(const std::string& host, const std::string& port, const std::string& callingAE,
                      const std::string& calledAE);
};

}  // namespace viewer
