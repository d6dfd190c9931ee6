#include <ctn/ctn_os.h>
#include <ctn/dicom.h>
#include <ctn/lst.h>
#include <ctn/dicom_objects.h>

#include <cstring>

// The suite keeps an image description of its own in (0028,0701); CTN's
// dictionary does not know it. The linker routes every call of CTN's
// dictionary lookup (ours and CTN's own parser) through here.
extern "C" {

CONDITION __real_DCM_LookupElement(DCM_ELEMENT* attribute);

__attribute__((visibility("hidden"))) CONDITION __wrap_DCM_LookupElement(DCM_ELEMENT* attribute) {
  if (attribute != nullptr && attribute->tag == DCM_MAKETAG(0x0028, 0x0701)) {
    attribute->representation = DCM_OB;
    std::strncpy(attribute->description, "Norvale Image description", sizeof attribute->description - 1);
    attribute->description[sizeof attribute->description - 1] = '\0';
    return DCM_NORMAL;
  }
  return __real_DCM_LookupElement(attribute);
}

}  // extern "C"
