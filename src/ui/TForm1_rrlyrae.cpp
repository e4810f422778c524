#include "ui/TForm1.h"

#include "ui_TForm1.h"

void TForm1::setupRRLyrae() {}
void TForm1::TabSheet6Show() {}
void TForm1::SpinEditMaxiAvantChange() {}
void TForm1::Button3Click() {}
void TForm1::Button4Click() {}
void TForm1::Button5Click() {}
void TForm1::Effacer4Click() {}
void TForm1::ButtonRecupGEOSClick() {}
