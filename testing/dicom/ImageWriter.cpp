/*
 * Builds a DICOM image file in memory from an ImageSpec with DCMTK and can save it. EncodeImage
 * registers the JPEG codecs once and fills a dataset through BuildDataset: UIDs derived from
 * patient, study and series keys unless given, the image attributes, generated or raw pixel data,
 * then the caller's extra elements and customize hook. It then converts the dataset to a JPEG
 * representation when one is asked for and streams it through a 1 MiB buffer into a byte vector.
 * WriteImage saves those bytes. Every failing DCMTK step becomes a FixtureError naming that step.
 */
#include <testing/ImageWriter.h>

#include <testing/FixtureError.h>
#include <testing/FixtureUids.h>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcostrmb.h>
#include <dcmtk/dcmdata/dcpixel.h>
#include <dcmtk/dcmdata/dcsequen.h>
#include <dcmtk/dcmdata/dcuid.h>
#include <dcmtk/dcmdata/dcvrss.h>
#include <dcmtk/dcmimage/diregist.h>  // colour images for the JPEG encoder
#include <dcmtk/dcmjpeg/djdecode.h>
#include <dcmtk/dcmjpeg/djencode.h>
#include <dcmtk/dcmjpeg/djrplol.h>
#include <dcmtk/dcmjpeg/djrploss.h>

#include <fstream>
#include <memory>
#include <mutex>

namespace testing_fixtures {

namespace {

void Check(const OFCondition& cond, const std::string& what) {
  if (cond.bad()) throw FixtureError(what + ": " + cond.text());
}

// Registration must happen before chooseRepresentation can use a JPEG syntax; call_once makes it
// happen once, even with concurrent callers.
void RegisterCodecs() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Copies keep the UIDs the caller chose: a fixture must stay predictable.
    DJEncoderRegistration::registerCodecs(ECC_lossyYCbCr, EUC_never);
    DJDecoderRegistration::registerCodecs();
  });
}

// The throw after the switch is reached only for a value outside the listed enumerators.
E_TransferSyntax ToDcmtk(TransferSyntax syntax) {
  switch (syntax) {
    case TransferSyntax::ExplicitLittle: return EXS_LittleEndianExplicit;
    case TransferSyntax::ImplicitLittle: return EXS_LittleEndianImplicit;
    case TransferSyntax::ExplicitBig: return EXS_BigEndianExplicit;
    case TransferSyntax::JpegLossless: return EXS_JPEGProcess14SV1;
    case TransferSyntax::JpegBaseline: return EXS_JPEGProcess1;
  }
  throw FixtureError("unknown transfer syntax");
}

// An empty or unlisted modality falls back to Secondary Capture; US with more than one frame gets
// the multi-frame class.
std::string DefaultSopClass(const ImageSpec& spec) {
  const std::string& m = spec.modality;
  if (m == "CT") return UID_CTImageStorage;
  if (m == "MR") return UID_MRImageStorage;
  if (m == "CR") return UID_ComputedRadiographyImageStorage;
  if (m == "DX") return UID_DigitalXRayImageStorageForPresentation;
  if (m == "MG") return UID_DigitalMammographyXRayImageStorageForPresentation;
  if (m == "US") return spec.frames > 1 ? UID_UltrasoundMultiframeImageStorage : UID_UltrasoundImageStorage;
  if (m == "XA") return UID_XRayAngiographicImageStorage;
  if (m == "NM") return UID_NuclearMedicineImageStorage;
  return UID_SecondaryCaptureImageStorage;
}

// Inserts the element or replaces its value. An empty string leaves the element present with no
// value, as done below for Manufacturer and others.
void Put(DcmItem& item, const DcmTagKey& key, const std::string& value) {
  Check(item.putAndInsertString(key, value.c_str()), "cannot set " + key.toString() + "");
}

// Declared ahead because InsertElement recurses into sequence items through it.
void InsertElements(DcmItem& item, const std::vector<Element>& elements);

// Removal deletes the tag even when it is absent. The payload is taken in the order words, bytes,
// text, and an element with none is inserted empty. Insert with replace set means a later element
// overrides one with the same tag.
void InsertElement(DcmItem& item, const Element& e) {
  const DcmTagKey key(e.tag.group, e.tag.element);
  const std::string name = std::string(key.toString().c_str());
  if (e.remove) {
    item.findAndDeleteElement(key);
    return;
  }
  DcmTag tag(key);
  if (!e.vr.empty()) tag.setVR(DcmVR(e.vr.c_str()));
  // A sequence is built when it is flagged, or when its VR, given or from the dictionary, is SQ.
  if (e.isSequence || tag.getEVR() == EVR_SQ) {
    auto seq = std::make_unique<DcmSequenceOfItems>(tag);
    for (const auto& elements : e.items) {
      auto sub = std::make_unique<DcmItem>();
      InsertElements(*sub, elements);
      Check(seq->append(sub.release()), "cannot add an item to " + name);
    }
    // The released sequence, like each released item above, is handed over to DCMTK.
    Check(item.insert(seq.release(), OFTrue), "cannot insert " + name);
    return;
  }
  DcmElement* raw = nullptr;
  // Without a vr the dictionary's VR for the tag is used; with one, the given VR is forced.
  Check(e.vr.empty() ? DcmItem::newDicomElement(raw, key) : DcmItem::newDicomElementWithVR(raw, tag),
        "no element for " + name);
  std::unique_ptr<DcmElement> elem(raw);
  if (!e.words.empty()) {
    // For an SS element the words are read as signed 16-bit values: 0xFFFF becomes -1.
    if (elem->ident() == EVR_SS) {
      std::vector<Sint16> values(e.words.begin(), e.words.end());
      Check(elem->putSint16Array(values.data(), static_cast<unsigned long>(values.size())), "cannot set " + name);
    } else {
      Check(elem->putUint16Array(e.words.data(), static_cast<unsigned long>(e.words.size())), "cannot set " + name);
    }
  } else if (!e.bytes.empty()) {
    Check(elem->putUint8Array(e.bytes.data(), static_cast<unsigned long>(e.bytes.size())), "cannot set " + name);
  } else if (!e.text.empty()) {
    Check(elem->putString(e.text.c_str()), "cannot set " + name + " to \"" + e.text + "\"");
  }
  Check(item.insert(elem.release(), OFTrue), "cannot insert " + name);
}

void InsertElements(DcmItem& item, const std::vector<Element>& elements) {
  for (const auto& e : elements) InsertElement(item, e);
}

// A ramp over row+column, shifted by frame and sample, scaled across the full stored range. For
// example, 12 unsigned bits on a 4x4 image: span 4096, steps 8, row 1 column 2 frame 0 gives pos 3
// and 3*4095/7 = 1755. Signed values run from -2048 to 2047. The steps guard avoids dividing by
// zero when rows+columns is at most 1.
int32_t DefaultPixel(const ImageSpec& spec, uint32_t frame, uint32_t row, uint32_t column, uint32_t sample) {
  const int64_t span = int64_t{1} << spec.bitsStored;
  const int64_t low = spec.pixelSigned ? -span / 2 : 0;
  const int64_t steps = int64_t{spec.rows} + spec.columns;
  const int64_t pos = (int64_t{row} + column + frame * 3 + sample * 5) % steps;
  return static_cast<int32_t>(low + pos * (span - 1) / (steps > 1 ? steps - 1 : 1));
}

// The value as stored: masked to Bits Stored, signed values sign-extended.
uint32_t StoredValue(const ImageSpec& spec, int32_t value) {
  const uint32_t mask = spec.bitsStored >= 32 ? 0xffffffffu : ((1u << spec.bitsStored) - 1u);
  uint32_t v = static_cast<uint32_t>(value) & mask;
  // With 12 signed bits, -1 masks to 0xFFF; bit 11 is set, so v becomes 0xFFFFFFFF, which the
  // 16-bit cast below stores as 0xFFFF. Unsigned 5000 masks to 904.
  if (spec.pixelSigned && spec.bitsStored < 32 && (v >> (spec.bitsStored - 1)) & 1u) v |= ~mask;
  return v;
}

void InsertPixelData(const ImageSpec& spec, DcmDataset& ds) {
  auto pixels = std::make_unique<DcmPixelData>(DCM_PixelData);
  // Raw bytes bypass every Bits check and the padding, and are stored as OB just as given.
  if (!spec.rawPixelData.empty()) {
    pixels->setVR(EVR_OB);
    Check(pixels->putUint8Array(spec.rawPixelData.data(), static_cast<unsigned long>(spec.rawPixelData.size())),
          "cannot set Pixel Data");
    Check(ds.insert(pixels.release(), OFTrue), "cannot insert Pixel Data");
    return;
  }
  if (spec.bitsAllocated != 8 && spec.bitsAllocated != 16) throw FixtureError("Bits Allocated must be 8 or 16");
  if (spec.bitsStored == 0 || spec.bitsStored > spec.bitsAllocated)
    throw FixtureError("Bits Stored must be 1..Bits Allocated");
  const size_t spp = spec.samplesPerPixel;
  // Counts in samples. For example, 2 frames of 3x4 RGB give perFrame 36 and count 72.
  const size_t perFrame = size_t{spec.rows} * spec.columns * spp;
  const size_t count = perFrame * spec.frames;
  auto valueAt = [&](size_t index) {
    const uint32_t frame = static_cast<uint32_t>(index / perFrame);
    size_t rest = index % perFrame;
    uint32_t sample, row, column;
    // Planar: whole planes one after another. With 2x3 and 3 samples, index 7 is sample 1, row 0,
    // column 1. Interleaved, index 7 is sample 1, row 0, column 2.
    if (spec.planarConfiguration == 1 && spp > 1) {
      const size_t plane = size_t{spec.rows} * spec.columns;
      sample = static_cast<uint32_t>(rest / plane);
      rest %= plane;
      row = static_cast<uint32_t>(rest / spec.columns);
      column = static_cast<uint32_t>(rest % spec.columns);
    } else {
      sample = static_cast<uint32_t>(rest % spp);
      rest /= spp;
      row = static_cast<uint32_t>(rest / spec.columns);
      column = static_cast<uint32_t>(rest % spec.columns);
    }
    // The caller's pixel function, when set, replaces the ramp; its value still goes through
    // StoredValue.
    const int32_t v = spec.pixel ? spec.pixel(frame, row, column, sample) : DefaultPixel(spec, frame, row, column, sample);
    return StoredValue(spec, v);
  };
  if (spec.bitsAllocated == 8) {
    // An odd count gets one zero pad byte: 3x3 8-bit gives 10 bytes.
    std::vector<Uint8> data(count + (count & 1));  // Pixel Data has an even length
    for (size_t i = 0; i < count; ++i) data[i] = static_cast<Uint8>(valueAt(i));
    pixels->setVR(EVR_OB);
    Check(pixels->putUint8Array(data.data(), static_cast<unsigned long>(data.size())), "cannot set Pixel Data");
  } else {
    std::vector<Uint16> data(count);
    for (size_t i = 0; i < count; ++i) data[i] = static_cast<Uint16>(valueAt(i));
    pixels->setVR(EVR_OW);
    Check(pixels->putUint16Array(data.data(), static_cast<unsigned long>(data.size())), "cannot set Pixel Data");
  }
  Check(ds.insert(pixels.release(), OFTrue), "cannot insert Pixel Data");
}

// Each default UID key includes the parent's UID, so the same series or instance numbers under
// different studies give different UIDs. MakeUid is deterministic, so rebuilding the same spec
// gives the same UIDs.
void BuildDataset(const ImageSpec& spec, DcmDataset& ds) {
  const std::string study = !spec.studyInstanceUid.empty() ? spec.studyInstanceUid
                                                           : MakeUid("study/" + spec.patientId + "/" + spec.studyId);
  const std::string series = !spec.seriesInstanceUid.empty()
                                 ? spec.seriesInstanceUid
                                 : MakeUid("series/" + study + "/" + std::to_string(spec.seriesNumber));
  const std::string sop = !spec.sopInstanceUid.empty()
                              ? spec.sopInstanceUid
                              : MakeUid("image/" + series + "/" + std::to_string(spec.instanceNumber));
  if (!spec.specificCharacterSet.empty()) Put(ds, DCM_SpecificCharacterSet, spec.specificCharacterSet);
  Put(ds, DCM_SOPClassUID, spec.sopClassUid.empty() ? DefaultSopClass(spec) : spec.sopClassUid);
  Put(ds, DCM_SOPInstanceUID, sop);
  // One date and time serve the study, series and content.
  Put(ds, DCM_StudyDate, spec.studyDate);
  Put(ds, DCM_SeriesDate, spec.studyDate);
  Put(ds, DCM_ContentDate, spec.studyDate);
  Put(ds, DCM_StudyTime, spec.studyTime);
  Put(ds, DCM_SeriesTime, spec.studyTime);
  Put(ds, DCM_ContentTime, spec.studyTime);
  Put(ds, DCM_AccessionNumber, spec.accessionNumber);
  Put(ds, DCM_Modality, spec.modality);
  Put(ds, DCM_Manufacturer, "");
  Put(ds, DCM_ReferringPhysicianName, "");
  if (!spec.studyDescription.empty()) Put(ds, DCM_StudyDescription, spec.studyDescription);
  if (!spec.seriesDescription.empty()) Put(ds, DCM_SeriesDescription, spec.seriesDescription);
  Put(ds, DCM_PatientName, spec.patientName);
  Put(ds, DCM_PatientID, spec.patientId);
  Put(ds, DCM_PatientBirthDate, spec.patientBirthDate);
  Put(ds, DCM_PatientSex, spec.patientSex);
  Put(ds, DCM_StudyInstanceUID, study);
  Put(ds, DCM_SeriesInstanceUID, series);
  Put(ds, DCM_StudyID, spec.studyId);
  Put(ds, DCM_SeriesNumber, std::to_string(spec.seriesNumber));
  Put(ds, DCM_InstanceNumber, std::to_string(spec.instanceNumber));
  Put(ds, DCM_PatientOrientation, "");

  Check(ds.putAndInsertUint16(DCM_SamplesPerPixel, spec.samplesPerPixel), "cannot set Samples per Pixel");
  Put(ds, DCM_PhotometricInterpretation, spec.photometric);
  // Planar Configuration is written only for more than one sample per pixel, and Number of Frames
  // below only for more than one frame.
  if (spec.samplesPerPixel > 1)
    Check(ds.putAndInsertUint16(DCM_PlanarConfiguration, spec.planarConfiguration), "cannot set Planar Configuration");
  if (spec.frames > 1) Put(ds, DCM_NumberOfFrames, std::to_string(spec.frames));
  Check(ds.putAndInsertUint16(DCM_Rows, spec.rows), "cannot set Rows");
  Check(ds.putAndInsertUint16(DCM_Columns, spec.columns), "cannot set Columns");
  Check(ds.putAndInsertUint16(DCM_BitsAllocated, spec.bitsAllocated), "cannot set Bits Allocated");
  Check(ds.putAndInsertUint16(DCM_BitsStored, spec.bitsStored), "cannot set Bits Stored");
  // High Bit is the top stored bit: 12 stored bits give 11.
  Check(ds.putAndInsertUint16(DCM_HighBit, static_cast<Uint16>(spec.bitsStored - 1)), "cannot set High Bit");
  Check(ds.putAndInsertUint16(DCM_PixelRepresentation, spec.pixelSigned ? 1 : 0), "cannot set Pixel Representation");
  InsertPixelData(spec, ds);

  // These run after the standard elements, so they can replace or remove them; customize sees the
  // finished dataset.
  InsertElements(ds, spec.attributes);
  if (spec.customize) spec.customize(ds);
}

}  // namespace

std::string TransferSyntaxUid(TransferSyntax syntax) {
  return DcmXfer(ToDcmtk(syntax)).getXferID();
}

std::vector<uint8_t> EncodeImage(const ImageSpec& spec) {
  RegisterCodecs();
  DcmFileFormat file;
  DcmDataset& ds = *file.getDataset();
  BuildDataset(spec, ds);

  const E_TransferSyntax xfer = ToDcmtk(spec.transferSyntax);
  // Only the JPEG syntaxes need a new pixel representation; the uncompressed ones are handled by
  // the write itself.
  if (spec.transferSyntax == TransferSyntax::JpegLossless) {
    DJ_RPLossless params;
    Check(ds.chooseRepresentation(xfer, &params), "JPEG lossless encoding failed");
  } else if (spec.transferSyntax == TransferSyntax::JpegBaseline) {
    DJ_RPLossy params(spec.jpegQuality);
    Check(ds.chooseRepresentation(xfer, &params), "JPEG baseline encoding failed");
  }
  if (!ds.canWriteXfer(xfer)) throw FixtureError(std::string("cannot write ") + DcmXfer(xfer).getXferName());

  std::vector<uint8_t> out;
  // write returns EC_StreamNotifyClient when the 1 MiB buffer fills. Each pass drains the buffer
  // into out, and the loop repeats until write returns any other condition.
  std::vector<char> buffer(1 << 20);
  DcmOutputBufferStream stream(buffer.data(), static_cast<offile_off_t>(buffer.size()));
  file.transferInit();
  OFCondition cond;
  do {
    // EWM_createNewMeta makes a fresh meta header for xfer, and EGL_recalcGL recomputes group
    // lengths.
    cond = file.write(stream, xfer, EET_ExplicitLength, nullptr, EGL_recalcGL, EPD_noChange, 0, 0, 0,
                      EWM_createNewMeta);
    void* chunk = nullptr;
    offile_off_t length = 0;
    stream.flushBuffer(chunk, length);
    const auto* bytes = static_cast<const uint8_t*>(chunk);
    out.insert(out.end(), bytes, bytes + length);
  } while (cond == EC_StreamNotifyClient);
  file.transferEnd();
  // Checked only after transferEnd, so the transfer state is closed even when the write failed.
  Check(cond, "cannot encode the file");
  return out;
}

void WriteImage(const ImageSpec& spec, const std::filesystem::path& file) {
  const std::vector<uint8_t> bytes = EncodeImage(spec);
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // The stream state after close covers failures to open, write and close alike.
  if (!out) throw FixtureError("cannot write " + file.string());
}

}  // namespace testing_fixtures
