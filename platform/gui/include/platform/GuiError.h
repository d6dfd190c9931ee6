#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// A failure of the window layer that the calling procedure sees, with the
// number the forms' error handlers know (380 for an invalid property value).
class GuiError : public std::runtime_error {
 public:
  GuiError(int number, const std::string& description)
      : std::runtime_error(description), number_(number) {}
  int Number() const { return number_; }

  static constexpr int Overflow = 6;
  static constexpr int FileNotFound = 53;
  static constexpr int ArrayElementMissing = 340;
  static constexpr int AlreadyLoaded = 360;
  static constexpr int InvalidPropertyValue = 380;
  static constexpr int InvalidPicture = 481;
  static constexpr int PrinterError = 482;
  static constexpr int InvalidKey = 35601;  // a tree node or image key not found
  static constexpr int KeyNotUnique = 35602;

 private:
  int number_;
};

}  // namespace platform
