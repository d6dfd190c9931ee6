/*
 * Reads, parses, composes and writes the per-user window presets, one TAB-separated value per
 * modality group, and turns them into the seven-entry PresetList of the image window. Reading maps
 * a modality to its group, fetches the value through Utils::GetUserSetting and parses exactly
 * seven name, centre and width triples. An unreadable or malformed value falls back to the
 * built-in CT list or to generated defaults. Writing composes the text from the editor rows, with
 * defaults for blank fields, after a read of the same group. Numbers are read with "." or "," as
 * separator and kept within 16 bits.
 */
#include "WindowPresetStore.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <limits>

#include <platform/Text.h>

#include "DecimalText.h"
#include "ImageWindowSettings.h"
#include "Utils.h"

namespace viewer {
namespace {

constexpr const char* kValueName = "View";
constexpr char kTab = '\t';

std::string Upper(std::string text) {
  // The cast to unsigned char keeps toupper defined for bytes above 127.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The value of the number at the start of the text, 0 when there is none;
// "." and "," both separate the decimals, whatever the user's locale.
double LeadingValue(const std::string& text) { return DecimalText::Leading(text, ".,").value_or(0); }

// Clamps instead of refusing, unlike LeadingNumber, so 40000 becomes 32767 and -40000 becomes
// -32768.
int16_t Clamped16(double value) {
  const double r = std::nearbyint(value);
  return static_cast<int16_t>(std::clamp(r, static_cast<double>(std::numeric_limits<int16_t>::min()),
                                         static_cast<double>(std::numeric_limits<int16_t>::max())));
}

}  // namespace

WindowPresetStore::WindowPresetStore(std::string application)
    : application_(application.empty() ? ImageWindowSettings::ProgramFileName() : std::move(application)) {}

std::string WindowPresetStore::ReaderGroup(const std::string& modality) {
  // The comparison runs on the upper-cased text, so "ct" yields "CT", and the returned group is
  // always upper case.
  const std::string upper = Upper(modality);
  for (const char* group : {"MR", "CT", "CR", "XA", "NM", "DX"})
    if (upper == group) return upper;
  return "Other";
}

std::string WindowPresetStore::WriterGroup(const std::string& entry) {
  // Unlike ReaderGroup, this compares case-sensitively and stores a DX entry under the CR group.
  if (entry == "CR" || entry == "DX") return "CR";
  for (const char* group : {"CT", "MR", "NM", "XA"})
    if (entry == group) return entry;
  return "Other";
}

std::string WindowPresetStore::Read(const std::string& group) const {
  std::string value = Utils::GetUserSetting(kValueName, group, application_, "");
  // A value that cannot be read (too long for the read) answers "Error".
  if (platform::EqualsIgnoringCase(value, "error")) value.clear();
  return value;
}

void WindowPresetStore::Write(const std::string& entry, const PresetRows& rows) const {
  try {
    // A setting is written only into a key that exists; reading makes it.
    Read(WriterGroup(entry));
    // WriterGroup runs twice, once for the read and once for the save; any exception from either
    // is swallowed here.
    Utils::SaveUserSetting(kValueName, WriterGroup(entry), Compose(rows, entry), application_);
  } catch (const std::exception&) {
  }
}

std::optional<PresetRows> WindowPresetStore::Parse(const std::string& value) {
  // The whole value loses its leading spaces, so only the first name can.
  const size_t start = value.find_first_not_of(' ');
  // An empty or all-space value yields nothing.
  if (start == std::string::npos) return std::nullopt;
  PresetRows rows;
  size_t at = start;
  for (auto& row : rows) {
    for (std::string* field : {&row.name, &row.centre, &row.width}) {
      // Every one of the 21 fields, the last width included, must end with a TAB. A value with
      // fewer tabs yields nothing, and text after the 21st TAB is ignored.
      const size_t tab = value.find(kTab, at);
      if (tab == std::string::npos) return std::nullopt;
      *field = value.substr(at, tab - at);
      at = tab + 1;
    }
  }
  return rows;
}

std::string WindowPresetStore::Compose(const PresetRows& rows, const std::string& entry) {
  std::string value;
  for (size_t n = 0; n < rows.size(); ++n) {
    const PresetRow& row = rows[n];
    // For example, entry "CT" with row 3's name empty gives "Name_CT3". Centres are replaced only
    // when empty. A width of "0", "-5" or one that starts with no number reads as 0 or less and
    // becomes "2000".
    value += (row.name.empty() ? "Name_" + entry + std::to_string(n + 1) : row.name) + kTab;
    value += (row.centre.empty() ? std::string("1000") : row.centre) + kTab;
    value += (!row.width.empty() && LeadingValue(row.width) > 0 ? row.width : std::string("2000")) + kTab;
  }
  return value;
}

PresetList WindowPresetStore::BuiltInCt() {
  PresetList list;
  list.names = {"P.F.", "Head", "Spine", "Abdomen", "Bone", "Lung", "Ears"};
  list.centres = {50, 40, 80, 80, 600, -600, 600};
  list.widths = {120, 70, 360, 360, 2000, 1600, 4095};
  return list;
}

std::optional<int16_t> WindowPresetStore::LeadingNumber(const std::string& text) {
  // Unlike Clamped16, an out-of-range value here gives nothing.
  const double r = std::nearbyint(LeadingValue(text));
  if (r < std::numeric_limits<int16_t>::min() || r > std::numeric_limits<int16_t>::max()) return std::nullopt;
  return static_cast<int16_t>(r);
}

PresetList WindowPresetStore::GetValuesFromReg(const std::string& modality) const {
  PresetList list;
  // Stored rows take precedence. A centre or width that starts with no number reads 0, and any
  // width under 1 then becomes 1000.
  if (auto rows = Parse(Read(ReaderGroup(modality)))) {
    for (size_t n = 0; n < rows->size(); ++n) {
      list.names[n] = (*rows)[n].name;
      list.centres[n] = Clamped16(LeadingValue((*rows)[n].centre));
      list.widths[n] = Clamped16(LeadingValue((*rows)[n].width));
      if (list.widths[n] < 1) list.widths[n] = 1000;
    }
    return list;
  }
  // This runs only when nothing valid is stored. CT gets the built-in list; any other modality
  // gets generated names with centre 2000 and width 4000, so "MR" gives "W_MR1" to "W_MR7" with
  // the modality spelled as passed.
  if (Upper(modality) == "CT") return BuiltInCt();
  for (size_t n = 0; n < list.names.size(); ++n) {
    list.names[n] = "W_" + modality + std::to_string(n + 1);
    list.centres[n] = 2000;
    list.widths[n] = 4000;
  }
  return list;
}

}  // namespace viewer
