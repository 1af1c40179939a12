/*
 * Keeps the runtime's checked copy of the window table and the list of loaded windows, both in
 * function-local statics. StoreWindowTable validates the data before replacing the copy.
 * AddLoadedWindow gives each window the next load number. ForgetDestroyedWindow unbinds the
 * handle's records, drops the window and may post the quit message. Window and control records are
 * attached to their handles as window properties, so a handle leads back to its record.
 */
#include "runtime/gui/internal/window_records.h"

#include <algorithm>
#include <set>

namespace {

// The window properties that hold the records.
const char kWindowProperty[] = "SignRuntimeWindow";
const char kControlProperty[] = "SignRuntimeControl";

// While set, ForgetDestroyedWindow posts the quit message once the loaded list becomes empty.
bool lastWindowEndsProgram = false;

std::vector<WindowData>& WindowTable() {
  static std::vector<WindowData> table;
  return table;
}

std::vector<std::unique_ptr<LoadedWindow>>& Loaded() {
  static std::vector<std::unique_ptr<LoadedWindow>> loaded;
  return loaded;
}

// A parent id naming the window itself, whether NoWindow, the window's id or its selfControlId,
// means the control sits directly on the window.
bool IsWindowItself(const WindowData& window, std::uint32_t id) {
  return id == NoWindow || id == window.id || id == window.selfControlId;
}

bool IsWellFormed(const WindowData& window) {
  if (window.id == NoWindow) return false;
  // A non-empty list that starts at null has missing entries.
  if (window.controls.size() > 0 && window.controls.begin() == nullptr) return false;
  if (window.events.size() > 0 && window.events.begin() == nullptr) return false;
  std::set<ControlId> ids;
  for (const ControlData& control : window.controls) {
    if (control.id == NoWindow || IsWindowItself(window, control.id)) return false;
    if (!ids.insert(control.id).second) return false;
  }
  // Second pass, once all ids are known to be unique. For example, a control with parent 3 passes
  // only if control 3 is a GroupBox, is not that control, and sits directly on the window.
  for (const ControlData& control : window.controls) {
    if (IsWindowItself(window, control.parent)) continue;
    auto group = std::find_if(window.controls.begin(), window.controls.end(),
                              [&](const ControlData& c) { return c.id == control.parent; });
    if (group == window.controls.end() || group->kind != ControlKind::GroupBox ||
        group->id == control.id)
      return false;
    if (!IsWindowItself(window, group->parent)) return false;  // groups do not nest
  }
  return true;
}

}  // namespace

LoadedControl* LoadedWindow::FindControl(ControlId id) {
  for (auto& control : controls) {
    if (control->data->id == id) return control.get();
  }
  return nullptr;
}

bool StoreWindowTable(ListOf<const WindowData*> windows) {
  std::vector<WindowData> table;
  std::set<WindowId> ids;
  if (windows.size() > 0 && windows.begin() == nullptr) return false;
  for (const WindowData* window : windows) {
    // A single null, malformed or duplicate window rejects the whole table. The stored copy stays
    // as it was, because it is replaced only below.
    if (!window || !IsWellFormed(*window) || !ids.insert(window->id).second) return false;
    table.push_back(*window);
  }
  WindowTable() = std::move(table);
  return true;
}

void ReleaseWindowTable() {
  WindowTable().clear();
  WindowTable().shrink_to_fit();
}

const WindowData* FindWindowData(WindowId id) {
  for (const WindowData& window : WindowTable()) {
    if (window.id == id) return &window;
  }
  return nullptr;
}

LoadedWindow* AddLoadedWindow(std::unique_ptr<LoadedWindow> window) {
  // Pre-incremented, so the first load gets 1 and 0 is left for a window that is not loaded.
  static std::uint64_t loads = 0;
  window->loadNumber = ++loads;
  Loaded().push_back(std::move(window));
  return Loaded().back().get();
}

void RemoveLoadedWindow(LoadedWindow* window) {
  auto& loaded = Loaded();
  auto found = std::find_if(loaded.begin(), loaded.end(),
                            [&](const auto& w) { return w.get() == window; });
  // A pointer that is not listed is ignored.
  if (found == loaded.end()) return;
  // Moved out first: destroying the record must not run while it is listed.
  std::unique_ptr<LoadedWindow> gone = std::move(*found);
  loaded.erase(found);
}

void ForgetDestroyedWindow(LoadedWindow* window) {
  UnbindRecords(window->hwnd);
  RemoveLoadedWindow(window);
  // Unbinding first means that later lookups through the handle find no record that is about to be
  // freed.
  if (lastWindowEndsProgram && !AnyWindowLoaded()) PostQuitMessage(0);
}

void SetLastWindowEndsProgram(bool ends) { lastWindowEndsProgram = ends; }

LoadedWindow* FindLoadedWindow(WindowId id) {
  for (auto& window : Loaded()) {
    if (window->data.id == id) return window.get();
  }
  return nullptr;
}

bool AnyWindowLoaded() { return !Loaded().empty(); }

// A copy of the list, so later adds and removals do not disturb it. A removed window's pointer in
// it no longer names a live record.
std::vector<LoadedWindow*> LoadedWindows() {
  std::vector<LoadedWindow*> windows;
  for (auto& window : Loaded()) windows.push_back(window.get());
  return windows;
}

void BindRecord(HWND hwnd, LoadedWindow* window) { SetPropA(hwnd, kWindowProperty, window); }

void BindRecord(HWND hwnd, LoadedControl* control) { SetPropA(hwnd, kControlProperty, control); }

void UnbindRecords(HWND hwnd) {
  RemovePropA(hwnd, kWindowProperty);
  RemovePropA(hwnd, kControlProperty);
}

LoadedWindow* LoadedWindowOf(HWND hwnd) {
  // A null handle gives null without asking the system. A handle without the property also gives
  // null.
  return hwnd ? static_cast<LoadedWindow*>(GetPropA(hwnd, kWindowProperty)) : nullptr;
}

LoadedControl* LoadedControlOf(HWND hwnd) {
  return hwnd ? static_cast<LoadedControl*>(GetPropA(hwnd, kControlProperty)) : nullptr;
}
