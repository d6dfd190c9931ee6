/*
 * Holds the table of known configuration keys and the rule by which each value becomes part of the
 * record. Keys() builds the KeyTable once. Each entry pairs a default writer, run by SetDefaults
 * in table order, with an apply rule, run by ProcessKey for one line. The builders Flag, Text,
 * Folder, Number and Custom give the common rules. A rule that cannot convert its value throws
 * LineRefused, which ProcessKey catches so the field keeps its old value. A key not in the table
 * goes to the incoming-modality parser.
 */
#include "ConfigKeys.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <unordered_map>

#include "Config.h"
#include "PathText.h"
#include "TextCase.h"

namespace viewer {
namespace {

// A value that its rule cannot convert ends the handling of its line.
struct LineRefused {};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number that a text begins with: sign, digits, decimal point and
// exponent; whatever follows is ignored, no number at all reads as 0.
double LeadingNumber(std::string_view v) {
  // Leading blanks are not skipped: " 12" reads as 0. Examples: "12.5kg" gives 12.5, "-.5" gives
  // -0.5, "1e" gives 1, "abc" gives 0.
  size_t i = 0;
  bool negative = false;
  if (i < v.size() && (v[i] == '+' || v[i] == '-')) negative = v[i++] == '-';
  // The sign is kept apart and applied at the end, because from_chars does not accept a leading
  // '+'.
  const size_t start = i;
  size_t digits = 0;
  while (i < v.size() && IsDigit(v[i])) ++i, ++digits;
  if (i < v.size() && v[i] == '.') {
    ++i;
    while (i < v.size() && IsDigit(v[i])) ++i, ++digits;
  }
  // A text with no digit at all, such as "+" or ".", reads as 0 without being parsed.
  if (digits == 0) return 0;
  // The exponent is taken only when a digit follows it, so "3e+" reads as 3 and "3e2" as 300.
  if (i < v.size() && (v[i] == 'e' || v[i] == 'E')) {
    size_t j = i + 1;
    if (j < v.size() && (v[j] == '+' || v[j] == '-')) ++j;
    if (j < v.size() && IsDigit(v[j])) {
      while (j < v.size() && IsDigit(v[j])) ++j;
      i = j;
    }
  }
  std::string text(v.substr(start, i - start));
  if (text.front() == '.') text.insert(text.begin(), '0');
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Example: "1e-400" reads as 0, while "1e400" refuses the line.
  if (ec == std::errc::result_out_of_range) {
    // Too small to tell from 0 reads as 0; too large fits no field.
    const size_t e = text.find_first_of("eE");
    const bool tiny = e != std::string::npos && e + 1 < text.size() && text[e + 1] == '-';
    if (!tiny) throw LineRefused{};
    value = 0;
  } else if (ec != std::errc() || !std::isfinite(value)) {
    throw LineRefused{};
  }
  return negative ? -value : value;
}

// The whole text read as one number, or nothing.
std::optional<double> WholeValueNumber(std::string_view v) {
  // Only the whole text counts: "12", "-.5" and "1.5e3" pass, while "12px", "1e", " 12" and ""
  // give nothing.
  if (v.empty()) return std::nullopt;
  size_t i = (v[0] == '+' || v[0] == '-') ? 1 : 0;
  size_t digits = 0;
  size_t j = i;
  while (j < v.size() && IsDigit(v[j])) ++j, ++digits;
  if (j < v.size() && v[j] == '.') {
    ++j;
    while (j < v.size() && IsDigit(v[j])) ++j, ++digits;
  }
  if (digits == 0) return std::nullopt;
  if (j < v.size() && (v[j] == 'e' || v[j] == 'E')) {
    ++j;
    if (j < v.size() && (v[j] == '+' || v[j] == '-')) ++j;
    if (j >= v.size() || !IsDigit(v[j])) return std::nullopt;
    while (j < v.size() && IsDigit(v[j])) ++j;
  }
  if (j != v.size()) return std::nullopt;
  // Conversion goes through LeadingNumber, so a value too large to convert gives nothing here
  // instead of refusing the line.
  try {
    return LeadingNumber(v);
  } catch (const LineRefused&) {
    return std::nullopt;
  }
}

// Nearest whole number, halves to the even one, when it fits T.
template <class T>
std::optional<T> Whole(double x) {
  // The range check uses the rounded value: for int16_t, 32767.4 gives 32767, and 32767.6 rounds
  // to 32768 and gives nothing.
  const double r = std::nearbyint(x);
  if (!std::isfinite(r) || r < static_cast<double>(std::numeric_limits<T>::min()) ||
      r > static_cast<double>(std::numeric_limits<T>::max()))
    return std::nullopt;
  return static_cast<T>(r);
}

template <class T>
T WholeOrRefuse(double x) {
  auto w = Whole<T>(x);
  if (!w) throw LineRefused{};
  return *w;
}

float SingleOrRefuse(double x) {
  // A value beyond float range refuses the line instead of becoming infinity; smaller values only
  // lose precision.
  if (std::fabs(x) > std::numeric_limits<float>::max()) throw LineRefused{};
  return static_cast<float>(x);
}

// The first `n` characters of a UTF-8 text.
std::string FirstChars(std::string_view text, size_t n) {
  // Characters are counted by skipping UTF-8 continuation bytes (10xxxxxx), so a text is never cut
  // inside a multi-byte character: FirstChars("éa", 1) keeps both bytes of "é".
  size_t i = 0;
  for (size_t count = 0; i < text.size() && count < n; ++count) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
  }
  return std::string(text.substr(0, i));
}

// Trims spaces only, as the reader does, and returns a copy.
std::string TrimBlanks(std::string_view s) {
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  const size_t e = s.find_last_not_of(' ');
  return std::string(s.substr(b, e - b + 1));
}

using Apply = std::function<void(ConfigRecord&, std::string_view)>;
using Default = std::function<void(ConfigRecord&, const std::string& tempDir)>;

// `name` keeps the spelling passed to Add, and KeyNames reports it; lookup goes through the
// lower-case index.
struct KeySpec {
  std::string name;  // as the file's vocabulary writes it
  Default setDefault;
  Apply apply;
};

enum class FlagTest { Y1, Y2, Y3, N1, N2, N3, N4 };

// Values keep their case. Y1 sets true only on "yes" in any case. Y2 sets true exactly for "yes"
// in any case and false otherwise. Y3 is Y2 but case-sensitive. N1 sets false only on "no" in any
// case. N2 sets false for "no" in any case and true otherwise. N3 is N2 but case-sensitive. N4
// sets false only on exactly "no". Example: "YES" under Y3 gives false.
void ApplyFlagTest(bool& flag, FlagTest test, std::string_view v) {
  switch (test) {
    case FlagTest::Y1: if (TextCase::EqualNoCase(v, "yes")) flag = true; break;
    case FlagTest::Y2: flag = TextCase::EqualNoCase(v, "yes"); break;
    case FlagTest::Y3: flag = v == "yes"; break;
    case FlagTest::N1: if (TextCase::EqualNoCase(v, "no")) flag = false; break;
    case FlagTest::N2: flag = !TextCase::EqualNoCase(v, "no"); break;
    case FlagTest::N3: flag = v != "no"; break;
    case FlagTest::N4: if (v == "no") flag = false; break;
  }
}

// How a number key reads its value.
enum class Source {
  Leading,             // the leading number, also of an empty value
  LeadingIfNotEmpty,   // an empty value leaves the field and skips the limits
  WholeValue,          // the whole value must be a number that fits, else the field stays
  LeadingIfWholeValue  // the leading number, only when the whole value is a number
};

// A value that PathText::Local cannot turn into a local path gives an empty folder; otherwise the
// path gains a trailing slash.
std::string LocalFolderOrEmpty(std::string_view text) {
  auto local = PathText::Local(text);
  return local ? PathText::WithTrailingSlash(*local) : std::string();
}

// Index_ maps each lower-case key to its position in specs_, so Find expects a key already
// lower-cased, as SplitLine delivers it.
class KeyTable {
 public:
  KeyTable() { Build(); }

  const KeySpec* Find(std::string_view lowerKey) const {
    auto it = index_.find(std::string(lowerKey));
    return it == index_.end() ? nullptr : &specs_[it->second];
  }
  const std::vector<KeySpec>& Specs() const { return specs_; }

 private:
  // Emplace keeps the first index for a repeated lower-case name, but the spec is still appended,
  // so its default still runs in SetDefaults.
  void Add(std::string name, Default def, Apply apply) {
    index_.emplace(TextCase::LowerAscii(name), specs_.size());
    specs_.push_back({std::move(name), std::move(def), std::move(apply)});
  }

  static std::string L(std::string_view name) { return TextCase::LowerAscii(name); }

  // The default writes `on` under the lower-case key; the apply rule updates that same field
  // through Ref<bool>.
  void Flag(std::string name, bool on, FlagTest test) {
    const std::string key = L(name);
    Add(std::move(name), [key, on](ConfigRecord& r, const std::string&) { r.fields[key] = on; },
        [key, test](ConfigRecord& r, std::string_view v) { ApplyFlagTest(r.Ref<bool>(key), test, v); });
  }

  enum class TextRule { Always, WhenNotEmpty, UpperWhenNotEmpty };
  // Example: with UpperWhenNotEmpty, "servername=abc" stores "ABC" and "servername=" keeps the
  // field; with Always an empty value empties it.
  void Text(std::string name, std::string def, TextRule rule) {
    const std::string key = L(name);
    Add(std::move(name), [key, def](ConfigRecord& r, const std::string&) { r.fields[key] = def; },
        [key, rule](ConfigRecord& r, std::string_view v) {
          if (rule != TextRule::Always && v.empty()) return;
          r.Ref<std::string>(key) = rule == TextRule::UpperWhenNotEmpty ? TextCase::Upper(v) : std::string(v);
        });
  }

  // A folder value: not empty, "/" appended; a drive-letter or network value
  // is a missing one. `emptyEmpties`: an empty (or missing) value empties it.
  void Folder(std::string name, std::function<std::string(const ConfigRecord&, const std::string&)> def,
              bool emptyEmpties, bool makeDirs = false) {
    // The default is computed at SetDefaults time from the record and the temporary folder passed
    // in.
    const std::string key = L(name);
    Add(std::move(name), [key, def](ConfigRecord& r, const std::string& t) { r.fields[key] = def(r, t); },
        [key, emptyEmpties, makeDirs](ConfigRecord& r, std::string_view v) {
          std::string folder = LocalFolderOrEmpty(v);
          std::string& field = r.Ref<std::string>(key);
          // With emptyEmpties false, an empty or unusable value keeps the field; with true it
          // empties it.
          if (!folder.empty() || emptyEmpties) field = folder;
          // With makeDirs the folder is created each time the line is read, and the result of
          // MakeDirs is ignored.
          if (makeDirs && !field.empty()) Config::MakeDirs(field);
        });
  }
  void Folder(std::string name, std::string def, bool emptyEmpties, bool makeDirs = false) {
    // A string default also goes through LocalFolderOrEmpty, so a default that is not a local path
    // ends up empty.
    Folder(std::move(name), [def](const ConfigRecord&, const std::string&) { return LocalFolderOrEmpty(def); },
           emptyEmpties, makeDirs);
  }

  template <class T>
  void Number(std::string name, T def, Source source, std::function<T(T)> limits = {}) {
    const std::string key = L(name);
    Add(std::move(name), [key, def](ConfigRecord& r, const std::string&) { r.fields[key] = def; },
        [key, source, limits](ConfigRecord& r, std::string_view v) {
          T& field = r.Ref<T>(key);
          switch (source) {
            case Source::LeadingIfNotEmpty:
              if (v.empty()) return;
              [[fallthrough]];
            case Source::Leading:
              field = WholeOrRefuse<T>(LeadingNumber(v));
              break;
            case Source::WholeValue:
              if (auto n = WholeValueNumber(v))
                if (auto w = Whole<T>(*n)) field = *w;
              break;
            case Source::LeadingIfWholeValue:
              if (WholeValueNumber(v)) field = WholeOrRefuse<T>(LeadingNumber(v));
              break;
          }
          if (limits) field = limits(field);
        });
  }

  template <class T>
  void Custom(std::string name, T def, std::function<void(T&, std::string_view, ConfigRecord&)> rule) {
    const std::string key = L(name);
    Add(std::move(name), [key, def](ConfigRecord& r, const std::string&) { r.fields[key] = def; },
        [key, rule](ConfigRecord& r, std::string_view v) { rule(r.Ref<T>(key), v, r); });
  }

  // A listed key has neither a default nor an effect, and it never reaches the incoming-modality
  // parser.
  void Ignored(std::string name) {
    Add(std::move(name), [](ConfigRecord&, const std::string&) {}, [](ConfigRecord&, std::string_view) {});
  }

  template <class T>
  static std::function<T(T)> Range(T lo, T hi) {
    // Clamps the value: Range(512, 2800) turns 3000 into 2800 and 100 into 512.
    return [lo, hi](T x) { return x > hi ? hi : x < lo ? lo : x; };
  }

  void Build();

  std::vector<KeySpec> specs_;
  std::unordered_map<std::string, size_t> index_;
};

// Defaults run in this order, so a default may read a field set above it. An apply rule that reads
// another field, such as dbasedir or tempdir, sees that field as it is when its own line is read.
void KeyTable::Build() {
  using S = Source;
  const auto whenNotEmpty = TextRule::WhenNotEmpty;

  // Keys that the viewer reads.
  Folder("pathdicom", "c:\\data\\", false);  // drive-letter defaults name nothing here: empty
  Text("logfilename", "orvane.log", whenNotEmpty);
  Text("defaultdicomextension", ".v2", whenNotEmpty);
  Text("arcnemafile", "arcnema.txt", whenNotEmpty);
  Text("localaetitle", "ORVANE1", whenNotEmpty);
  // The default is the temporary folder passed to SetDefaults.
  Folder("tempdir", [](const ConfigRecord&, const std::string& t) { return t; }, false);
  // Any other word leaves the button unchanged.
  Custom<int16_t>("windowbutton", 2, [](int16_t& f, std::string_view v, ConfigRecord&) {
    if (TextCase::EqualNoCase(v, "leftbutton")) f = 1;
    else if (TextCase::EqualNoCase(v, "rightbutton")) f = 2;
    else if (TextCase::EqualNoCase(v, "middlebutton")) f = 4;
  });
  Number<int16_t>("jpgquality", 75, S::LeadingIfNotEmpty,
                  [](int16_t x) { return static_cast<int16_t>(x < 10 || x > 100 ? 75 : x); });
  Folder("cdrompath", "c:\\", false);
  Text("reglistfile", "list.txt", whenNotEmpty);
  Custom<float>("imagefontsize", 8, [](float& f, std::string_view v, ConfigRecord&) {
    if (v.empty()) return;
    f = SingleOrRefuse(LeadingNumber(v));
    // Example: 5 gives 7, 20 gives 16, 6 stays 6.
    if (f < 6) f = 7;
    else if (f > 16) f = 16;
  });
  Add("imagefontname",
      [](ConfigRecord& r, const std::string&) { r.fields["imagefontname"] = Config::CheckFontName("Times New Roman"); },
      [](ConfigRecord& r, std::string_view v) {
        std::string& f = r.Ref<std::string>("imagefontname");
        if (!v.empty()) f = std::string(v);
        // The name is checked against the screen's fonts even for an empty value, so the current
        // name is checked again.
        f = Config::CheckFontName(f);
      });
  Flag("autoinstalldcm", false, FlagTest::Y1);
  Custom<bool>("addjpegorbmp", false, [](bool& f, std::string_view v, ConfigRecord&) {
    if (TextCase::EqualNoCase(v, "jpeg")) f = true;
  });
  Folder("bmpimagespath", "", false, true);
  Custom<float>("headerspace", 0, [](float& f, std::string_view v, ConfigRecord&) {
    // The value is in tenths: "15" gives 1.5. "50" gives 5, which is above 4, so it becomes 0.1.
    // Zero, negative or non-numeric values give 0.
    const double tenth = LeadingNumber(v) / 10;
    f = tenth > 0 ? SingleOrRefuse(tenth) : 0.0f;
    if (f > 4) f = 0.1f;
  });
  Flag("printimginfo", true, FlagTest::N1);
  Custom<std::string>("langfile", "", [](std::string& f, std::string_view v, ConfigRecord& r) {
    if (v.empty()) return;
    auto local = PathText::Local(v);
    if (!local) return;
    // A relative file is resolved against the record's installation folder at the moment the line
    // is read.
    f = local->front() == '/' ? *local : Config::MainPathOf(r) + *local;
  });
  Flag("DispDCMInfo", true, FlagTest::N1);
  Custom<int16_t>("PrintCopies", 1, [](int16_t& f, std::string_view v, ConfigRecord&) {
    const double n = LeadingNumber(v);
    // A value of zero, a negative value or a non-numeric value keeps the field; "2.5" rounds to 2.
    if (n > 0) f = WholeOrRefuse<int16_t>(n);
  });
  Flag("DispCalculateWindow", true, FlagTest::N1);
  // "3000" gives 2800, "100" gives 512, and "1300dpi" keeps the field before the clamp runs on it.
  Number<int32_t>("DCMPrintMatrix", 1300, S::WholeValue, Range<int32_t>(512, 2800));
  Number<int32_t>("WINPrintMatrix", 1300, S::WholeValue, Range<int32_t>(512, 4800));
  Number<int32_t>("BMPPrintMatrix", 1300, S::WholeValue, Range<int32_t>(512, 2800));
  Number<int32_t>("BMPAVIMatrix", 768, S::WholeValue, Range<int32_t>(512, 2800));
  Flag("ScrollMouse", true, FlagTest::N1);
  // Zero or a negative value gives 6; a non-numeric value keeps the field.
  Number<int16_t>("AVI_FPS", 6, S::WholeValue, [](int16_t x) { return static_cast<int16_t>(x < 1 ? 6 : x); });
  Folder("LUTpath", "", true);
  Folder("PALpath", "", true);

  // Keys of the suite's programs, stored for them.
  for (const char* k : {"orvaneautostart", "includeviewer", "includeviewercdr", "includevieweraccu",
                        "newneroversion", "addjpeg2cdpat", "includedescription", "includeinternalnotepad",
                        "checkdgate", "checkqueuemgr", "checkstudyuid", "fillfromdcm", "look4opis",
                        "zipbackuppatcat", "KlientSDICOMoff", "KlientDispLocal", "DefaultAuthorization",
                        "OpisAutoStore", "AutoBurn", "RestrictWzorce", "CinStoreWrong", "KlientLogin",
                        "CreatePESEL", "FastDBAccess", "DeleteScheduledAfterLoad", "MakeUpperCase", "WarnBox"})
    Flag(k, false, FlagTest::Y1);
  for (const char* k : {"includedicomdir", "autopatcatin", "nerodvd", "allowstorepat2cd", "allowstorecda",
                        "allowstorecdr", "neroverify", "nerodvdverify", "nerotestwrite", "disconnectdrives",
                        "QueueCEcho", "QueueForceClose", "Defrag", "InfiniteArchive", "TCPIPKlient"})
    Flag(k, false, FlagTest::Y2);
  Flag("autozoom", true, FlagTest::Y2);
  Flag("neroprotectbo", true, FlagTest::Y2);
  Custom<bool>("fixeddcmfont", false, [](bool& f, std::string_view v, ConfigRecord&) {
    // An empty value keeps the field instead of setting false as Y2 would.
    if (!v.empty()) ApplyFlagTest(f, FlagTest::Y2, v);
  });
  for (const char* k : {"autocompactdbase", "mdbautobackup", "confirmdeleteaftercda"}) Flag(k, false, FlagTest::Y3);
  for (const char* k : {"includedicomdir2cda", "bclearundelivered", "descrauthorization", "quorrel",
                        "KlientIntervactiveDICOM", "KlientDICOMRestart", "KlientAskForDelete", "DisplayImages",
                        "AutoLogin2Descr", "CloseViewers", "AutoPatUpdate", "RDeleteImages"})
    Flag(k, true, FlagTest::N1);
  for (const char* k : {"autocompactafterfillcda", "autocompactmainaftermovetocda", "checkinarchdate", "zipemail",
                        "deletezipaftersent", "displaytoday"})
    Flag(k, true, FlagTest::N2);
  Flag("askfordeleteaftermove", false, FlagTest::N3);
  Flag("checkmultilines", true, FlagTest::N3);
  Flag("displaystudysize", true, FlagTest::N4);
  Flag("CDADisplayStudySize", true, FlagTest::N4);
  Custom<bool>("openviewer", true, [](bool& f, std::string_view v, ConfigRecord&) {
    if (TextCase::EqualNoCase(v, "new")) f = false;
  });

  for (const char* k : {"emailpopserver", "emailsmtpserver", "emailusername", "emaildomainname", "emailpassword",
                        "PostgreSQLcommand", "AutoBurnModality", "RImagePath", "RLabelPath", "RImageCDAPath",
                        "NameBTW", "NameBTWCDA", "PublicRimage"})
    Text(k, "", TextRule::Always);
  // Each prefix yields four keys, the bare prefix and the prefix followed by 2, 3 and 4, all with
  // the same default.
  for (const auto& [prefix, def] : {std::pair{"mrdbaet", "AETMR"}, {"ctdbaet", "AETCT"}, {"nmdbaet", "NMAET"},
                                    {"crdbaet", "CRAET"}, {"dxdbaet", "DXAET"}, {"usdbaet", "AETUS"}}) {
    Text(prefix, def, TextRule::Always);
    for (const char* n : {"2", "3", "4"}) Text(std::string(prefix) + n, def, TextRule::Always);
  }
  Text("scheduledhospitalname", "Szpital Testowy", TextRule::Always);
  Text("RImageServer", "127.0.0.1", TextRule::Always);
  Text("RImageServerPort", "7654", TextRule::Always);
  Text("BackupStartTime", "01:10", TextRule::Always);

  for (const auto& [k, def] : {std::pair{"ErrorLogFile", "error.log"}, {"EventLogFile", "event.log"},
                               {"sizeformat", "# ##0.0MB"}, {"sizeformatcd", "0000#"},
                               {"incomefilesextension", ".cin"}, {"descriptionpath", "c:\\temp\\"},
                               {"opisyscheduleddb", "C:\\temp\\opisy\\DCM_MWL.mdb"}, {"nameopisydb", "dSystem.mdb"},
                               {"sqlstring", ""}, {"patsqlstring", ""}, {"descriptiondb", "c:\\mdbase\\dopis.mdb"},
                               {"ftpserwer", ""}, {"ftpport", "21"}, {"ftpuser", "guest"},
                               {"ftppassword", "pinecup"}, {"ftpserwerin", ""}, {"ftpportin", "21"},
                               {"ftpuserin", "guest"}, {"ftppasswordin", "pinecup"}, {"dicommain", ""},
                               {"postgresservername", "127.0.0.1"}, {"postgresserverport", "5432"},
                               {"NeroMinVersion", "5.5.10.35"}, {"TCPIPServer", "127.0.0.1"},
                               {"TCPIPsvport", "1029"}})
    Text(k, def, whenNotEmpty);
  // These write into record.cdaShare instead of fields and have no default of their own, because
  // SetDefaults already resets the share.
  auto shareText = [this](const char* name, std::string ConfigShare::*member) {
    Add(name, [](ConfigRecord&, const std::string&) {},
        [member](ConfigRecord& r, std::string_view v) {
          if (!v.empty()) r.cdaShare.*member = std::string(v);
        });
  };
  shareText("netcdaname", &ConfigShare::name);
  shareText("netcdapath", &ConfigShare::path);
  shareText("netcdauser", &ConfigShare::user);
  Text("servername", "ORVANE1", TextRule::UpperWhenNotEmpty);
  Text("dicommodalities", "CT,MR", TextRule::UpperWhenNotEmpty);

  Folder("dvddrive", "c:\\", false);
  Folder("spooldir", [](const ConfigRecord&, const std::string& t) { return t + "spool/"; }, false);
  Folder("dbasedir", "c:\\mdbase\\", false);
  Folder("nerolocalisation", "", false);
  Folder("cdrpatpath", "", true);

  auto notBelow = [](auto lo, auto to) {
    // A value below `lo` becomes `to`, not `lo`: for fontsize, 3 gives 8.
    return std::function<decltype(lo)(decltype(lo))>([lo, to](decltype(lo) x) { return x < lo ? to : x; });
  };
  using I16 = int16_t;
  using I32 = int32_t;
  Number<I16>("printlineno", 34, S::LeadingIfNotEmpty);
  Number<I16>("fontsize", 8, S::LeadingIfNotEmpty, notBelow(I16(4), I16(8)));
  // An out-of-range speed gives 32, not the default 4.
  Number<I16>("nerospeed", 4, S::LeadingIfNotEmpty, [](I16 x) { return I16(x < 1 || x > 52 ? 32 : x); });
  Number<I16>("nerodvdspeed", 4, S::LeadingIfNotEmpty, [](I16 x) { return I16(x < 1 || x > 52 ? 4 : x); });
  Number<I16>("servercount", 1, S::Leading, [](I16 x) { return I16(x < 1 || x > 25 ? 1 : x); });
  Number<I32>("tcpipport", 2001, S::Leading, notBelow(I32(1), I32(2001)));
  // Zero or a negative value gives -1.
  Number<I16>("backuppatcat", -1, S::Leading, [](I16 x) { return I16(x <= 0 ? -1 : x); });
  Number<I16>("filesyntax", 4, S::LeadingIfNotEmpty, notBelow(I16(3), I16(4)));
  // Below 1 gives 20, and above 40 gives 54.
  Number<I16>("maxfontssize", 24, S::Leading, [](I16 x) { return I16(x < 1 ? 20 : x > 40 ? 54 : x); });
  // 0 gives 180 and -1 gives 3600; other negative values stay as they are.
  Number<I32>("maxdateback", 180, S::Leading, [](I32 x) { return x == 0 ? 180 : x == -1 ? 3600 : x; });
  // A negative delay becomes 0.
  Number<I16>("AutoDelay", 6000, S::Leading, notBelow(I16(0), I16(0)));
  Number<I32>("QueueManagerWaitTime", 10, S::Leading, notBelow(I32(5), I32(10)));
  // Nothing reads it; an absurd count falls back to the usual one.
  Number<I32>("QueueManagerMaxCount", 32, S::Leading, [](I32 x) { return x < 16 ? 16 : x > 1024 ? 256 : x; });
  Number<I32>("QueueManagerMaxDelayCount", 256, S::Leading, Range<I32>(16, 1024));
  Number<I16>("CDAreadyToBurn", -1, S::WholeValue, [](I16 x) { return I16(x < 1 ? -1 : x > 1000 ? 1000 : x); });
  Number<I16>("MaxCDAreadyToBurn", 10, S::WholeValue, [](I16 x) { return I16(x < 1 ? -1 : x > 2000 ? 2000 : x); });
  Number<I32>("DispLimit", -1, S::WholeValue, notBelow(I32(10), I32(-1)));
  Number<I16>("AutoRunVersion", 1, S::WholeValue, notBelow(I16(1), I16(1)));
  Number<I16>("AutoProcesVersion", 1, S::Leading, [](I16 x) { return I16(x == 1 || x == 2 ? x : 1); });
  // "15000" is used, "15000ms" keeps the field, and both are then clamped to 10000–600000.
  Number<I32>("TCPKlientTimeOut", 25000, S::LeadingIfWholeValue, Range<I32>(10000, 600000));
  Custom<float>("DFontSize", 10, [](float& f, std::string_view v, ConfigRecord&) {
    // The whole value is stored as a float without rounding, and a partly numeric value keeps the
    // field.
    if (auto n = WholeValueNumber(v)) f = SingleOrRefuse(*n);
  });
  Number<I16>("CleanUpCDR", -1, S::WholeValue);
  Number<I16>("CleanUpPatCDR", 60, S::WholeValue);
  Number<I32>("KlientMinSpace", -1, S::WholeValue);
  Number<I32>("KlientMaxDirSpace", -1, S::WholeValue);

  Custom<int32_t>("debuglevel", 0, [](int32_t& f, std::string_view v, ConfigRecord&) {
    // Up to eight hex digits are read as raw bits: "0xFF" gives 255, "0xFFFFFFFF" gives -1, and
    // "0x" alone gives 0. More digits or a non-hex character refuse the line.
    if (v.size() >= 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X')) {
      const std::string_view hex = v.substr(2);
      if (hex.size() > 8) throw LineRefused{};
      uint32_t bits = 0;
      for (char c : hex) {
        int d = IsDigit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
        if (d < 0) throw LineRefused{};
        bits = bits << 4 | static_cast<uint32_t>(d);
      }
      f = static_cast<int32_t>(bits);
    } else {
      f = WholeOrRefuse<int32_t>(LeadingNumber(v));
    }
  });
  // The value is in millions of bytes: "700" gives 7e8. "0" or a non-numeric value uses the
  // fallback, 620 million for cdrmaxsize and 640 million for dvdsize.
  auto discSize = [](double zeroMillions) {
    return [zeroMillions](double& f, std::string_view v, ConfigRecord&) {
      if (v.empty()) return;
      double millions = LeadingNumber(v);
      if (millions == 0) millions = zeroMillions;
      f = millions * 1000000;
    };
  };
  Custom<double>("cdrmaxsize", 640e6, discSize(620));
  Custom<double>("dvdsize", 640e6, discSize(640));
  // A positive value below the threshold is raised to `to`; zero or a negative value is kept.
  // Example: minimumspacecda=500 gives 5000.
  auto minSpace = [](double below, double to) {
    return [below, to](double& f, std::string_view v, ConfigRecord&) {
      if (v.empty()) return;
      f = LeadingNumber(v);
      if (f > 0 && f < below) f = to;
    };
  };
  Custom<double>("minimumspace", 2000, minSpace(1000, 2000));
  Custom<double>("minimumspacecda", 1000, minSpace(1000, 5000));
  Custom<double>("minimumspacecdrive", 2000, minSpace(800, 2000));

  // Counter files: a value with a folder stands alone, a bare name lies in
  // the database folder as it stands when the line is read.
  Add("cdrautocountfile",
      [](ConfigRecord& r, const std::string&) { r.fields["cdrautocountfile"] = r.programFolder + "CDRcounter.licz"; },
      [](ConfigRecord& r, std::string_view v) {
        if (v.empty()) return;
        auto local = PathText::Local(v);
        if (!local) return;
        r.Ref<std::string>("cdrautocountfile") =
            local->find('/') != std::string::npos ? *local : r.Get<std::string>("dbasedir") + *local;
      });
  Add("cdautocountfile",
      [](ConfigRecord& r, const std::string&) { r.fields["cdautocountfile"] = r.programFolder + "CDcounter.licz"; },
      [](ConfigRecord& r, std::string_view v) {
        // A foreign path is ignored. An absolute path stays as written. A leading backslash is
        // dropped before the name is joined to dbasedir: "\x.licz" gives dbasedir + "x.licz".
        if (v.empty() || PathText::IsForeign(v)) return;
        std::string& f = r.Ref<std::string>("cdautocountfile");
        if (v.front() == '/') f = std::string(v);
        else f = r.Get<std::string>("dbasedir") + *PathText::Local(v.front() == '\\' ? v.substr(1) : v);
      });
  Add("filmspooldir", [](ConfigRecord& r, const std::string& t) { r.fields["filmspooldir"] = t + "Film/"; },
      [](ConfigRecord& r, std::string_view v) {
        if (v.empty()) return;
        auto local = PathText::Local(v);
        if (!local) return;
        // A bare name lies in tempdir as it stands at this line, and a trailing slash is added
        // either way.
        std::string f = local->find('/') != std::string::npos ? *local : r.Get<std::string>("tempdir") + *local;
        r.Ref<std::string>("filmspooldir") = PathText::WithTrailingSlash(f);
      });
  Custom<std::string>("dateformat", "yyyymmdd", [](std::string& f, std::string_view v, ConfigRecord&) {
    // An empty value brings back the default format.
    f = v.empty() ? "yyyymmdd" : std::string(v);
  });
  for (const char* k : {"nerodrive", "nero2drive", "nerodvddrive", "nerodvd2drive"})
    Custom<std::string>(k, "", [](std::string& f, std::string_view v, ConfigRecord&) {
      // Only the first character is kept.
      if (!v.empty()) f = FirstChars(v, 1);
    });
  Custom<std::string>("adobereaderpath", "", [](std::string& f, std::string_view v, ConfigRecord&) {
    if (v.empty()) return;
    auto local = PathText::Local(v);
    std::error_code ec;
    // The path is kept only when a regular file exists there; a non-empty value that names no file
    // empties the field.
    f = local && std::filesystem::is_regular_file(*local, ec) ? *local : std::string();
  });
  auto cutTo = [](size_t n) {
    return [n](std::string& f, std::string_view v, ConfigRecord&) {
      if (!v.empty()) f = FirstChars(v, n);
    };
  };
  // The names are cut to 15 characters and the client name to 64; an empty value keeps the field.
  for (const char* k : {"PrivateNetName", "RemoteNetName1", "RemoteNetName2"}) Custom<std::string>(k, "", cutTo(15));
  Custom<std::string>("TCPIPKlientName", "", cutTo(64));
  // Keys asearch1–3 and asearchname1–3 fill searches[0–2]. Codes are cut to 10 characters and
  // names are stored as given.
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i + 1);
    Add("asearch" + n, [](ConfigRecord&, const std::string&) {}, [i](ConfigRecord& r, std::string_view v) {
      if (!v.empty()) r.searches[i].code = FirstChars(v, 10);
    });
    Add("asearchname" + n, [](ConfigRecord&, const std::string&) {}, [i](ConfigRecord& r, std::string_view v) {
      if (!v.empty()) r.searches[i].name = std::string(v);
    });
  }
  // Gives the keys netdrivename1–8, netdrivepath1–8 and netdriveuser1–8 for netDrives[0–7].
  for (int i = 0; i < 8; ++i) {
    const std::string n = std::to_string(i + 1);
    for (const auto& entry : {std::pair{"name", &ConfigShare::name}, {"path", &ConfigShare::path},
                              {"user", &ConfigShare::user}}) {
      std::string ConfigShare::*member = entry.second;
      Add("netdrive" + std::string(entry.first) + n, [](ConfigRecord&, const std::string&) {},
          [i, member](ConfigRecord& r, std::string_view v) {
            if (!v.empty()) r.netDrives[i].*member = std::string(v);
          });
    }
  }
  Add("archmodalities", [](ConfigRecord&, const std::string&) {}, [](ConfigRecord& r, std::string_view v) {
    // Each line replaces the whole list: "CT, MR" gives "CT" and "MR" with a count of 2, and an
    // empty value gives a count of 0.
    r.archModalities.fill(std::string());
    int16_t count = 0;
    size_t pos = 0;
    // At most nine entries are taken and the rest are dropped; "CT," gives a second, empty entry.
    while (!v.empty() && count < 9) {
      const size_t comma = v.find(',', pos);
      r.archModalities[count++] = TrimBlanks(v.substr(pos, comma == std::string_view::npos ? v.npos : comma - pos));
      if (comma == std::string_view::npos) break;
      pos = comma + 1;
    }
    r.archModalityCount = count;
  });

  // Known keys that are read and ignored.
  for (const char* k : {"dicomdbase", "cdrpath", "cdpath", "maindbase", "incomefiledir", "retensiontime",
                        "retensiontime1", "FastCDATime", "klientretensiontime", "timebetweencheckincome"})
    Ignored(k);
}

const KeyTable& Keys() {
  // Built on the first call and kept for the program's life.
  static const KeyTable table;
  return table;
}

// "InComeModality<N><code>": entry N of the incoming-modality list.
void ApplyIncomingModality(ConfigRecord& r, std::string_view key, std::string_view value) {
  // Example: key "incomemodality2ct=mr" sets entry 2 to "CT|MR", and the list grows to two entries
  // if needed. The word may appear anywhere in the key, and a key without it is ignored.
  static constexpr std::string_view kWord = "incomemodality";
  const size_t at = key.find(kWord);
  if (at == std::string_view::npos) return;
  const size_t digitAt = at + kWord.size();
  // The digit must be 1–9; a missing digit or 0 refuses the line.
  if (digitAt >= key.size() || key[digitAt] < '1' || key[digitAt] > '9') throw LineRefused{};
  const size_t n = static_cast<size_t>(key[digitAt] - '0');
  const std::string code = TextCase::Upper(FirstChars(key.substr(digitAt + 1), 2));
  if (r.incomingModalities.size() < n) r.incomingModalities.resize(n);
  r.incomingModalities[n - 1] = code + "|" + TextCase::Upper(value);
}

}  // namespace

void ConfigKeys::SetDefaults(ConfigRecord& record, const std::string& tempDir) {
  // Fields from an earlier read are removed, so only table keys exist after this.
  record.fields.clear();
  record.netDrives.fill({});
  record.cdaShare = {};
  record.searches.fill({});
  record.archModalities.fill(std::string());
  record.archModalityCount = 0;
  // The incoming-modality list starts with one empty entry.
  record.incomingModalities.assign(1, std::string());
  record.magnifierZoom = 0;
  // Defaults are laid in table order, so that one may build on another.
  for (const KeySpec& spec : Keys().Specs()) spec.setDefault(record, tempDir);
}

// Any exception stops only this line; the record keeps whatever the rule wrote before it threw.
void ConfigKeys::ProcessKey(ConfigRecord& record, std::string_view key, std::string_view value) {
  try {
    if (const KeySpec* spec = Keys().Find(key)) spec->apply(record, value);
    else ApplyIncomingModality(record, key, value);
  } catch (const LineRefused&) {
    // The field keeps what it held.
  } catch (const std::exception&) {
    // A failing step skips its line; the next line is read as usual.
  }
}

// Names come in table order and table spelling, a repeated name included.
std::vector<std::string> ConfigKeys::KeyNames() {
  std::vector<std::string> names;
  for (const KeySpec& spec : Keys().Specs()) names.push_back(spec.name);
  return names;
}

}  // namespace viewer
