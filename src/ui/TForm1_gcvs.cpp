#include "ui/TForm1.h"

#include "ui_TForm1.h"

void TForm1::setupGcvs() {}
void TForm1::TabSheet2Show() {}
void TForm1::Effacer1Click() {}
void TForm1::ButtonRAZClick() {}
void TForm1::ButtonImportVariableClick() {}
void TForm1::Voirdtails2Click() {}
