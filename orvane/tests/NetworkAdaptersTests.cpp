/*
 * Checks the adapter listing functions on the machine running the tests. Adapters are addressed by
 * index from 0 to GetNICcount() - 1. The loopback, found by its name "lo", is the one adapter
 * every case can rely on. Indexes outside the list give 0 and empty strings, and leave the MAC
 * buffer untouched.
 */
#include <orvane/NetworkAdapters.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

namespace orvane {
namespace {

// The index of the loopback interface, -1 when there is none.
int Loopback() {
  // GetNICname gives 1 when the index names an adapter.
  for (int i = 0; i < GetNICcount(); ++i) {
    char name[260];
    if (GetNICname(i, name) == 1 && std::string(name) == "lo") return i;
  }
  return -1;
}

TEST(NetworkAdapters, LoopbackIsListedWithItsAddresses) {
  const int count = GetNICcount();
  ASSERT_GT(count, 0);
  const int lo = Loopback();
  ASSERT_GE(lo, 0);
  char mac[18] = "untouched";
  // GetMACaddress returns the adapter count, not a success flag, for listed and unlisted indexes
  // alike.
  EXPECT_EQ(GetMACaddress(lo, mac), count);
  EXPECT_STREQ(mac, "00-00-00-00-00-00");
  char description[132];
  EXPECT_EQ(GetNICDescr(lo, description), 1);
  // The loopback's description includes its IPv4 address.
  EXPECT_NE(std::string(description).find("127.0.0.1"), std::string::npos) << description;
}

TEST(NetworkAdapters, EveryHardwareAddressIsFoundWhateverItsCase) {
  for (int i = 0; i < GetNICcount(); ++i) {
    char mac[18];
    GetMACaddress(i, mac);
    // The loopback (listed, all zero) is no hardware address.
    if (std::string(mac) == "00-00-00-00-00-00") continue;
    std::string upper = mac;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A listed address matches in lower or upper case. A malformed or empty text gives 0.
    EXPECT_EQ(CompareMACaddress(mac), 1) << mac;
    EXPECT_EQ(CompareMACaddress(upper.c_str()), 1) << upper;
  }
  EXPECT_EQ(CompareMACaddress("0z-00-00-00-00-00"), 0);
  EXPECT_EQ(CompareMACaddress(""), 0);
}

TEST(NetworkAdapters, TheAllZeroAddressNeverMatches) {
  // Every machine lists its loopback with this address; a check keyed to it would pass anywhere.
  EXPECT_EQ(CompareMACaddress("00-00-00-00-00-00"), 0);
}

TEST(NetworkAdapters, NumbersOutsideTheListChangeNothing) {
  const int count = GetNICcount();
  // One before the list, one past its end, and well past it.
  for (const int index : {-1, count, count + 5}) {
    char mac[18] = "untouched";
    EXPECT_EQ(GetMACaddress(index, mac), count);
    EXPECT_STREQ(mac, "untouched");
    char name[260] = "x";
    EXPECT_EQ(GetNICname(index, name), 0);
    EXPECT_STREQ(name, "");
    char description[132] = "x";
    EXPECT_EQ(GetNICDescr(index, description), 0);
    EXPECT_STREQ(description, "");
  }
}

}  // namespace
}  // namespace orvane
