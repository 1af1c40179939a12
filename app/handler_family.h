#pragma once
// The members of the handler families. A family is one routine applied to one
// row of the template table; its member N is the event handler that the window
// data binds for row N: the routine applied to kTemplateTable[N - 1]. The
// members are made here from the table, once for every family and row, so
// what the window tables call GenerateSignPicture8 is
// Member<GenerateSignPicture>(8), ShowTemplateWindow1 is
// Member<ShowTemplateWindow>(1), and so on.
#include <array>
#include <cstddef>
#include <utility>

#include "app/template_table.h"

using RowRoutine = void (*)(const TemplateRow& row);

namespace handler_family {

template <RowRoutine Routine, int N>
void ApplyToRow() {
  Routine(kTemplateTable[N - 1]);
}

template <RowRoutine Routine, std::size_t... Index>
constexpr std::array<EventHandler, sizeof...(Index)> MembersOf(std::index_sequence<Index...>) {
  return {&ApplyToRow<Routine, static_cast<int>(Index) + 1>...};
}

// Element N - 1 is member N.
template <RowRoutine Routine>
inline constexpr std::array<EventHandler, kTemplateCount> kMembers =
    MembersOf<Routine>(std::make_index_sequence<kTemplateCount>());

}  // namespace handler_family

// Member n, 1 to kTemplateCount, of the family of `Routine`.
template <RowRoutine Routine>
constexpr EventHandler Member(int n) {
  return handler_family::kMembers<Routine>[n - 1];
}
