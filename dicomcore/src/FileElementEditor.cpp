/*
 * Edits a file's elements and saves it. Apply opens the file with OpenWithOptionSets, then applies
 * each change through ElementWriter::SetFromText in the given order. It returns at the first
 * change that is refused, so SaveDataSet runs only when all of them succeeded. ParseTriples builds
 * the change list from a buffer of NUL-ended texts.
 */
#include "FileElementEditor.h"

#include <cstdlib>
#include <cstring>

#include <dicomcore/ObjectResultCodes.h>

#include "ElementWriter.h"
#include "ObjectList.h"

namespace dicomcore {

std::int32_t FileElementEditor::Apply(const char* path, const std::vector<Change>& changes, const char* outPath) {
  if (path == nullptr || outPath == nullptr) return Result::FileNotOpened;
  HeldObject object;
  const std::int32_t opened = OpenWithOptionSets(path, object);
  if (opened < 0) {
    // Pending CTN conditions are cleared before the open failure is mapped to its code.
    ClearCtnConditions();
    return OpenFailure(opened, Result::FileNotOpened);
  }
  for (const Change& change : changes) {
    const auto cond = ElementWriter::SetFromText(object.dataSet, change.tag, change.value.c_str(),
                                                 static_cast<std::uint32_t>(change.value.size()));
    // An element the VR cannot take stops the edit as a refusal does.
    if (!cond) return Result::ValueNotSet;
    if (*cond != kCtnNormal) return static_cast<std::int32_t>(*cond);
  }
  return SaveDataSet(object, outPath);
}

std::vector<FileElementEditor::Change> FileElementEditor::ParseTriples(const char* buffer, std::int32_t length,
                                                                       bool padValues) {
  std::vector<Change> changes;
  if (buffer == nullptr) return changes;
  std::int64_t consumed = 0;
  const char* p = buffer;
  // Each triple consumes its three texts and their three NULs: "8", "16" and "CT" consume 2 + 3 +
  // 3 = 8. The loop ends once consumed reaches length.
  while (consumed < length) {
    const std::size_t groupLength = std::strlen(p);
    const std::string group(p, groupLength);
    p += groupLength + 1;
    const std::size_t elementLength = std::strlen(p);
    const std::string element(p, elementLength);
    p += elementLength + 1;
    const std::size_t valueLength = std::strlen(p);
    std::string value(p, valueLength);
    p += valueLength + 1;
    consumed += std::int64_t(groupLength + elementLength + valueLength) + 3;
    if (padValues && value.size() % 2 != 0) value.push_back(' ');
    // Group and element are read as decimal by atoi, so "40" gives 0x28; text that is not a number
    // gives 0.
    changes.push_back({MakeTag(std::uint32_t(std::atoi(group.c_str())), std::uint32_t(std::atoi(element.c_str()))),
                       std::move(value)});
  }
  return changes;
}

}  // namespace dicomcore
