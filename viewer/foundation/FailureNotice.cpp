/*
 * Sends a failure's title and text to the installed handler, or else prints them to standard
 * error.
 */
#include "FailureNotice.h"

#include <cstdio>

namespace viewer {

void FailureNotice::Notify(const std::string& title, const std::string& text) const {
  if (handler_) handler_(title, text);
  else std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
}

}  // namespace viewer
