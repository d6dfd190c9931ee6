// The type information and the late-bound member tables describe the same
// members: a name or identifier that differs between them breaks either
// named arguments or calls by name.

#include <strings.h>

#include "../PelloraFixture.h"
#include "qcImageItem.h"
#include "qcImageItemCol.h"
#include "qcPrinter.h"
#include "qcTextItem.h"
#include "qcTextItemCol.h"

namespace pellora::testing {
namespace {

using namespace platform::com;

struct TableCase {
  const char* name;
  std::span<const DispatchMember> (*members)();
  ITypeInfo* (*info)();
};

const TableCase kTables[] = {
    {"qcPrinter", qcPrinter::Members, qcPrinter::TypeInfo},
    {"qcTextItem", qcTextItem::Members, qcTextItem::TypeInfo},
    {"qcTextItemCol", qcTextItemCol::Members, qcTextItemCol::TypeInfo},
    {"qcImageItemCol", qcImageItemCol::Members, qcImageItemCol::TypeInfo},
    {"qcImageItem", qcImageItem::Members, qcImageItem::TypeInfo},
};

class MemberTables : public ::testing::TestWithParam<TableCase> {};

TEST_P(MemberTables, AgreeWithTheTypeInformationEntryByEntry) {
  ITypeInfo* info = GetParam().info();
  ASSERT_NE(info, nullptr);
  const TYPEATTR* attr = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
  const auto members = GetParam().members();
  // One description per entry, in the same order (the slot order).
  ASSERT_EQ(attr->cFuncs, members.size());
  for (std::uint32_t i = 0; i < attr->cFuncs; ++i) {
    const FUNCDESC* f = nullptr;
    ASSERT_EQ(info->GetFuncDesc(i, &f), S_OK);
    const DispatchMember& m = members[i];
    SCOPED_TRACE(m.name);
    EXPECT_EQ(f->memid, m.id);
    BSTR name = nullptr;
    std::uint32_t count = 0;
    ASSERT_EQ(info->GetNames(f->memid, &name, 1, &count), S_OK);
    EXPECT_EQ(strcasecmp(Bstr::Attach(name).Str().c_str(), m.name), 0);
    const bool put = f->invkind == INVOKE_PROPERTYPUT || f->invkind == INVOKE_PROPERTYPUTREF;
    EXPECT_EQ(put, (m.kinds & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0);
    EXPECT_NE(m.kinds & f->invkind, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Pellora, MemberTables, ::testing::ValuesIn(kTables), CaseName<TableCase>);

}  // namespace
}  // namespace pellora::testing
