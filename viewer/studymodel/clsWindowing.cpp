/*
 * Builds and serves the four-level display-state tree. Create sizes the studies, series, images
 * and frames from the patient list. The current-position fields pick which frame record
 * CurrentWin, CopyCurrentWin and HoldFrames act on. Delete brings the tree back to one placeholder
 * study at a count of 0, with every current index at 1. Below the study level, nodes are reached
 * through each node's clamped CurWin, so an out-of-range index lands on the nearest node.
 */
#include "clsWindowing.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <string_view>

#include "clsDICOMPatients.h"

namespace viewer {

clsWindowing::clsWindowing() { Delete(); }

void clsWindowing::Delete() {
  auto first = std::make_shared<clsWStudy>();
  first->AddSeries(1);
  studies_.AssignOne(std::move(first));
  countStudies_ = 0;
  currentStudy_ = currentSeries_ = currentImage_ = currentFrame_ = 1;
}

int32_t clsWindowing::CreateStudies(int32_t n) {
  // n <= 0 leaves the tree untouched; this is how Create keeps the old tree for an empty list.
  if (n <= 0) return 0;
  studies_.Assign(n, NewNode<clsWStudy>);
  countStudies_ = n;
  return n;
}

int32_t clsWindowing::AddStudy(int32_t n) {
  if (n < 1) return 0;
  // Going from no study to one refills the single position Delete keeps, instead of adding a
  // position beside it.
  if (countStudies_ + n == 1) {
    studies_.AssignOne(std::make_shared<clsWStudy>());
  } else {
    studies_.Append(n, NewNode<clsWStudy>);
  }
  countStudies_ += n;
  return countStudies_;
}

std::shared_ptr<clsWStudy> clsWindowing::CurWin(int32_t index) const {
  if (index < 1) index = 1;
  return studies_.AtClamped(index, countStudies_);
}

int32_t clsWindowing::FramesOf(clsImageRecord& record, const FrameCounter& frames) {
  // Writes back into the record, so afterwards the model itself holds "1".
  if (record.NumberOfFr.empty()) record.NumberOfFr.assign(1, '1');
  std::string_view text = record.NumberOfFr;
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // std::from_chars takes no leading plus sign, so it is dropped here, after the spaces were
  // trimmed for the same reason.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  const bool number = !text.empty() && end == text.data() + text.size() &&
                      (ec == std::errc{} || ec == std::errc::result_out_of_range);
  // Example: "  +12 " trims to "12" and gives 12 at once.
  if (number && ec == std::errc{} && value >= 1 && value <= kMaxFrames) return static_cast<int32_t>(value);
  // A count that is no number, or one no image of ours can have, is not
  // believed: the file's own count decides when it can be had.
  const int32_t real = frames ? frames(record) : 0;
  if (real >= 1) return real > kMaxFrames ? kMaxFrames : real;
  // Example: without a usable counter, "99999" gives kMaxFrames, while "0" or "abc" gives 1. A
  // too-large negative such as "-99999999999999999999" also gives 1.
  const bool huge = number && (ec == std::errc::result_out_of_range || value > kMaxFrames);
  return huge && text.front() != '-' ? kMaxFrames : 1;
}

int32_t clsWindowing::Create(clsDICOMPatients& list, const FrameCounter& frames) {
  const int32_t count = list.count();
  if (CreateStudies(count) == 0) return 0;
  for (int32_t i = 1; i <= count; ++i) {
    auto entry = list.PatientData(static_cast<int16_t>(i));
    auto study = studies_.At(i);
    if (!entry) continue;
    // Each study gets the series count of its entry; an absent entry leaves its study node as
    // CreateStudies made it.
    study->CreateSeries(entry->SeriesCount());
    for (int32_t j = 1; j <= entry->SeriesCount(); ++j) {
      auto series = entry->SeriesRecord(j);
      auto node = study->CurWin(j);
      node->CreateImages(series->ImagesCount());
      for (int32_t k = 1; k <= series->ImagesCount(); ++k) {
        const int32_t n = FramesOf(*series->ImageRecord(k), frames);
        // CreateImages already gives every image one frame, so only counts above 1 need
        // rebuilding.
        if (n > 1) node->CurWin(k)->CreateFrames(n);
      }
    }
  }
  return 0;
}

std::shared_ptr<clsWin> clsWindowing::LookupWin(int32_t study, int32_t series) const {
  // The study is taken by position without clamping. Series, image and frame go through clamped
  // lookups with the current image and frame, and any missing node gives none.
  auto studyNode = studies_.At(study);
  auto seriesNode = studyNode->CurWin(series);
  if (!seriesNode) return nullptr;
  auto imageNode = seriesNode->CurWin(currentImage_);
  if (!imageNode) return nullptr;
  auto frameNode = imageNode->CurWin(currentFrame_);
  return frameNode ? frameNode->CurWin() : nullptr;
}

std::shared_ptr<clsWin> clsWindowing::CurrentWin(int32_t image, int32_t frame) {
  if (image > 0) currentImage_ = image;
  if (frame > 0) currentFrame_ = frame;
  // Study and series numbers below 1 are read as 1 for this lookup only; the stored values stay as
  // they are.
  const int32_t s = currentStudy_ < 1 ? 1 : currentStudy_;
  const int32_t r = currentSeries_ < 1 ? 1 : currentSeries_;
  if (countStudies_ <= 0 || s > countStudies_) return nullptr;
  // Example: a series made by CreateImages(0) holds no image node, so the first lookup gives none.
  // AddImages(1) then fills the first position and the second lookup succeeds. A second failure
  // ends with none.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      if (auto win = LookupWin(s, r)) return win;
    } catch (const std::exception&) {
    }
    if (attempt == 0) {
      // A series built without images gets its first image node here.
      try {
        studies_.At(s)->CurWin(r)->AddImages(1);
      } catch (const std::exception&) {
        return nullptr;
      }
    }
  }
  return nullptr;
}

void clsWindowing::HoldFrames(int32_t image, int32_t frames) {
  if (currentStudy_ < 1 || currentStudy_ > countStudies_) return;
  auto study = studies_.At(currentStudy_);
  if (!study || currentSeries_ < 1 || currentSeries_ > study->SeriesCount()) return;
  auto series = study->CurWin(currentSeries_);
  if (!series || image < 1 || image > series->ImageCount()) return;
  auto node = series->CurWin(image);
  // Example: an image with 1 frame asked for 40000 gets 32766 more and ends at kMaxFrames. A node
  // that already holds enough frames is left as it is.
  const int32_t wanted = std::min(frames, kMaxFrames);
  if (node && node->FramesCount() < wanted) node->AddFrames(wanted - node->FramesCount());
}

void clsWindowing::CopyCurrentWin(int32_t image, int32_t frame, const clsWin& source) {
  if (image > 0) currentImage_ = image;
  if (frame > 0) currentFrame_ = frame;
  // Bounded by the positions held rather than by CountStudies, so the one position Delete keeps is
  // accepted.
  if (currentStudy_ < 1 || currentStudy_ > static_cast<int32_t>(studies_.Size())) {
    throw std::out_of_range("Subscript out of range");
  }
  auto series = studies_.At(currentStudy_)->CurWin(currentSeries_);
  auto imageNode = series ? series->CurWin(currentImage_) : nullptr;
  if (!imageNode) throw std::out_of_range("Object variable not set");
  imageNode->CurWin(currentFrame_)->Copy(source);
}

void clsWindowing::Clear() {
  // Every frame record goes back to its defaults; the tree's shape and counts stay.
  for (int32_t s = 1; s <= countStudies_; ++s) {
    auto study = studies_.At(s);
    for (int32_t r = 1; r <= study->SeriesCount(); ++r) {
      auto series = study->CurWin(r);
      for (int32_t i = 1; i <= series->ImageCount(); ++i) {
        auto image = series->CurWin(i);
        // Image positions without a node are passed over.
        if (!image) continue;
        for (int32_t f = 1; f <= image->FramesCount(); ++f) image->CurWin(f)->CurWin()->Clear();
      }
    }
  }
}

}  // namespace viewer
