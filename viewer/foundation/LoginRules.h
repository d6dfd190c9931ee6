#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace viewer {

struct LoginUser {
  std::string Name;
  std::string Password;  // as stored: clear text or PasswordCheck's hash
};

// Who may log in with what, for the Info box's login. The four built-in
// users compare with the suite's machine values; any other listed user with
// the password of its entry. Names and passwords ignore letter case.
class LoginRules {
 public:
  // Codes of a login.
  static constexpr int16_t kMD = 1;
  static constexpr int16_t kOperator = 90;
  static constexpr int16_t kSuperUser = 97;
  static constexpr int16_t kAdmin = 99;
  static constexpr int16_t kListedBase = 100;
  static constexpr int16_t kCancelled = -1;

  struct Result {
    bool Success = false;
    int16_t Code = 0;
    std::string User;
  };

  // MD, Admin, Operator and SuperUser with their machine values, a built-in
  // default standing in for an empty one (MD has none).
  static std::vector<LoginUser> BuiltInUsers();
  // The master password, accepted for Admin and Operator.
  static std::string MasterPassword();
  static std::string AdminDefault();

  // One attempt: the chosen name, its 0-based list position and the typed
  // password, against the box's own list.
  static Result Check(const std::string& name, int position, const std::string& typed,
                      const std::vector<LoginUser>& ownList);

  static bool IsAdminName(const std::string& name);
};

}  // namespace viewer
