/*
 * Reads a print tick box from the user's settings under View and the program's name.
 */
#include "PrintBoxes.h"

#include <cctype>
#include <string>

#include "AppInfo.h"
#include "Utils.h"

namespace viewer {

bool PrintBoxTicked(const char* section, bool otherwise) {
  std::string value = Utils::GetUserSetting("View", section, AppInfo::ExeName(), "");
  // Letter case is ignored; any text other than true or false gives `otherwise`.
  for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (value == "true") return true;
  if (value == "false") return false;
  return otherwise;
}

}  // namespace viewer
