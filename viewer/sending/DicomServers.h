#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "clsDicomServer.h"

namespace platform {
class ComboBox;
}

namespace viewer {

// The global DICOM node list, read from the nodes file and changed by the
// node editor. Node i (1-based, as the users of the list count) is List()[i - 1].
// Before the first read there is no list at all: UpperBound() is then 0.
class DicomServers {
 public:
  static std::vector<clsDicomServer>& List();
  // Nodes in the list; 0 before the first read.
  static int UpperBound() { return static_cast<int>(List().size()); }
  // Forgets the list, as at the start of the program.
  static void Reset() { List().clear(); }
};

namespace Config {

// The item the chooser shows when no node is offered.
inline constexpr const char* kNoServers = "Brak_definicji";

// Reads the nodes file into the node list. Result: the number of node lines
// read, or -1 when there is no file at `path` (the list keeps what it had).
// Blank lines and lines of fewer than five or more than nine fields are
// skipped; each one skipped is described in `warnings` (standard error when
// none is given), so that the nodes after it are not lost.
int16_t LoadDicomServers(const std::string& path, std::vector<std::string>* warnings = nullptr);
// Each TAB replaced by `blanks` spaces, then leading and trailing spaces removed.
std::string NormalizeServerLine(const std::string& text, int blanks);
// Writes the node list to `path`. 0 written, 1 the file is read-only (nothing
// written), 2 it could not be written (the old file stays as it was). Records
// that would make a line the reader refuses (no name, AE title, address or
// port) are left out.
int16_t SaveDicomServers(const std::string& path);
// The names of the nodes offered in the chooser, from the nodes file read
// afresh; the first is selected, or kNoServers stands alone.
void FillServersCombo(platform::ComboBox& list);
// The first node named exactly as the current node; nothing when there is no
// current node or no node of that name.
std::optional<clsDicomServer> LookupCurrentServer();

}  // namespace Config
}  // namespace viewer
