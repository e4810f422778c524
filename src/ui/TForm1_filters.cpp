#include "ui/TForm1.h"

#include "ui_TForm1.h"

void TForm1::setupFilters() {}
void TForm1::ButtonFiltrerClick() {}
void TForm1::ButtonTousTypeClick() {}
void TForm1::ButtonAucunTypeClick() {}
void TForm1::ButtonTouteConstelClick() {}
void TForm1::ButtonAucuneConstelClick() {}
void TForm1::ButtonVLPClick() {}
void TForm1::ButtonVCPClick() {}
void TForm1::ButtonMiraClick() {}
void TForm1::ButtonRRLyraeClick() {}
void TForm1::CheckListBox1ClickCheck() {}
void TForm1::CheckBoxRefiltrerClick() {}
void TForm1::CheckBoxFiltreLExistantClick() {}
void TForm1::Voirdtails1Click() {}
