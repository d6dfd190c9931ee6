#include <discwriter/ResultCodes.h>
#include <orvane/ErrorTexts.h>
#include <orvane/TcpMessages.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// The network codes are orvane's: a caller comparing our names with what
// orvane returned must see the same numbers.
TEST(DiscwriterResultCodes, NetworkCodesAreOrvanes) {
  EXPECT_EQ(discwriter::Result::NetworkStartFailed, orvane::kTcpStartFailed);
  EXPECT_EQ(discwriter::Result::NoSocket, orvane::kTcpNoSocket);
  EXPECT_EQ(discwriter::Result::SendFailed, orvane::kTcpSendFailed);
  EXPECT_EQ(discwriter::Result::NoReplyInTime, orvane::kTcpNoReply);
  EXPECT_EQ(discwriter::Result::ReceiveFailed, orvane::kTcpReceiveFailed);
}

}  // namespace
