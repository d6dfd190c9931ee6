/*
 * Builds and shows the about box. OnInitDialog gathers every text from a message catalogue, the
 * program's ".version" sidecar file and the module lister, and DoModal puts those texts into an
 * AboutForm laid out from dialog template 100. Two process-wide hooks, the module lister and the
 * program path, share one mutex and are replaced through SetDepends and SetProgramPath. A
 * catalogue entry that is missing falls back to built-in wording. ShowAbout is a C entry point
 * that runs the whole box with no caption or version given.
 */
#include <ctlkit/CDAbout.h>

#include <ctlkit/CDlgText.h>
#include <ctlkit/CHyperLink.h>
#include <ctlkit/DialogTemplate.h>

#include <platform/CommandButton.h>
#include <platform/Form.h>
#include <platform/Frame.h>
#include <platform/Label.h>
#include <platform/ListBox.h>

#include <link.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>

namespace ctlkit {

namespace {

// Wording of the maker's lines when the catalogue does not give them.
const char* const kVersionWord = "Wersja";
const char* const kAuthors = "Autorzy: zespół programistów Orvane";
const char* const kCompany = "Orvane, Polska";
const char* const kCopyrightMark = "©";
const char* const kNotice = "Wszelkie prawa zastrzeżone.";
const char* const kPlatform = "Win2000/XP";
const char* const kWeb = "www.orvane.pl";
const char* const kMail = "biuro@orvane.pl";

// Guards both hooks below; function-local statics are created on first use, so hooks set early in
// start-up do not depend on static initialisation order.
std::mutex& HookMutex() {
  static std::mutex m;
  return m;
}
// Starts as ListLoadedModules and never holds null, because SetDepends swaps a null hook for the
// default.
DependsFunction& Depends() {
  static DependsFunction depends = &ListLoadedModules;
  return depends;
}
std::string& ProgramPath() {
  static std::string path;
  return path;
}

// An override set by SetProgramPath wins; otherwise the executable is read from /proc. The lock is
// dropped before readlink. A failed readlink yields an empty path.
std::string ThisProgram() {
  {
    std::lock_guard lock(HookMutex());
    if (!ProgramPath().empty()) return ProgramPath();
  }
  // readlink does not terminate its result, so at most 1024 bytes are read and the string is built
  // from the returned length n.
  char buffer[1025] = {};
  const ssize_t n = ::readlink("/proc/self/exe", buffer, 1024);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

// dl_iterate_phdr callback: joins module names with newlines and skips entries whose name is
// empty. Returning 0 keeps the iteration going.
int OnModule(dl_phdr_info* info, size_t, void* data) {
  auto* out = static_cast<std::string*>(data);
  if (info->dlpi_name && *info->dlpi_name) {
    if (!out->empty()) *out += '\n';
    *out += info->dlpi_name;
  }
  return 0;
}

// Dialog units of the box's 8-point font, in twips.
constexpr double kTwipsPerUnitX = 22.5;
constexpr double kTwipsPerUnitY = 24.375;

// The about box's window: each control is placed from the matching control of dialog template 100,
// with dialog units converted to twips.
class AboutForm : public platform::Form {
 public:
  platform::CommandButton cmdOK{*this};
  platform::Frame fraFrame{*this};
  platform::Label lblLogo{*this};
  platform::Label lblCopyright{*this};
  platform::Label lblName{*this};
  platform::Label lblPlatform{*this};
  platform::Label lblVersion{*this};
  platform::Label lblAuthors{*this};
  platform::Label lblCompany{*this};
  platform::Label lblWeb{*this};
  platform::Label lblMail{*this};
  platform::Label lblNotice{*this};
  platform::ListBox lstModules{*this};

  AboutForm() {
    // Window size is the template size in twips plus a fixed 120 by 480 twips; e.g. cx 200 gives
    // 200 * 22.5 + 120 = 4620 twips wide.
    const DialogTemplateSpec* spec = FindDialogSpec(100);
    Move(0, 0, spec->cx * kTwipsPerUnitX + 120, spec->cy * kTwipsPerUnitY + 480);
    Place(cmdOK, 1);
    Place(lblLogo, 101);
    Place(lblCopyright, 111);
    Place(lblName, 113);
    Place(lblPlatform, 119);
    Place(lblVersion, 109);
    Place(lblAuthors, 121);
    Place(lblCompany, 104);
    Place(lblWeb, 103);
    Place(lblMail, 105);
    Place(lblNotice, 115);
    Place(lstModules, 309);
    RECT r;
    // Id -1 selects the template's frame rectangle. If the lookup fails, r keeps its all-zero
    // defaults.
    GetDlgControlSize(100, -1, r);
    fraFrame.Move(r.left * kTwipsPerUnitX, r.top * kTwipsPerUnitY, r.Width() * kTwipsPerUnitX,
                  r.Height() * kTwipsPerUnitY);
    fraFrame.ZOrder(1);
    cmdOK.SetCaption("OK");
    // One button is both default and cancel, so Enter and Escape both reach the click handler,
    // which hides the form.
    cmdOK.SetDefault(true);
    cmdOK.SetCancel(true);
    cmdOK.OnClick = [this] { Hide(); };
    for (platform::Label* l : {&lblLogo, &lblAuthors, &lblCompany, &lblNotice}) l->SetTransparent(true);
    lblLogo.SetCaption("Orvane");
    lblLogo.SetFont(platform::Font{"Arial", 20.0f, true});
    lblLogo.SetForeColor(platform::Rgb(0, 70, 140));
  }

 private:
  // A control whose id is not found in the template keeps its default position.
  void Place(platform::Control& control, int id) {
    RECT r;
    if (!GetDlgControlSize(100, id, r)) return;
    control.Move(r.left * kTwipsPerUnitX, r.top * kTwipsPerUnitY, r.Width() * kTwipsPerUnitX,
                 r.Height() * kTwipsPerUnitY);
  }
};

}  // namespace

// Default module lister. It ignores the path and number arguments. The list goes into a new[]
// buffer that the caller must release with delete[], as OnInitDialog does; a null text pointer
// does nothing.
void ListLoadedModules(const char*, int, char** text) {
  if (!text) return;
  std::string modules;
  dl_iterate_phdr(&OnModule, &modules);
  *text = new char[modules.size() + 1];
  std::memcpy(*text, modules.c_str(), modules.size() + 1);
}

// Takes the first non-empty of LC_ALL, LC_MESSAGES and LANG and maps its first two letters to a
// number; e.g. LANG=pl_PL.UTF-8 gives "pl" and 0x0415. Anything unlisted, including no variable at
// all, gives 0x0409.
unsigned UserDefaultLanguage() {
  const char* vars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::string lang;
  for (const char* v : vars) {
    const char* value = std::getenv(v);
    if (value && *value) {
      lang = value;
      break;
    }
  }
  const std::string code = lang.substr(0, 2);
  if (code == "pl") return 0x0415;
  if (code == "de") return 0x0407;
  if (code == "fr") return 0x040C;
  if (code == "cs") return 0x0405;
  return 0x0409;
}

// Looks for "LLLLCCCC/Name=" in the sidecar file, with both parts as 4-digit upper-case hex. E.g.
// language 0x0415 and code page 1200 give "041504B0/FileVersion=". The match is case-insensitive
// and the first matching line wins; a trailing CR is dropped so files with CRLF line ends still
// match.
bool ReadVersionValue(const std::string& programPath, unsigned language, unsigned codePage, const std::string& name,
                      std::string& value) {
  std::ifstream in(programPath + ".version");
  if (!in) return false;
  char block[16];
  std::snprintf(block, sizeof block, "%04X%04X", language & 0xFFFF, codePage & 0xFFFF);
  const std::string key = std::string(block) + "/" + name + "=";
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() >= key.size() && strncasecmp(line.c_str(), key.c_str(), key.size()) == 0) {
      value = line.substr(key.size());
      return true;
    }
  }
  return false;
}

// Passing null restores the default lister.
void CDAbout::SetDepends(DependsFunction depends) {
  std::lock_guard lock(HookMutex());
  Depends() = depends ? depends : &ListLoadedModules;
}

// An empty path brings back the /proc lookup in ThisProgram.
void CDAbout::SetProgramPath(const std::string& path) {
  std::lock_guard lock(HookMutex());
  ProgramPath() = path;
}

// A null caption or version is recorded in its own flag, so an empty string passed in is still
// used as given rather than looked up.
CDAbout::CDAbout(const char* messageFile, int module, const char* caption, const char* version,
                 platform::Form* parent)
    : messageFile_(messageFile ? messageFile : ""),
      hasCaption_(caption != nullptr),
      caption_(caption ? caption : ""),
      hasVersion_(version != nullptr),
      version_(version ? version : ""),
      parent_(parent) {
  // A module number of 0 or less skips the catalogue, and every text keeps its default.
  if (module > 0) {
    lastEntry_ = orvane::LoadMessages(messageFile, module, &messages_);
    // A catalogue that cannot be read leaves every default.
    if (lastEntry_ < 0) lastEntry_ = -1;
  }
}

// Releases the catalogue only if loading produced one.
CDAbout::~CDAbout() {
  if (messages_) orvane::UnloadMessages(&messages_);
}

// Index must lie within 0..lastEntry_ and the entry must have text; otherwise the default is used,
// and a null default gives an empty string.
std::string CDAbout::GetMessages(int index, const char* defaultText) const {
  if (messages_ && index >= 0 && index <= lastEntry_ && messages_[index].text) return messages_[index].text;
  return defaultText ? defaultText : "";
}

// Without an explicit version, the version line and description come from the sidecar file. A
// missing program path or file leaves three spaces as the version. Each lookup tries code page
// 1200 and then 1252. The description is cut to 255 characters and is used for the caption and
// name only when no caption was given.
AboutTexts CDAbout::OnInitDialog() {
  AboutTexts t;
  std::string versionLine = GetMessages(3, kVersionWord) + " ";
  std::string description;
  std::string program;
  if (hasVersion_) {
    t.version = versionLine + version_;
  } else {
    program = ThisProgram();
    const unsigned language = UserDefaultLanguage();
    auto lookup = [&](const char* name, std::string& value) {
      return ReadVersionValue(program, language, 1200, name, value) ||
             ReadVersionValue(program, language, 1252, name, value);
    };
    std::ifstream resource(program + ".version");
    if (program.empty() || !resource) {
      t.version = "   ";
    } else {
      std::string fileVersion;
      if (lookup("FileVersion", fileVersion)) t.version = versionLine + fileVersion;
      else t.version = versionLine;
      if (lookup("FileDescription", description)) description = description.substr(0, 255);
    }
  }
  t.caption = hasCaption_ ? caption_ : description;
  t.webText = GetMessages(12, kWeb);
  t.mailText = GetMessages(13, kMail);
  t.notice = GetMessages(2, kNotice);
  t.company = GetMessages(5, kCompany);
  t.authors = GetMessages(4, kAuthors);
  t.webTarget = "http://" + t.webText;
  t.mailTarget = "mailto:" + t.mailText;
  t.platformLine = GetMessages(8, kPlatform);
  t.name = hasCaption_ ? caption_ : description;
  t.copyrightMark = GetMessages(6, kCopyrightMark);

  // The hook is copied under the lock and called outside it, so a hook that calls SetDepends or
  // SetProgramPath does not deadlock on the non-recursive mutex.
  DependsFunction depends;
  {
    std::lock_guard lock(HookMutex());
    depends = Depends();
  }
  char* text = nullptr;
  // The program path is only computed in the no-version branch, so an explicit version sends an
  // empty path to the hook.
  depends(hasVersion_ ? "" : program.c_str(), 9, &text);
  if (text) {
    const std::string all = text;
    delete[] text;
    size_t start = 0;
    // Splits on newlines, cutting each line to 1023 characters. An empty result still adds one
    // empty line, and a trailing newline adds an empty last entry.
    for (;;) {
      const size_t nl = all.find('\n', start);
      t.modules.push_back(all.substr(start, nl == std::string::npos ? std::string::npos : nl - start).substr(0, 1023));
      if (nl == std::string::npos) break;
      start = nl + 1;
    }
  }
  return t;
}

// Returns 1 once the modal form has closed, whichever way it was closed.
int CDAbout::DoModal() {
  const AboutTexts t = OnInitDialog();
  AboutForm form;
  form.SetCaption(t.caption);
  CDlgText version, platformLabel, name, copyright;
  version.SetText(t.version);
  version.SetSize(12);
  version.SetBold(1);
  platformLabel.SetText(t.platformLine);
  platformLabel.SetSize(18);
  platformLabel.SetBold(1);
  name.SetText(t.name);
  name.SetSize(18);
  name.SetBold(1);
  copyright.SetText(t.copyrightMark);
  copyright.SetSize(14);
  copyright.SetBold(1);
  CHyperLink web, mail;
  web.SetWindowText(t.webText);
  web.SetURL(t.webTarget);
  mail.SetWindowText(t.mailText);
  mail.SetURL(t.mailTarget);
  form.lblAuthors.SetCaption(t.authors);
  form.lblCompany.SetCaption(t.company);
  form.lblNotice.SetCaption(t.notice);
  for (const auto& line : t.modules) form.lstModules.AddItem(line);
  // The controls are attached last and take the stored settings then.
  name.PreSubclassWindow(form.lblName);
  web.Attach(form.lblWeb);
  mail.Attach(form.lblMail);
  version.PreSubclassWindow(form.lblVersion);
  platformLabel.PreSubclassWindow(form.lblPlatform);
  copyright.PreSubclassWindow(form.lblCopyright);
  form.Show(platform::ShowMode::Modal);
  return 1;
}

// Caption and version are passed as null, so both come from the sidecar file. The other two
// arguments are unused.
extern "C" void ShowAbout(const char* messageFile, const char*, unsigned module, unsigned) {
  CDAbout about(messageFile, static_cast<int>(module), nullptr, nullptr, nullptr);
  about.DoModal();
}

}  // namespace ctlkit
