#pragma once

#include <string>

namespace viewer {

// One DICOM node as the node list keeps it.
class clsDicomServer {
 public:
  std::string Name;            // the user's name for the node: its key
  std::string ip;              // dotted IPv4 address
  std::string Port;            // decimal TCP port
  std::string CallingAETitle;  // our AE title towards this node
  std::string CalledAETitle;   // the node's own AE title
  bool QR = false;             // query and retrieve allowed
  bool Disp = false;           // offered in the node chooser
  bool JPEG = false;           // transfer with JPEG-LS compression
};

}  // namespace viewer
