#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace viewer {

// What a send to the current node came to, as both windows tell the user.
// SyntaxRefused: the node answers, but takes no image in the coded transfer
// syntax the file holds (a JPEG image to a node of uncompressed syntaxes).
// Unreadable: the file itself is missing or cannot be read; the node was not asked.
enum SendResult : int16_t { Sent = 0, NoCurrentNode = -1, NotSent = -3, SyntaxRefused = -4, Unreadable = -5 };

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
  // (the files before it stay on the node). `stored`, when given, receives
  // how many files from the first the node stored, so that files[*stored]
  // is the one that failed when the send did.
  static SendResult SendSeries(const std::vector<std::string>& files, std::size_t* stored = nullptr);
  // What both windows say of files the disc does not give: how many of the
  // total were not sent (those named and any the send did not reach), and
  // the first ten named.
  static std::string UnreadableText(const std::vector<std::string>& names, std::size_t notSent, std::size_t total);
  // What both windows tell for SyntaxRefused, the syntax named.
  static std::string RefusedSyntaxText(const std::string& syntax);
  // The transfer syntax a file's meta group names, "" when none is read.
  static std::string FileTransferSyntax(const std::string& path);
  // A verification request to the node given; dicomcore's result, or -1
  // when dicomcore cannot be called.
  static int32_t Echo(const std::string& host, const std::string& port, const std::string& callingAE,
                      const std::string& calledAE);
};

}  // namespace viewer
