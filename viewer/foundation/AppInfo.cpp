/*
 * The program's fixed name and its version numbers, taken from the KAVRIN_VERSION macros.
 */
#include "AppInfo.h"

namespace viewer {

std::string AppInfo::Title() { return "KavrinLite"; }
std::string AppInfo::ExeName() { return "KavrinLite"; }
int AppInfo::Major() { return KAVRIN_VERSION_MAJOR; }
int AppInfo::Minor() { return KAVRIN_VERSION_MINOR; }
int AppInfo::Revision() { return KAVRIN_VERSION_REVISION; }

}  // namespace viewer
