#include "ui/TForm1.h"

#include "ui_TForm1.h"

void TForm1::setupReport() {}
void TForm1::TabSheet7Show() {}
void TForm1::SpeedButton1Click() {}
void TForm1::SpeedButton2Click() {}
void TForm1::SpeedButton3Click() {}
void TForm1::BitBtnAjoutMesureAFOEVClick() {}
void TForm1::BitBtnEffacerMesureAFOEVClick() {}
void TForm1::BitBtnEffacerMesureVSNetClick() {}
void TForm1::LabeledEditObservateurDblClick() {}
void TForm1::ListBoxAFOEVObsClick() {}
void TForm1::LabeledEditObservateurChange() {}
void TForm1::EditObsVSNetChange() {}
void TForm1::CheckBoxInfClick() {}
void TForm1::CheckBoxSupClick() {}
void TForm1::CheckBoxIncClick() {}
void TForm1::RadioGroup1Click() {}
void TForm1::RadioGroup3Click() {}
void TForm1::ButtonVarSuivanteClick() {}
void TForm1::Publiermesures1Click() {}
void TForm1::PubliermesureSNClick() {}
void TForm1::PublierMesureNovaClick() {}
void TForm1::ButtonPublierMesuresClick() {}
