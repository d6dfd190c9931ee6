/*
 * Reads a DICOMDIR with DCMTK and flattens its record tree into one list, depth first: each record
 * comes before its sub-records, and those come before its next sibling. Depth is 0 for the root's
 * direct records. Each entry keeps its record type, its Referenced File ID and every element whose
 * value reads as text, keyed by group and element; DirRecord::Value looks values up by that pair.
 */
#include <testing/DicomDirListing.h>

#include <testing/FixtureError.h>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcdicdir.h>
#include <dcmtk/dcmdata/dcdirrec.h>

namespace testing_fixtures {

namespace {

// Sequences, items, binary VRs and UN are left out, so that values holds only elements that read
// as text strings.
bool HasTextValue(DcmEVR vr) {
  switch (vr) {
    case EVR_SQ: case EVR_OB: case EVR_OW: case EVR_OF: case EVR_OD: case EVR_OL: case EVR_OV:
    case EVR_UN: case EVR_pixelSQ: case EVR_pixelItem: case EVR_item:
      return false;
    default:
      return true;
  }
}

// Each record is pushed before the recursion into its own sub-records, which gives the pre-order;
// a record without sub-records adds nothing further.
void Collect(DcmDirectoryRecord& parent, int depth, std::vector<DirRecord>& out) {
  for (unsigned long i = 0; i < parent.cardSub(); ++i) {
    DcmDirectoryRecord* rec = parent.getSub(i);
    DirRecord r;
    OFString type;
    rec->findAndGetOFString(DCM_DirectoryRecordType, type);
    r.type = type.c_str();
    r.depth = depth;
    OFString fileId;
    // A multi-valued ID comes back with its parts joined by backslashes; a record without one
    // keeps an empty fileId.
    if (rec->findAndGetOFStringArray(DCM_ReferencedFileID, fileId).good()) r.fileId = fileId.c_str();
    for (unsigned long e = 0; e < rec->card(); ++e) {
      DcmElement* elem = rec->getElement(e);
      if (!HasTextValue(elem->ident())) continue;
      OFString value;
      if (elem->getOFStringArray(value).good()) {
        const DcmTagKey key = elem->getTag();
        // The group goes in the high 16 bits: tag (0010,0020) becomes 0x00100020.
        r.values[(uint32_t{key.getGroup()} << 16) | key.getElement()] = value.c_str();
      }
    }
    out.push_back(std::move(r));
    Collect(*rec, depth + 1, out);
  }
}

}  // namespace

std::string DirRecord::Value(uint16_t group, uint16_t element) const {
  const auto it = values.find((uint32_t{group} << 16) | element);
  // A missing element and an element with an empty value both give an empty string.
  return it == values.end() ? std::string() : it->second;
}

std::vector<DirRecord> ReadDicomDir(const std::filesystem::path& dicomdir) {
  if (!std::filesystem::is_regular_file(dicomdir)) throw FixtureError("no DICOMDIR at " + dicomdir.string());
  DcmDicomDir dir(OFFilename(dicomdir.c_str()));
  if (dir.error().bad()) throw FixtureError("cannot read " + dicomdir.string() + ": " + dir.error().text());
  std::vector<DirRecord> records;
  Collect(dir.getRootRecord(), 0, records);
  return records;
}

}  // namespace testing_fixtures
