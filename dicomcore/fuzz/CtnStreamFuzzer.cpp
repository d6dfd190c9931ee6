// Any bytes handed to CTN's import of a received data set, as the network
// layer hands over what a peer sent. The check in front of CTN must keep it
// inside the buffer. First byte: 0 implicit, 1 explicit little, 2 explicit big.
#include <ctn/ctn_os.h>
#include <ctn/dicom.h>
#include <ctn/condition.h>
#include <ctn/lst.h>
#include <ctn/dicom_objects.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include <testing/DicomMutator.h>

// When CTN gives up on a stream that passed the check (element order, odd
// lengths ...) it leaks what it had built; that is its own code.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:newElementItem\nleak:readFile1\nleak:DCM_CreateObject\nleak:LST_Create\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const unsigned long kOptions[] = {DCM_ORDERLITTLEENDIAN, DCM_EXPLICITLITTLEENDIAN, DCM_EXPLICITBIGENDIAN};
  const unsigned long options = kOptions[data[0] % 3];
  // Exactly the stream's bytes, so reading past them is caught.
  std::vector<unsigned char> buffer(data + 1, data + size);
  DCM_OBJECT* object = nullptr;
  (void)DCM_ImportStream(buffer.data(), buffer.size(), options, &object);
  if (object != nullptr) DCM_CloseObject(&object);
  COND_PopCondition(TRUE);
  return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
  return testing_fixtures::MutateDicom(testing_fixtures::DicomFraming::SyntaxByte, data, size, maxSize, seed);
}
