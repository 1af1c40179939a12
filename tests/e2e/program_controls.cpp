/*
 * Finds the program's windows and template controls from outside by caption, class and window size
 * only. Each finder walks Descendants of a window and returns the first match, or null.
 * EditBoxesOf instead collects every edit box and orders them by screen top, so index k is the
 * k-th line from the top.
 */
#include "tests/e2e/program_controls.h"

#include <algorithm>

#include "tests/e2e/program_driver.h"

std::string MainWindowCaption(const std::string& siteAddress) {
  return "Vemro社区举牌生成器   " + siteAddress + "荣誉出品";
}

std::string ButtonCaption(int n) { return "美女举牌" + std::to_string(n); }

HWND PictureBoxOf(HWND window) {
  for (HWND child : Descendants(window)) {
    if (GetParent(child) == window && SameSize(WindowRectOf(child), 232, 312)) return child;
  }
  return nullptr;
}

HWND GroupBoxOf(HWND window) {
  for (HWND child : Descendants(window)) {
    // The low four bits of a button's style hold its type, so a group box matches whatever other
    // style flags are set.
    if (ClassOf(child) == "Button" && (GetWindowLongA(child, GWL_STYLE) & 0x0F) == BS_GROUPBOX) {
      return child;
    }
  }
  return nullptr;
}

std::vector<HWND> EditBoxesOf(HWND window) {
  std::vector<HWND> boxes;
  for (HWND child : Descendants(window)) {
    if (lstrcmpiA(ClassOf(child).c_str(), "Edit") == 0) boxes.push_back(child);
  }
  std::sort(boxes.begin(), boxes.end(), [](HWND a, HWND b) {
    return WindowRectOf(a).top < WindowRectOf(b).top;
  });
  return boxes;
}

HWND GenerateButtonOf(HWND window) {
  for (HWND child : Descendants(window)) {
    if (ClassOf(child) == "Button" && SameSize(WindowRectOf(child), 96, 40)) return child;
  }
  return nullptr;
}
