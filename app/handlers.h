#pragma once
// The program's event handlers, as the window data binds them.
#include "app/handler_family.h"
#include "app/template_table.h"

// The main window's created event: opens the home page in the browser.
void OpenHomePage();

// The three handler families, each one routine applied to one row of the
// template table; the window data binds member N of each for row N.

// ShowTemplateWindowN, the click of 超级按钮N: opens TemplateWindowN modally.
void ShowTemplateWindow(const TemplateSpec& row);
NAME_FAMILY_MEMBERS(ShowTemplateWindow);

// LoadTemplatePreviewN, the created event of TemplateWindowN: its preview into
// the picture box.
void LoadTemplatePreview(const TemplateSpec& row);
NAME_FAMILY_MEMBERS(LoadTemplatePreview);

// GenerateSignPictureN, the click of 按钮1 in TemplateWindowN: the generate flow.
void GenerateSignPicture(const TemplateSpec& row);
NAME_FAMILY_MEMBERS(GenerateSignPicture);
