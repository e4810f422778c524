// SPDX-License-Identifier: GPL-3.0-or-later
// Light curves: the star of the Variable sheet ("Courbe de lumière...") and the selected star of
// the GCVS list (its popup menu).
#include <QAction>
#include <QPushButton>

#include "selection/listrows.h"
#include "ui/light_curve_window.h"
#include "ui/main_window.h"
#include "ui/row_list_model.h"
#include "ui_main_window.h"
#include "ui_variable_sheet.h"

using namespace taliven;

void MainWindow::setupLightCurves() {
    connect(ui_->CourbeLumiere1, &QAction::triggered, this,
            [this] { guard([this] { showSelectedLightCurve(); }); });
}

void MainWindow::adoptedElementsChanged() {
    const int n = state_.catalogue.CurrentStar;
    if (n >= 1 && n <= state_.catalogue.CatalogueCount()) showStar(n);
    if (ui_->PageControl1->currentWidget() == ui_->TabSheet6) showMaximaSheet();
}

void MainWindow::showStarLightCurve() {
    const int n = state_.catalogue.CurrentStar;
    if (n < 1 || n > state_.catalogue.CatalogueCount() || !windows_.lightCurveWindow) return;
    windows_.lightCurveWindow()->showStar(n);
}

void MainWindow::showSelectedLightCurve() {
    const int n = selectedListStar();
    if (n == 0 || !windows_.lightCurveWindow) return;
    windows_.lightCurveWindow()->showStar(n);
}
