#include "ui/TForm1.h"

#include "ui_TForm1.h"

void TForm1::setupTransients() {}
void TForm1::ButtonRecupSNHttpClick() {}
void TForm1::PopupMenu3Popup() {}
void TForm1::Voirchamp1Click() {}
void TForm1::ButtonRecupNovaeClick() {}
