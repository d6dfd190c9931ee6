/*
 * Builds and reads the main window's tree of study entries from the shared MainWindowState. Fill
 * walks AllPatients, their series and their images by 1-based numbers, giving each node a
 * PatViewKey and a caption built from the entry's records. NodeClick, ClickFirstNode and
 * InvertChecks turn those keys back into numbers and refill DICOM::SelectedPatients with entries
 * taken from AllPatients. NodeClick also records the current node in the state. Language texts
 * come from module 39 through Text.
 */
#include "PatientTree.h"

#include <stdexcept>

#include <platform/Color.h>
#include <platform/Services.h>
#include <platform/Text.h>
#include <platform/TreeView.h>

#include "DICOM.h"
#include "PatViewKey.h"
#include "clstDICOMStudy.h"
#include "modStrInfos.h"

namespace viewer {

namespace {

constexpr int16_t kModule = 39;

std::string Text(int16_t number) { return modStrInfos::GetStrInfo(number, kModule); }

const platform::Color kPatientColour = platform::Rgb(0, 0, 64);
const platform::Color kSeriesColour = platform::Rgb(0, 0, 128);
const platform::Color kImageColour = platform::Rgb(0, 0, 240);

// Empty text counts as blank, as does text made only of spaces and tabs.
bool IsBlankText(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

// Throws when the list has no entry at this number, so Fill and the callers of NodeClick see a
// missing entry as an exception.
std::shared_ptr<clstDICOMStudy> Entry(const clsDICOMPatients& list, int32_t index) {
  auto entry = list.PatientData(static_cast<int16_t>(index));
  if (!entry) throw std::runtime_error("No study entry " + std::to_string(index));
  return entry;
}

}  // namespace

PatientTree::PatientTree(platform::TreeView& tree, MainWindowState& state) : tree_(tree), state_(state) {}

// '^' separates DICOM person name parts: "DOE^JOHN" with " " gives "DOE JOHN".
std::string PatientTree::FormatPersonName(const std::string& name, const std::string& separator) {
  std::string out;
  for (char c : name) {
    if (c == '^')
      out += separator;
    else
      out += c;
  }
  return out;
}

std::string PatientTree::PatientCaption(clstDICOMStudy& entry) {
  auto study = entry.DStudy();
  const std::string modality = entry.SeriesRecord(1)->SeriesRec()->Modality;
  std::string caption = FormatPersonName(study->PatientNam, " ") + " {/" + modality + "/  ID:" + study->PatientID +
                        "} [" + study->StudyDescr + "]";
  // For example, "DOE JOHN {/CT/  ID:123} [HEAD] /s:2/" for an entry with two series.
  return caption + " /s:" + std::to_string(entry.SeriesCount()) + "/";
}

std::string PatientTree::SeriesCaption(clstDICOMStudy& entry, int32_t series) {
  auto node = entry.SeriesRecord(series);
  auto record = node->SeriesRec();
  std::string caption = Text(12) + std::to_string(series) + " {ID:" + record->SeriesNumb + "}" +
                        " /i:" + std::to_string(node->ImagesCount());
  // With a blank description the caption ends right after the image count, as in "... /i:4/".
  if (IsBlankText(record->SeriesDesc)) return caption + "/";
  return caption + " /" + record->SeriesDesc + "/}";
}

std::string PatientTree::ImageCaption(clstDICOMStudy& entry, int32_t series, int32_t image) {
  auto record = entry.SeriesRecord(series)->ImageRecord(image);
  return Text(13) + std::to_string(image) + " {ID:" + record->ImageNumbe + "}";
}

void PatientTree::Fill() {
  tree_.Clear();
  try {
    const int32_t entries = state_.AllPatients.count();
    for (int32_t i = 1; i <= entries; ++i) {
      // Entries, series and images are numbered from 1, and the keys carry the same numbers so
      // that NodeClick can look the entry up again.
      auto entry = Entry(state_.AllPatients, i);
      const std::string patientKey = PatViewKey::Format(i);
      tree_.Add("", patientKey, PatientCaption(*entry)).SetForeColor(kPatientColour);
      for (int32_t j = 1; j <= entry->SeriesCount(); ++j) {
        const std::string seriesKey = PatViewKey::Format(i, j);
        tree_.Add(patientKey, seriesKey, SeriesCaption(*entry, j)).SetForeColor(kSeriesColour);
        const int32_t images = entry->SeriesRecord(j)->ImagesCount();
        for (int32_t k = 1; k <= images; ++k)
          tree_.Add(seriesKey, PatViewKey::Format(i, j, k), ImageCaption(*entry, j, k)).SetForeColor(kImageColour);
      }
    }
  } catch (const std::exception& failure) {
    // The failure's text follows a language text. Nodes added before the failure stay, and the
    // tree is still collapsed below.
    platform::MsgBox(Text(10) + failure.what());
  }
  CollapseAll();
}

void PatientTree::NodeClick(const std::string& key) {
  const auto parsed = PatViewKey::Parse(key);
  if (!parsed) throw std::runtime_error("Not a node of the study tree: " + key);
  // The state is written before the entry lookup, so a key whose entry is missing throws with the
  // new current node already recorded.
  state_.sCurrKey = key;
  state_.iCurrSeries = parsed->Series;
  state_.iCurrImage = parsed->Image;
  state_.iCurrEntry = parsed->Entry;
  auto& selected = DICOM::SelectedPatients();
  selected.Clear();
  // SelectedPatients ends with just this entry, whether a patient, series or image node was
  // clicked.
  selected.InsertPATDAT(Entry(state_.AllPatients, parsed->Entry));
}

bool PatientTree::ClickFirstNode() {
  const auto roots = tree_.Roots();
  if (roots.empty()) return false;
  // Selecting the node does not record it, so NodeClick runs as for a user click, for example with
  // "p0001".
  roots.front()->SetSelected(true);
  NodeClick(roots.front()->Key());
  return true;
}

void PatientTree::InvertChecks() {
  auto& selected = DICOM::SelectedPatients();
  selected.Clear();
  CollapseAll();
  // Every node flips, series and images included, but only patient roots count in CheckedEntries.
  for (platform::TreeNode* node : tree_.Nodes()) node->SetChecked(!node->Checked());
  for (int32_t entry : CheckedEntries())
    if (entry <= state_.AllPatients.count()) selected.InsertPATDAT(Entry(state_.AllPatients, entry));
  if (selected.count() == 0 && state_.AllPatients.count() > 0)
    selected.InsertPATDAT(Entry(state_.AllPatients, 1));
}

std::vector<int32_t> PatientTree::CheckedEntries() const {
  std::vector<int32_t> entries;
  int32_t n = 0;
  // Entries are numbered by their place among the patient roots, which matches the key numbers
  // while the roots stay as Fill built them.
  for (platform::TreeNode* node : tree_.Roots()) {
    const auto key = PatViewKey::Parse(node->Key());
    if (!key || !key->IsPatientNode()) continue;
    ++n;
    if (node->Checked()) entries.push_back(n);
  }
  return entries;
}

void PatientTree::CollapseAll() {
  for (platform::TreeNode* node : tree_.Nodes()) node->SetExpanded(false);
}

platform::TreeNode* PatientTree::FindByCaption(const std::string& answer) {
  // Both sides are case-folded, and an empty answer matches the first node.
  const std::string wanted = platform::FoldCase(answer);
  for (platform::TreeNode* node : tree_.Nodes()) {
    if (platform::FoldCase(node->Text()).starts_with(wanted)) {
      node->EnsureVisible();
      return node;
    }
  }
  return nullptr;
}

}  // namespace viewer
