#include "DicomSender.h"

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
    return rc == 0 ? Sent : NotSent;
  } catch (const std::exception&) {
    return NotSent;
  }
}

SendResult DicomSender::SendSeries(const std::vector<std::string>& files) {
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
    const std::int32_t rc = sendSeries(node.host.c_str(), node.port.c_str(), node.callingAE.c_str(),
                                       node.calledAE.c_str(), static_cast<std::int32_t>(files.size()), list.c_str(),
                                       nullptr);
    return rc == 0 ? Sent : NotSent;
  } catch (const std::exception&) {
    return NotSent;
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
