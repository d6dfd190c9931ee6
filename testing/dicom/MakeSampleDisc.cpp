// Writes the synthetic sample medium: make_sample_disc <outdir>
#include <testing/FixtureError.h>
#include <testing/SampleDisc.h>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/oflog/oflog.h>

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample_disc <outdir>\n");
    return 2;
  }
  // DCMTK reports every file it adds at info level; keep warnings and errors.
  OFLog::configure(OFLogger::WARN_LOG_LEVEL);
  try {
    const auto files = testing_fixtures::WriteSampleDisc(argv[1]);
    for (const auto& f : files) std::printf("%-32s %-3s %s\n", f.fileId.c_str(), f.modality.c_str(), f.purpose.c_str());
    std::printf("%zu images and DICOMDIR written to %s\n", files.size(), argv[1]);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_sample_disc: %s\n", e.what());
    return 1;
  }
}
