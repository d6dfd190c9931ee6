#pragma once

namespace orvane {

extern "C" {
// Adds to the target configuration file the sections and keys of the source
// that it lacks; values already in the target stay. Returns 0, kFileRead (13)
// when a file is missing, kFileTooShort (26) when the source has no key, or
// kFileWrite (20) when the target cannot be saved. The source is never written.
int MergeInfFiles(const char* target, const char* source);
}

}  // namespace orvane
