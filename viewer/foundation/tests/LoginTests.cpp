/*
 * Checks PasswordCheck's stored-password format and the login flow of the frmSplashDAT1 box. Hash
 * produces a salted value that IsHashed recognises, and Matches compares against it ignoring case;
 * any other stored value is compared as clear text. The Login fixture stores machine passwords as
 * suite values and loads the two failure texts. Each case then drives the modal box through the
 * scripted responder: choose a user, type attempts, press Return or Escape, and read back the role
 * code, the user and the messages shown. Message-box answers are queued before Show because the
 * box asks for them during the driven session.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <platform/KeyCode.h>
#include <platform/PictureBox.h>
#include <platform/Services.h>
#include <platform/Simulate.h>

#include "AppInfo.h"
#include "PasswordCheck.h"
#include "UiFixture.h"
#include "frmSplashDAT1.h"
#include "modStrInfos.h"

namespace viewer {
namespace {

// ---------------------------------------------------------------------------
// Stored passwords

struct MatchCase {
  const char* name;
  const char* typed;
  const char* password;  // what was set
  bool hashed;           // stored as a hash, else clear text
  bool matches;
};

void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }

// HashPolishOtherCase needs case folding beyond ASCII, matching ŻÓŁW against żółw. An empty typed
// text matches only an empty clear value, never a hash.
const MatchCase kMatches[] = {
    {"HashSame", "Tajne123", "Tajne123", true, true},
    {"HashOtherCase", "tAJNE123", "Tajne123", true, true},
    {"HashPolishOtherCase", "ŻÓŁW", "żółw", true, true},
    {"HashWrong", "Tajne124", "Tajne123", true, false},
    {"HashPrefixOnly", "Tajne", "Tajne123", true, false},
    {"HashEmptyTypedAgainstSet", "", "Tajne123", true, false},
    {"ClearSame", "Zamek ok", "Zamek ok", false, true},
    {"ClearOtherCase", "ZAMEK OK", "Zamek ok", false, true},
    {"ClearWrong", "Zamek", "Zamek ok", false, false},
    {"ClearEmptyAgainstEmpty", "", "", false, true},
    {"ClearEmptyAgainstSet", "", "x", false, false},
};

class StoredPassword : public ::testing::TestWithParam<MatchCase> {};

// Builds the stored form the case asks for, checks that IsHashed classifies it as intended, then
// compares the typed text.
TEST_P(StoredPassword, MatchesRegardlessOfCaseOnly) {
  const MatchCase& c = GetParam();
  const std::string stored = c.hashed ? PasswordCheck::Hash(c.password, 1000) : std::string(c.password);
  EXPECT_EQ(PasswordCheck::IsHashed(stored), c.hashed);
  EXPECT_EQ(PasswordCheck::Matches(c.typed, stored), c.matches);
}

INSTANTIATE_TEST_SUITE_P(Login, StoredPassword, ::testing::ValuesIn(kMatches),
                         [](const auto& info) { return std::string(info.param.name); });

// Two hashes of one password must differ.
TEST(StoredPasswordForm, SaltedAndMalformedHashesAreNotHashes) {
  const std::string a = PasswordCheck::Hash("x", 1000);
  const std::string b = PasswordCheck::Hash("x", 1000);
  EXPECT_NE(a, b);  // a fresh salt each time
  // rfind finds the last separator and the search starts there, so only the final field is checked
  // for the clear letter x.
  EXPECT_EQ(a.find('x', a.rfind('$')), std::string::npos);
  // Damaged hashed values are taken as clear text, so they match only themselves.
  for (std::string bad : {std::string("pbkdf2-sha256$0$00$") + std::string(64, '0'),
                          std::string("pbkdf2-sha256$99999999$00$") + std::string(64, '0'),
                          std::string("pbkdf2-sha256$10$zz$") + std::string(64, '0'),
                          std::string("pbkdf2-sha256$10$00$abc"), a.substr(0, a.size() - 2)}) {
    // Each damaged value fails IsHashed, so Matches treats it as clear text and "x" cannot equal
    // it. The damaged values are: second field 0 or 99999999, salt field zz, a too-short final
    // field, and a real hash cut by two characters.
    EXPECT_FALSE(PasswordCheck::IsHashed(bad)) << bad;
    EXPECT_FALSE(PasswordCheck::Matches("x", bad)) << bad;
  }
}

// ---------------------------------------------------------------------------
// The login of the Info box

enum class Value { Unset, Clear, Hashed };

// code is LoginStatus after the box closes: 99 Admin, 90 Operator, 97 SuperUser, 101 a listed
// user, -1 refused or cancelled. In WrongFourTimesLocksOut the fourth wrong attempt ends the box
// without a fourth message.
struct LoginCase {
  const char* name;
  const char* user;
  std::vector<const char*> typed;  // the attempts, the last one may succeed
  bool cancel;                      // press Cancel after the attempts
  int16_t code;
  const char* loggedIn;
  int messages;  // failure messages shown
};

void PrintTo(const LoginCase& c, std::ostream* os) { *os << c.name; }

// Machine values: AdminPWD "Admin-Haslo" hashed, OperatorPWD "oper1" clear,
// SuperUserPWD "Super9" hashed, MDPWD unset.
const LoginCase kLogins[] = {
    {"AdminStored", "Admin", {"admin-haslo"}, false, 99, "Admin", 0},
    {"AdminMaster", "Admin", {"KOLEP47315"}, false, 99, "Admin", 0},
    {"OperatorClearTextFromOlderProgram", "Operator", {"OPER1"}, false, 90, "Operator", 0},
    {"OperatorMaster", "Operator", {"kolep47315"}, false, 90, "Operator", 0},
    {"SuperUser", "SuperUser", {"super9"}, false, 97, "SuperUser", 0},
    {"SuperUserRefusesMaster", "SuperUser", {"Kolep47315"}, true, -1, "", 1},
    {"MDWithoutValueRefusesEmpty", "MD", {""}, true, -1, "", 1},
    {"MDRefusesMaster", "MD", {"Kolep47315"}, true, -1, "", 1},
    {"WrongThreeTimesThenRight", "Admin", {"zle-1", "zle-2", "zle-3", "Admin-Haslo"}, false, 99, "Admin", 3},
    {"WrongFourTimesLocksOut", "Admin", {"zle-1", "zle-2", "zle-3", "zle-4"}, false, -1, "", 3},
    {"CancelBeforeAnyAttempt", "Admin", {}, true, -1, "", 0},
};

class Login : public testing::UiFixture, public ::testing::WithParamInterface<LoginCase> {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    SetSuiteValue("AdminPWD", PasswordCheck::Hash("Admin-Haslo", 1000));
    SetSuiteValue("OperatorPWD", "oper1");
    SetSuiteValue("SuperUserPWD", PasswordCheck::Hash("Super9", 1000));
    // Module 1 texts 516 and 517 are the title and the prompt of every failure message.
    ASSERT_EQ(modStrInfos::Load_StrInfos(WriteFile("pl.lang", "0010516:Logowanie\n0010517:Złe hasło\n")), 0);
  }

  // Index of a user in the combo, or -1 when absent. The order comes from Load: MD, Admin,
  // Operator, SuperUser.
  static int Position(frmSplashDAT1& box, const std::string& name) {
    for (int i = 0; i < box.cmbUserName.ListCount(); ++i)
      if (box.cmbUserName.List(i) == name) return i;
    return -1;
  }
};

TEST_P(Login, GivesTheCodeOfTheRole) {
  const LoginCase& c = GetParam();
  frmSplashDAT1 box;
  box.Load();
  // LoginStatus is 0 until a login is attempted.
  EXPECT_EQ(box.LoginStatus(), 0);
  std::vector<std::string> secrets;
  // The lambda runs while the modal box is open. It stops typing once an attempt has closed the
  // box, as after a lock-out or a success.
  responder_.DriveModalForm([&](platform::Form&) {
    box.cmbUserName.SetListIndex(Position(box, c.user));
    for (size_t i = 0; i < c.typed.size(); ++i) {
      if (!box.Visible()) break;
      if (i > 0 && i < 4) {
        // The failed password is selected, so typing replaces it.
        EXPECT_EQ(box.txtPassword.SelLength(), static_cast<int>(box.txtPassword.Text().size()));
      }
      box.txtPassword.SetText(c.typed[i]);
      platform::Simulate::Key(box.txtPassword, platform::KeyReturn);
    }
    // Escape is pressed only if no attempt has closed the box.
    if (c.cancel && box.Visible()) platform::Simulate::Key(box.txtPassword, platform::KeyEscape);
  });
  // One Ok per expected failure message, queued before the modal session starts.
  for (int i = 0; i < c.messages; ++i) responder_.AnswerMessageBox(platform::Ok);
  box.Show(platform::ShowMode::Modal);

  // Whatever the outcome, the box ends hidden with the password field cleared.
  EXPECT_FALSE(box.Visible());
  EXPECT_EQ(box.txtPassword.Text(), "");
  EXPECT_EQ(box.LoginStatus(), c.code);
  EXPECT_EQ(box.GetUser(), c.loggedIn);
  int shown = 0;
  for (const auto& q : responder_.Asked()) {
    if (q.What != platform::ScriptedResponder::Kind::MessageBox) continue;
    ++shown;
    EXPECT_EQ(q.Prompt, "Złe hasło");
    EXPECT_EQ(q.Title, "Logowanie");
    // The prompt must never echo a typed password. Empty attempts are skipped because find of an
    // empty string always succeeds.
    for (const char* typed : c.typed)
      if (*typed != '\0') {
        EXPECT_EQ(q.Prompt.find(typed), std::string::npos);
      }
  }
  EXPECT_EQ(shown, c.messages);
  // front() is evaluated only when the EXPECT fails, so an empty error list is never read.
  EXPECT_TRUE(responder_.Errors().empty()) << responder_.Errors().front();
  // A successful login leaves the user's name in the LastLoginName setting of StartUp.
  if (*c.loggedIn != '\0') {
    EXPECT_EQ(modRegistry::GetAppSetting("LastLoginName", "StartUp", AppInfo::ExeName()), c.loggedIn);
  }
}

INSTANTIATE_TEST_SUITE_P(Login, Login, ::testing::ValuesIn(kLogins),
                         [](const auto& info) { return std::string(info.param.name); });

using LoginTest = Login;

// The name saved under StartUp is preselected when the next box loads.
TEST_F(LoginTest, LastLoginNamePreselectsAtTheNextLoading) {
  modRegistry::GetAppSetting("LastLoginName", "StartUp", AppInfo::ExeName());
  modRegistry::SaveAppSetting("LastLoginName", "StartUp", "SuperUser", AppInfo::ExeName());
  frmSplashDAT1 box;
  box.Load();
  EXPECT_EQ(box.cmbUserName.Text(), "SuperUser");
  std::vector<std::string> listed;
  for (int i = 0; i < box.cmbUserName.ListCount(); ++i) listed.push_back(box.cmbUserName.List(i));
  EXPECT_EQ(listed, (std::vector<std::string>{"MD", "Admin", "Operator", "SuperUser"}));
}

// A program of the suite lists its own users; their passwords may be hashed.
TEST_F(LoginTest, ListedUsersLogInWithTheirOwnPasswords) {
  frmSplashDAT1 box;
  box.Load();
  // Names and passwords are parallel lists whose entry 0 is blank and not listed; true gives the
  // registration caption. Nowak's stored value is a hash of Xyz, so typing xyz matches ignoring
  // case and yields 101.
  box.LoadUsers({"", "Kowalski", "Nowak"}, {"", "abc", PasswordCheck::Hash("Xyz", 1000)}, true);
  EXPECT_EQ(box.Caption(), "Logowanie do modułu rejestracji");
  ASSERT_EQ(box.cmbUserName.ListCount(), 3);
  EXPECT_EQ(box.cmbUserName.List(2), "Admin");  // appended when missing
  responder_.DriveModalForm([&](platform::Form&) {
    box.cmbUserName.SetListIndex(1);
    box.txtPassword.SetText("xyz");
    platform::Simulate::Click(box.cmdOK);
  });
  box.Show(platform::ShowMode::Modal);
  EXPECT_EQ(box.LoginStatus(), 101);
  EXPECT_EQ(box.GetUser(), "Nowak");
  // A list that names "Administrator" gets no extra Admin.
  box.LoadUsers({"", "administrator", "Nowak"}, {"", "a", "b"}, false);
  // With false and entry 0 skipped, a count of 2 means only administrator and Nowak; the name
  // matches Admin regardless of case.
  EXPECT_EQ(box.cmbUserName.ListCount(), 2);
}

// A MasterPWD setting replaces the built-in master password. The built-in one now fails once with
// one message, and the new one, typed in lower case, logs in as Admin.
TEST_F(LoginTest, BuiltInPasswordsAreSettings) {
  SetSuiteValue("MasterPWD", PasswordCheck::Hash("NoweGlowne", 1000));
  frmSplashDAT1 box;
  box.Load();
  responder_.DriveModalForm([&](platform::Form&) {
    box.cmbUserName.SetListIndex(1);  // Admin
    box.txtPassword.SetText("Kolep47315");
    platform::Simulate::Click(box.cmdOK);
    box.txtPassword.SetText("noweglowne");
    platform::Simulate::Click(box.cmdOK);
  });
  responder_.AnswerMessageBox(platform::Ok);
  box.Show(platform::ShowMode::Modal);
  EXPECT_EQ(box.LoginStatus(), 99);
  EXPECT_EQ(box.FailedAttempts(), 1);
  EXPECT_TRUE(responder_.Errors().empty()) << responder_.Errors().front();
}

// A fresh machine has no stored Admin password: an empty one must not log in.
TEST_F(LoginTest, EmptyMachineValueAcceptsNoEmptyPassword) {
  // A stored value of blanks counts as no password. Both the empty entry and the same two blanks
  // fail with a message each, and only the master password then logs in.
  SetSuiteValue("AdminPWD", "  ");
  frmSplashDAT1 box;
  box.Load();
  responder_.DriveModalForm([&](platform::Form&) {
    box.cmbUserName.SetListIndex(1);  // Admin
    box.txtPassword.SetText("");
    platform::Simulate::Click(box.cmdOK);
    box.txtPassword.SetText("  ");
    platform::Simulate::Click(box.cmdOK);
    box.txtPassword.SetText("Kolep47315");
    platform::Simulate::Click(box.cmdOK);
  });
  responder_.AnswerMessageBox(platform::Ok);
  responder_.AnswerMessageBox(platform::Ok);
  box.Show(platform::ShowMode::Modal);
  EXPECT_EQ(box.LoginStatus(), 99);
  EXPECT_EQ(box.FailedAttempts(), 2);
  EXPECT_TRUE(responder_.Errors().empty()) << responder_.Errors().front();
}

// Opened from the viewer's Info menu: no login, and any key closes it.
TEST_F(LoginTest, InformationOnlyBoxClosesOnAnyKeyOrClick) {
  frmSplashDAT1 box;
  // hideLogin turns the box into the information view: the inner height must cover Frame1 and end
  // within 120 units below Frame2's top.
  box.hideLogin();
  // The information area alone: the inside holds it, the login below it is cut off.
  EXPECT_GE(box.ScaleHeight(), box.Frame1.Top() + box.Frame1.Height());
  EXPECT_LT(box.ScaleHeight(), box.Frame2.Top() + 120);
  EXPECT_FALSE(box.Frame2.Visible());
  // A key on the form closes it, and at the second showing so does a click on Frame1; neither
  // changes LoginStatus from 0.
  responder_.DriveModalForm([](platform::Form& form) { platform::Simulate::Key(form, 'A'); });
  box.Show(platform::ShowMode::Modal);
  EXPECT_FALSE(box.Visible());
  responder_.DriveModalForm([&](platform::Form&) { platform::Simulate::Click(box.Frame1); });
  box.Show(platform::ShowMode::Modal);
  EXPECT_FALSE(box.Visible());
  EXPECT_EQ(box.LoginStatus(), 0);
  // The version line: text 14 of module 20 (empty here), a blank, then the numbers.
  EXPECT_EQ(box.lblVersion.Caption().substr(0, 1), " ");
  EXPECT_TRUE(responder_.Errors().empty()) << responder_.Errors().front();
}

// With the shipped texts and fonts every text of the box shows whole.
TEST_F(LoginTest, InformationTextsShowWholeInTheShippedFonts) {
  // Uses the shipped texts so widths are measured on the real captions in the shipped fonts.
  ASSERT_EQ(modStrInfos::Load_StrInfos(std::string(KAVRIN_SOURCE_DIR) + "/viewer/foundation/lang/orvane_polish.lang"), 0);
  frmSplashDAT1 box;
  box.hideLogin();
  responder_.DriveModalForm([&](platform::Form& form) {
    // The bounds are Frame1's own width and height, so each label must lie between 0 and the width
    // and above the height.
    const double right = box.Frame1.Width(), bottom = box.Frame1.Height();
    for (const platform::Label* label :
         {&box.lblPlatform, &box.lblVersion, &box.lblWarning, &box.lblMaker1, &box.lblMaker2, &box.lblProductName}) {
      EXPECT_GE(label->Left(), 0) << label->Caption();
      EXPECT_LE(label->Left() + label->Width(), right) << label->Caption();
      EXPECT_LE(label->Top() + label->Height(), bottom) << label->Caption();
    }
    // The wrapped warning is as high as its lines need.
    platform::PictureBox ruler(box);
    ruler.SetVisible(false);
    ruler.SetFont(box.lblWarning.Font());
    const std::string& warning = box.lblWarning.Caption();
    ASSERT_FALSE(warning.empty());
    // Worked number: a warning 3000 units wide in a 1400-wide label needs ceil(2.14) = 3 lines.
    // The label must then be at least 3 heights of "Ag", less 10 percent slack.
    const double lines = std::ceil(ruler.TextWidth(warning) / box.lblWarning.Width());
    EXPECT_GE(box.lblWarning.Height(), lines * ruler.TextHeight("Ag") * 0.9) << warning;
    // Closes the box so Show returns and the test can finish.
    platform::Simulate::Key(form, 'A');
  });
  box.Show(platform::ShowMode::Modal);
  EXPECT_TRUE(responder_.Errors().empty()) << responder_.Errors().front();
}

}  // namespace
}  // namespace viewer
