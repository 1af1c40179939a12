#pragma once
// The window data of the program's eleven windows: MainWindow and
// TemplateWindow1 to TemplateWindow10.
#include <array>
#include <cstddef>

#include "app/template_table.h"
#include "runtime/window_data.h"

inline constexpr WindowId kMainWindowId = 0x52010001;

extern const WindowData MainWindow;
// kTemplateWindows[N - 1] is TemplateWindowN.
extern const WindowData kTemplateWindows[kTemplateCount];

// All eleven, as InitRuntime takes them.
ListOf<const WindowData*> ProgramWindows();

// The first `count` elements of a constant array, as window data lists them.
template <typename T, std::size_t N>
constexpr ListOf<T> ListOfFirst(const std::array<T, N>& items, std::size_t count) {
  ListOf<T> list;
  list.items = items.data();
  list.count = count;
  return list;
}

template <typename T, std::size_t N>
constexpr ListOf<T> ListOfAll(const std::array<T, N>& items) {
  return ListOfFirst(items, N);
}
