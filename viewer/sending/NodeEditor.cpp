/*
 * Edits the global node list in place for the node editor. A 1-based current index picks the
 * record shown, stored or deleted, and every index taken in is clamped to 1..Count, so an empty or
 * shrunk list is never read out of range. Open, Add and Store put in a new record when the list
 * needs one.
 */
#include "NodeEditor.h"

#include <algorithm>

#include "Config.h"
#include "DicomServers.h"
#include "Utils.h"
#include "modPing.h"

namespace viewer {

namespace {

// Trims blanks and TABs, where the nodes file reader trims spaces only.
std::string Trimmed(const std::string& text) {
  const size_t b = text.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  return text.substr(b, text.find_last_not_of(" \t") - b + 1);
}

std::string Underscored(const std::string& text) { return Utils::ReplaceSpaces(text, "_"); }

clsDicomServer NewRecord() {
  clsDicomServer node;
  node.CallingAETitle = Config::LocalAETitle();
  node.Disp = true;
  return node;
}

}  // namespace

void NodeEditor::Open() {
  if (DicomServers::List().empty()) DicomServers::List().push_back(NewRecord());
  current_ = 1;
}

// Never below 1, so clamping against it stays valid on an empty list, where Fields returns
// defaults instead of indexing.
int NodeEditor::Count() const { return std::max(1, DicomServers::UpperBound()); }

NodeFields NodeEditor::Fields(int index) const {
  const auto& list = DicomServers::List();
  if (list.empty()) return {"", "", "", "", Config::LocalAETitle(), false, true, false};
  const clsDicomServer& node = list[static_cast<size_t>(std::clamp(index, 1, Count()) - 1)];
  NodeFields fields{node.Name, node.CalledAETitle, node.ip, node.Port, node.CallingAETitle,
                    node.QR,   node.Disp,          node.JPEG};
  if (fields.CallingAETitle.empty()) fields.CallingAETitle = Config::LocalAETitle();
  return fields;
}

void NodeEditor::Show(int index) { current_ = std::clamp(index, 1, Count()); }

bool NodeEditor::ValidPort(const std::string& port) {
  // The five-digit limit keeps stoi from overflowing; "00080" gives 80 and passes, "65536" passes
  // the digit checks but fails the range.
  if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return false;
  const int number = std::stoi(port);
  return number >= 1 && number <= 65535;
}

bool NodeEditor::ValidAddress(const std::string& address) { return Utils::IsValidIP(Trimmed(address)); }

NodeEditor::Check NodeEditor::ValidateFields(const NodeFields& fields) {
  Check check;
  if (!ValidPort(Trimmed(fields.Port))) {
    check.Valid = false;
    check.PortRefused = true;
    check.Focus = Field::Port;
  }
  const std::pair<const std::string*, Field> required[] = {
      {&fields.Name, Field::Name}, {&fields.CalledAETitle, Field::CalledAETitle}, {&fields.ip, Field::ip}};
  for (const auto& [text, field] : required) {
    if (!Trimmed(*text).empty()) continue;
    check.Valid = false;
    // A refused port keeps the focus; otherwise the last empty field takes it, so an empty name
    // and address leave it on ip.
    if (!check.PortRefused) check.Focus = field;
  }
  return check;
}

int NodeEditor::Add() {
  DicomServers::List().push_back(NewRecord());
  current_ = DicomServers::UpperBound();
  return current_;
}

int NodeEditor::Delete() {
  auto& list = DicomServers::List();
  if (list.size() < 2) {
    // The sole record is replaced by a default-constructed one, not by NewRecord.
    list.assign(1, clsDicomServer{});
  } else {
    list.erase(list.begin() + (std::clamp(current_, 1, static_cast<int>(list.size())) - 1));
  }
  // After the last record is erased the index steps back to the new last one: current 3 of 3
  // becomes 2.
  current_ = std::min(current_, static_cast<int>(list.size()));
  return current_;
}

void NodeEditor::Store(const NodeFields& fields) {
  if (DicomServers::List().empty()) DicomServers::List().push_back(NewRecord());
  clsDicomServer& node = DicomServers::List()[static_cast<size_t>(std::clamp(current_, 1, Count()) - 1)];
  node.Name = Underscored(Trimmed(fields.Name));
  node.CalledAETitle = Underscored(Trimmed(fields.CalledAETitle));
  node.ip = Underscored(Trimmed(fields.ip));
  node.Port = Underscored(Trimmed(fields.Port));
  const std::string calling = Trimmed(fields.CallingAETitle);
  // An empty calling AE title falls back to the local one.
  node.CallingAETitle = Underscored(calling.empty() ? Config::LocalAETitle() : calling);
  node.QR = fields.QR;
  node.Disp = fields.Disp;
  node.JPEG = fields.JPEG;
}

}  // namespace viewer
