// SPDX-License-Identifier: GPL-3.0-or-later
// The GCVS sheet: the current list, its removal, clearing and list-file import, and "Voir
// détails..." that shows a listed star on the Variable sheet.
#include <QAction>
#include <QFontDatabase>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>

#include "catalogue/textutil.h"
#include "selection/listfile.h"
#include "selection/listrows.h"
#include "selection/vsx_list.h"
#include "ui/main_window.h"
#include "ui/row_list_model.h"
#include "ui_main_window.h"
#include "ui_variable_sheet.h"

using namespace taliven;

// Shows the current star list and runs the commands that change it or open one of its stars.
// setupGcvs builds the model, the menu and the connections, and must come before showListSheet,
// which fills that model. showListSheet also keeps listNumbers, the star number behind each row,
// and selectedListStar uses it to turn the selection into a star. Commands that change the list
// alter the catalogue or VSX data first, then rebuild the rows from it. With the VSX in use, its
// own list takes over.
void MainWindow::setupGcvs() {
    listModel = new RowListModel(1, this);
    ui_->ListView1->setModel(listModel);
    ui_->ListView1->setUniformItemSizes(true);
    ui_->ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui_->ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    // The titles share the rows' fixed-width font, so that a title's characters fall over the same
    // columns as the text below.
    const QFont fixedFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    ui_->ListView1->setFont(fixedFont);
    ui_->Label1->setFont(fixedFont);
    ui_->Label2->setFont(fixedFont);

    // The titles start where the rows' text starts and follow the rows sideways.
    QListView* view = ui_->ListView1;
    alignHeadersOverRows(view, {ui_->Label2, ui_->Label1});

    listMenu = new QMenu(this);
    listMenu->setObjectName(QStringLiteral("PopupMenu1"));
    listMenu->addAction(ui_->Effacer1);
    listMenu->addAction(ui_->Voirdtails2);
    listMenu->addAction(ui_->Publiermesures1);
    listMenu->addAction(ui_->CourbeLumiere1);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        listMenu->exec(ui_->ListView1->viewport()->mapToGlobal(pos));
    });

    connect(ui_->Effacer1, &QAction::triggered, this,
            [this] { guard([this] { removeSelectedFromList(); }); });
    connect(ui_->Voirdtails2, &QAction::triggered, this,
            [this] { guard([this] { showSelectedStar(); }); });
    connect(ui_->ButtonCetteNuit, &QPushButton::clicked, this,
            [this] { guard([this] { showTonight(); }); });
    connect(ui_->ButtonRAZ, &QPushButton::clicked, this,
            [this] { guard([this] { clearList(); }); });
    connect(ui_->ButtonImportVariable, &QPushButton::clicked, this,
            [this] { guard([this] { importListFile(); }); });
}

void MainWindow::showListSheet() {
    if (state_.vsxInUse) return showVsxListSheet();
    // Rows and numbers come from the same build and must be replaced together: a row paired with
    // an older listNumbers would lead to another star.
    ListRows r = buildListRows(state_.catalogue);
    listModel->setRows(std::move(r.rows));
    listNumbers = std::move(r.numbers);
    ui_->ButtonMesuresAFOEVListe->setEnabled(r.count > 0);
}

// Returns 0 when no valid star is selected, and callers test for that. With listNumbers {12, 57,
// 903}, row 1 gives star 57. The number is checked against the catalogue's size as well, since
// callers index the catalogue with it.
int MainWindow::selectedListStar() const {
    if (state_.vsxInUse) return const_cast<MainWindow*>(this)->selectedVsxListStar();
    const int row = selectedRow(ui_->ListView1);
    if (row < 0 || row >= static_cast<int>(listNumbers.size())) return 0;
    const int n = listNumbers[static_cast<std::size_t>(row)];
    return n >= 1 && n <= state_.catalogue.CatalogueCount() ? n : 0;
}

void MainWindow::removeSelectedFromList() {
    if (state_.vsxInUse) return removeSelectedFromVsxList();
    const int n = selectedListStar();
    if (n == 0 || !state_.catalogue[n].InList) return;
    state_.catalogue[n].InList = false;
    showListSheet();
}

void MainWindow::clearList() {
    if (state_.vsxInUse) return clearVsxList();
    // The namespace is needed: a plain clearList would find this member function and not the one
    // that takes the catalogue.
    taliven::clearList(state_.catalogue);
    showListSheet();
}

void MainWindow::importListFile() {
    const bool fr = isFrench(state_.settings.Langage);
    const QString file = prompts_.openFile(
        QString::fromUtf8(fr ? "Importer une liste de variables" : "Import a list of variables"));
    if (file.isEmpty()) return;
    const auto text = readFile(file.toStdString());
    if (!text) return;
    if (state_.vsxInUse) {
        // The marks are worked out from the VSX list, so they are renewed after the import has
        // filled it.
        importVsxList(*text, state_.vsx, state_.vsxList);
        markVsxList(state_.catalogue, state_.vsxRecords, state_.vsx, state_.vsxList,
                    state_.vsxMarkedStars);
    } else {
        importList(*text, state_.catalogue);
    }
    showListSheet();
}

void MainWindow::showSelectedStar() {
    const int n = selectedListStar();
    if (n == 0) return;
    // Set before the sheet opens, because showStarLightCurve and reportStar act on CurrentStar and
    // not on the list's selection.
    state_.catalogue.CurrentStar = n;
    showStar(n);
    for (QPushButton* b : {variableSheet().ButtonPublierMesures, variableSheet().ButtonRechAAVSO,
                           variableSheet().ButtonEtalon, variableSheet().ButtonMesureAFOEV,
                           variableSheet().ButtonCourbeLumiere})
        b->setEnabled(true);
    ui_->PageControl1->setCurrentIndex(2);
}
