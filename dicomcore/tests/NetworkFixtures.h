#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <testing/ImageSpec.h>
#include <testing/Peers.h>
#include <testing/ScratchDir.h>

// Helpers of the network tests: fixture images and what dcmdump shows of them.
namespace network_tests {

namespace fs = std::filesystem;

inline constexpr const char* kHost = "127.0.0.1";
inline constexpr const char* kOurTitle = "KAVRIN";

// A series of `count` images of one patient and study; the spec's fields
// shape them, the instance numbers count from 1.
std::vector<fs::path> WriteSeries(const fs::path& folder, int count, testing_fixtures::ImageSpec spec = {});

// The data set as dcmdump shows it, without the meta information and the
// lines that only describe the file.
std::string DumpDataSet(const fs::path& file);

// The Transfer Syntax UID of a Part 10 file's meta information.
std::string FileTransferSyntax(const fs::path& file);

// Paths one after another, each ended by its NUL, as the senders take them.
std::vector<char> PathBuffer(const std::vector<fs::path>& paths);

// Each sent file's data set arrived unchanged (matched by SOP Instance UID).
void ExpectArrivedUnchanged(const std::vector<fs::path>& sent, const std::vector<fs::path>& received);

}  // namespace network_tests
