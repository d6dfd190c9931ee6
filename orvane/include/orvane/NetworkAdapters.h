#pragma once

// The machine's network interfaces, read afresh on every call. Interfaces are
// numbered from 0 in the system's index order, loopback included. Failures
// return the negated system error.

namespace orvane {

extern "C" {
int GetNICcount();
// Writes "xx-xx-xx-xx-xx-xx" (lower-case hex, 18 bytes with the zero) for an
// existing interface, else leaves out untouched; returns the interface count.
int GetMACaddress(int adapter, char* out);
// 1 when some interface has the address, letter case aside; else 0.
int CompareMACaddress(const char* address);
// The interface name (out: 260 bytes); 1, or 0 with an empty out.
int GetNICname(int adapter, char* out);
// "<name> (<IPv4 address>, ...)" or the name alone (out: 132 bytes); 1, or 0 with an empty out.
int GetNICDescr(int adapter, char* out);
}

}  // namespace orvane
