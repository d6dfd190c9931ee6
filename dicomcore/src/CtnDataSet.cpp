/*
 * Wraps a CTN DCM_OBJECT in a handle that either owns it (closed on destruction) or only views it
 * (sequence items, borrowed identifiers). Every member takes CtnRuntime's lock before touching
 * CTN, and empties CTN's condition stack after a failure so stale conditions do not pile up. VR
 * numbers are translated between CTN's order and dicomcore's, which lacks OF. AddSequence moves
 * item ownership into CTN's list, while Items returns views into that list. ForEach and the float
 * helpers walk CTN's element list in order; ForEach reads fragments left in the file only after
 * its element walk ends.
 */
#include <ctn/ctn_os.h>
#include <ctn/dicom.h>
#include <ctn/condition.h>
#include <ctn/lst.h>
#include <ctn/dicom_objects.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "CtnDataSet.h"
#include "CtnFileCopy.h"
#include "CtnInputWalker.h"
#include "CtnRuntime.h"

namespace dicomcore {

namespace {

// CTN 3.2 numbers OF between OT and SH; our numbers skip it.
std::int32_t FromCtnVr(DCM_VALUEREPRESENTATION vr) {
  // Codes below DCM_OF pass through unchanged and OF itself becomes Vr::Unnumbered. Every later
  // code drops by one, so CTN's DCM_OF + 1 comes back as the number DCM_OF has, which is our SH.
  const int code = static_cast<int>(vr);
  if (code < static_cast<int>(DCM_OF)) return code;
  if (code == static_cast<int>(DCM_OF)) return Vr::Unnumbered;
  return code - 1;
}

DCM_VALUEREPRESENTATION ToCtnVr(std::int32_t vr) {
  // Anything outside 0..UT becomes DCM_UN, Vr::Unnumbered (31) included. Numbers from DCM_OF
  // upward are raised by one to step over CTN's OF.
  if (vr < 0 || vr > Vr::UT) return DCM_UN;
  return static_cast<DCM_VALUEREPRESENTATION>(vr < static_cast<int>(DCM_OF) ? vr : vr + 1);
}

DCM_OBJECT* Handle(void* handle) { return static_cast<DCM_OBJECT*>(handle); }

// The element is zero-filled so the fields not set here are empty, and it points at the caller's
// bytes rather than holding a copy of them.
DCM_ELEMENT MakeElement(std::uint32_t tag, std::int32_t vr, const void* data, std::uint32_t length) {
  DCM_ELEMENT e;
  std::memset(&e, 0, sizeof e);
  e.tag = tag;
  e.representation = ToCtnVr(vr);
  e.multiplicity = 1;
  e.length = length;
  e.d.ot = const_cast<void*>(data);
  return e;
}

// A zero-length value still needs an address CTN can copy nothing from.
const char kEmpty[2] = {0, 0};

}  // namespace

// Only an owning object closes CTN's data set; a view just forgets its handle.
CtnDataSet::~CtnDataSet() { Close(); }

// Nulling the source's handle makes its destructor's Close a no-op, so the data set is closed
// exactly once.
CtnDataSet::CtnDataSet(CtnDataSet&& other) noexcept : handle_(other.handle_), owned_(other.owned_) {
  other.handle_ = nullptr;
}

CtnDataSet& CtnDataSet::operator=(CtnDataSet&& other) noexcept {
  if (this != &other) {
    // Any data set this object already owns is closed before it takes over the other's handle.
    Close();
    handle_ = other.handle_;
    owned_ = other.owned_;
    other.handle_ = nullptr;
  }
  return *this;
}

void CtnDataSet::Close() {
  // A failed close is ignored, so its condition is cleared from CTN's stack rather than left for
  // later calls.
  if (handle_ != nullptr && owned_) {
    auto lock = CtnRuntime::Lock();
    DCM_OBJECT* obj = Handle(handle_);
    (void)DCM_CloseObject(&obj);
    (void)COND_PopCondition(TRUE);
  }
  handle_ = nullptr;
}

Condition CtnDataSet::Open(const CtnFileCopy& file, std::uint32_t options, CtnDataSet& out) {
  // Closing `out` first means a failed open leaves it empty rather than holding an earlier data
  // set.
  out.Close();
  auto lock = CtnRuntime::Lock();
  void* obj = nullptr;
  const Condition cond = file.Open(options, obj);
  if (cond != DCM_NORMAL) {
    (void)COND_PopCondition(TRUE);
    return cond;
  }
  // The temporary owning object is moved into `out`, which now closes the object when it goes.
  out = CtnDataSet(obj, true);
  return cond;
}

Condition CtnDataSet::Create(std::uint32_t options, CtnDataSet& out) {
  out.Close();
  auto lock = CtnRuntime::Lock();
  DCM_OBJECT* obj = nullptr;
  const CONDITION cond = DCM_CreateObject(&obj, options);
  if (cond != DCM_NORMAL) {
    // CTN may hand back a partly built object on failure; it is closed so nothing leaks.
    if (obj != nullptr) (void)DCM_CloseObject(&obj);
    return cond;
  }
  out = CtnDataSet(obj, true);
  return cond;
}

Condition CtnDataSet::Write(const std::string& path, std::uint32_t options) const {
  auto lock = CtnRuntime::Lock();
  DCM_OBJECT* obj = Handle(handle_);
  return DCM_WriteFile(&obj, options, path.c_str());
}

std::optional<ElementDescriptor> CtnDataSet::Find(std::uint32_t tag) const {
  auto lock = CtnRuntime::Lock();
  DCM_OBJECT* obj = Handle(handle_);
  DCM_ELEMENT e;
  std::memset(&e, 0, sizeof e);
  // An absent tag gives nullopt; the length is CTN's header length, not a count of bytes read.
  if (DCM_GetElement(&obj, tag, &e) != DCM_NORMAL) {
    (void)COND_PopCondition(TRUE);
    return std::nullopt;
  }
  return ElementDescriptor{tag, FromCtnVr(e.representation), e.length};
}

Condition CtnDataSet::Read(std::uint32_t tag, std::vector<std::uint8_t>& value) const {
  auto lock = CtnRuntime::Lock();
  DCM_OBJECT* obj = Handle(handle_);
  DCM_ELEMENT e;
  std::memset(&e, 0, sizeof e);
  // First pass: fetch the element header only, to learn its length and VR before sizing the
  // buffer.
  CONDITION cond = DCM_GetElement(&obj, tag, &e);
  if (cond != DCM_NORMAL) {
    (void)COND_PopCondition(TRUE);
    return cond;
  }
  // Undefined lengths (encapsulated pixels, sequences) have no flat value.
  if (e.length == 0xFFFFFFFFu || e.representation == DCM_SQ) return DCM_ILLEGALREPRESENTATION;
  value.assign(e.length, 0);
  // A zero-length element yields an empty vector and DCM_NORMAL without a second CTN call.
  if (e.length == 0) return DCM_NORMAL;
  // CTN copies the value into our buffer; the null context starts reading at the value's
  // beginning.
  e.d.ot = value.data();
  U32 returned = 0;
  void* ctx = nullptr;
  cond = DCM_GetElementValue(&obj, &e, &returned, &ctx);
  if (cond != DCM_NORMAL) {
    (void)COND_PopCondition(TRUE);
    value.clear();
    return cond;
  }
  // The vector is trimmed to the bytes CTN actually reported, which may be fewer than the header
  // length.
  value.resize(returned);
  return cond;
}

Condition CtnDataSet::Modify(std::uint32_t tag, std::int32_t vr, const void* data, std::uint32_t length) {
  auto lock = CtnRuntime::Lock();
  DCM_OBJECT* obj = Handle(handle_);
  // A null `data` is replaced by kEmpty, so a zero-length value still has an address to copy from.
  DCM_ELEMENT e = MakeElement(tag, vr, data != nullptr ? data : kEmpty, length);
  const CONDITION cond = DCM_ModifyElements(&obj, &e, 1, nullptr, 0, nullptr);
  if (cond != DCM_NORMAL) (void)COND_PopCondition(TRUE);
  return cond;
}

Condition CtnDataSet::Add(std::uint32_t tag, std::int32_t vr, const void* data, std::uint32_t length) {
  auto lock = CtnRuntime::Lock();
  DCM_OBJECT* obj = Handle(handle_);
  DCM_ELEMENT e = MakeElement(tag, vr, data != nullptr ? data : kEmpty, length);
  const CONDITION cond = DCM_AddElement(&obj, &e);
  if (cond != DCM_NORMAL) (void)COND_PopCondition(TRUE);
  return cond;
}

Condition CtnDataSet::RemoveGroup(std::uint16_t group) {
  auto lock = CtnRuntime::Lock();
  DCM_OBJECT* object = Handle(handle_);
  Condition condition = DCM_RemoveGroup(&object, group);
  if (condition != kCtnNormal) (void)COND_PopCondition(TRUE);
  return condition;
}

Condition CtnDataSet::Remove(std::uint32_t tag) {
  auto lock = CtnRuntime::Lock();
  DCM_OBJECT* obj = Handle(handle_);
  // CTN frees neither the items nor the list of a removed sequence.
  DCM_ELEMENT e;
  std::memset(&e, 0, sizeof e);
  LST_HEAD* items = nullptr;
  // For a sequence, its items and list are freed here before removal; for any other element this
  // step does nothing.
  if (DCM_GetElement(&obj, tag, &e) == DCM_NORMAL && e.representation == DCM_SQ &&
      DCM_GetSequenceList(&obj, tag, &items) == DCM_NORMAL && items != nullptr) {
    while (auto* item = reinterpret_cast<DCM_SEQUENCE_ITEM*>(LST_Pop(&items))) {
      if (item->object != nullptr) (void)DCM_CloseObject(&item->object);
      std::free(item);
    }
    (void)LST_Destroy(&items);
  }
  (void)COND_PopCondition(TRUE);
  const CONDITION cond = DCM_RemoveElement(&obj, tag);
  if (cond != DCM_NORMAL) (void)COND_PopCondition(TRUE);
  return cond;
}

// `items` is taken by value; the handle of each item is moved into a calloc'd node owned by CTN's
// list.
Condition CtnDataSet::AddSequence(std::uint32_t tag, std::vector<CtnDataSet> items) {
  auto lock = CtnRuntime::Lock();
  LST_HEAD* list = LST_Create();
  if (list == nullptr) return DCM_LISTFAILURE;
  for (CtnDataSet& item : items) {
    auto* node = static_cast<DCM_SEQUENCE_ITEM*>(std::calloc(1, sizeof(DCM_SEQUENCE_ITEM)));
    // If calloc fails, the loop stops; items not yet moved keep their handles and are closed when
    // `items` is destroyed.
    if (node == nullptr) break;
    node->object = Handle(item.handle_);
    item.handle_ = nullptr;  // the sequence owns it from here
    (void)LST_Enqueue(&list, reinterpret_cast<LST_NODE*>(node));
  }
  DCM_ELEMENT e = MakeElement(tag, Vr::SQ, nullptr, 0);
  e.d.sq = list;
  DCM_OBJECT* obj = Handle(handle_);
  const CONDITION cond = DCM_AddSequenceElement(&obj, &e);
  // On failure, the items already moved into the list have no other owner, so they are closed and
  // their nodes freed here.
  if (cond != DCM_NORMAL) {
    (void)COND_PopCondition(TRUE);
    while (auto* node = reinterpret_cast<DCM_SEQUENCE_ITEM*>(LST_Pop(&list))) {
      (void)DCM_CloseObject(&node->object);
      std::free(node);
    }
    (void)LST_Destroy(&list);
  }
  return cond;
}

// Each view has owned_ false and points at an item object inside the parent's sequence list.
std::vector<CtnDataSet> CtnDataSet::Items(std::uint32_t sequenceTag) const {
  std::vector<CtnDataSet> items;
  auto lock = CtnRuntime::Lock();
  DCM_OBJECT* obj = Handle(handle_);
  DCM_ELEMENT e;
  std::memset(&e, 0, sizeof e);
  LST_HEAD* list = nullptr;
  if (DCM_GetElement(&obj, sequenceTag, &e) != DCM_NORMAL || e.representation != DCM_SQ ||
      DCM_GetSequenceList(&obj, sequenceTag, &list) != DCM_NORMAL || list == nullptr) {
    (void)COND_PopCondition(TRUE);
    return items;
  }
  auto* item = reinterpret_cast<DCM_SEQUENCE_ITEM*>(LST_Head(&list));
  // Positioning on the head makes LST_Next continue from the first item.
  if (item != nullptr) (void)LST_Position(&list, reinterpret_cast<LST_NODE*>(item));
  while (item != nullptr) {
    if (item->object != nullptr) items.push_back(CtnDataSet(item->object, false));
    item = reinterpret_cast<DCM_SEQUENCE_ITEM*>(LST_Next(&list));
  }
  return items;
}

Condition CtnDataSet::Size(std::uint32_t& size) const {
  auto lock = CtnRuntime::Lock();
  DCM_OBJECT* obj = Handle(handle_);
  unsigned long length = 0;
  const CONDITION cond = DCM_GetObjectSize(&obj, &length);
  // `size` is written even when CTN fails.
  size = static_cast<std::uint32_t>(length);
  if (cond != DCM_NORMAL) (void)COND_PopCondition(TRUE);
  return cond;
}

namespace {
struct FragmentTally {
  const void* buffer = nullptr;  // ours, handed to CTN
  std::uint32_t fragments = 0;
  std::uint64_t bytes = 0;
  std::vector<void*> blocks;  // CTN's, freed once it returns
};

// CTN calls back once per fragment it starts (the offset table included)
// and once more, with no bytes, when the value ends. The offset table comes
// in a block CTN allocated for it and never frees: it is ours to free, but
// only after CTN returns, as it still reads the block after the call.
CONDITION TallyFragments(void* bytes, U32 bytesExported, int, int, int lastFlag, int startOfFragment, void* context) {
  auto* tally = static_cast<FragmentTally*>(context);
  // Every start counts except the closing call that carries no bytes. For example, an offset table
  // plus two fragments gives three starts and three fragments.
  if (startOfFragment && !(lastFlag && bytesExported == 0)) ++tally->fragments;
  tally->bytes += bytesExported;
  // Blocks are recorded once each, and our own buffer is excluded, so each CTN block is freed
  // exactly once.
  if (bytes != nullptr && bytes != tally->buffer &&
      std::find(tally->blocks.begin(), tally->blocks.end(), bytes) == tally->blocks.end()) {
    tally->blocks.push_back(bytes);
  }
  return DCM_NORMAL;
}
}  // namespace

// Element data is collected first and `visit` is called only at the end, so the visitor never runs
// during CTN's element walk.
void CtnDataSet::ForEach(const std::function<void(const ListedElement&)>& visit) const {
  auto lock = CtnRuntime::Lock();
  DCM_OBJECT* obj = Handle(handle_);
  std::vector<ListedElement> elements;
  DCM_ELEMENT* e = nullptr;
  CONDITION cond = DCM_GetFirstElement(&obj, &e);
  while (cond == DCM_NORMAL && e != nullptr) {
    ListedElement& listed = elements.emplace_back();
    listed.tag = e->tag;
    listed.vr = FromCtnVr(e->representation);
    listed.length = e->length;
    listed.value = e->representation == DCM_SQ ? nullptr : static_cast<const std::uint8_t*>(e->d.ot);
    listed.description = e->description;
    if (e->representation != DCM_SQ && e->length == 0xFFFFFFFFu) {
      // The value is a list of fragments, not bytes.
      listed.value = nullptr;
      listed.fragments = 0;
      // Each fragment adds its 8-byte item header. For example, fragments of 100 and 200 bytes
      // give 8 + 108 + 208 = 324.
      listed.fragmentBytes = 8;  // the sequence delimiter
      LST_HEAD* list = e->d.fragments;
      auto* item = list == nullptr ? nullptr : reinterpret_cast<DCM_FRAGMENT_ITEM*>(LST_Head(&list));
      if (item != nullptr) (void)LST_Position(&list, reinterpret_cast<LST_NODE*>(item));
      for (; item != nullptr; item = reinterpret_cast<DCM_FRAGMENT_ITEM*>(LST_Next(&list))) {
        ++*listed.fragments;
        listed.fragmentBytes += 8 + std::uint64_t{item->length};
      }
    }
    cond = DCM_GetNextElement(&obj, &e);
  }
  (void)COND_PopCondition(TRUE);
  // Fragments left in the file are walked there once the element walk is
  // done, as the lookup moves CTN's place in the element list.
  std::vector<unsigned char> buffer;
  for (ListedElement& listed : elements) {
    // Only encapsulated elements whose fragment list was empty in memory (left in the file) get
    // the second pass.
    if (!listed.fragments || *listed.fragments != 0) continue;
    buffer.resize(65536);
    FragmentTally tally;
    tally.buffer = buffer.data();
    // If this read fails, fragments stays 0 and fragmentBytes stays 8, counting the delimiter
    // alone.
    if (DCM_GetCompressedValue(&obj, listed.tag, buffer.data(), buffer.size(), &TallyFragments, &tally) ==
        DCM_NORMAL) {
      listed.fragments = tally.fragments;
      listed.fragmentBytes += tally.bytes + 8 * std::uint64_t{tally.fragments};
    }
    // CTN still reads these blocks during the call, so they are freed only now that it has
    // returned.
    for (void* block : tally.blocks) std::free(block);
    (void)COND_PopCondition(TRUE);
  }
  for (const ListedElement& listed : elements) visit(listed);
}

namespace {
// Calls `visit` for every element that is not a sequence, in items too, as
// deep as the walker lets sequences nest.
template <class Visit>
void VisitValues(DCM_OBJECT* obj, int depth, Visit& visit) {
  // Items nested deeper than the walker's limit are skipped silently, not reported.
  if (obj == nullptr || depth > CtnInputWalker::kMaxNesting) return;
  DCM_ELEMENT* e = nullptr;
  CONDITION cond = DCM_GetFirstElement(&obj, &e);
  while (cond == DCM_NORMAL && e != nullptr) {
    if (e->representation == DCM_SQ) {
      LST_HEAD* items = e->d.sq;
      auto* item = items == nullptr ? nullptr : reinterpret_cast<DCM_SEQUENCE_ITEM*>(LST_Head(&items));
      if (item != nullptr) (void)LST_Position(&items, reinterpret_cast<LST_NODE*>(item));
      for (; item != nullptr; item = reinterpret_cast<DCM_SEQUENCE_ITEM*>(LST_Next(&items))) {
        VisitValues(item->object, depth + 1, visit);
      }
    } else {
      visit(*e);
    }
    cond = DCM_GetNextElement(&obj, &e);
  }
}
}  // namespace

void CtnDataSet::SwapFloatValues() {
  auto lock = CtnRuntime::Lock();
  auto swap = [](DCM_ELEMENT& e) {
    if (e.d.ot == nullptr || e.length == DCM_UNSPECIFIEDLENGTH) return;
    // FD swaps in 8-byte units and FL and OF in 4-byte units; other VRs get unit 0 and are left
    // alone. A 10-byte FL swaps two units and leaves its last 2 bytes unchanged.
    const std::size_t unit = e.representation == DCM_FD                                 ? 8
                             : e.representation == DCM_FL || e.representation == DCM_OF ? 4
                                                                                          : 0;
    auto* bytes = static_cast<std::uint8_t*>(e.d.ot);
    // Reversing is its own inverse, so a second call restores the original byte order.
    for (std::size_t at = 0; unit != 0 && at + unit <= e.length; at += unit) std::reverse(bytes + at, bytes + at + unit);
  };
  VisitValues(Handle(handle_), 0, swap);
  (void)COND_PopCondition(TRUE);
}

bool CtnDataSet::HasOtherFloat() const {
  auto lock = CtnRuntime::Lock();
  bool found = false;
  // The whole tree is walked even after a match; `found` only ever turns from false to true.
  auto look = [&](const DCM_ELEMENT& e) { found = found || e.representation == DCM_OF; };
  VisitValues(Handle(handle_), 0, look);
  (void)COND_PopCondition(TRUE);
  return found;
}

Condition LookupDictionary(std::uint32_t tag, DictionaryEntry& entry) {
  auto lock = CtnRuntime::Lock();
  DCM_ELEMENT e;
  std::memset(&e, 0, sizeof e);
  e.tag = tag;
  // This call resolves through the __wrap_DCM_LookupElement wrapper, so (0028,0701) is known here
  // too.
  const CONDITION cond = DCM_LookupElement(&e);
  if (cond != DCM_NORMAL) {
    (void)COND_PopCondition(TRUE);
    return cond;
  }
  entry.vr = FromCtnVr(e.representation);
  // The description is terminated before it is copied, in case CTN filled the whole array.
  e.description[sizeof e.description - 1] = '\0';
  entry.description = e.description;
  return cond;
}

void ClearCtnConditions() {
  auto lock = CtnRuntime::Lock();
  (void)COND_PopCondition(TRUE);
}

}  // namespace dicomcore
