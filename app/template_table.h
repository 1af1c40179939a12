#pragma once
// The program's ten sign templates, in the order of the buttons on the main
// window. Each row joins what the handler families need about one template:
// the button that opens it, the ids of its window and of the controls in it,
// the service's number for it, its preview file and how many lines it sends.
// Every id is a fixed constant of the window data; none is ever computed.
#include "runtime/window_data.h"

struct TemplateSpec {
  int n;                         // 1 to 10: TemplateWindowN, 超级按钮N, handler N
  ControlId templateButton;      // 超级按钮N on the main window
  WindowId templateWindowId;     // TemplateWindowN
  ControlId selfControlId;       // that window acting as a control of itself
  int templateId;                // the service's number, sent as "id"
  const char* previewFile;       // under PreviewPath on the service
  int lineCount;                 // 3, or 4 for the four-line template
  ControlId pictureBox;          // 图片框1: preview and result picture
  ControlId generateButton;      // 按钮1, caption "生成"
  ControlId lineBoxes[4];        // 编辑框1 to 编辑框4 in line order; 0: none
};

inline constexpr int kTemplateCount = 10;

// Row N is element N - 1.
inline constexpr TemplateSpec kTemplateTable[kTemplateCount] = {
    {1, 0x16010007, 0x52010009, 0x06010008, 383, "1343715217467.gif", 3,
     0x1601000A, 0x16010013, {0x16010010, 0x16010011, 0x16010012, 0}},
    {2, 0x16011C97, 0x52011C99, 0x06011C98, 379, "1343055741948.gif", 3,
     0x16011CA0, 0x16011C9C, {0x16011C9E, 0x16011C9D, 0x16011C9A, 0}},
    {3, 0x16011CB1, 0x52011CB3, 0x06011CB2, 380, "1343244242184.gif", 3,
     0x16011CBB, 0x16011CB7, {0x16011CB9, 0x16011CB8, 0x16011CB5, 0}},
    {4, 0x16011CCD, 0x52011CCF, 0x06011CCE, 387, "1344523391376.gif", 3,
     0x16011CD6, 0x16011CD2, {0x16011CD4, 0x16011CD3, 0x16011CD0, 0}},
    {5, 0x16011CE8, 0x52011CEA, 0x06011CE9, 362, "1340626042724.gif", 3,
     0x16011CF1, 0x16011CED, {0x16011CEF, 0x16011CEE, 0x16011CEB, 0}},
    {6, 0x16011D03, 0x52011D05, 0x06011D04, 359, "1340298536197.gif", 3,
     0x16011D0C, 0x16011D08, {0x16011D0A, 0x16011D09, 0x16011D06, 0}},
    {7, 0x16011D1E, 0x52011D20, 0x06011D1F, 351, "1339331152665.gif", 3,
     0x16011D27, 0x16011D23, {0x16011D25, 0x16011D24, 0x16011D21, 0}},
    {8, 0x16011D39, 0x52011D3B, 0x06011D3A, 348, "1338958277476.gif", 4,
     0x16011D48, 0x16011D44, {0x16011D46, 0x16011D45, 0x16011D42, 0x16011D59}},
    {9, 0x16011D65, 0x52011D67, 0x06011D66, 337, "1337709558270.gif", 3,
     0x16011D6E, 0x16011D6A, {0x16011D6C, 0x16011D6B, 0x16011D68, 0}},
    {10, 0x16011D7E, 0x52011D80, 0x06011D7F, 258, "1329885507462.gif", 3,
     0x16011D87, 0x16011D83, {0x16011D85, 0x16011D84, 0x16011D81, 0}},
};
