#pragma once
// What the end-to-end tests of the program share: the stand-in service and
// the tests' own handler of http URLs for the whole test program, starting
// the program's test copy, and finding its windows and the controls of a
// template window from the outside.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/e2e/program_controls.h"
#include "tests/e2e/program_driver.h"
#include "tests/e2e/stand_in_service.h"

inline constexpr DWORD WaitMs = 20000;
inline const std::string SiteAddress = SIGN_E2E_SITE_ADDRESS;
inline const std::string MainCaption = MainWindowCaption(SiteAddress);

// Where the tests' URL handler logs what it is handed.
std::string BrowserLogPath();

// Samples near the four corners of the box's inside, clear of its border and
// of the figure in the middle of the picture.
std::vector<std::uint32_t> PictureBoxCorners(HWND pictureBox);
// Wine paints asynchronously: waits until all four corners show the colour.
bool PictureBoxShows(HWND pictureBox, std::uint32_t colour);
// The corners as hexadecimal colours, for a failure message.
std::string CornersText(HWND pictureBox);
// Waits until the window has been drawn: an area not drawn yet reads back
// black.
bool WaitUntilPainted(HWND window);

class ProgramFixture : public testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;

  // Starts the program and waits for its main window.
  HWND Start();
  HWND MainWindow() const;
  // The template window opened by a press of 超级按钮N: a visible top-level
  // window of the program other than the main window and a message box.
  HWND OpenTemplate(HWND main, int n);
  HWND TemplateWindow(HWND main) const;
  // Esc in the window; true once it is gone.
  bool CloseWithEsc(HWND window);
  std::vector<std::string> RequestedTargets() const;
  // Saves a BMP of the window under the test program's screenshots folder.
  void SaveScreenshot(HWND window, const std::string& name);

  static StandInService* service;
  RunningProgram program_;
};
