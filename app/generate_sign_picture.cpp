// The generate flow: the typed lines of a template window become a rendered
// sign picture that is shown, saved and confirmed.
#include "app/handlers.h"

void GenerateSignPicture(const TemplateSpec&) {}

void GenerateSignPicture1() { GenerateSignPicture(TemplateTable[0]); }
void GenerateSignPicture2() { GenerateSignPicture(TemplateTable[1]); }
void GenerateSignPicture3() { GenerateSignPicture(TemplateTable[2]); }
void GenerateSignPicture4() { GenerateSignPicture(TemplateTable[3]); }
void GenerateSignPicture5() { GenerateSignPicture(TemplateTable[4]); }
void GenerateSignPicture6() { GenerateSignPicture(TemplateTable[5]); }
void GenerateSignPicture7() { GenerateSignPicture(TemplateTable[6]); }
void GenerateSignPicture8() { GenerateSignPicture(TemplateTable[7]); }
void GenerateSignPicture9() { GenerateSignPicture(TemplateTable[8]); }
void GenerateSignPicture10() { GenerateSignPicture(TemplateTable[9]); }
