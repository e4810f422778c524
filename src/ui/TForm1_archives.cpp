/*
 * These handlers have empty bodies, so calling them does nothing.
 */
#include "ui/TForm1.h"

#include "ui_TForm1.h"

void TForm1::setupArchives() {}
void TForm1::ButtonMesureAFOEVClick() {}
void TForm1::MenuItem3Click() {}
void TForm1::ButtonMesuresAFOEVListeClick() {}
void TForm1::ButtonImportAFOEVClick() {}
