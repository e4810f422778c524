// The Variable sheet: one catalogue star at a time, its chart picture, the search by
// designation and the navigation through the catalogue and the current list.
#include <QAction>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>

#include "catalogue/textutil.h"
#include "sheet/display.h"
#include "ui/TForm1.h"
#include "ui_TForm1.h"

using namespace taliven;

namespace {

QString q(const std::string& s) {
    return QString::fromUtf8(s);
}

void setTextColour(QLineEdit* edit, bool ok) {
    QPalette p = edit->palette();
    const QColor c = ok ? QColor(Qt::black) : QColor(Qt::red);
    // Both groups are set so that the colour stays the same when the window loses the focus.
    p.setColor(QPalette::Active, QPalette::Text, c);
    p.setColor(QPalette::Inactive, QPalette::Text, c);
    edit->setPalette(p);
}

// A position edit holds its text without surrounding blanks; the cursor keeps its place in the
// text that remains.
void trimEdit(QLineEdit* edit) {
    const QString t = edit->text();
    const QString trimmed = QString::fromUtf8(trim(t.toStdString()));
    // This also ends the recursion: setText below fires textChanged, whose handler calls trimEdit
    // again, and that second pass finds nothing left to trim.
    if (trimmed == t) return;
    int cursor = edit->cursorPosition();
    int lead = 0;
    while (lead < t.size() && t[lead].unicode() <= ' ') ++lead;
    // Leading blanks removed before the cursor pull it left. With two of them, a cursor at 4 moves
    // to 2 and one at 1 would give -1, so it is held at 0. The upper bound covers a cursor that
    // stood in trailing blanks.
    cursor = std::clamp(cursor - lead, 0, static_cast<int>(trimmed.size()));
    edit->setText(trimmed);
    // setText puts the cursor at the end, so the place is restored after it.
    edit->setCursorPosition(cursor);
}

}  // namespace

// The textChanged signals also fire when code sets the text, so Affiche_Variable and
// ButtonEffaceVariableCouranteClick run the position handlers too.
void TForm1::setupVariable() {
    connect(ui_->Button1, &QPushButton::clicked, this,
            [this] { guard([this] { ButtonRechercheGCVSClick(); }); });
    // Button1 is the sheet's default button: Enter in the search entry runs the search.
    connect(ui_->LabeledEdit7, &QLineEdit::returnPressed, this,
            [this] { guard([this] { ButtonRechercheGCVSClick(); }); });
    connect(ui_->LabeledEdit7, &QLineEdit::textChanged, this,
            [this] { guard([this] { LabeledEdit7Change(); }); });
    connect(ui_->BitBtn2, &QPushButton::clicked, this,
            [this] { guard([this] { BitBtn2Click(); }); });
    connect(ui_->BitBtn3, &QPushButton::clicked, this,
            [this] { guard([this] { BitBtn3Click(); }); });
    connect(ui_->ButtonPrecedentListe, &QPushButton::clicked, this,
            [this] { guard([this] { ButtonPrecedentListeClick(); }); });
    connect(ui_->ButtonSuivantListe, &QPushButton::clicked, this,
            [this] { guard([this] { ButtonSuivantListeClick(); }); });
    connect(ui_->ButtonAjoutVisible, &QPushButton::clicked, this,
            [this] { guard([this] { ButtonAjoutVisibleClick(); }); });
    connect(ui_->ButtonEffaceVariableCourante, &QPushButton::clicked, this,
            [this] { guard([this] { ButtonEffaceVariableCouranteClick(); }); });
    connect(ui_->LabeledEdit14, &QLineEdit::textChanged, this,
            [this] { guard([this] { LabeledEdit14Change(); }); });
    connect(ui_->LabeledEdit15, &QLineEdit::textChanged, this,
            [this] { guard([this] { LabeledEdit15Change(); }); });
    connect(ui_->EditMagLimit, &QLineEdit::textChanged, this,
            [this] { guard([this] { EditMagLimitChange(); }); });
    connect(ui_->EditTailleChamp, &QLineEdit::textChanged, this,
            [this] { guard([this] { EditTailleChampChange(); }); });
}

// Fills the sheet for star n, counted from 1. A number outside the catalogue leaves the display as
// it was. CurrentStar is not changed here; callers set it before the call.
void TForm1::Affiche_Variable(int n) {
    Catalogue& cat = state_.catalogue;
    if (n < 1 || n > cat.CatalogueCount()) return;
    const StarTexts t = starTexts(cat, n);
    ui_->LabeledEdit8->setText(q(t.name));
    ui_->LabeledEdit9->setText(q(t.type));
    ui_->LabeledEdit10->setText(q(t.spType));
    ui_->LabeledEdit15->setText(q(t.dec));
    // Each position edit that changes runs its handler. The check made while only the declination
    // is new is replaced by the one that follows here if the right ascension changes too.
    ui_->LabeledEdit14->setText(q(t.ra));
    ui_->LabeledEdit12->setText(q(t.max));
    ui_->LabeledEdit13->setText(q(t.min));
    ui_->LabeledEdit11->setText(q(t.epoch));
    ui_->LabeledEdit16->setText(q(t.period));
    ui_->LabeledEditMin2->setText(q(t.min2));

    // The chart stored for this designation: the first file that decodes as a picture. A file
    // that cannot be decoded counts as no chart; the picture shown before stays under the panel.
    // The bytes are read by the path as found, so a directory named in 8-bit text still works.
    const std::string base = ui_->LabeledEdit8->text().toStdString();
    bool shown = false;
    for (const std::string& path : chartCandidates(state_.settings.RepAAVSO, base)) {
        const std::optional<std::string> bytes = readFile(path);
        QImage image;
        // The test for missing bytes comes first, since the decoding reads through the optional.
        if (!bytes || !image.loadFromData(reinterpret_cast<const uchar*>(bytes->data()),
                                          static_cast<int>(bytes->size())))
            continue;
        ui_->Image1->setPixmap(QPixmap::fromImage(image));
        shown = true;
        break;
    }
    // The panel covers the picture area when no chart was found and is raised above the older
    // picture. Zoom follows the same flag, so that older picture cannot be zoomed for the wrong
    // star.
    ui_->Panel1->setVisible(!shown);
    if (!shown) ui_->Panel1->raise();
    ui_->Zoom1->setEnabled(shown);
}

namespace {

// ButtonRechAAVSO and ButtonEtalon are also switched by the two position handlers, so the last
// call decides. Callers therefore use this after they have changed the edits.
void enableStarActions(Ui::TForm1* ui, bool enabled) {
    for (QPushButton* b : {ui->ButtonPublierMesures, ui->ButtonRechAAVSO, ui->ButtonEtalon,
                           ui->ButtonMesureAFOEV, ui->ButtonAjoutVisible})
        b->setEnabled(enabled);
}

}  // namespace

void TForm1::ButtonRechercheGCVSClick() {
    const int n = searchStar(state_.catalogue, ui_->LabeledEdit7->text().toStdString());
    // When nothing is found, the edits and CurrentStar still hold the previous star; only the
    // actions are switched off.
    if (n == 0) {
        prompts_.inform(q(state_.messages.starNotFound));
        enableStarActions(ui_.get(), false);
        return;
    }
    state_.catalogue.CurrentStar = n;
    Affiche_Variable(n);
    enableStarActions(ui_.get(), true);
}

// Gives feedback while typing, by colour alone; no star is selected until the search runs.
void TForm1::LabeledEdit7Change() {
    setTextColour(ui_->LabeledEdit7,
                  liveCheckFinds(state_.catalogue, ui_->LabeledEdit7->text().toStdString()));
}

void TForm1::BitBtn2Click() {
    Catalogue& cat = state_.catalogue;
    // At the first star the number stays put and the same star is shown again. If CurrentStar is
    // 0, Affiche_Variable rejects it.
    if (cat.CurrentStar > 1) --cat.CurrentStar;
    Affiche_Variable(cat.CurrentStar);
}

void TForm1::BitBtn3Click() {
    Catalogue& cat = state_.catalogue;
    // With three stars, 2 becomes 3 and 3 stays 3; there is no wrap to the start.
    if (cat.CurrentStar < cat.CatalogueCount()) ++cat.CurrentStar;
    Affiche_Variable(cat.CurrentStar);
}

void TForm1::ButtonPrecedentListeClick() {
    Catalogue& cat = state_.catalogue;
    // The search starts from CurrentStar, whether or not that star is in the list. A result of 0
    // means there is none before it, and the display stays.
    const int n = previousListed(cat, cat.CurrentStar);
    if (n == 0) return;
    cat.CurrentStar = n;
    Affiche_Variable(n);
}

void TForm1::ButtonSuivantListeClick() {
    Catalogue& cat = state_.catalogue;
    // Mirror of the step back: 0 leaves both the display and CurrentStar alone.
    const int n = nextListed(cat, cat.CurrentStar);
    if (n == 0) return;
    cat.CurrentStar = n;
    Affiche_Variable(n);
}

void TForm1::ButtonAjoutVisibleClick() {
    Catalogue& cat = state_.catalogue;
    // CurrentStar indexes the catalogue directly below, so its range is tested first.
    if (cat.CurrentStar < 1 || cat.CurrentStar > cat.CatalogueCount()) return;
    // Membership is a flag on the star, so adding the same star twice makes no duplicate.
    cat[cat.CurrentStar].InList = true;
    ui_->ButtonMesuresAFOEVListe->setEnabled(true);
}

// Empties the display only. CurrentStar is kept, so the navigation buttons carry on from the star
// that was shown.
void TForm1::ButtonEffaceVariableCouranteClick() {
    for (QLineEdit* e :
         {ui_->LabeledEdit8, ui_->LabeledEdit9, ui_->LabeledEdit12, ui_->LabeledEdit13,
          ui_->LabeledEditMin2, ui_->LabeledEdit14, ui_->LabeledEdit15, ui_->LabeledEdit11,
          ui_->LabeledEdit16, ui_->LabeledEdit10})
        e->clear();
    // Comes after the clearing, because emptying the position edits runs handlers that set two of
    // these buttons.
    enableStarActions(ui_.get(), false);
}

// Trims first, so the test sees the final text. Both positions are tested together here and in
// LabeledEdit15Change, so it does not matter which is typed last.
void TForm1::LabeledEdit14Change() {
    trimEdit(ui_->LabeledEdit14);
    const bool both = positionsComplete(ui_->LabeledEdit14->text().toStdString(),
                                        ui_->LabeledEdit15->text().toStdString());
    ui_->ButtonRechAAVSO->setEnabled(both);
    ui_->ButtonEtalon->setEnabled(both);
}

void TForm1::LabeledEdit15Change() {
    trimEdit(ui_->LabeledEdit15);
    const bool both = positionsComplete(ui_->LabeledEdit14->text().toStdString(),
                                        ui_->LabeledEdit15->text().toStdString());
    ui_->ButtonRechAAVSO->setEnabled(both);
    ui_->ButtonEtalon->setEnabled(both);
}

void TForm1::TabSheet3Show() {
    // The index is the page's place in PageControl1, so reordering the tabs would make this test
    // another page.
    if (ui_->PageControl1->isTabEnabled(2)) ui_->LabeledEdit7->setFocus();
}

void TForm1::EditMagLimitChange() {
    // Text that is not a number turns red but is neither refused nor corrected here.
    setTextColour(ui_->EditMagLimit, readsAsNumber(ui_->EditMagLimit->text().toStdString()));
}

void TForm1::EditTailleChampChange() {
    setTextColour(ui_->EditTailleChamp, readsAsNumber(ui_->EditTailleChamp->text().toStdString()));
}
