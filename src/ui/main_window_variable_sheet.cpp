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

using namespace taliven;

namespace {

void setTextColour(QLineEdit* edit, bool ok) {
    QPalette p = edit->palette();
    const QColor c = ok ? QColor(Qt::black) : QColor(Qt::red);
    p.setColor(QPalette::Active, QPalette::Text, c);
    p.setColor(QPalette::Inactive, QPalette::Text, c);
    edit->setPalette(p);
}

// A position edit holds its text without surrounding blanks; the cursor keeps its place in the
// text that remains.
void trimEdit(QLineEdit* edit) {
    const QString t = edit->text();
    const QString trimmed = QString::fromUtf8(trim(t.toStdString()));
    if (trimmed == t) return;
    int cursor = edit->cursorPosition();
    int lead = 0;
    while (lead < t.size() && t[lead].unicode() <= ' ') ++lead;
    cursor = std::clamp(cursor - lead, 0, static_cast<int>(trimmed.size()));
    edit->setText(trimmed);
    edit->setCursorPosition(cursor);
}

}  // namespace

void MainWindow::setupVariable() {
    connect(ui_->Button1, &QPushButton::clicked, this,
            [this] { guard([this] { searchCatalogue(); }); });
    // Button1 is the sheet's default button: Enter in the search entry runs the search.
    connect(ui_->LabeledEdit7, &QLineEdit::returnPressed, this,
            [this] { guard([this] { searchCatalogue(); }); });
    connect(ui_->LabeledEdit7, &QLineEdit::textChanged, this,
            [this] { guard([this] { checkSearchText(); }); });
    connect(ui_->BitBtn2, &QPushButton::clicked, this,
            [this] { guard([this] { showPreviousInCatalogue(); }); });
    connect(ui_->BitBtn3, &QPushButton::clicked, this,
            [this] { guard([this] { showNextInCatalogue(); }); });
    connect(ui_->ButtonPrecedentListe, &QPushButton::clicked, this,
            [this] { guard([this] { showPreviousInList(); }); });
    connect(ui_->ButtonSuivantListe, &QPushButton::clicked, this,
            [this] { guard([this] { showNextInList(); }); });
    connect(ui_->ButtonAjoutVisible, &QPushButton::clicked, this,
            [this] { guard([this] { addStarToList(); }); });
    connect(ui_->ButtonEffaceVariableCourante, &QPushButton::clicked, this,
            [this] { guard([this] { removeStarFromList(); }); });
    connect(ui_->LabeledEdit14, &QLineEdit::textChanged, this,
            [this] { guard([this] { rightAscensionChanged(); }); });
    connect(ui_->LabeledEdit15, &QLineEdit::textChanged, this,
            [this] { guard([this] { declinationChanged(); }); });
    connect(ui_->EditMagLimit, &QLineEdit::textChanged, this,
            [this] { guard([this] { magnitudeLimitChanged(); }); });
    connect(ui_->EditTailleChamp, &QLineEdit::textChanged, this,
            [this] { guard([this] { fieldSizeChanged(); }); });
}

void MainWindow::showStar(int n) {
    Catalogue& cat = state_.catalogue;
    if (n < 1 || n > cat.CatalogueCount()) return;
    const StarTexts t = starTexts(cat, n);
    ui_->LabeledEdit8->setText(q(t.name));
    ui_->LabeledEdit9->setText(q(t.type));
    ui_->LabeledEdit10->setText(q(t.spType));
    ui_->LabeledEdit15->setText(q(t.dec));
    ui_->LabeledEdit14->setText(q(t.ra));
    ui_->LabeledEdit12->setText(q(t.max));
    ui_->LabeledEdit13->setText(q(t.min));
    ui_->LabeledEdit11->setText(q(t.epoch));
    ui_->LabeledEdit16->setText(q(t.period));
    ui_->LabeledEditMin2->setText(q(t.min2));
    if (state_.vsxInUse) showVsxStarNotes(n);
    // Whether the star's predictions come from adopted elements.
    {
        const bool en = !isFrench(state_.settings.Langage);
        const analysis::AdoptedElements* a = adopted_.inUse(cat, n);
        ui_->LabelElementsAdoptes->setText(
            a ? (en ? QStringLiteral("Adopted elements") : QStringLiteral("Éléments adoptés"))
              : QString());
        ui_->LabelElementsAdoptes->setToolTip(q(analysis::adoptedNote(a, en)));
    }
    // Setting a text that is already there signals no change: the rule runs for every display
    // (the same star shown again after a failed search re-enables the requests).
    enablePositionRequests();

    // The chart stored for this designation: the first file that decodes as a picture. A file
    // that cannot be decoded counts as no chart; the picture shown before stays under the panel.
    // The bytes are read by the path as found, so a directory named in 8-bit text still works.
    const std::string base = ui_->LabeledEdit8->text().toStdString();
    bool shown = false;
    for (const std::string& path : chartCandidates(state_.settings.RepAAVSO, base)) {
        const std::optional<std::string> bytes = readFile(path);
        QImage image;
        if (!bytes || !image.loadFromData(reinterpret_cast<const uchar*>(bytes->data()),
                                          static_cast<int>(bytes->size())))
            continue;
        ui_->Image1->setPixmap(QPixmap::fromImage(image));
        shown = true;
        break;
    }
    ui_->Panel1->setVisible(!shown);
    if (!shown) ui_->Panel1->raise();
    ui_->Zoom1->setEnabled(shown);
}

namespace {

void enableStarActions(Ui::MainWindow* ui, bool enabled) {
    for (QPushButton* b : {ui->ButtonPublierMesures, ui->ButtonRechAAVSO, ui->ButtonEtalon,
                           ui->ButtonMesureAFOEV, ui->ButtonAjoutVisible, ui->ButtonCourbeLumiere})
        b->setEnabled(enabled);
}

}  // namespace

void MainWindow::searchCatalogue() {
    if (state_.vsxInUse) return searchVsxCatalogue();
    const StarSearch found = findStar(state_.catalogue, ui_->LabeledEdit7->text().toStdString());
    const int n = found.star;
    const bool french = isFrench(state_.settings.Langage);
    if (n == 0) {
        prompts_.inform(q(found.crossReference
                              ? crossReferenceText(*found.crossReference, false, french)
                              : state_.messages.starNotFound));
        enableStarActions(ui_.get(), false);
        return;
    }
    state_.catalogue.CurrentStar = n;
    showStar(n);
    enableStarActions(ui_.get(), true);
    // The star a former designation now has: shown, and the new designation said.
    if (found.crossReference)
        statusBar()->showMessage(q(crossReferenceText(*found.crossReference, true, french)));
}

void MainWindow::checkSearchText() {
    if (state_.vsxInUse)
        return setTextColour(ui_->LabeledEdit7,
                             vsxSearchTextFinds(ui_->LabeledEdit7->text().toStdString()));
    setTextColour(ui_->LabeledEdit7,
                  liveCheckFinds(state_.catalogue, ui_->LabeledEdit7->text().toStdString()));
}

void MainWindow::showPreviousInCatalogue() {
    if (state_.vsxInUse) return showVsxNeighbour(-1);
    Catalogue& cat = state_.catalogue;
    if (cat.CurrentStar > 1) --cat.CurrentStar;
    showStar(cat.CurrentStar);
}

void MainWindow::showNextInCatalogue() {
    if (state_.vsxInUse) return showVsxNeighbour(1);
    Catalogue& cat = state_.catalogue;
    if (cat.CurrentStar < cat.CatalogueCount()) ++cat.CurrentStar;
    showStar(cat.CurrentStar);
}

void MainWindow::showPreviousInList() {
    if (state_.vsxInUse) return showVsxListed(-1);
    Catalogue& cat = state_.catalogue;
    const int n = previousListed(cat, cat.CurrentStar);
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
        addStarToVsxList();
        ui_->ButtonMesuresAFOEVListe->setEnabled(true);
        return;
    }
    Catalogue& cat = state_.catalogue;
    if (cat.CurrentStar < 1 || cat.CurrentStar > cat.CatalogueCount()) return;
    cat[cat.CurrentStar].InList = true;
    ui_->ButtonMesuresAFOEVListe->setEnabled(true);
}

void MainWindow::removeStarFromList() {
    for (QLineEdit* e :
         {ui_->LabeledEdit8, ui_->LabeledEdit9, ui_->LabeledEdit12, ui_->LabeledEdit13,
          ui_->LabeledEditMin2, ui_->LabeledEdit14, ui_->LabeledEdit15, ui_->LabeledEdit11,
          ui_->LabeledEdit16, ui_->LabeledEdit10})
        e->clear();
    enableStarActions(ui_.get(), false);
}

// The chart and the standards are requested by position: both buttons need both texts.
void MainWindow::enablePositionRequests() {
    const bool both = positionsComplete(ui_->LabeledEdit14->text().toStdString(),
                                        ui_->LabeledEdit15->text().toStdString());
    ui_->ButtonRechAAVSO->setEnabled(both);
    ui_->ButtonEtalon->setEnabled(both);
}

void MainWindow::rightAscensionChanged() {
    trimEdit(ui_->LabeledEdit14);
    enablePositionRequests();
}

void MainWindow::declinationChanged() {
    trimEdit(ui_->LabeledEdit15);
    enablePositionRequests();
}

void MainWindow::showVariableSheet() {
    if (ui_->PageControl1->isTabEnabled(2)) ui_->LabeledEdit7->setFocus();
}

void MainWindow::magnitudeLimitChanged() {
    setTextColour(ui_->EditMagLimit, readsAsNumber(ui_->EditMagLimit->text().toStdString()));
}

void MainWindow::fieldSizeChanged() {
    setTextColour(ui_->EditTailleChamp, readsAsNumber(ui_->EditTailleChamp->text().toStdString()));
}
