#pragma once

// Pellora's type library: its five classes with their interfaces, members,
// parameters, enumerations and records, as late-bound callers learn them.

#include <platform/com/Com.h>

namespace pellora {

// The library, alive for the whole process; the caller gets no reference.
platform::com::ITypeLib* PelloraTypeLibrary();
// The type information of one of the library's interfaces or classes;
// null for an identifier it does not hold.
platform::com::ITypeInfo* PelloraTypeInfo(const platform::com::Guid& guid);

}  // namespace pellora
