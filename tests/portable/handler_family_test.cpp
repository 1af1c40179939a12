// The members of a handler family, made from the template table: member N
// must apply the family's routine to row N and to no other row.
#include "app/handler_family.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<const TemplateSpec*> appliedRows;

void RecordRow(const TemplateSpec& row) { appliedRows.push_back(&row); }

TEST(HandlerFamily, MemberNAppliesTheRoutineToRowN) {
  for (int n = 1; n <= kTemplateCount; ++n) {
    SCOPED_TRACE("member " + std::to_string(n));
    appliedRows.clear();
    Member<RecordRow>(n)();
    EXPECT_EQ(appliedRows, std::vector<const TemplateSpec*>{&kTemplateTable[n - 1]});
  }
}

NAME_FAMILY_MEMBERS(RecordRow);

TEST(HandlerFamily, TheMemberNamedNIsMemberN) {
  const EventHandler named[] = {RecordRow1, RecordRow2, RecordRow3, RecordRow4, RecordRow5,
                                RecordRow6, RecordRow7, RecordRow8, RecordRow9, RecordRow10};
  for (int n = 1; n <= kTemplateCount; ++n) EXPECT_EQ(named[n - 1], Member<RecordRow>(n)) << n;
}

}  // namespace
