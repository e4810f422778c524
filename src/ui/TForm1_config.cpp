#include "ui/TForm1.h"

#include "ui_TForm1.h"

void TForm1::setupConfig() {}
void TForm1::Configurer1Click() {}
void TForm1::Apropos1Click() {}
void TForm1::Misejour1Click() {}
