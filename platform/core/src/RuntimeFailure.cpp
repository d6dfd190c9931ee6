/*
 * Stores a failure number alongside the description, which becomes what().
 */
#include <platform/RuntimeFailure.h>

namespace platform {

RuntimeFailure::RuntimeFailure(int number, const std::string& description)
    : std::runtime_error(description), number_(number) {}

}  // namespace platform
