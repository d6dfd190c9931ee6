/*
 * Builds fixture image series and compares DICOM files through the text that dcmdump prints for
 * them. WriteSeries writes numbered images from one spec. DumpDataSet and FileTransferSyntax run
 * dcmdump and keep either the data set's lines or one bracketed value. ExpectArrivedUnchanged
 * pairs sent and received files by SOP Instance UID and compares their dumps. PathBuffer packs
 * paths into the NUL-separated buffer the send functions take.
 */
#include "NetworkFixtures.h"

#include <map>
#include <sstream>

#include <gtest/gtest.h>
#include <testing/ImageWriter.h>
#include <testing/ToolRun.h>

namespace network_tests {

std::vector<fs::path> WriteSeries(const fs::path& folder, int count, testing_fixtures::ImageSpec spec) {
  std::vector<fs::path> files;
  for (int i = 1; i <= count; ++i) {
    spec.instanceNumber = i;
    // The spec is reused on every pass, so the UID is cleared each time; otherwise a UID set in
    // the caller's spec would be written into every image of the series.
    spec.sopInstanceUid.clear();
    // Files are named IM1 to IMn, so a count of 3 gives IM1, IM2 and IM3.
    fs::path file = folder / ("IM" + std::to_string(i));
    testing_fixtures::WriteImage(spec, file);
    files.push_back(file);
  }
  return files;
}

std::string DumpDataSet(const fs::path& file) {
  auto result = testing_fixtures::RunTool({"dcmdump", "-q", "+L", file.string()});
  std::istringstream lines(result.out);
  std::string line;
  std::string kept;
  while (std::getline(lines, line)) {
    // rfind(x, 0) == 0 is a prefix test, so group 0002 meta lines, '#' lines and blank lines are
    // dropped. A file stored with different meta information still dumps the same.
    if (line.rfind("(0002,", 0) == 0 || line.rfind("#", 0) == 0 || line.empty()) continue;
    kept += line + "\n";
  }
  return kept;
}

std::string FileTransferSyntax(const fs::path& file) {
  auto result = testing_fixtures::RunTool({"dcmdump", "-q", "-Un", "+P", "0002,0010", file.string()});
  auto open = result.out.find('[');
  auto close = result.out.find(']', open);
  // The value is taken between the first '[' and the ']' after it, so output "... [abc] ..." gives
  // "abc". With no '[' in the output the result is empty.
  return open == std::string::npos ? "" : result.out.substr(open + 1, close - open - 1);
}

std::vector<char> PathBuffer(const std::vector<fs::path>& paths) {
  std::vector<char> buffer;
  for (const auto& path : paths) {
    std::string text = path.string();
    buffer.insert(buffer.end(), text.begin(), text.end());
    // Each path ends with its own NUL, so the paths "a" and "bc" give the five chars a, NUL, b, c,
    // NUL.
    buffer.push_back('\0');
  }
  return buffer;
}

namespace {
std::string InstanceUid(const fs::path& file) {
  auto result = testing_fixtures::RunTool({"dcmdump", "-q", "-Un", "+P", "0008,0018", file.string()});
  auto open = result.out.find('[');
  auto close = result.out.find(']', open);
  return open == std::string::npos ? "" : result.out.substr(open + 1, close - open - 1);
}
}  // namespace

void ExpectArrivedUnchanged(const std::vector<fs::path>& sent, const std::vector<fs::path>& received) {
  // ASSERT stops the check on a count mismatch, so the UID pairing below runs only on lists of
  // equal length.
  ASSERT_EQ(sent.size(), received.size());
  std::map<std::string, fs::path> arrived;
  // Keying by UID lets the received files come in any order; if two received files share a UID,
  // the later one wins.
  for (const auto& file : received) arrived[InstanceUid(file)] = file;
  for (const auto& file : sent) {
    auto found = arrived.find(InstanceUid(file));
    ASSERT_NE(found, arrived.end()) << file << " did not arrive";
    EXPECT_EQ(DumpDataSet(file), DumpDataSet(found->second)) << file;
  }
}

}  // namespace network_tests
