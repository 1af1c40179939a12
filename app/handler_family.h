#pragma once
// The members of the handler families. A family is one routine applied to one
// row of the template table; its member N is the event handler that the window
// data binds for row N: the routine applied to kTemplateTable[N - 1]. The
// members are made here from the table, once for every family and row:
// Member<GenerateSignPicture>(8) is GenerateSignPicture8, and
// NAME_FAMILY_MEMBERS gives each member that name.
#include <array>
#include <cstddef>
#include <utility>

#include "app/template_table.h"

using RowRoutine = void (*)(const TemplateSpec& row);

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

// Names the members of the family `Family` Family1 to Family10, the names the
// window data knows them by.
#define NAME_FAMILY_MEMBERS(Family)                                \
  static_assert(kTemplateCount == 10, "a name for every row");   \
  inline constexpr EventHandler Family##1 = Member<Family>(1);    \
  inline constexpr EventHandler Family##2 = Member<Family>(2);    \
  inline constexpr EventHandler Family##3 = Member<Family>(3);    \
  inline constexpr EventHandler Family##4 = Member<Family>(4);    \
  inline constexpr EventHandler Family##5 = Member<Family>(5);    \
  inline constexpr EventHandler Family##6 = Member<Family>(6);    \
  inline constexpr EventHandler Family##7 = Member<Family>(7);    \
  inline constexpr EventHandler Family##8 = Member<Family>(8);    \
  inline constexpr EventHandler Family##9 = Member<Family>(9);    \
  inline constexpr EventHandler Family##10 = Member<Family>(10)
