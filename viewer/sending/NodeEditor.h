#pragma once

#include <string>

#include "clsDicomServer.h"

namespace viewer {

// The values of one node as the editor's fields show them.
struct NodeFields {
  std::string Name;
  std::string CalledAETitle;
  std::string ip;
  std::string Port;
  std::string CallingAETitle;
  bool QR = false;
  bool Disp = true;
  bool JPEG = false;
};

// The node editor's work on the global node list: which record is shown,
// checking the fields, adding, deleting and storing records. Nothing here
// writes the nodes file; saving does (see frmServers).
class NodeEditor {
 public:
  // Which field keeps the focus after a refusal.
  enum class Field { None = -1, Name = 0, CalledAETitle = 1, ip = 2, Port = 3 };
  struct Check {
    bool Valid = true;
    Field Focus = Field::None;
    // The port was refused: its text is selected for retyping.
    bool PortRefused = false;
  };

  // Opens on record 1; an empty list is given one new record.
  void Open();
  int Current() const { return current_; }
  int Count() const;
  // The record at a 1-based index, held to the list.
  NodeFields Fields(int index) const;
  // Shows record `index` (held to 1..Count).
  void Show(int index);

  // Port: digits only, 1 to 65535. The other three fields must not be
  // empty; the focus goes to the last empty one of name, AE title and address.
  static Check ValidateFields(const NodeFields& fields);
  static bool ValidPort(const std::string& port);
  // Four numbers of 0 to 255 separated by dots.
  static bool ValidAddress(const std::string& address);

  // Appends a new record with the local AE title and shows it; the new index.
  int Add();
  // Deletes the record shown; the list keeps at least one (empty) record.
  // The index shown afterwards.
  int Delete();
  // Puts the fields into the record shown, blanks replaced by "_".
  void Store(const NodeFields& fields);

 private:
  int current_ = 1;
};

}  // namespace viewer
