/*
 * The setup function and the button handlers here have empty bodies and change nothing.
 */
#include "ui/TForm1.h"

#include "ui_TForm1.h"

void TForm1::setupExports() {}
void TForm1::BitBtnExportVariableClick() {}
void TForm1::ButtonExportRRClick() {}
void TForm1::ButtonExportSN_PrismClick() {}
void TForm1::Button7Click() {}
void TForm1::ButtonNovaePrismClick() {}
void TForm1::ButtonNovaeTxtClick() {}
