// The members of a handler family, made from the template table: member N
// must apply the family's routine to row N and to no other row.
#include "app/handler_family.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<const TemplateRow*> appliedRows;

void RecordRow(const TemplateRow& row) { appliedRows.push_back(&row); }

TEST(HandlerFamily, MemberNAppliesTheRoutineToRowN) {
  for (int n = 1; n <= kTemplateCount; ++n) {
    SCOPED_TRACE("member " + std::to_string(n));
    appliedRows.clear();
    Member<RecordRow>(n)();
    EXPECT_EQ(appliedRows, std::vector<const TemplateRow*>{&kTemplateTable[n - 1]});
  }
}

}  // namespace
