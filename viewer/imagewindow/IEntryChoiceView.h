#pragma once

#include <string>
#include <vector>

namespace viewer {

// Controls that the entry and series choice drive beyond INavigationView:
// the series list that opens over the series bar, the patient choice that
// grouping hides, and the lookup-table controls. The form implements it over
// its widgets, tests over plain fields.
class IEntryChoiceView {
 public:
  virtual ~IEntryChoiceView() = default;

  // The series list: its items, and its selection; selecting another
  // position from code runs the list's click handling as a user's choice.
  virtual void SetSeriesItems(const std::vector<std::string>& items) = 0;
  // -1 when nothing is chosen.
  virtual int SelectedSeriesItem() const = 0;
  virtual void SelectSeriesItem(int position) = 0;
  // Open: the list shows and the series bar and series line hide; closed the
  // other way round.
  virtual void SetSeriesListOpen(bool open) = 0;

  // The patient list, its arrows, "Pat" and the grouping menu item with its
  // separator: hidden for good once all entries are shown as one.
  virtual void HidePatientChoice() = 0;

  // The check mark of the "no lookup table" menu item.
  virtual bool NoLutChecked() const = 0;
  // The lookup-table separator and the VOI button, shown once an image with
  // a lookup table is opened.
  virtual void ShowLutControls() = 0;
};

}  // namespace viewer
