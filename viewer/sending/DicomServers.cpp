#include "DicomServers.h"

#include "Utils.h"

#include <filesystem>
#include <iostream>
#include <sstream>

#include <platform/AtomicFile.h>
#include <platform/ComboBox.h>
#include <platform/Services.h>
#include <platform/Text.h>

#include "Config.h"

namespace viewer {

namespace fs = std::filesystem;

std::vector<clsDicomServer>& DicomServers::List() {
  static std::vector<clsDicomServer> list;
  return list;
}

namespace Config {
namespace {

constexpr size_t kPadding = 16;

std::string TrimSpaces(const std::string& text) {
  const size_t b = text.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return text.substr(b, text.find_last_not_of(' ') - b + 1);
}

bool IsYes(const std::string& text) {
  std::string t = TrimSpaces(text);
  for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return t == "YES";
}

std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream in(line);
  std::string field;
  while (in >> field) fields.push_back(field);
  return fields;
}

// No blank or TAB may stand inside a field: the reader splits at them.
std::string FieldText(const std::string& text) {
  std::string out = TrimSpaces(text);
  return Utils::ReplaceCharSet(out, " \t\r\n", "_");
}

std::string Padded(const std::string& text) {
  return text.size() < kPadding ? text + std::string(kPadding - text.size(), ' ') : text;
}

bool ReadOnly(const std::string& path) {
  std::error_code ec;
  const auto perms = fs::status(path, ec).permissions();
  return !ec && (perms & fs::perms::owner_write) == fs::perms::none;
}

}  // namespace

std::string NormalizeServerLine(const std::string& text, int blanks) {
  std::string out;
  for (char c : text) {
    if (c == '\t')
      out.append(static_cast<size_t>(std::max(blanks, 0)), ' ');
    else
      out += c;
  }
  return TrimSpaces(out);
}

int16_t LoadDicomServers(const std::string& path, std::vector<std::string>* warnings) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return -1;
  const std::string text = platform::ReadLegacyTextFile(path);
  auto warn = [&](int lineNumber, const std::string& why) {
    const std::string message = path + ", line " + std::to_string(lineNumber) + ": " + why;
    if (warnings != nullptr)
      warnings->push_back(message);
    else
      std::cerr << "DICOM nodes: " << message << '\n';
  };
  std::vector<clsDicomServer> nodes;
  std::istringstream in(text);
  std::string raw;
  int lineNumber = 0;
  while (std::getline(in, raw)) {
    ++lineNumber;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const std::string line = TrimSpaces(raw);
    if (!line.empty() && line.front() == '#') continue;
    const std::string normal = NormalizeServerLine(line, 1);
    if (normal.empty()) {
      warn(lineNumber, "empty line skipped");
      continue;
    }
    std::vector<std::string> fields = SplitFields(normal);
    if (fields.size() < 5 || fields.size() > 9) {
      warn(lineNumber, std::to_string(fields.size()) + " fields (5 to 9 expected), line skipped");
      continue;
    }
    if (nodes.size() >= 32767) {
      warn(lineNumber, "too many nodes, the rest skipped");
      break;
    }
    const char* const defaults[] = {"no", "yes", "no"};
    for (size_t i = fields.size(); i < 8; ++i) fields.push_back(defaults[i - 5]);
    clsDicomServer node;
    node.Name = fields[0];
    node.CalledAETitle = fields[1];
    node.ip = fields[2];
    node.Port = fields[3];
    node.CallingAETitle = fields[4];
    node.QR = IsYes(fields[5]);
    node.Disp = IsYes(fields[6]);
    node.JPEG = IsYes(fields[7]);
    nodes.push_back(std::move(node));
  }
  const auto count = static_cast<int16_t>(nodes.size());
  // A file without nodes still makes a list: one empty record, never offered.
  if (nodes.empty()) nodes.emplace_back();
  DicomServers::List() = std::move(nodes);
  return count;
}

int16_t SaveDicomServers(const std::string& path) {
  const std::string folder = GetFolder(path);
  std::error_code ec;
  if (!folder.empty() && !fs::is_directory(folder, ec)) MakeDirs(folder);
  if (fs::exists(path, ec) && ReadOnly(path)) return 1;
  std::string content =
      "# This file contains DICOM nodes configuration\r\n"
      "# Please, do not edit it manually!\r\n"
      "# Format: Name     Remote_AETitle   remote_IP   remote_PORT   Local_AETitle [Q/R enabled]\r\n"
      "# Remote and Local _AETitle can have up to 16 characters!\r\n"
      "# \r\n";
  for (const clsDicomServer& node : DicomServers::List()) {
    const std::string name = FieldText(node.Name);
    const std::string called = FieldText(node.CalledAETitle);
    const std::string ip = FieldText(node.ip);
    const std::string port = FieldText(node.Port);
    std::string calling = FieldText(node.CallingAETitle);
    if (calling.empty()) calling = FieldText(LocalAETitle());
    // A line without these would end a later read of the file.
    if (name.empty() || called.empty() || ip.empty() || port.empty() || calling.empty()) continue;
    content += Padded(name) + '\t' + Padded(called) + '\t' + Padded(ip) + '\t' + port + '\t' + Padded(calling) +
               '\t' + (node.QR ? "yes" : "no") + '\t' + (node.Disp ? "yes" : "no") + '\t' +
               (node.JPEG ? "yes" : "no") + "\r\n";
  }
  try {
    // The node list decides where images go: it is the user's alone.
    platform::WriteFileAtomically(path, content, 0600);
  } catch (const std::exception& failure) {
    std::cerr << "DICOM nodes: " << path << " not written: " << failure.what() << '\n';
    return 2;
  }
  return 0;
}

void FillServersCombo(platform::ComboBox& list) {
  int step = 1;
  try {
    while (list.ListCount() > 0) list.RemoveItem(list.ListCount() - 1);
    step = 2;
    list.Clear();
    LoadDicomServers(ArcNemaFile());
    step = 3;
    const int bound = DicomServers::UpperBound();
    int added = 0;
    for (int i = 1; i <= bound; ++i) {
      step = 10000 + i;
      const clsDicomServer& node = DicomServers::List()[static_cast<size_t>(i - 1)];
      if (node.Disp) {
        step = 20000 + i;
        list.AddItem(node.Name);
        ++added;
      }
    }
    if (added == 0)
      list.AddItem(kNoServers);
    list.SetListIndex(0);
  } catch (const std::exception& failure) {
    platform::MsgBox(std::string(failure.what()) + " /iErr = " + std::to_string(step) + "/",
                     platform::OkOnly | platform::Exclamation, "DICOM Servers Init");
  }
}

std::optional<clsDicomServer> LookupCurrentServer() {
  const std::string name = CurrentServer();
  if (name.empty()) return std::nullopt;
  for (const clsDicomServer& node : DicomServers::List())
    if (node.Name == name) return node;
  return std::nullopt;
}

}  // namespace Config
}  // namespace viewer
