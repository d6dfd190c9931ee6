#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "RecordTables.h"

namespace viewer {

// What became of the file an image record names on the medium.
enum class MediumFileStatus : int16_t {
  NotChecked = 0,  // not looked for (records from outside a medium)
  Found = 1,       // FilePath holds the file
  Missing = 2,     // no such file on the medium
  Refused = 3,     // a name that leads outside the medium (absolute, "..", a drive)
};

// Image attributes and the file of one image.
class clsImageRecord : public RecordTables {
 public:
  std::string SOPInstanc;
  std::string SOPclassUI;
  std::string ImageNumbe;
  std::string ImageDate;
  std::string ImageTime;
  std::string EchoNumber;
  std::string NumberOfFr;  // every copy turns an empty value into "1"
  std::string SeriesInst;
  int32_t AccessTime = 0;
  // The image file: from a DICOMDIR the Referenced File ID with "\" between
  // components, relative to the DICOMDIR's folder; else a full path or a name
  // relative to that folder.
  std::string ObjectFile;
  std::string DeviceName;
  std::string ImagePat;
  int16_t liczba = 0;

  // Set by the DICOMDIR reader through the medium path resolver: the file
  // found for ObjectFile ("/" separated), or why there is none. Not part of
  // the record file form.
  MediumFileStatus FileStatus = MediumFileStatus::NotChecked;
  std::string FilePath;

  // Every field but liczba; the tables stay.
  int32_t FillRec(const clsImageRecord& source);
  void Copy(const clsImageRecord& source) { FillRec(source); }
  int32_t Write2File(std::ostream& out) const;
  int32_t ReadFromFile(std::istream& in);
};

}  // namespace viewer
