#pragma once

#include <string>
#include <string_view>

namespace testing_fixtures {

// Root of every UID our fixtures make: 2.25 followed by a UUID of our own in
// decimal, so fixture UIDs never collide with anyone else's.
inline constexpr std::string_view kUidRoot = "2.25.138333271214808321916897849468618621407";

// A UID under kUidRoot derived from a key: the same key gives the same UID on
// every run and machine, different keys give different UIDs. At most 64 characters.
std::string MakeUid(std::string_view key);

}  // namespace testing_fixtures
