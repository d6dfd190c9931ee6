/*
 * Wraps the CTN DICOM library so callers can open an association and send C-ECHO, C-STORE, C-FIND
 * and C-MOVE requests over it. CtnNetwork owns the CTN network key, and AssociationParameters owns
 * the associate-request block whose presentation contexts callers propose. CtnAssociation owns the
 * association key, the PduGate that carries its bytes over a socket the library connects itself,
 * and an optional receive folder. The expected order is Initialize on the network, then SetPeer
 * and proposals on the parameters, then Request, any number of requests, and finally End, Release
 * or Abort. Each call into CTN first takes CtnRuntime::Lock, and failures pop CTN's condition
 * stack.
 */
#include <ctn/ctn_os.h>
#include <ctn/dicom.h>
#include <ctn/condition.h>
#include <ctn/lst.h>
#include <ctn/dicom_uids.h>
#include <ctn/dulprotocol.h>
#include <ctn/dicom_objects.h>
#include <ctn/dicom_messages.h>
#include <ctn/dicom_services.h>
#include <ctn/utility.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "CtnAssociation.h"
#include "CtnDataSet.h"
#include "CtnRuntime.h"
#include "DiagnosticSink.h"
#include "DicomCoreError.h"
#include "NetworkSocket.h"
#include "NodeAddress.h"
#include "PduGate.h"

namespace dicomcore {

namespace {

// Zero-fills the field and copies at most size - 1 bytes, so the text is always terminated and
// longer text is cut: a 70-character text in a 65-byte field keeps 64 characters.
void CopyText(char* target, std::size_t size, const std::string& text) {
  std::memset(target, 0, size);
  std::strncpy(target, text.c_str(), size - 1);
}

// The common part of a C-FIND or C-MOVE request: a new message ID, medium
// priority and the identifier as the data set.
template <class Request>
void FillIdentifierRequest(Request& request, MSG_TYPE type, CtnDataSet& identifier, const std::string& sopClass) {
  request.type = type;
  request.messageID = SRV_MessageIDOut();
  request.priority = 0;
  request.dataSetType = DCM_CMDDATAIDENTIFIER;
  request.identifier = static_cast<DCM_OBJECT*>(identifier.Object());
  CopyText(request.classUID, sizeof request.classUID, sopClass);
}

DUL_SC_ROLE CtnRole(RoleCode role) {
  switch (role) {
    case RoleCode::Scu: return DUL_SC_ROLE_SCU;
    case RoleCode::Scp: return DUL_SC_ROLE_SCP;
    case RoleCode::ScuScp: return DUL_SC_ROLE_SCUSCP;
    case RoleCode::None: break;
  }
  // RoleCode::None leaves the role to CTN's default.
  return DUL_SC_ROLE_DEFAULT;
}

}  // namespace

std::chrono::seconds NetworkTimeout::Effective(std::chrono::seconds standard) {
  const char* text = std::getenv("DICOMCORE_TIMEOUT");
  if (text == nullptr) return standard;
  char* end = nullptr;
  long seconds = std::strtol(text, &end, 10);
  // Only a whole decimal number from 1 to 3600 counts: "30" gives 30 seconds, while "30s", "0" or
  // an empty value fall back to standard.
  if (end == text || *end != '\0' || seconds < 1 || seconds > 3600) return standard;
  return std::chrono::seconds(seconds);
}

void UseCtnConfiguration() {
  const char* target = std::getenv("CTN_TARGET");
  if (target == nullptr) return;
  // The configuration path is CTN_TARGET with /runtime/ctn_cfg.txt appended; without the variable
  // nothing is changed, and a failed call is ignored.
  std::string file = std::string(target) + "/runtime/ctn_cfg.txt";
  auto lock = CtnRuntime::Lock();
  (void)UTL_SetConfigFile(file.c_str());
}

// ---- CtnNetwork ------------------------------------------------------------

CtnNetwork::CtnNetwork(CtnNetwork&& other) noexcept : key_(other.key_), timeout_(other.timeout_) {
  // Nulling the source's key leaves one owner, so only one destructor drops the network.
  other.key_ = nullptr;
}

CtnNetwork& CtnNetwork::operator=(CtnNetwork&& other) noexcept {
  if (this != &other) {
    Drop();
    key_ = other.key_;
    timeout_ = other.timeout_;
    other.key_ = nullptr;
  }
  return *this;
}

CtnNetwork::~CtnNetwork() { Drop(); }

std::uint32_t CtnNetwork::Initialize(std::chrono::seconds timeout) {
  auto lock = CtnRuntime::Lock();
  // Any earlier network is dropped first, and key_ is set only on success, so a failed call leaves
  // the object with no network.
  Drop();
  timeout = NetworkTimeout::Effective(timeout);
  // The effective time-out is kept for the socket connection Request makes.
  timeout_ = timeout;
  DUL_NETWORKKEY* key = nullptr;
  CONDITION condition = DUL_InitializeNetwork(const_cast<char*>(DUL_NETWORK_TCP), const_cast<char*>(DUL_AEREQUESTOR),
                                              nullptr, static_cast<int>(timeout.count()), 2, &key);
  if (condition != DUL_NORMAL) {
    (void)COND_PopCondition(TRUE);
    return condition;
  }
  key_ = key;
  return condition;
}

void CtnNetwork::Drop() noexcept {
  // A moved-from or never-initialized network has nothing to drop.
  if (key_ == nullptr) return;
  auto lock = CtnRuntime::Lock();
  auto* key = static_cast<DUL_NETWORKKEY*>(key_);
  (void)DUL_DropNetwork(&key);
  (void)COND_PopCondition(TRUE);
  key_ = nullptr;
}

// ---- AssociationParameters ------------------------------------------------

struct AssociationParameters::Impl {
  DUL_ASSOCIATESERVICEPARAMETERS block{};
};

AssociationParameters::AssociationParameters() : impl_(std::make_unique<Impl>()) {
  auto& block = impl_->block;
  std::memset(&block, 0, sizeof block);
  CopyText(block.applicationContextName, sizeof block.applicationContextName, DICOM_STDAPPLICATIONCONTEXT);
  // The block starts with the standard application context and a maximum PDU of 16384 bytes;
  // Request later sizes the PduGate from the same field.
  block.maxPDU = 16384;
  CopyText(block.callingImplementationClassUID, sizeof block.callingImplementationClassUID,
           "1.2.840.113654.2.3.1995.3.0.6");
  CopyText(block.callingImplementationVersionName, sizeof block.callingImplementationVersionName,
           "MIRCTN11MAR2003");
}

AssociationParameters::~AssociationParameters() {
  // A moved-from object has no impl_, so only the owner clears the CTN context lists.
  if (impl_) ClearContexts();
}

AssociationParameters::AssociationParameters(AssociationParameters&&) noexcept = default;

AssociationParameters& AssociationParameters::operator=(AssociationParameters&& other) noexcept {
  if (this != &other) {
    // The target's own contexts are cleared before it takes over the other block.
    if (impl_) ClearContexts();
    impl_ = std::move(other.impl_);
  }
  return *this;
}

void AssociationParameters::SetPeer(const NodeAddress& node, const std::string& localHost) {
  auto& block = impl_->block;
  CopyText(block.calledPresentationAddress, sizeof block.calledPresentationAddress, node.PresentationAddress());
  CopyText(block.callingPresentationAddress, sizeof block.callingPresentationAddress, localHost);
  CopyText(block.calledAPTitle, sizeof block.calledAPTitle, node.calledAe);
  CopyText(block.callingAPTitle, sizeof block.callingAPTitle, node.callingAe);
  // Clears any responding title left from an earlier association and restores the 16384-byte PDU
  // limit.
  block.respondingAPTitle[0] = '\0';
  block.maxPDU = 16384;
}

std::uint32_t AssociationParameters::RequestServiceClass(const std::string& sopClass, RoleCode role) {
  auto lock = CtnRuntime::Lock();
  return SRV_RequestServiceClass(sopClass.c_str(), CtnRole(role), &impl_->block);
}

std::uint32_t AssociationParameters::ProposeWithSyntaxes(const std::string& sopClass, RoleCode role,
                                                         const std::vector<std::string>& syntaxes) {
  auto lock = CtnRuntime::Lock();
  std::vector<char*> list;
  // The pointers stay valid while syntaxes lives, which covers the CTN call; an empty list is
  // passed as a null pointer with count 0.
  for (const auto& syntax : syntaxes) list.push_back(const_cast<char*>(syntax.c_str()));
  return SRV_ProposeSOPClassWithXfer(sopClass.c_str(), CtnRole(role), list.empty() ? nullptr : list.data(),
                                     static_cast<int>(list.size()), 1, &impl_->block);
}

void AssociationParameters::ClearContexts() noexcept {
  auto lock = CtnRuntime::Lock();
  (void)DUL_ClearServiceParameters(&impl_->block);
  (void)COND_PopCondition(TRUE);
}

std::vector<AssociationParameters::ProposedContext> AssociationParameters::Proposed() const {
  auto lock = CtnRuntime::Lock();
  std::vector<ProposedContext> contexts;
  LST_HEAD* list = impl_->block.requestedPresentationContext;
  if (list == nullptr) return contexts;
  auto* context = static_cast<DUL_PRESENTATIONCONTEXT*>(LST_Head(&list));
  // LST_Position makes the head the current node, so the LST_Next calls below walk on from it.
  if (context != nullptr) (void)LST_Position(&list, reinterpret_cast<LST_NODE*>(context));
  while (context != nullptr) {
    ProposedContext entry{context->presentationContextID, context->abstractSyntax, {},
                          static_cast<int>(context->proposedSCRole)};
    LST_HEAD* syntaxes = context->proposedTransferSyntax;
    if (syntaxes != nullptr) {
      auto* syntax = static_cast<DUL_TRANSFERSYNTAX*>(LST_Head(&syntaxes));
      if (syntax != nullptr) (void)LST_Position(&syntaxes, reinterpret_cast<LST_NODE*>(syntax));
      while (syntax != nullptr) {
        // Each context is collected with its proposed transfer syntaxes in list order.
        entry.transferSyntaxes.emplace_back(syntax->transferSyntax);
        syntax = static_cast<DUL_TRANSFERSYNTAX*>(LST_Next(&syntaxes));
      }
    }
    contexts.push_back(std::move(entry));
    context = static_cast<DUL_PRESENTATIONCONTEXT*>(LST_Next(&list));
  }
  return contexts;
}

std::string AssociationParameters::AcceptedSyntax(const std::string& sopClass) const {
  auto lock = CtnRuntime::Lock();
  LST_HEAD* list = impl_->block.acceptedPresentationContext;
  if (list == nullptr) return {};
  auto* context = static_cast<DUL_PRESENTATIONCONTEXT*>(LST_Head(&list));
  if (context != nullptr) (void)LST_Position(&list, reinterpret_cast<LST_NODE*>(context));
  for (; context != nullptr; context = static_cast<DUL_PRESENTATIONCONTEXT*>(LST_Next(&list))) {
    // Returns the first accepted context for the abstract syntax, or an empty string when none
    // matched or nothing was accepted.
    if (context->result == DUL_PRESENTATION_ACCEPT && sopClass == context->abstractSyntax) {
      return context->acceptedTransferSyntax;
    }
  }
  return {};
}

// Hands out the raw CTN block that CtnAssociation passes to every CTN request; the block stays
// owned here.
void* AssociationParameters::Block() const { return &impl_->block; }

// ---- CtnAssociation ---------------------------------------------------------

namespace {

// Store and echo responses need no handling, so both callbacks just let CTN go on.
CONDITION StoreCallback(MSG_C_STORE_REQ*, MSG_C_STORE_RESP*, unsigned long, unsigned long, void*) {
  return SRV_NORMAL;
}

CONDITION EchoCallback(MSG_C_ECHO_REQ*, MSG_C_ECHO_RESP*, void*) { return SRV_NORMAL; }

struct FindContext {
  const CtnAssociation::FindHandler* handler;
};

CONDITION FindCallback(MSG_C_FIND_REQ*, MSG_C_FIND_RESP* response, int, char*, char*, void* context) {
  auto* find = static_cast<FindContext*>(context);
  // A null response is passed over without calling the handler.
  if (response == nullptr) return SRV_NORMAL;
  std::optional<CtnDataSet> identifier;
  if (response->identifier != nullptr) identifier.emplace(CtnDataSet::Borrow(response->identifier));
  // No exception may pass back into CTN's C code, so any exception from the handler is caught
  // here.
  try {
    return (*find->handler)(response->status, identifier ? &*identifier : nullptr);
  } catch (...) {
    return 0;  // stops reading responses
  }
}

struct MoveContext {
  const CtnAssociation::MoveHandler* handler;
};

CONDITION MoveCallback(MSG_C_MOVE_REQ*, MSG_C_MOVE_RESP* response, int count, char*, char*, void* context) {
  auto* move = static_cast<MoveContext*>(context);
  if (response == nullptr) return SRV_NORMAL;
  // Sub-operation counts that the response does not carry are reported as 0.
  MoveResponse reported{count,
                        response->status,
                        (response->conditionalFields & MSG_K_C_MOVE_REMAINING) ? response->remainingSubOperations : 0,
                        (response->conditionalFields & MSG_K_C_MOVE_COMPLETED) ? response->completedSubOperations : 0,
                        (response->conditionalFields & MSG_K_C_MOVE_FAILED) ? response->failedSubOperations : 0,
                        (response->conditionalFields & MSG_K_C_MOVE_WARNING) ? response->warningSubOperations : 0};
  try {
    // A handler that returns false cancels the move.
    return (*move->handler)(reported) ? SRV_NORMAL : SRV_OPERATIONCANCELLED;
  } catch (...) {
    return SRV_OPERATIONCANCELLED;
  }
}

}  // namespace

CtnAssociation::CtnAssociation() = default;

CtnAssociation::CtnAssociation(CtnAssociation&& other) noexcept
    : key_(other.key_), gate_(std::move(other.gate_)), folder_(std::move(other.folder_)) {
  // Only the key needs nulling by hand; the gate and folder are moved.
  other.key_ = nullptr;
}

CtnAssociation& CtnAssociation::operator=(CtnAssociation&& other) noexcept {
  if (this != &other) {
    Release();
    key_ = other.key_;
    gate_ = std::move(other.gate_);
    folder_ = std::move(other.folder_);
    other.key_ = nullptr;
  }
  return *this;
}

CtnAssociation::~CtnAssociation() { Release(); }

namespace {

// CTN reads and writes the association through the gate, on a socket that
// the library connected itself (TCP_NODELAY, bounded waits).
int ProxyWrite(void* context, const void* buffer, int size) {
  // Each proxy forwards to the PduGate given as context in DUL_PROXY, so the gate must live as
  // long as the association key.
  return static_cast<PduGate*>(context)->Write(buffer, size);
}

int ProxyRead(void* context, void* buffer, int size) { return static_cast<PduGate*>(context)->Read(buffer, size); }

int ProxyPoll(void* context, int timeoutSeconds) { return static_cast<PduGate*>(context)->Poll(timeoutSeconds); }

int ProxyClose(void* context) { return static_cast<PduGate*>(context)->Close(); }

// Empties the folder when a request ends, however it ends.
class EmptiedAfter {
 public:
  explicit EmptiedAfter(CtnReceiveFolder& folder) : folder_(folder) {}
  ~EmptiedAfter() { folder_.Empty(); }
  EmptiedAfter(const EmptiedAfter&) = delete;
  EmptiedAfter& operator=(const EmptiedAfter&) = delete;
  // The const_cast is there because CTN's interface takes the path as char*.
  char* Path() const { return const_cast<char*>(folder_.Path().c_str()); }

 private:
  CtnReceiveFolder& folder_;
};

}  // namespace

std::uint32_t CtnAssociation::Request(CtnNetwork& network, AssociationParameters& parameters,
                                      const NodeAddress& node, Receives receives) {
  auto lock = CtnRuntime::Lock();
  Release();
  // A network that was never initialized gives DUL_NULLKEY before any socket is opened.
  if (!network.Exists()) return DUL_NULLKEY;
  int descriptor = -1;
  CtnReceiveFolder folder;
  // Only associations that receive data sets get a receive folder; the others keep an empty one.
  if (receives == Receives::DataSets) {
    try {
      folder = CtnReceiveFolder::Make(0);
    } catch (const DicomCoreError& error) {
      // Not the peer's fault: the caller's text says what is missing.
      DiagnosticSink::Report(std::string("Nie można utworzyć folderu na dane odbierane od ") + node.host + ": " +
                                 error.what() + "\n",
                             "RequestAssociation");
      return DUL_REQUESTASSOCIATIONFAILED;
    }
  }
  try {
    // The socket uses the network's time-out, and Release hands its descriptor to the gate, which
    // from then on carries the association's bytes.
    descriptor = NetworkSocket::Connect(node.host, node.PortNumber(), network.Timeout(), 0).Release();
  } catch (const DicomCoreError&) {
    return DUL_REQUESTASSOCIATIONFAILED;
  }
  auto* block = static_cast<DUL_ASSOCIATESERVICEPARAMETERS*>(parameters.Block());
  auto gate = std::make_unique<PduGate>(PduGate::SocketTransport(descriptor), block->maxPDU);
  // CTN calls back through these functions, with the gate as context, instead of opening its own
  // connection.
  DUL_PROXY proxy{gate.get(), ProxyWrite, ProxyRead, ProxyPoll, ProxyClose};
  auto* networkKey = static_cast<DUL_NETWORKKEY*>(network.Key());
  DUL_ASSOCIATIONKEY* key = nullptr;
  CONDITION condition = DUL_RequestAssociationWithProxy(&networkKey, block, &proxy, &key);
  // Only on success do the key, gate and folder move into the object; on failure they are
  // destroyed when this function returns.
  if (condition == DUL_NORMAL) {
    key_ = key;
    gate_ = std::move(gate);
    folder_ = std::move(folder);
    return condition;
  }
  // Any partial association CTN made is dropped, and its condition is popped.
  if (key != nullptr) (void)DUL_DropAssociation(&key);
  (void)COND_PopCondition(TRUE);
  // A refused answer is a failed request, whatever CTN made of the abort.
  if (gate->Refused()) condition = DUL_REQUESTASSOCIATIONFAILED;
  return condition;
}

void CtnAssociation::Release() noexcept {
  if (key_ == nullptr) return;
  auto lock = CtnRuntime::Lock();
  auto* key = static_cast<DUL_ASSOCIATIONKEY*>(key_);
  (void)DUL_ReleaseAssociation(&key);
  // Drop then frees the key, gate and folder, whatever CTN answered the release.
  Drop();
}

void CtnAssociation::Abort() noexcept {
  if (key_ == nullptr) return;
  auto lock = CtnRuntime::Lock();
  // The gate sends the A-ABORT and closes: CTN's own abort would wait,
  // without any time-out, for the peer to close the connection.
  if (gate_ != nullptr) gate_->Abort();
  Drop();
}

void CtnAssociation::End(bool exchangeWorked) noexcept {
  // A refused reply already aborted; a peer that went quiet or sent what CTN
  // could not read would not answer a release either.
  if (exchangeWorked && (gate_ == nullptr || !gate_->Refused())) {
    Release();
  } else {
    Abort();
  }
}

// Drop is where the gate is freed and the folder removed; Release, Abort, End and the destructor
// all end here.
void CtnAssociation::Drop() noexcept {
  if (key_ == nullptr) return;
  auto lock = CtnRuntime::Lock();
  auto* key = static_cast<DUL_ASSOCIATIONKEY*>(key_);
  (void)DUL_DropAssociation(&key);
  (void)COND_PopCondition(TRUE);
  key_ = nullptr;
  gate_.reset();
  folder_.Remove();
}

std::uint32_t CtnAssociation::Echo(AssociationParameters& parameters) {
  auto lock = CtnRuntime::Lock();
  // Each request needs an open association; without one it returns DUL_NULLKEY without calling
  // CTN.
  if (key_ == nullptr) return DUL_NULLKEY;
  MSG_C_ECHO_REQ request{};
  request.type = MSG_K_C_ECHO_REQ;
  request.messageID = SRV_MessageIDOut();
  request.dataSetType = DCM_CMDDATANULL;
  CopyText(request.classUID, sizeof request.classUID, DICOM_SOPCLASSVERIFICATION);
  MSG_C_ECHO_RESP response{};
  auto* key = static_cast<DUL_ASSOCIATIONKEY*>(key_);
  EmptiedAfter folder(folder_);
  // Without a folder of its own (a verification needs none), a command too
  // large to keep in memory fails to be written rather than landing in the
  // current folder: nothing can be made under /dev/null.
  char noFolder[] = "/dev/null";
  return SRV_CEchoRequest(&key, static_cast<DUL_ASSOCIATESERVICEPARAMETERS*>(parameters.Block()), &request,
                          &response, EchoCallback, const_cast<char*>("Context"),
                          folder_.Path().empty() ? noFolder : folder.Path());
}

StoreOutcome CtnAssociation::Store(AssociationParameters& parameters, const std::string& sopClass,
                                   const std::string& instanceUid, CtnDataSet& dataSet) {
  auto lock = CtnRuntime::Lock();
  if (key_ == nullptr) return {DUL_NULLKEY, 0};
  MSG_C_STORE_REQ request{};
  request.type = MSG_K_C_STORE_REQ;
  request.messageID = SRV_MessageIDOut();
  request.priority = 0;
  request.dataSetType = DCM_CMDDATAIMAGE;
  auto* object = static_cast<DCM_OBJECT*>(dataSet.Object());
  request.dataSet = object;
  CopyText(request.classUID, sizeof request.classUID, sopClass);
  CopyText(request.instanceUID, sizeof request.instanceUID, instanceUid);
  MSG_C_STORE_RESP response{};
  auto* key = static_cast<DUL_ASSOCIATIONKEY*>(key_);
  EmptiedAfter folder(folder_);
  CONDITION condition =
      SRV_CStoreRequest(&key, static_cast<DUL_ASSOCIATESERVICEPARAMETERS*>(parameters.Block()), &request, &response,
                        StoreCallback, const_cast<char*>("context string"), folder.Path());
  // The CTN condition and the peer's status travel together; status stays 0 when no response was
  // filled in.
  return {static_cast<std::uint32_t>(condition), response.status};
}

std::uint32_t CtnAssociation::Find(AssociationParameters& parameters, const std::string& sopClass,
                                   CtnDataSet& identifier, const FindHandler& onResponse) {
  auto lock = CtnRuntime::Lock();
  if (key_ == nullptr) return DUL_NULLKEY;
  MSG_C_FIND_REQ request{};
  FillIdentifierRequest(request, MSG_K_C_FIND_REQ, identifier, sopClass);
  MSG_C_FIND_RESP response{};
  // The handler is reached through this context, whose address CTN passes back to FindCallback as
  // void*.
  FindContext context{&onResponse};
  auto* key = static_cast<DUL_ASSOCIATIONKEY*>(key_);
  EmptiedAfter folder(folder_);
  return SRV_CFindRequest(&key, static_cast<DUL_ASSOCIATESERVICEPARAMETERS*>(parameters.Block()), &request,
                          &response, FindCallback, &context, folder.Path());
}

std::uint32_t CtnAssociation::Move(AssociationParameters& parameters, const std::string& sopClass,
                                   const std::string& destination, CtnDataSet& identifier,
                                   const MoveHandler& onResponse) {
  auto lock = CtnRuntime::Lock();
  if (key_ == nullptr) return DUL_NULLKEY;
  MSG_C_MOVE_REQ request{};
  FillIdentifierRequest(request, MSG_K_C_MOVE_REQ, identifier, sopClass);
  // destination is the AE title the peer is asked to send the matching instances to.
  CopyText(request.moveDestination, sizeof request.moveDestination, destination);
  MSG_C_MOVE_RESP response{};
  MoveContext context{&onResponse};
  auto* key = static_cast<DUL_ASSOCIATIONKEY*>(key_);
  EmptiedAfter folder(folder_);
  CONDITION condition = SRV_CMoveRequest(&key, static_cast<DUL_ASSOCIATESERVICEPARAMETERS*>(parameters.Block()),
                                         &request, &response, MoveCallback, &context, folder.Path());
  // The final response comes back here rather than through the callback.
  if (response.type == MSG_K_C_MOVE_RESP) {
    // The final report has count 0, no remaining sub-operations and the last flag set; the
    // handler's answer can no longer cancel anything, and its exceptions are dropped.
    MoveResponse reported{0,
                          response.status,
                          0,
                          (response.conditionalFields & MSG_K_C_MOVE_COMPLETED) ? response.completedSubOperations : 0,
                          (response.conditionalFields & MSG_K_C_MOVE_FAILED) ? response.failedSubOperations : 0,
                          (response.conditionalFields & MSG_K_C_MOVE_WARNING) ? response.warningSubOperations : 0,
                          true};
    try {
      (void)onResponse(reported);
    } catch (...) {
    }
  }
  // The result is CTN's condition, whatever the handler returned.
  return condition;
}

}  // namespace dicomcore
