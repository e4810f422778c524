// SPDX-License-Identifier: GPL-3.0-or-later
// The Variable sheet: one catalogue star at a time, its chart picture, the search by
// designation and the navigation through the catalogue and the current list.
#include <QAction>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>

#include "analysis/texts.h"
#include "app/language.h"
#include "catalogue/textutil.h"
#include "sheet/display.h"
#include "ui/main_window.h"
#include "ui/qt_text.h"
#include "ui_main_window.h"
#include "ui_variable_sheet.h"

using namespace taliven;

namespace {

void setTextColour(QLineEdit* edit, bool ok) {
    QPalette p = edit->palette();
    const QColor c = ok ? QColor(Qt::black) : QColor(Qt::red);
    // The colour goes into both the Active and the Inactive group, so a red text stays red when
    // the window loses the focus. The Disabled group keeps its own colour.
    p.setColor(QPalette::Active, QPalette::Text, c);
    p.setColor(QPalette::Inactive, QPalette::Text, c);
    edit->setPalette(p);
}

// A position edit holds its text without surrounding blanks; the cursor keeps its place in the
// text that remains.
void trimEdit(QLineEdit* edit) {
    const QString t = edit->text();
    const QString trimmed = QString::fromUtf8(trim(t.toStdString()));
    // The setText below fires textChanged, which comes back here through rightAscensionChanged or
    // declinationChanged. The nested call finds the text already trimmed and returns at this test,
    // so the recursion ends.
    if (trimmed == t) return;
    int cursor = edit->cursorPosition();
    int lead = 0;
    while (lead < t.size() && t[lead].unicode() <= ' ') ++lead;
    // Blanks removed in front shift the text left. With two of them and the cursor at 5 it lands
    // at 3; a cursor inside the leading blanks goes to 0, one in the trailing blanks to the end of
    // what remains.
    cursor = std::clamp(cursor - lead, 0, static_cast<int>(trimmed.size()));
    edit->setText(trimmed);
    // setText leaves the cursor at the end of the text, so the place worked out above is set after
    // it.
    edit->setCursorPosition(cursor);
}

}  // namespace

void MainWindow::wireVariableSheet() {
    connect(variableSheet().Button1, &QPushButton::clicked, this,
            [this] { guard([this] { searchCatalogue(); }); });
    // Button1 is the sheet's default button: Enter in the search entry runs the search.
    connect(variableSheet().LabeledEdit7, &QLineEdit::returnPressed, this,
            [this] { guard([this] { searchCatalogue(); }); });
    // The check at each change recolours the text; the search itself waits for Button1 or Enter.
    connect(variableSheet().LabeledEdit7, &QLineEdit::textChanged, this,
            [this] { guard([this] { checkSearchText(); }); });
    connect(variableSheet().BitBtn2, &QPushButton::clicked, this,
            [this] { guard([this] { showPreviousInCatalogue(); }); });
    connect(variableSheet().BitBtn3, &QPushButton::clicked, this,
            [this] { guard([this] { showNextInCatalogue(); }); });
    connect(variableSheet().ButtonPrecedentListe, &QPushButton::clicked, this,
            [this] { guard([this] { showPreviousInList(); }); });
    connect(variableSheet().ButtonSuivantListe, &QPushButton::clicked, this,
            [this] { guard([this] { showNextInList(); }); });
    connect(variableSheet().ButtonAjoutVisible, &QPushButton::clicked, this,
            [this] { guard([this] { addStarToList(); }); });
    connect(variableSheet().ButtonEffaceVariableCourante, &QPushButton::clicked, this,
            [this] { guard([this] { removeStarFromList(); }); });
    connect(variableSheet().LabeledEdit14, &QLineEdit::textChanged, this,
            [this] { guard([this] { rightAscensionChanged(); }); });
    connect(variableSheet().LabeledEdit15, &QLineEdit::textChanged, this,
            [this] { guard([this] { declinationChanged(); }); });
    connect(variableSheet().EditMagLimit, &QLineEdit::textChanged, this,
            [this] { guard([this] { magnitudeLimitChanged(); }); });
    connect(variableSheet().EditTailleChamp, &QLineEdit::textChanged, this,
            [this] { guard([this] { fieldSizeChanged(); }); });
    connect(variableSheet().ButtonMesureAFOEV, &QPushButton::clicked, this,
            [this] { guard([this] { fetchStarMeasures(); }); });
    connect(variableSheet().ButtonCourbeLumiere, &QPushButton::clicked, this,
            [this] { guard([this] { showStarLightCurve(); }); });
    connect(variableSheet().ButtonPublierMesures, &QPushButton::clicked, this,
            [this] { guard([this] { reportStar(); }); });
    wireVariableCharts();
    // Hides the search around a position, which useVsxInWindows shows once a VSX is loaded, so
    // this call has to come before that one.
    wireVariableVsx();
    // The chart's settings the sheet holds (their texts checked as typed).
    variableSheet().CheckBoxNord->setChecked(state_.settings.NordEnHaut);
    // Written after the connections are made: a size that differs from the form's text fires
    // fieldSizeChanged, and one that does not read as a number turns red at once, like a typed
    // one.
    variableSheet().EditTailleChamp->setText(q(state_.settings.CarteChamp));
}

// Fills the sheet with star n, counted from 1. A number outside 1 to CatalogueCount() leaves the
// sheet as it was, so a CurrentStar of 0 may be passed. CurrentStar is not set here; that is up to
// the caller.
void MainWindow::showStar(int n) {
    Catalogue& cat = state_.catalogue;
    if (n < 1 || n > cat.CatalogueCount()) return;
    const StarTexts t = starTexts(cat, n);
    variableSheet().LabeledEdit8->setText(q(t.name));
    variableSheet().LabeledEdit9->setText(q(t.type));
    variableSheet().LabeledEdit10->setText(q(t.spType));
    // This edit and the next fire their handlers as they are written. Between the two the position
    // rule sees the new declination beside the right ascension of the star shown before; it is
    // settled once both are set.
    variableSheet().LabeledEdit15->setText(q(t.dec));
    variableSheet().LabeledEdit14->setText(q(t.ra));
    variableSheet().LabeledEdit12->setText(q(t.max));
    variableSheet().LabeledEdit13->setText(q(t.min));
    variableSheet().LabeledEdit11->setText(q(t.epoch));
    variableSheet().LabeledEdit16->setText(q(t.period));
    variableSheet().LabeledEditMin2->setText(q(t.min2));
    // Comes after LabeledEdit9 is filled, because it replaces the record's shortened type there.
    if (state_.vsxInUse) showVsxStarNotes(n);
    // Whether the star's predictions come from adopted elements.
    {
        const bool en = !isFrench(state_.settings.Langage);
        const analysis::AdoptedElements* a = adopted_.inUse(cat, n);
        // Written at every display, empty when no adoption is in use, so that the label of the
        // star shown before does not remain.
        variableSheet().LabelElementsAdoptes->setText(
            a ? (en ? QStringLiteral("Adopted elements") : QStringLiteral("Éléments adoptés"))
              : QString());
        variableSheet().LabelElementsAdoptes->setToolTip(q(analysis::adoptedNote(a, en)));
    }
    // Setting a text that is already there signals no change: the rule runs for every display
    // (the same star shown again after a failed search re-enables the requests).
    enablePositionRequests();

    // The chart stored for this designation: the first file that decodes as a picture. A file
    // that cannot be decoded counts as no chart; the picture shown before stays under the panel.
    // The bytes are read by the path as found, so a directory named in 8-bit text still works.
    const std::string base = variableSheet().LabeledEdit8->text().toStdString();
    bool shown = false;
    for (const std::string& path : chartCandidates(state_.settings.RepAAVSO, base)) {
        const std::optional<std::string> bytes = readFile(path);
        QImage image;
        // A file that cannot be read and one that does not decode are treated alike: the next
        // candidate gets its turn.
        if (!bytes || !image.loadFromData(reinterpret_cast<const uchar*>(bytes->data()),
                                          static_cast<int>(bytes->size())))
            continue;
        variableSheet().Image1->setPixmap(QPixmap::fromImage(image));
        shown = true;
        break;
    }
    variableSheet().Panel1->setVisible(!shown);
    if (!shown) variableSheet().Panel1->raise();
    // Image1 may still hold the picture of an earlier star, so the zoom is offered only when this
    // star's own chart was decoded.
    ui_->Zoom1->setEnabled(shown);
}

namespace {

// Switches the six buttons that work on the star shown: on after a search that found one, off
// after one that failed or when the sheet is emptied.
void enableStarActions(Ui::VariableSheet* ui, bool enabled) {
    for (QPushButton* b : {ui->ButtonPublierMesures, ui->ButtonRechAAVSO, ui->ButtonEtalon,
                           ui->ButtonMesureAFOEV, ui->ButtonAjoutVisible, ui->ButtonCourbeLumiere})
        b->setEnabled(enabled);
}

}  // namespace

void MainWindow::searchCatalogue() {
    if (state_.vsxInUse) return searchVsxCatalogue();
    const StarSearch found =
        findStar(state_.catalogue, variableSheet().LabeledEdit7->text().toStdString());
    const int n = found.star;
    const bool french = isFrench(state_.settings.Langage);
    // Star 0 means no match. The answer is then the cross-reference text, when the designation has
    // one whose star was not found, or else the plain message. CurrentStar and the edits keep the
    // last star while its action buttons go off.
    if (n == 0) {
        prompts_.inform(q(found.crossReference
                              ? crossReferenceText(*found.crossReference, false, french)
                              : state_.messages.starNotFound));
        enableStarActions(&variableSheet(), false);
        return;
    }
    // Set before the display, so that the previous and next buttons go on from the star found.
    state_.catalogue.CurrentStar = n;
    showStar(n);
    enableStarActions(&variableSheet(), true);
    // The star a former designation now has: shown, and the new designation said.
    if (found.crossReference)
        statusBar()->showMessage(q(crossReferenceText(*found.crossReference, true, french)));
}

void MainWindow::checkSearchText() {
    // With the VSX a text that reads as a position counts as a find too, since its search takes
    // positions as well as names.
    if (state_.vsxInUse)
        return setTextColour(
            variableSheet().LabeledEdit7,
            vsxSearchTextFinds(variableSheet().LabeledEdit7->text().toStdString()));
    setTextColour(
        variableSheet().LabeledEdit7,
        liveCheckFinds(state_.catalogue, variableSheet().LabeledEdit7->text().toStdString()));
}

void MainWindow::showPreviousInCatalogue() {
    if (state_.vsxInUse) return showVsxNeighbour(-1);
    Catalogue& cat = state_.catalogue;
    // At star 1 the number stays and the same star is written again, which also brings back the
    // texts removeStarFromList has cleared.
    if (cat.CurrentStar > 1) --cat.CurrentStar;
    showStar(cat.CurrentStar);
}

void MainWindow::showNextInCatalogue() {
    if (state_.vsxInUse) return showVsxNeighbour(1);
    Catalogue& cat = state_.catalogue;
    // Stops at the last star. In an empty catalogue a CurrentStar of 0 stays 0, and showStar
    // returns without a change.
    if (cat.CurrentStar < cat.CatalogueCount()) ++cat.CurrentStar;
    showStar(cat.CurrentStar);
}

void MainWindow::showPreviousInList() {
    if (state_.vsxInUse) return showVsxListed(-1);
    Catalogue& cat = state_.catalogue;
    const int n = previousListed(cat, cat.CurrentStar);
    // With 0 there is no listed star to go to; the current star and the sheet stay as they are.
    if (n == 0) return;
    cat.CurrentStar = n;
    showStar(n);
}

void MainWindow::showNextInList() {
    if (state_.vsxInUse) return showVsxListed(1);
    Catalogue& cat = state_.catalogue;
    const int n = nextListed(cat, cat.CurrentStar);
    if (n == 0) return;
    cat.CurrentStar = n;
    showStar(n);
}

void MainWindow::addStarToList() {
    if (state_.vsxInUse) {
        // The VSX list is kept as star indices beside the InList marks, so setting the mark alone
        // would not be enough here; addStarToVsxList does both.
        addStarToVsxList();
        ui_->ButtonMesuresAFOEVListe->setEnabled(true);
        return;
    }
    Catalogue& cat = state_.catalogue;
    // Stars count from 1, so this keeps a CurrentStar of 0 from being used as an index below.
    if (cat.CurrentStar < 1 || cat.CurrentStar > cat.CatalogueCount()) return;
    cat[cat.CurrentStar].InList = true;
    ui_->ButtonMesuresAFOEVListe->setEnabled(true);
}

// Empties the ten star fields of the sheet. The InList marks and CurrentStar keep their values, so
// the navigation goes on from the same star.
void MainWindow::removeStarFromList() {
    for (QLineEdit* e : {variableSheet().LabeledEdit8, variableSheet().LabeledEdit9,
                         variableSheet().LabeledEdit12, variableSheet().LabeledEdit13,
                         variableSheet().LabeledEditMin2, variableSheet().LabeledEdit14,
                         variableSheet().LabeledEdit15, variableSheet().LabeledEdit11,
                         variableSheet().LabeledEdit16, variableSheet().LabeledEdit10})
        e->clear();
    // Done after the clearing, because emptying LabeledEdit14 and LabeledEdit15 runs
    // enablePositionRequests, which sets two of these buttons itself.
    enableStarActions(&variableSheet(), false);
}

// The chart and the standards are requested by position: both buttons need both texts.
void MainWindow::enablePositionRequests() {
    // The texts are read from the edits and not from the catalogue, so a position typed by hand
    // counts as much as one shown for a star.
    const bool both = positionsComplete(variableSheet().LabeledEdit14->text().toStdString(),
                                        variableSheet().LabeledEdit15->text().toStdString());
    variableSheet().ButtonRechAAVSO->setEnabled(both);
    variableSheet().ButtonEtalon->setEnabled(both);
}

void MainWindow::rightAscensionChanged() {
    // Trimmed before the rule runs, so that the rule judges the text the edit then holds.
    trimEdit(variableSheet().LabeledEdit14);
    enablePositionRequests();
}

void MainWindow::declinationChanged() {
    trimEdit(variableSheet().LabeledEdit15);
    enablePositionRequests();
}

void MainWindow::showVariableSheet() {
    // Tab 2 is disabled when no VSX could be loaded (readVsxCatalogue turns off tabs 0 to 2); the
    // focus is then left where it is.
    if (ui_->PageControl1->isTabEnabled(2)) variableSheet().LabeledEdit7->setFocus();
}

// The colour is the sole effect: a text that does not read as a number stays in the edit, in red,
// so that half-typed numbers can be finished.
void MainWindow::magnitudeLimitChanged() {
    setTextColour(variableSheet().EditMagLimit,
                  readsAsNumber(variableSheet().EditMagLimit->text().toStdString()));
}

void MainWindow::fieldSizeChanged() {
    setTextColour(variableSheet().EditTailleChamp,
                  readsAsNumber(variableSheet().EditTailleChamp->text().toStdString()));
}
