#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The folder of the running program (from /proc/self/exe), ending in "/".
std::string ProgramFolder();

// The user's home folder, without a trailing "/": $HOME when it is an
// absolute path, else the account's home, else "/".
std::string HomeFolder();

// The private per-user folder for temporary files, ending in "/": a folder
// of the user's own under $TMPDIR (else /tmp), mode 0700, created when
// missing. An existing entry that is a symlink, not a folder, or owned by
// someone else is never used; a fresh private folder is made instead.
// Throws RuntimeFailure when no private folder can be had.
std::string PrivateTempFolder();

// "\" becomes "/": paths are accepted with either separator and written with "/".
std::string ToSlashes(std::string_view path);

// The entry named `name` in `folder`, found regardless of letter case (discs
// mounted on Linux often show lower-case names). An exact match wins; among
// several case variants the first in byte order is taken.
std::optional<std::filesystem::path> LookupFileIgnoringCase(const std::filesystem::path& folder,
                                                            std::string_view name);

// The existing path that matches `path` ("\" or "/" separated) component by
// component regardless of letter case; components that exist as written are
// taken as they are.
std::optional<std::filesystem::path> LookupPathIgnoringCase(std::string_view path);

}  // namespace platform
