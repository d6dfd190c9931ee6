// A DICOM peer that fails on purpose: it rejects associations, stays silent,
// answers C-STORE or C-MOVE with a failure status, or drops the connection
// when a C-STORE arrives. Usage: kavrin_failing_peer MODE PORT [STATUS]
#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmnet/assoc.h>
#include <dcmtk/dcmnet/dimse.h>
#include <dcmtk/dcmnet/diutil.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

void AcceptEveryContext(T_ASC_Association* association) {
  T_ASC_Parameters* parameters = association->params;
  int count = ASC_countPresentationContexts(parameters);
  for (int i = 0; i < count; ++i) {
    T_ASC_PresentationContext context;
    ASC_getPresentationContext(parameters, i, &context);
    if (context.transferSyntaxCount > 0) {
      ASC_acceptPresentationContext(parameters, context.presentationContextID, context.proposedTransferSyntaxes[0]);
    }
  }
}

void Serve(T_ASC_Association* association, const std::string& mode, Uint16 status) {
  for (;;) {
    T_ASC_PresentationContextID context = 0;
    T_DIMSE_Message message;
    DcmDataset* detail = nullptr;
    OFCondition received = DIMSE_receiveCommand(association, DIMSE_BLOCKING, 0, &context, &message, &detail);
    delete detail;
    if (received == DUL_PEERREQUESTEDRELEASE) {
      ASC_acknowledgeRelease(association);
      return;
    }
    if (received.bad()) return;
    switch (message.CommandField) {
      case DIMSE_C_ECHO_RQ:
        DIMSE_sendEchoResponse(association, context, &message.msg.CEchoRQ, STATUS_Success, nullptr);
        break;
      case DIMSE_C_STORE_RQ: {
        if (mode == "drop-during-store") return;
        DcmDataset* dataSet = nullptr;
        DIMSE_receiveDataSetInMemory(association, DIMSE_BLOCKING, 0, &context, &dataSet, nullptr, nullptr);
        delete dataSet;
        T_DIMSE_C_StoreRSP response{};
        response.MessageIDBeingRespondedTo = message.msg.CStoreRQ.MessageID;
        OFStandard::strlcpy(response.AffectedSOPClassUID, message.msg.CStoreRQ.AffectedSOPClassUID,
                            sizeof response.AffectedSOPClassUID);
        OFStandard::strlcpy(response.AffectedSOPInstanceUID, message.msg.CStoreRQ.AffectedSOPInstanceUID,
                            sizeof response.AffectedSOPInstanceUID);
        response.DataSetType = DIMSE_DATASET_NULL;
        response.DimseStatus = mode == "store-status" ? status : STATUS_Success;
        response.opts = O_STORE_AFFECTEDSOPCLASSUID | O_STORE_AFFECTEDSOPINSTANCEUID;
        DIMSE_sendStoreResponse(association, context, &message.msg.CStoreRQ, &response, nullptr);
        break;
      }
      case DIMSE_C_MOVE_RQ: {
        DcmDataset* identifier = nullptr;
        DIMSE_receiveDataSetInMemory(association, DIMSE_BLOCKING, 0, &context, &identifier, nullptr, nullptr);
        delete identifier;
        T_DIMSE_C_MoveRSP response{};
        response.MessageIDBeingRespondedTo = message.msg.CMoveRQ.MessageID;
        OFStandard::strlcpy(response.AffectedSOPClassUID, message.msg.CMoveRQ.AffectedSOPClassUID,
                            sizeof response.AffectedSOPClassUID);
        response.DataSetType = DIMSE_DATASET_NULL;
        response.opts = O_MOVE_AFFECTEDSOPCLASSUID | O_MOVE_NUMBEROFREMAININGSUBOPERATIONS |
                        O_MOVE_NUMBEROFCOMPLETEDSUBOPERATIONS | O_MOVE_NUMBEROFFAILEDSUBOPERATIONS |
                        O_MOVE_NUMBEROFWARNINGSUBOPERATIONS;
        response.DimseStatus = STATUS_Pending;
        response.NumberOfRemainingSubOperations = 1;
        DIMSE_sendMoveResponse(association, context, &message.msg.CMoveRQ, &response, nullptr, nullptr);
        response.DimseStatus = status;
        response.NumberOfRemainingSubOperations = 0;
        response.NumberOfFailedSubOperations = 1;
        DIMSE_sendMoveResponse(association, context, &message.msg.CMoveRQ, &response, nullptr, nullptr);
        break;
      }
      default:
        return;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  std::string mode = argv[1];
  int port = std::atoi(argv[2]);
  Uint16 status = static_cast<Uint16>(argc > 3 ? std::strtoul(argv[3], nullptr, 0) : 0xA700);
  T_ASC_Network* network = nullptr;
  if (ASC_initializeNetwork(NET_ACCEPTOR, port, 30, &network).bad()) return 1;
  std::vector<T_ASC_Association*> silent;
  for (;;) {
    T_ASC_Association* association = nullptr;
    if (mode == "silent") {
      // Take the connection and never say a word.
      if (ASC_receiveAssociation(network, &association, ASC_DEFAULTMAXPDU).good()) {
        silent.push_back(association);
      } else {
        ASC_dropAssociation(association);
        ASC_destroyAssociation(&association);
      }
      continue;
    }
    if (ASC_receiveAssociation(network, &association, ASC_DEFAULTMAXPDU).bad()) {
      ASC_dropAssociation(association);
      ASC_destroyAssociation(&association);
      continue;
    }
    if (mode == "reject") {
      T_ASC_RejectParameters reason = {ASC_RESULT_REJECTEDPERMANENT, ASC_SOURCE_SERVICEUSER,
                                       ASC_REASON_SU_CALLEDAETITLENOTRECOGNIZED};
      ASC_rejectAssociation(association, &reason);
    } else {
      AcceptEveryContext(association);
      if (ASC_acknowledgeAssociation(association).good()) Serve(association, mode, status);
    }
    ASC_dropAssociation(association);
    ASC_destroyAssociation(&association);
  }
}
