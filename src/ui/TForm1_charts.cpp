/*
 * Calling these handlers has no effect: their bodies are empty.
 */
#include "ui/TForm1.h"

#include "ui_TForm1.h"

void TForm1::setupCharts() {}
void TForm1::ButtonRechAAVSOClick() {}
void TForm1::Zoom1Click() {}
void TForm1::ButtonEtalonClick() {}
void TForm1::Voirchamp2Click() {}
