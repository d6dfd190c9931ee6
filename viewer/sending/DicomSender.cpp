#include "DicomSender.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>

#include <platform/BoundFunction.h>

#include "Config.h"
#include "DicomServers.h"

namespace viewer {

namespace {

constexpr char kLibrary[] = "libdicomcore.so";

using EchoFn = std::int32_t(const char*, const char*, const char*, const char*);
using AddItemFn = std::int32_t(const char*);
using GetStringFn = std::int32_t(std::int32_t, std::int32_t, std::int32_t, char*);
using RemoveItemFn = std::int32_t(std::int32_t);
using SendFileFn = std::int32_t(const char*, const char*, const char*, const char*, const char*);
using Progress = std::int32_t (*)(std::int32_t, std::int32_t);
using SendSeriesFn = std::int32_t(const char*, const char*, const char*, const char*, std::int32_t, const char*,
                                  Progress);

std::string Trimmed(const std::string& text) {
  const size_t b = text.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return text.substr(b, text.find_last_not_of(' ') - b + 1);
}

// The arguments for the current node; empty texts for a name that is in no
// record, which dicomcore refuses before it connects.
struct NodeArguments {
  std::string host, port, callingAE, calledAE;
};

NodeArguments ArgumentsOfCurrentNode() {
  NodeArguments arguments;
  if (const auto node = Config::LookupCurrentServer()) {
    arguments.host = node->ip;
    arguments.port = node->Port;
    arguments.callingAE = Trimmed(node->CallingAETitle);
    arguments.calledAE = Trimmed(node->CalledAETitle);
  }
  return arguments;
}

// Syntaxes every node takes: the file goes out in one of them whatever it names.
bool IsNativeSyntax(const std::string& uid) {
  return uid.empty() || uid == "1.2.840.10008.1.2" || uid == "1.2.840.10008.1.2.1" || uid == "1.2.840.10008.1.2.2";
}

// dicomcore's results when the association carries no context for the file:
// it could not be agreed at all, or the store found its class not carried.
constexpr std::int32_t kAssociationFailed = -6;
constexpr std::int32_t kServiceNotInAssociation = 0x000D0082;

// A failed send of a coded file to a node that answers a verification: the
// node refused the file's syntax, which the user can change, rather than
// being unreachable or misconfigured.
bool RefusedSyntax(std::int32_t rc, const std::string& file, const NodeArguments& node) {
  if (rc != kAssociationFailed && rc != kServiceNotInAssociation) return false;
  return !IsNativeSyntax(DicomSender::FileTransferSyntax(file)) &&
         DicomSender::Echo(node.host, node.port, node.callingAE, node.calledAE) == 0;
}

// dicomcore reports each file it has stored to a plain function, on the
// calling thread before SendSeries returns.
thread_local std::int32_t storedSoFar = 0;
constexpr std::int32_t kGoOn = 0x00010081;

std::int32_t CountStored(std::int32_t handled, std::int32_t) {
  storedSoFar = handled;
  return kGoOn;
}

}  // namespace

// A file that is not there is not sent: no call that could be taken for a
// success is made for it.
bool DicomSender::Readable(const std::string& path) {
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return false;
  std::ifstream probe(path, std::ios::binary);
  return probe.is_open();
}

SendResult DicomSender::SendFile(const std::string& path) {
  if (Config::CurrentServer().empty()) return NoCurrentNode;
  const NodeArguments node = ArgumentsOfCurrentNode();
  if (!Readable(path)) return Unreadable;
  if (node.port.empty()) return NotSent;
  try {
    static const platform::BoundFunction<SendFileFn> sendFile{kLibrary, "SendFile1"};
    const std::int32_t rc =
        sendFile(node.host.c_str(), node.port.c_str(), node.callingAE.c_str(), node.calledAE.c_str(), path.c_str());
    if (rc == 0) return Sent;
    return RefusedSyntax(rc, path, node) ? SyntaxRefused : NotSent;
  } catch (const std::exception&) {
    return NotSent;
  }
}

SendResult DicomSender::SendSeries(const std::vector<std::string>& files, std::size_t* stored) {
  std::size_t storedHere = 0;
  if (stored == nullptr) stored = &storedHere;
  *stored = 0;
  if (Config::CurrentServer().empty()) return NoCurrentNode;
  const NodeArguments node = ArgumentsOfCurrentNode();
  // dicomcore reads the count as 16 bits.
  if (node.port.empty() || files.empty() || files.size() > std::numeric_limits<int16_t>::max()) return NotSent;
  std::string list;
  for (const std::string& file : files) {
    list += file;
    list += '\0';
  }
  try {
    static const platform::BoundFunction<SendSeriesFn> sendSeries{kLibrary, "SendSeries"};
    storedSoFar = 0;
    const std::int32_t rc = sendSeries(node.host.c_str(), node.port.c_str(), node.callingAE.c_str(),
                                       node.calledAE.c_str(), static_cast<std::int32_t>(files.size()), list.c_str(),
                                       &CountStored);
    if (rc == 0) {
      *stored = files.size();
      return Sent;
    }
    *stored = std::min(static_cast<std::size_t>(std::max(storedSoFar, 0)), files.size());
    // The file the send stopped at is the one whose syntax may have been refused.
    if (*stored == files.size()) return NotSent;
    return RefusedSyntax(rc, files[*stored], node) ? SyntaxRefused : NotSent;
  } catch (const std::exception&) {
    return NotSent;
  }
}

std::string DicomSender::UnreadableText(const std::vector<std::string>& names, std::size_t notSent,
                                        std::size_t total) {
  constexpr std::size_t kNamed = 10;
  std::string text = "Nie wysłano " + std::to_string(notSent) + " z " + std::to_string(total) + " plików";
  if (notSent == names.size())
    text += ": nie ma ich na płycie lub nie można ich odczytać.";
  else
    text += ". Nie ma na płycie lub nie można odczytać plików: " + std::to_string(names.size()) + ".";
  for (std::size_t i = 0; i < names.size() && i < kNamed; ++i) text += "\r\n" + names[i];
  if (names.size() > kNamed) text += "\r\n...";
  return text;
}

std::string DicomSender::RefusedSyntaxText(const std::string& syntax) {
  std::string name = syntax;
  if (syntax.rfind("1.2.840.10008.1.2.4.", 0) == 0) name = "JPEG, " + syntax;
  return "Serwer DICOM odrzucił składnię transferową obrazu (" + name +
         ") - przyjmuje tylko obrazy bez kompresji. Dane nie zostały wysłane.";
}

std::string DicomSender::FileTransferSyntax(const std::string& path) {
  try {
    static const platform::BoundFunction<AddItemFn> addItem{kLibrary, "dcmAddItem1"};
    static const platform::BoundFunction<GetStringFn> getString{kLibrary, "dcmGetStringElement"};
    static const platform::BoundFunction<RemoveItemFn> removeItem{kLibrary, "dcmRemoveItem"};
    const std::int32_t index = addItem(path.c_str());
    if (index < 1) return {};
    // A buffer of blanks announces its size.
    std::string text(64, ' ');
    text.push_back('\0');
    const std::int32_t length = getString(index, 0x0002, 0x0010, text.data());
    removeItem(index);
    if (length < 1) return {};
    text.resize(std::min<std::size_t>(static_cast<std::size_t>(length), 64));
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    return text;
  } catch (const std::exception&) {
    return {};
  }
}

int32_t DicomSender::Echo(const std::string& host, const std::string& port, const std::string& callingAE,
                          const std::string& calledAE) {
  try {
    static const platform::BoundFunction<EchoFn> echo{kLibrary, "CEcho1"};
    return echo(host.c_str(), port.c_str(), callingAE.c_str(), calledAE.c_str());
  } catch (const std::exception&) {
    return -1;
  }
}

}  // namespace viewer
