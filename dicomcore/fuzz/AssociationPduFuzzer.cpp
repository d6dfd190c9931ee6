// Whatever a peer answers an association request with, and then a C-ECHO or
// a C-FIND on the association: CTN reads all of it through the gate that
// keeps unsound PDUs from it. First byte: even echo, odd find; the rest is
// what the peer sends.
#include <ctn/ctn_os.h>
#include <ctn/dicom.h>
#include <ctn/condition.h>
#include <ctn/lst.h>
#include <ctn/ctnthread.h>
#include <ctn/dicom_uids.h>
#include <ctn/dulprotocol.h>
#include <ctn/dicom_objects.h>
#include <ctn/dicom_messages.h>
#include <ctn/dicom_services.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "CtnReceiveFolder.h"
#include "PduGate.h"

#include <testing/DicomMutator.h>

using dicomcore::CtnReceiveFolder;
using dicomcore::PduGate;

// CTN leaks what it built when it gives up on a reply that passed the gate
// (an unexpected command, a status it does not know); that is its own code.
extern "C" const char* __lsan_default_suppressions() {
  // LeakSanitizer reads this as newline-separated leak: patterns, each matched against the
  // function names on a leaked allocation's stack.
  return "leak:newElementItem\nleak:readFile1\nleak:DCM_CreateObject\nleak:LST_Create\nleak:LST_Enqueue\n"
         "leak:DCM_ImportStream\nleak:MSG_ParseCommand\nleak:parseAssociate\nleak:UTL_ExpandToPointerArray\n";
}

namespace {

// The peer: the fuzz input, then the end of the stream.
class Replay final : public PduGate::Transport {
 public:
  Replay(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  // Every byte sent is reported as written and then dropped, since the peer's answers are fixed by
  // the input whatever is sent.
  long Send(const void*, std::size_t size) override { return static_cast<long>(size); }
  long Receive(void* data, std::size_t size) override {
    // Hands out what remains, up to size; with 10 bytes and reads of 6, the results are 6, then 4,
    // then 0 from then on.
    const std::size_t count = std::min(size, size_ - at_);
    std::memcpy(data, data_ + at_, count);
    at_ += count;
    return static_cast<long>(count);
  }
  // Reports readable at once, so nothing waits on the timeout; the whole answer is already in
  // memory.
  int WaitReadable(int) override { return 1; }
  void Close() override {}

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  // Read position into data_; it only grows and never passes size_.
  std::size_t at_ = 0;
};

// These plain functions fill DUL_PROXY: CTN calls them with the gate pointer stored as the proxy's
// first member, and they forward to that PduGate.
int Write(void* gate, const void* data, int size) { return static_cast<PduGate*>(gate)->Write(data, size); }
int Read(void* gate, void* data, int size) { return static_cast<PduGate*>(gate)->Read(data, size); }
int Poll(void* gate, int timeout) { return static_cast<PduGate*>(gate)->Poll(timeout); }
int Close(void* gate) { return static_cast<PduGate*>(gate)->Close(); }

// Zero-fills the field and copies at most size - 1 characters, so the field ends in NUL even when
// text is longer; size must be at least 1.
void Copy(char* target, std::size_t size, const char* text) {
  std::memset(target, 0, size);
  std::strncpy(target, text, size - 1);
}

CONDITION EchoDone(MSG_C_ECHO_REQ*, MSG_C_ECHO_RESP*, void*) { return SRV_NORMAL; }
CONDITION FindResponse(MSG_C_FIND_REQ*, MSG_C_FIND_RESP*, int, char*, char*, void*) { return SRV_NORMAL; }

DUL_NETWORKKEY* Network() {
  // Built once per process on first use: THR_Init runs before the network is set up, then the
  // condition stack is cleared. A null key makes every input return early.
  static DUL_NETWORKKEY* network = [] {
    (void)THR_Init();
    DUL_NETWORKKEY* key = nullptr;
    (void)DUL_InitializeNetwork(const_cast<char*>(DUL_NETWORK_TCP), const_cast<char*>(DUL_AEREQUESTOR), nullptr, 1,
                                2, &key);
    (void)COND_PopCondition(TRUE);
    return key;
  }();
  return network;
}

// Where CTN writes a large or unreadable data set, as on the library's
// associations: never the current folder.
CtnReceiveFolder& Folder() {
  // One folder serves the whole run and is emptied after each input, so one input's files never
  // meet the next.
  static CtnReceiveFolder folder = CtnReceiveFolder::Make(0);
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  DUL_NETWORKKEY* network = Network();
  if (network == nullptr) return 0;
  char* folder = const_cast<char*>(Folder().Path().c_str());
  // The low bit picks the service: 0x02 runs C-ECHO and 0x03 runs C-FIND.
  const bool find = (data[0] & 1) != 0;

  DUL_ASSOCIATESERVICEPARAMETERS parameters;
  std::memset(&parameters, 0, sizeof parameters);
  Copy(parameters.applicationContextName, sizeof parameters.applicationContextName, DICOM_STDAPPLICATIONCONTEXT);
  Copy(parameters.callingAPTitle, sizeof parameters.callingAPTitle, "FUZZ");
  Copy(parameters.calledAPTitle, sizeof parameters.calledAPTitle, "PEER");
  Copy(parameters.callingPresentationAddress, sizeof parameters.callingPresentationAddress, "localhost");
  Copy(parameters.calledPresentationAddress, sizeof parameters.calledPresentationAddress, "127.0.0.1:104");
  Copy(parameters.callingImplementationClassUID, sizeof parameters.callingImplementationClassUID, "1.2.3.4");
  Copy(parameters.callingImplementationVersionName, sizeof parameters.callingImplementationVersionName, "FUZZ");
  // The same 16384 is also handed to the gate below.
  parameters.maxPDU = 16384;
  (void)SRV_RequestServiceClass(DICOM_SOPCLASSVERIFICATION, DUL_SC_ROLE_DEFAULT, &parameters);
  (void)SRV_RequestServiceClass(DICOM_SOPSTUDYQUERY_FIND, DUL_SC_ROLE_SCU, &parameters);

  // The gate owns the replay of everything after the selector byte; size - 1 cannot wrap, because
  // empty input already returned at the top.
  PduGate gate(std::make_unique<Replay>(data + 1, size - 1), parameters.maxPDU);
  DUL_PROXY proxy{&gate, Write, Read, Poll, Close};
  DUL_ASSOCIATIONKEY* association = nullptr;
  // Association traffic goes through the proxy's functions and so through the gate; the services
  // run only when CTN reports the association as accepted.
  if (DUL_RequestAssociationWithProxy(&network, &parameters, &proxy, &association) == DUL_NORMAL) {
    if (find) {
      DCM_OBJECT* identifier = nullptr;
      // The identifier stays empty, so the query carries no keys.
      if (DCM_CreateObject(&identifier, 0) == DCM_NORMAL) {
        MSG_C_FIND_REQ request{};
        request.type = MSG_K_C_FIND_REQ;
        request.messageID = SRV_MessageIDOut();
        request.dataSetType = DCM_CMDDATAIDENTIFIER;
        request.identifier = identifier;
        Copy(request.classUID, sizeof request.classUID, DICOM_SOPSTUDYQUERY_FIND);
        MSG_C_FIND_RESP response{};
        (void)SRV_CFindRequest(&association, &parameters, &request, &response, FindResponse, nullptr, folder);
        // CTN may leave a response identifier behind; it is closed before the request's own
        // identifier.
        if (response.identifier != nullptr) DCM_CloseObject(&response.identifier);
        DCM_CloseObject(&identifier);
      }
    } else {
      MSG_C_ECHO_REQ request{};
      request.type = MSG_K_C_ECHO_REQ;
      request.messageID = SRV_MessageIDOut();
      request.dataSetType = DCM_CMDDATANULL;
      Copy(request.classUID, sizeof request.classUID, DICOM_SOPCLASSVERIFICATION);
      MSG_C_ECHO_RESP response{};
      (void)SRV_CEchoRequest(&association, &parameters, &request, &response, EchoDone, nullptr, folder);
    }
    gate.Abort();
  }
  // This sits outside the success branch, since a failed request may still have left an
  // association key to drop.
  if (association != nullptr) (void)DUL_DropAssociation(&association);
  (void)DUL_ClearServiceParameters(&parameters);
  (void)COND_PopCondition(TRUE);
  Folder().Empty();
  return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
  // The SelectorThenPdus framing matches this input layout: one selector byte, then PDU bytes.
  return testing_fixtures::MutateDicom(testing_fixtures::DicomFraming::SelectorThenPdus, data, size, maxSize, seed);
}
