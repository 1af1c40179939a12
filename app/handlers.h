#pragma once
// The program's event handlers, as the window data binds them. Each family is
// one routine applied to one row of the template table; member N works on
// row N.
#include "app/template_table.h"

// The main window's created event: opens the home page in the browser.
void OpenHomePage();

// Click of 超级按钮N: opens TemplateWindowN modally.
void ShowTemplateWindow(const TemplateRow& row);
void ShowTemplateWindow1();
void ShowTemplateWindow2();
void ShowTemplateWindow3();
void ShowTemplateWindow4();
void ShowTemplateWindow5();
void ShowTemplateWindow6();
void ShowTemplateWindow7();
void ShowTemplateWindow8();
void ShowTemplateWindow9();
void ShowTemplateWindow10();

// Created event of TemplateWindowN: its preview into the picture box.
void LoadTemplatePreview(const TemplateRow& row);
void LoadTemplatePreview1();
void LoadTemplatePreview2();
void LoadTemplatePreview3();
void LoadTemplatePreview4();
void LoadTemplatePreview5();
void LoadTemplatePreview6();
void LoadTemplatePreview7();
void LoadTemplatePreview8();
void LoadTemplatePreview9();
void LoadTemplatePreview10();

// Click of 按钮1 in TemplateWindowN: the generate flow.
void GenerateSignPicture(const TemplateRow& row);
void GenerateSignPicture1();
void GenerateSignPicture2();
void GenerateSignPicture3();
void GenerateSignPicture4();
void GenerateSignPicture5();
void GenerateSignPicture6();
void GenerateSignPicture7();
void GenerateSignPicture8();
void GenerateSignPicture9();
void GenerateSignPicture10();
