#include "ui/TForm1.h"

#include "ui_TForm1.h"

void TForm1::setupVariable() {}
void TForm1::TabSheet3Show() {}
void TForm1::ButtonRechercheGCVSClick() {}
void TForm1::LabeledEdit7Change() {}
void TForm1::BitBtn2Click() {}
void TForm1::BitBtn3Click() {}
void TForm1::ButtonPrecedentListeClick() {}
void TForm1::ButtonSuivantListeClick() {}
void TForm1::ButtonAjoutVisibleClick() {}
void TForm1::ButtonEffaceVariableCouranteClick() {}
void TForm1::LabeledEdit14Change() {}
void TForm1::LabeledEdit15Change() {}
void TForm1::EditMagLimitChange() {}
void TForm1::EditTailleChampChange() {}
