/*
 * Builds the text lines drawn over an image pane from the pane's DICOM header, into the seven
 * tables ViewerState keeps in InfoTables. LoadInfo2Tbl picks one of three routes: the load error
 * text, the general fill for a file without a modality, or Dispatch, which chooses the CT, MR, CR
 * or general fill. Each fill first sizes and empties the tables with DimAll, and stops there when
 * the pane's label is hidden. Otherwise it writes each line through Line, so a thrown
 * std::exception blanks only that line, and ends with FinishOrientation. The Fill helper holds the
 * shared per-line formatting. InfoTablesWrittenFor records which pane the tables now belong to,
 * and FillUnlessHeld checks that through InfoTablesHold.
 */
#include "InfoOverlay.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <stdexcept>

#include "DecimalText.h"
#include "Utils.h"

namespace viewer {

namespace {

// Only blanks are cut, not tabs or NULs. A text of blanks alone, or an empty one, gives "", and "
// CT 1 " gives "CT 1".
std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A getter's value without the blanks and NULs that pad it to even length.
std::string Unpad(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  return text;
}

// The cast to unsigned char keeps bytes above 0x7F, such as UTF-8 parts, from reaching
// std::tolower as negative values, which the C library does not accept.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The first `count` characters of a UTF-8 text, never cutting a character.
std::string FirstCharacters(const std::string& text, size_t count) {
  // Each pass steps over one lead byte and then every continuation byte (10xxxxxx). For "żab",
  // where ż is two bytes, a count of 2 ends the first pass at i=2 and the second at i=3, giving
  // "ża". A count beyond the text's length returns the whole text.
  size_t i = 0;
  while (i < text.size() && count > 0) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    --count;
  }
  return text.substr(0, i);
}

std::string Clean(const std::string& text) { return Utils::ReplaceInvalidChars(text, " ", ""); }

// An empty text counts as all digits, so an empty date stays empty and DayMonthYear returns "".
bool AllDigits(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A DICOM date (yyyymmdd, or with "." or "-" between its parts) as
// dd/mm/yyyy and one blank; a partial date shows only the parts it has.
std::string DayMonthYear(const std::string& stored) {
  std::string date = Trim(stored);
  // Separators are dropped by keeping digits only, so "1234-56-78" becomes "12345678". Digits
  // beyond the eighth are then cut.
  if (!AllDigits(date)) {
    std::string digits;
    for (char c : date) {
      if (c >= '0' && c <= '9') digits += c;
    }
    date = digits;
  }
  if (date.size() > 8) date.resize(8);
  // With 8 digits, "12345678" gives "78/56/1234 ". With 6, "123456" gives "56/1234 ". With 4,
  // "1234" gives "1234 ". Fewer than 4 digits give "".
  if (date.size() >= 8) return date.substr(6, 2) + "/" + date.substr(4, 2) + "/" + date.substr(0, 4) + " ";
  if (date.size() >= 6) return date.substr(4, 2) + "/" + date.substr(0, 4) + " ";
  if (date.size() >= 4) return date.substr(0, 4) + " ";
  return {};
}

// A DICOM time as hh:mm:ss and one blank; a time already holding ":" keeps
// its first 8 characters; hhmm and hh show only the parts present.
std::string HoursMinutes(const std::string& stored) {
  const std::string time = Trim(stored);
  if (time.empty()) return {};
  // A text holding ":" is returned as its first 8 characters, with no blank added.
  if (time.find(':') != std::string::npos) return time.substr(0, 8);
  std::string out;
  // Two-digit pairs are read from the start, at most three of them. "123045.5" gives "12:30:45 ",
  // and an odd "12345" gives "12:34 ". A pair holding a non-digit stops the loop, so "12ab" gives
  // "12 ".
  for (size_t i = 0; i + 1 < time.size() && i < 6; i += 2) {
    const std::string part = time.substr(i, 2);
    if (!AllDigits(part)) break;
    out += (out.empty() ? "" : ":") + part;
  }
  return out.empty() ? std::string() : out + " ";
}

}  // namespace

// The lines every modality shares, for one pane's image object.
struct InfoOverlay::Fill {
  InfoOverlay& owner;
  DCMclass& dcm;

  // Trimmed text of the header element; group and element are passed as int16_t, the type
  // GetTagValue1 takes.
  std::string Tag(uint16_t group, uint16_t element) const {
    return Trim(dcm.GetTagValue1(static_cast<int16_t>(group), static_cast<int16_t>(element), "string", true, -1));
  }
  bool Given(uint16_t group, uint16_t element) const { return !Tag(group, element).empty(); }
  std::string Fixed(double value, int decimals) const { return owner.Numbers().Fixed(value, decimals); }
  // A getter's "0.0" text, written by the C library in the process's number
  // format, with the user's separator instead.
  std::string Decimal(const std::string& text) const {
    // When Leading finds a number at the text's start, with "." or "," as its point, the line
    // shows that number at one decimal with the user's separator. Otherwise the text is kept
    // unchanged.
    const auto value = DecimalText::Leading(text, ".,");
    return value ? Fixed(*value, 1) : text;
  }
  // A header value shown as stored: when it is a plain decimal number, its
  // digits stay and only its point becomes the user's separator.
  std::string Stored(const std::string& text) const {
    // Only a text Whole accepts is changed, e.g. "2.5" becomes "2,5" when the user's separator is
    // ",". Any other text is shown exactly as stored.
    if (!DecimalText::Whole(text, ".")) return text;
    std::string shown = text;
    std::replace(shown.begin(), shown.end(), '.', owner.Numbers().Separator());
    return shown;
  }
  std::string Text(int n) const { return owner.Text(n); }

  int32_t StudyIndex() const { return owner.state_.CWindowing().CurrentStudy(); }
  std::shared_ptr<clstDICOMStudy> ShownStudy() const {
    // CurrentStudy is 1-based. An index of 0 or past the end gives nullptr, and the "/count"
    // suffixes below are then left off; unlike CurrentSeriesRecord, nothing in the state is
    // changed here.
    const int32_t s = StudyIndex();
    auto& studies = owner.state_.Studies;
    if (s < 1 || s > static_cast<int32_t>(studies.size())) return nullptr;
    return studies[static_cast<size_t>(s - 1)];
  }
  std::string SeriesCount() const {
    auto study = ShownStudy();
    return study ? "/" + std::to_string(study->SeriesCount()) : std::string();
  }
  std::string ImagesCount() const {
    auto study = ShownStudy();
    if (!study || study->SeriesCount() == 0) return {};
    // Appended to the image number, e.g. image 7 in a series of 120 gives Text(207) + "7/120".
    return "/" + std::to_string(study->SeriesRecord(owner.state_.CWindowing().CurrentSeries())->ImagesCount());
  }

  std::string StudyIdLine() const {
    const std::string id = Trim(dcm.GetStudyID());
    return id.empty() ? std::string() : Text(205) + id;
  }
  std::string SeriesLine() const {
    const std::string number = Trim(Clean(Trim(dcm.GetSeriesNumber())));
    // Series number 3 in a study of 5 series gives Text(206) + "3/5". A blank number hides the
    // whole line, count included.
    return number.empty() ? std::string() : Text(206) + number + SeriesCount();
  }
  std::string ImageLine() const {
    const std::string number = Trim(dcm.GetImageNumber());
    return number.empty() ? std::string() : Text(207) + number + ImagesCount();
  }
  std::string NameLine(bool cleanBeforeTest) const {
    const std::string name = Unpad(dcm.GetPatName());
    // The empty test uses the cleaned name when cleanBeforeTest is set (CT), and the name with
    // padding off otherwise (MR, CR). A file with no name gives "" even with patient data hidden,
    // while a hidden named patient gives " ".
    const std::string tested = Trim(cleanBeforeTest ? Clean(name) : name);
    if (tested.empty()) return {};
    if (PatientHidden()) return " ";
    return Trim(Clean(name));
  }
  // Switching patient data off blanks every line that names the patient;
  // the blank keeps the lines below where they were.
  bool PatientHidden() const { return owner.sources_.patientDataHidden && owner.sources_.patientDataHidden(); }
  // Unlike the other patient lines, this is written even for an empty ID, as "ID: " alone.
  std::string IdLine() const { return PatientHidden() ? " " : "ID: " + Trim(dcm.GetPatID()); }
  std::string BirthLine() const {
    const std::string birth = Trim(dcm.GetPatDOB());
    if (birth.empty()) return {};
    if (PatientHidden()) return " ";
    // Without an age the line starts with the date itself.
    const std::string age = Utils::StripLeadingZeros(Tag(0x0010, 0x1010));
    return (age.empty() ? std::string() : age + " ") + DayMonthYear(birth);
  }
  std::string DateLine() const { return DayMonthYear(dcm.GetStudyDate()); }
  std::string TimeLine() const {
    // Image, acquisition and series time are tried in that order; the first non-blank one is
    // formatted, and all blank gives "".
    for (const std::string& time : {Unpad(dcm.GetImageTime()), Unpad(dcm.GetAquisitionTime()), Unpad(dcm.GetSeriesTime())}) {
      if (!Trim(time).empty()) return HoursMinutes(time);
    }
    return {};
  }
  std::string Contrast() const {
    const std::string agent = Tag(0x0018, 0x0010);
    // The second element is read only when the first is empty.
    return agent.empty() ? Tag(0x0018, 0x1040) : agent;
  }
  std::string SeriesContrast() const {
    // CurrentSeriesRecord can set the current study, series and image to 1 and create an empty
    // study entry, so reading the contrast may change the state.
    auto record = owner.CurrentSeriesRecord();
    return record ? Trim(record->ContrastBo) : std::string();
  }
  // "rows x columns" of the image itself (turned with it), whatever size
  // it is drawn at: the drawn size of 8-bit and colour pictures is not
  // tied to the zoom the grey road keeps.
  std::string MatrixLine() const {
    // The original rows and columns are used, not the drawn size; a zero or negative value in
    // either hides the line.
    const int32_t rows = dcm.GetOrgRows();
    const int32_t cols = dcm.GetOrgCols();
    if (rows <= 0 || cols <= 0) return {};
    return std::to_string(rows) + " x " + std::to_string(cols);
  }
  bool RowsGiven() const { return dcm.ReadTagSize(0x0028, 0x0010) > 0; }
  std::string Kvp() const {
    const std::string kvp = dcm.GetkVp();
    // An empty or "0" kVp gives "", which also hides the mAs that the fills show only beside a
    // kVp. Any other value is returned untrimmed.
    return (Trim(kvp).empty() || Trim(kvp) == "0") ? std::string() : kvp;
  }
  std::string Diameter(bool withCollectionFallback) const {
    std::string diameter = Tag(0x0018, 0x1100);
    // The second element is tried only when withCollectionFallback is set, as in the lower right
    // corner of CT and MR.
    if (diameter.empty() && withCollectionFallback) diameter = Tag(0x0018, 0x0090);
    if (diameter.empty()) return {};
    // The stored value is divided by 10 and shown at one decimal, e.g. "350" gives "DFOV: 35.0cm",
    // with the user's separator.
    return "DFOV: " + Trim(Fixed(OverlayNumbers::Leading(diameter) / 10, 1)) + "cm";
  }
  std::string Comments() const {
    const std::string comments = Tag(0x0020, 0x4000);
    // The limit counts characters, not bytes, so a multi-byte character is never split.
    return FirstCharacters(comments, 64);
  }
};

InfoOverlay::InfoOverlay(ViewerState& state, OverlaySources sources)
    : state_(state), sources_(std::move(sources)) {}

OverlayNumbers InfoOverlay::Numbers() const { return OverlayNumbers(state_.bDecimalPoint ? '.' : ','); }

std::vector<std::string>& InfoOverlay::Table(OverlayPlace place) {
  return state_.InfoTables[static_cast<size_t>(place)];
}

void InfoOverlay::Dim(OverlayPlace place, int upper) { Table(place).assign(static_cast<size_t>(upper) + 1, ""); }

void InfoOverlay::DimAll(int leftTop, int rightTop) {
  Dim(OverlayPlace::LT, leftTop);
  Dim(OverlayPlace::MT, 1);
  Dim(OverlayPlace::RT, rightTop);
  Dim(OverlayPlace::LB, 1);
  Dim(OverlayPlace::MB, 1);
  Dim(OverlayPlace::RB, 1);
  Dim(OverlayPlace::LM, 1);
}

// The table only ever grows, and lines already there keep their text.
void InfoOverlay::Grow(OverlayPlace place, int upper) {
  auto& table = Table(place);
  if (table.size() < static_cast<size_t>(upper) + 1) table.resize(static_cast<size_t>(upper) + 1);
}

// An empty table gives -1.
int InfoOverlay::Upper(OverlayPlace place) { return static_cast<int>(Table(place).size()) - 1; }

void InfoOverlay::Set(OverlayPlace place, int line, const std::string& text) {
  // Writing past the end first enlarges the table, so a fill may go beyond what its Dim gave, as
  // CT's right top does with its kVp, mAs and ST lines.
  Grow(place, line);
  Table(place)[static_cast<size_t>(line)] = text;
}

bool InfoOverlay::LabelVisible(int pane) const {
  // Without a callback, every pane counts as labelled.
  return !sources_.windowLabelVisible || sources_.windowLabelVisible(pane);
}

// Without a callback, prefixed lines start directly with their value.
std::string InfoOverlay::Text(int number) const { return sources_.text ? sources_.text(number) : std::string(); }

void InfoOverlay::FinishOrientation() {
  // Each fill ends here, because DimAll emptied MB and LM. A fill that returns early for a hidden
  // label leaves them empty.
  Set(OverlayPlace::MB, 1, state_.sOrientBottom);
  Set(OverlayPlace::LM, 1, state_.sOrientLeft);
}

std::shared_ptr<clsSeriesRecord> InfoOverlay::CurrentSeriesRecord() {
  clsWindowing& tree = state_.CWindowing();
  // A current study, series or image of 0 is taken as the first and written back into the tree and
  // state. A study index still out of range gives nullptr, and an empty slot gets a new study
  // object before its series record is read.
  if (tree.CurrentStudy() == 0) tree.CurrentStudy(1);
  if (tree.CurrentSeries() == 0) tree.CurrentSeries(1);
  if (state_.lCurrImage == 0) state_.lCurrImage = 1;
  const int32_t s = tree.CurrentStudy();
  if (s < 1 || s > static_cast<int32_t>(state_.Studies.size())) return nullptr;
  auto& entry = state_.Studies[static_cast<size_t>(s - 1)];
  if (!entry) entry = std::make_shared<clstDICOMStudy>();
  return entry->SeriesRecord(tree.CurrentSeries())->SeriesRec();
}

void InfoOverlay::LoadInfo2Tbl(int pane) {
  try {
    const DCMclass& object = state_.PaneDCM(pane);
    if (!object.ReadStatus().empty()) {
      // The image failed to load: the pane keeps telling why, as the load
      // left it, rather than the header of what could not be shown.
      ResetInfoTables();
      Set(OverlayPlace::LT, 1, object.ReadStatus());
      state_.InfoTablesWrittenFor(pane);
      return;
    }
    const std::string modality = object.GetModality();
    // Only a file that has tags comes here; a blank modality with no tags goes on to Dispatch,
    // which leaves the tables untouched and unmarked.
    if (Trim(modality).empty() && object.GetTagCount() > 0) {
      // A file without a modality still names its own patient: the tables
      // must not keep the texts of the pane filled before it.
      state_.InfoTablesWrittenFor(pane);
      return LoadInfo2TblOther(pane);
    }
    Dispatch(pane, modality);
  } catch (const std::exception&) {
    // The overlay fill ends silently: the lines written so far stay.
  }
}

void InfoOverlay::LoadInfo2Tbl(int pane, const std::string& modality, std::shared_ptr<DCMclass> object) {
  // An empty modality ignores `object` and reads the pane's current object, as the one-argument
  // form does.
  if (modality.empty()) return LoadInfo2Tbl(pane);
  try {
    // The object goes into the pane first, because every fill reads it back through PaneDCM.
    state_.SetPaneDCM(pane, std::move(object));
    Dispatch(pane, modality);
  } catch (const std::exception&) {
  }
}

void InfoOverlay::Dispatch(int pane, const std::string& modality) {
  if (Trim(modality).empty()) return;
  // Marked first: a fill that stops half-way has still emptied the tables.
  state_.InfoTablesWrittenFor(pane);
  // Matching is exact and case-sensitive, so "ct", or an untrimmed "CT ", gets the general fill.
  if (modality == "CT") return LoadInfo2TblCT(pane);
  if (modality == "MR") return LoadInfo2TblMR(pane);
  if (modality == "CR") return LoadInfo2TblCR(pane);
  LoadInfo2TblOther(pane);
}

void InfoOverlay::ResetInfoTables() {
  DimAll(4, 8);
  Set(OverlayPlace::LT, 1, Text(78) + " lub zawiera tylko nagłówek");
  Set(OverlayPlace::LT, 2, "Wybierz kolejne obrazy");
  // -1 ties the tables to no pane, so FillUnlessHeld refills them for whichever pane asks next.
  state_.InfoTablesWrittenFor(-1);
}

void InfoOverlay::FillUnlessHeld(int pane) {
  // A pane outside 0..kMaxPanes-1, or one whose texts the tables already hold, is left alone.
  if (pane < 0 || pane >= ViewerState::kMaxPanes || state_.InfoTablesHold(pane)) return;
  LoadInfo2Tbl(pane);
  // LoadInfo2Tbl marks the pane whenever it writes. If the pane is still not held, nothing was
  // written: the tables are emptied to one line each and claimed for the pane, so no other pane's
  // lines stay on show.
  if (state_.InfoTablesHold(pane)) return;
  DimAll(1, 1);
  state_.InfoTablesWrittenFor(pane);
}

// Runs one line's computation; a failure leaves that line empty.
template <typename F>
static std::string Line(F&& compute) {
  // Exceptions not derived from std::exception still reach the caller.
  try {
    return compute();
  } catch (const std::exception&) {
    return {};
  }
}

void InfoOverlay::LoadInfo2TblCT(int pane) {
  using P = OverlayPlace;
  DimAll(6, 12);
  if (!LabelVisible(pane)) return;
  Fill f{*this, state_.PaneDCM(pane)};

  // The model, with padding off, and a header element, joined by a blank; with both empty, the
  // line is a single blank.
  Set(P::LT, 1, Line([&] { return Unpad(f.dcm.GetScannerModel()) + " " + f.Tag(0x0008, 0x1010); }));
  Set(P::LT, 2, Line([&] { return f.StudyIdLine(); }));
  Set(P::LT, 3, Line([&] { return f.SeriesLine(); }));
  Set(P::LT, 4, Line([&] { return f.ImageLine(); }));
  Set(P::LT, 5, Line([&] {
        const std::string bed = Trim(Clean(Trim(f.dcm.GetBedPosition())));
        return bed.empty() ? std::string() : Text(208) + f.Decimal(bed) + "mm";
      }));
  Set(P::LT, 6, Line([&] {
        const std::string series = f.SeriesContrast();
        // The series record's contrast comes first and the header's second; a value reading "none"
        // in any case is skipped.
        if (!series.empty() && Lower(series) != "none") return series;
        const std::string header = Trim(f.Contrast());
        if (!header.empty() && Lower(header) != "none") return "Kontrast: " + header;
        return std::string();
      }));
  int last = 6;
  // The check runs through Line, so a throwing ReadTagSize counts as no rows.
  if (Line([&] { return f.RowsGiven() ? std::string("y") : std::string(); }) == "y") {
    Grow(P::LT, 8);
    Set(P::LT, 8, Line([&] { return f.MatrixLine(); }));
    last = 8;
  }
  const std::string filter = Line([&] { return f.Tag(0x0018, 0x1160); });
  if (!filter.empty()) Set(P::LT, last + 1, "Filtr: " + filter);

  Set(P::MT, 1, "");
  Set(P::RT, 1, Line([&] { return Clean(Unpad(f.dcm.GetInstitutionName())); }));
  Set(P::RT, 2, Line([&] { return f.NameLine(true); }));
  Set(P::RT, 3, Line([&] { return f.IdLine(); }));
  Set(P::RT, 4, Line([&] { return f.BirthLine(); }));
  Set(P::RT, 5, Line([&] { return f.DateLine(); }));
  Set(P::RT, 6, Line([&] { return f.TimeLine(); }));
  Set(P::RT, 7, Line([&] {
        const std::string thickness = Trim(f.dcm.GetSliceThickness());
        return thickness.empty() ? std::string() : "SW " + f.Decimal(f.dcm.GetSliceThickness()) + "mm";
      }));
  int count = 7;
  const std::string kvp = Line([&] { return f.Kvp(); });
  if (!kvp.empty()) {
    Set(P::RT, ++count, kvp + "kVp");
    const std::string mas = Line([&] { return f.dcm.GetmAs(); });
    if (!mas.empty()) Set(P::RT, ++count, " " + mas + "mAs");
  }
  const std::string exposure = Line([&] { return f.Tag(0x0018, 0x1150); });
  if (!exposure.empty()) {
    // The stored value is divided by 1000 and shown at one decimal, e.g. "1500" gives "ST:1.5s".
    Set(P::RT, ++count, "ST:" + Trim(f.Fixed(OverlayNumbers::Leading(exposure) / 1000, 1)) + "s");
  }

  Dim(P::RB, 1);
  int rb = 0;
  const std::string tilt = Line([&] { return f.Tag(0x0018, 0x1120); });
  if (!tilt.empty()) Set(P::RB, ++rb, "Tilt: " + Trim(f.Fixed(OverlayNumbers::Leading(tilt), 1)));
  const std::string fov = Line([&] { return f.Diameter(true); });
  if (!fov.empty()) Set(P::RB, ++rb, fov);

  Set(P::LB, 1, Line([&] { return f.Comments(); }));
  FinishOrientation();
}

void InfoOverlay::LoadInfo2TblMR(int pane) {
  using P = OverlayPlace;
  DimAll(1, 11);
  if (!LabelVisible(pane)) return;
  Fill f{*this, state_.PaneDCM(pane)};

  Dim(P::LT, 11);
  Set(P::LT, 1, Line([&] {
        // A stored "1.5" shows as "1.5T", or "1,5T" with a comma separator.
        return Unpad(f.dcm.GetScannerModel()) + " " + f.Stored(f.Tag(0x0018, 0x0087)) + "T " +
               f.Tag(0x0008, 0x1010);
      }));
  Set(P::LT, 2, Line([&] { return f.StudyIdLine(); }));
  Set(P::LT, 3, Line([&] {
        const std::string description = f.Tag(0x0008, 0x103E);
        return description.empty() ? std::string() : Clean(description);
      }));
  Set(P::LT, 4, Line([&] { return f.SeriesLine(); }));
  Set(P::LT, 5, Line([&] { return f.ImageLine(); }));
  Set(P::LT, 6, Line([&] {
        // The first header element gives the position. When it is missing, the bed position is
        // read instead, and only a blank bed position hides the line. The value is shown at two
        // decimals, e.g. -120.5 gives Text(208) + "-120.50mm".
        double position = 0;
        const std::string location = f.Tag(0x0020, 0x1041);
        if (!location.empty()) {
          position = OverlayNumbers::Leading(location);
        } else {
          // The table position comes already written in the process's number
          // format: a "," there is its decimal separator too.
          const std::string bed = Trim(f.dcm.GetBedPosition());
          if (bed.empty()) return std::string();
          position = DecimalText::Leading(bed, ".,").value_or(0);
        }
        return Text(208) + f.Fixed(position, 2) + "mm";
      }));
  if (Line([&] { return f.RowsGiven() ? std::string("y") : std::string(); }) == "y") {
    Set(P::LT, 8, Line([&] { return f.MatrixLine(); }));
  }
  Set(P::LT, 9, Line([&] {
        const std::string header = Trim(f.Contrast());
        if (!f.SeriesContrast().empty() || !header.empty()) return "Kontrast: " + header;
        return std::string();
      }));
  Set(P::LT, 11, Line([&] { return f.Diameter(false); }));

  Set(P::MT, 1, "");

  Dim(P::LB, 4);
  Set(P::LB, 1, Line([&] {
        const std::string v = Trim(Clean(f.Tag(0x0018, 0x0091)));
        // Given reads the same element again; the prefix is written only when it has a value.
        return f.Given(0x0018, 0x0091) ? "ET:" + v : std::string();
      }));
  Set(P::LB, 2, Line([&] {
        return f.Given(0x0018, 0x0080) ? "TR:" + f.Stored(Trim(Clean(f.Tag(0x0018, 0x0080)))) : "";
      }));
  Set(P::LB, 3, Line([&] {
        return f.Given(0x0018, 0x0081) ? "TE:" + f.Stored(Trim(Clean(f.Tag(0x0018, 0x0081)))) : "";
      }));
  Set(P::LB, 4, Line([&] {
        const std::string thickness = f.Tag(0x0018, 0x0050);
        if (thickness.empty()) return std::string();
        // A thickness of "5" with a spacing of "6" gives "SW:5.00mm/6.00mm", with the user's
        // separator.
        std::string text = "SW:" + Trim(f.Fixed(OverlayNumbers::Leading(thickness), 2)) + "mm";
        const std::string spacing = f.Tag(0x0018, 0x0088);
        if (!spacing.empty()) text += "/" + Trim(f.Fixed(OverlayNumbers::Leading(spacing), 2)) + "mm";
        return text;
      }));
  int lb = 4;
  const std::string protocol = Line([&] { return f.Tag(0x0018, 0x1030); });
  if (!protocol.empty()) Set(P::LB, ++lb, "Prot:" + protocol);
  const std::string coil = Line([&] { return f.Tag(0x0018, 0x1250); });
  Set(P::LB, ++lb, coil.empty() ? std::string() : "Coil:" + Trim(Clean(coil)));
  const std::string comments = Line([&] { return f.Comments(); });
  if (!comments.empty()) Set(P::LB, ++lb, comments);

  // The right top is cut back from DimAll's 11 lines to 6 before anything is written into it.
  Dim(P::RT, 6);
  Set(P::RT, 1, Line([&] { return Unpad(f.dcm.GetInstitutionName()); }));
  Set(P::RT, 2, Line([&] { return f.NameLine(false); }));
  Set(P::RT, 3, Line([&] { return f.IdLine(); }));
  Set(P::RT, 4, Line([&] { return f.BirthLine(); }));
  Set(P::RT, 5, Line([&] { return f.DateLine(); }));
  Set(P::RT, 6, Line([&] { return f.TimeLine(); }));

  Dim(P::RB, 1);
  int rb = 0;
  const std::string tilt = Line([&] { return f.Tag(0x0018, 0x1120); });
  if (!tilt.empty()) Set(P::RB, ++rb, "Tilt: " + Trim(f.Fixed(OverlayNumbers::Leading(tilt), 1)));
  std::string fov = Line([&] { return f.Diameter(true); });
  // With neither diameter element present, spacing times count divided by 10 is used. A spacing of
  // 0.5 on both axes and a 512x512 image give "DFOV: 25.6x25.6cm". A zero spacing on either axis
  // hides the line.
  if (fov.empty()) {
    fov = Line([&] {
      const double x = f.dcm.GetPixelSizeX();
      const double y = f.dcm.GetPixelSizeY();
      if (x == 0 || y == 0) return std::string();
      return "DFOV: " + f.Fixed(x * f.dcm.GetCols() / 10, 1) + "x" + f.Fixed(y * f.dcm.GetRows() / 10, 1) + "cm";
    });
  }
  if (!fov.empty()) Set(P::RB, ++rb, fov);
  FinishOrientation();
}

void InfoOverlay::LoadInfo2TblCR(int pane) {
  using P = OverlayPlace;
  DimAll(1, 12);
  if (!LabelVisible(pane)) return;
  Fill f{*this, state_.PaneDCM(pane)};

  // DimAll sized the left top to 1 line; it is widened to 11 here. The right top is cut to 3 lines
  // below, and Set grows it again as needed.
  Dim(P::LT, 11);
  Set(P::LT, 1, Line([&] { return Trim(Unpad(f.dcm.GetScannerModel()) + " " + f.Tag(0x0008, 0x1010)); }));
  Set(P::LT, 2, Line([&] { return f.StudyIdLine(); }));
  Set(P::LT, 3, Line([&] {
        const std::string description = f.Tag(0x0008, 0x103E);
        return description.empty() ? std::string() : Clean(description);
      }));
  Set(P::LT, 4, Line([&] { return f.SeriesLine(); }));
  Set(P::LT, 5, Line([&] { return f.ImageLine(); }));
  // The trimmed header element is written as is, with no prefix.
  Set(P::LT, 6, Line([&] { return f.Tag(0x0018, 0x0015); }));
  if (Line([&] { return f.RowsGiven() ? std::string("y") : std::string(); }) == "y") {
    Set(P::LT, 8, Line([&] { return f.MatrixLine(); }));
  }
  Set(P::LT, 9, Line([&] {
        // Only the word is shown, never the agent's name.
        const bool any = !f.SeriesContrast().empty() || !Trim(f.Contrast()).empty();
        return any ? std::string("Kontrast") : std::string();
      }));
  Set(P::LT, 11, Line([&] { return f.Diameter(false); }));

  Dim(P::LB, 3);
  Set(P::LB, 1, Line([&] { return f.Given(0x0018, 0x0091) ? "ET:" + Trim(Clean(f.Tag(0x0018, 0x0091))) : ""; }));
  Set(P::LB, 2, Line([&] {
        return f.Given(0x0018, 0x0080) ? "TR:" + f.Stored(Trim(Clean(f.Tag(0x0018, 0x0080)))) : "";
      }));
  Set(P::LB, 3, Line([&] {
        return f.Given(0x0018, 0x0081) ? "TE:" + f.Stored(Trim(Clean(f.Tag(0x0018, 0x0081)))) : "";
      }));
  const std::string comments = Line([&] { return f.Comments(); });
  if (!comments.empty()) Set(P::LB, 4, comments);

  Set(P::MT, 1, "");

  Dim(P::RT, 3);
  Set(P::RT, 1, Line([&] { return Unpad(f.dcm.GetInstitutionName()); }));
  Set(P::RT, 2, Line([&] { return f.NameLine(false); }));
  Set(P::RT, 3, Line([&] { return f.IdLine(); }));
  int c = 3;
  const std::string accession = Line([&] { return f.Tag(0x0008, 0x0050); });
  if (!accession.empty()) Set(P::RT, ++c, "Nr:" + accession);
  Set(P::RT, c + 1, Line([&] { return f.BirthLine(); }));
  Set(P::RT, c + 2, Line([&] { return f.DateLine(); }));
  Set(P::RT, c + 3, Line([&] { return f.TimeLine(); }));
  int next = c + 3;
  const std::string kvp = Line([&] { return f.Kvp(); });
  if (!kvp.empty()) {
    const std::string mas = Line([&] { return f.dcm.GetmAs(); });
    // Here kVp and mAs share one line, unlike the CT fill.
    Set(P::RT, ++next, kvp + "kVp" + (mas.empty() ? std::string() : " " + mas + "mAs"));
  }
  const std::string exposure = Line([&] { return f.Tag(0x0018, 0x1150); });
  if (!exposure.empty()) {
    Set(P::RT, ++next, "ST:" + Trim(f.Fixed(OverlayNumbers::Leading(exposure) / 1000, 1)) + "sec");
  }
  FinishOrientation();
}

void InfoOverlay::LoadInfo2TblOther(int pane) {
  using P = OverlayPlace;
  DimAll(7, 7);
  if (!LabelVisible(pane)) return;
  Fill f{*this, state_.PaneDCM(pane)};

  Set(P::LT, 1, Line([&] {
        // Unlike NameLine, hidden data gives " " even when the name is empty. Otherwise the line
        // shows the cleaned name with its padding off.
        if (sources_.patientDataHidden && sources_.patientDataHidden()) return std::string(" ");
        return Clean(Unpad(f.dcm.GetPatName()));
      }));
  Set(P::LT, 2, Line([&] { return f.StudyIdLine(); }));
  Set(P::LT, 3, Line([&] { return f.SeriesLine(); }));
  Set(P::LT, 4, Line([&] { return f.ImageLine(); }));
  int p = 5;
  const int frames = f.dcm.GetFramesNo();
  if (frames > 1) {
    // The frame shown is lCurrFrame plus the pane index, e.g. lCurrFrame 3 in pane 1 of a 10-frame
    // file gives "4/10". The int64_t cast makes the sum in 64 bits.
    Set(P::LT, 5, Text(209) + std::to_string(static_cast<int64_t>(state_.lCurrFrame) + pane) + "/" +
                      std::to_string(frames));
    p = 6;
  }
  Set(P::LT, p, Line([&] {
        const std::string bed = Trim(f.dcm.GetBedPosition());
        return bed.empty() ? std::string() : Text(208) + f.Decimal(Trim(Clean(bed))) + "mm";
      }));
  Set(P::LT, p + 1, Line([&] {
        const std::string series = f.SeriesContrast();
        if (!series.empty()) return series;
        const std::string header = Trim(f.Contrast());
        return header.empty() ? std::string() : "Kontrast: " + header;
      }));
  // The matrix sits two lines below the contrast and DFOV two below the last line. With no frames
  // and all lines present: bed 5, contrast 6, matrix 8, filter 9, DFOV 11. With no matrix and a
  // filter, the filter is 7 and DFOV 9.
  int last = p + 1;
  // The test reads GetCols, but the line prints GetOrgCols and GetOrgRows.
  if (Line([&] { return f.dcm.GetCols() != 0 ? std::string("y") : std::string(); }) == "y") {
    // The matrix as stored, columns first: the header's values are the
    // drawn size once a picture has been fitted.
    Set(P::LT, last + 2, Line([&] {
          return std::to_string(f.dcm.GetOrgCols()) + " x " + std::to_string(f.dcm.GetOrgRows());
        }));
    last += 2;
  }
  const std::string filter = Line([&] { return f.Tag(0x0018, 0x1160); });
  if (!filter.empty()) Set(P::LT, ++last, filter);
  const std::string fov = Line([&] { return f.Diameter(false); });
  if (!fov.empty()) Set(P::LT, last + 2, fov);

  Set(P::MT, 1, "");

  Set(P::RT, 1, Line([&] { return Clean(Unpad(f.dcm.GetInstitutionName())); }));
  // Each line goes to the next free one: institution at 1, then the model when not blank, ID with
  // birth, date with time, thickness, and kVp with mAs.
  int k = 1;
  const std::string model = Line([&] { return Unpad(f.dcm.GetScannerModel()); });
  if (!Trim(model).empty()) Set(P::RT, ++k, model);
  Set(P::RT, ++k, Line([&] {
        const std::string birth = f.BirthLine();
        // IdLine never returns "", so this line is always written.
        return f.IdLine() + (birth.empty() ? std::string() : " " + birth);
      }));
  // DateLine ends with a blank, so the time follows directly, e.g. "78/56/1234 12:30 ".
  Set(P::RT, ++k, Line([&] { return f.DateLine() + f.TimeLine(); }));
  const std::string thickness = Line([&] { return f.dcm.GetSliceThickness(); });
  if (!Trim(thickness).empty()) Set(P::RT, ++k, "SW " + f.Decimal(thickness) + "mm");
  const std::string kvp = Line([&] { return f.Kvp(); });
  if (!kvp.empty()) {
    const std::string mas = Line([&] { return f.dcm.GetmAs(); });
    Set(P::RT, ++k, kvp + "kVp" + (mas.empty() ? std::string() : " " + mas + "mAs"));
  }

  Set(P::LB, 1, Line([&] { return f.Comments(); }));
  Set(P::RB, 1, "");
  FinishOrientation();
}

}  // namespace viewer
