#pragma once

namespace orvane {

// Outside DICOM programs run once for every file of a folder (sub-folders
// are skipped), one after another, each waited for. The programs get their
// file names as arguments of their own, so names with blanks work.
//
// The header reader is "readdicomdir" in the suite's installation folder,
// run as: readdicomdir /i <file> /o <file>.txt
// The JPEG compressor is DCMTK's dcmcjpeg, run as: dcmcjpeg <file> <output
// folder>/<file name>; its path is the option "Dcmcjpeg" of "orvane.inf",
// else /usr/bin/dcmcjpeg.

extern "C" {
// Describes every file of the folder of `path` (the text up to its last
// separator). Always 0: what the program made is not looked at.
int DecodeDCMHeader(char* path);
}

// Compresses every file of `source` into `output`, which is created when
// missing (one level). 0, or the system's error number when the output
// folder cannot be created.
int CompressDCMJPEG(char* source, char* output);

}  // namespace orvane
