// A second process for the single-instance tests: exit 0 when OneInstance
// says it is the only one, 1 when another instance runs.
#include <orvane/SingleInstance.h>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  return orvane::OneInstance(argv[1], false, false) ? 0 : 1;
}
