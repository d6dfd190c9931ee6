// KavrinLite: viewer for DICOM media.
#include <cstdio>

int main(int argc, char** argv) {
  // The main window's start-up lands with the study browser; until then the
  // program only says so, and scripts/run shows where the sample disc is.
  std::fprintf(stderr, "KavrinLite: the study browser is not built yet%s%s\n",
               argc > 1 ? "; asked to open " : "", argc > 1 ? argv[1] : "");
  return 1;
}
