#include "discwriter/ResultCodes.h"

// The library needs one source of its own until its themes add theirs.
namespace discwriter {
static_assert(Result::Ok == 0);
}
