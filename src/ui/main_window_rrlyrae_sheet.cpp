// SPDX-License-Identifier: GPL-3.0-or-later
// The RR Lyrae sheet: the maxima list, the Tarot list import, removal from the list and the
// GEOS elements update.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <algorithm>
#include <stdexcept>

#include "app/site.h"
#include "catalogue/clock.h"
#include "catalogue/textutil.h"
#include "rrlyrae/geos.h"
#include "rrlyrae/maxima.h"
#include "rrlyrae/tarot.h"
#include "selection/vsx_list.h"
#include "ui/disabled_while_running.h"
#include "ui/main_window.h"
#include "ui/row_list_model.h"
#include "ui/site_time.h"
#include "ui/tonight_window.h"
#include "ui/vsx_list_model.h"
#include "ui_main_window.h"
#include "ui_rrlyrae_sheet.h"
#include "ui_variable_sheet.h"

using namespace taliven;

// The list's model and menu; the sheet's own controls are wired when it is built.
void MainWindow::setupRRLyrae() {
    maximaModel = new RowListModel(1, this);
    maximaMenu = new QMenu(this);
    maximaMenu->setObjectName(QStringLiteral("PopupMenu4"));
    maximaMenu->addAction(ui_->Effacer4);
    connect(ui_->Effacer4, &QAction::triggered, this,
            [this] { guard([this] { removeSelectedFromMaxima(); }); });
}

void MainWindow::wireRRLyraeSheet() {
    rrlyrae().ListView3->setModel(maximaModel);
    rrlyrae().ListView3->setUniformItemSizes(true);
    rrlyrae().ListView3->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const QFont fixedFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    rrlyrae().ListView3->setFont(fixedFont);
    rrlyrae().Label15->setFont(fixedFont);
    rrlyrae().Label16->setFont(fixedFont);
    rrlyrae().LabelEnteteHauteurs->setFont(fixedFont);
    alignHeadersOverRows(rrlyrae().ListView3, {rrlyrae().Label15, rrlyrae().Label16});

    rrlyrae().ListView3->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(rrlyrae().ListView3, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) {
                maximaMenu->exec(rrlyrae().ListView3->viewport()->mapToGlobal(pos));
            });

    connect(rrlyrae().Button3, &QPushButton::clicked, this,
            [this] { guard([this] { setSearchTimeToNow(); }); });
    connect(rrlyrae().Button4, &QPushButton::clicked, this,
            [this] { guard([this] { showNextMaxima(); }); });
    connect(rrlyrae().Button5, &QPushButton::clicked, this,
            [this] { guard([this] { importTarotList(); }); });
    connect(rrlyrae().ButtonRecupGEOS, &QPushButton::clicked, this,
            [this] { guard([this] { updateElementsFromGeos(); }); });
    connect(rrlyrae().SpinEditMaxiAvant, &QSpinBox::valueChanged, this,
            [this](int) { guard([this] { maximaWindowChanged(); }); });
    connect(rrlyrae().CheckBoxObservablesSeulement, &QCheckBox::clicked, this,
            [this] { guard([this] { observableOnlyToggled(); }); });
    connect(rrlyrae().ButtonCetteNuitRR, &QPushButton::clicked, this,
            [this] { guard([this] { showTonight(); }); });
    connect(rrlyrae().ButtonExportRR, &QPushButton::clicked, this,
            [this] { guard([this] { exportMaxima(); }); });
    // The search window of the settings, and the start's time in UT, as the fields' "T.U."
    // labels say, hour and minute taken whole from the clock (the fraction of the day multiplied
    // back loses a minute at exact minutes).
    rrlyrae().SpinEditMaxiAvant->setValue(state_.settings.RRLyraeDelaiMax);
    const RRSearchControls rr = controlsForNow(rrSearchStart_);
    rrlyrae().DateTimePicker2->setDate(QDate(rr.year, rr.month, rr.day));
    rrlyrae().SpinEdit1->setValue(rr.hour);
    rrlyrae().SpinEdit2->setValue(rr.minute);
}

void MainWindow::showMaximaSheet() {
    RRSearchControls c;
    const QDate d = rrlyrae().DateTimePicker2->date();
    c.dateValid = d.isValid();
    if (c.dateValid) {
        c.year = d.year();
        c.month = d.month();
        c.day = d.day();
    }
    c.hour = rrlyrae().SpinEdit1->value();
    c.minute = rrlyrae().SpinEdit2->value();

    RRListRequest r;
    r.T = searchInstant(c, utcNowCivil());
    r.windowHours = rrlyrae().SpinEditMaxiAvant->value();
    r.french = isFrench(state_.settings.Langage);
    r.countSuffix = state_.messages.rrFoundSuffix;
    r.site = observingSite(state_.settings);
    r.observableOnly = rrlyrae().CheckBoxObservablesSeulement->isChecked();
    // The VSX's: every listed RR Lyrae star with elements, beyond the marked ones.
    std::vector<int> vsxStars;
    if (state_.vsxInUse) {
        vsxStars =
            vsxRRLyraeRecords(state_.catalogue, state_.vsxRecords, state_.vsx, state_.vsxList);
        r.stars = &vsxStars;
        r.typeOf = [this](int n) { return state_.wholeType(n); };
    }
    maximaModel->setRows(buildRRList(state_.catalogue, r).rows);
    // The altitudes come only with a site; their heading with them.
    rrlyrae().LabelEnteteHauteurs->setText(
        r.site ? QString::fromUtf8(rrAltitudesHeading(
                     r.french,
                     // A VSX row and its titles are both 20 characters wider (name in 30).
                     static_cast<std::size_t>(rrlyrae().Label15->text().size()) -
                         (state_.vsxInUse ? 20 : 0)))
               : QString());
}

void MainWindow::observableOnlyToggled() {
    if (rrlyrae().CheckBoxObservablesSeulement->isChecked() && !observingSite(state_.settings)) {
        prompts_.inform(siteMissingMessage(state_.settings.Langage));
        rrlyrae().CheckBoxObservablesSeulement->setChecked(false);
        return;
    }
    if (ui_->PageControl1->currentWidget() == ui_->TabSheet6) showMaximaSheet();
}

void MainWindow::showTonight() {
    if (!tonightWindow_) {
        tonightWindow_ = new TonightWindow(
            state_, prompts_,
            [this](int n) {
                guard([this, n] {
                    // As "Voir détails..." on a list row: the star becomes the current one.
                    state_.catalogue.CurrentStar = n;
                    showStar(n);
                    for (QPushButton* b :
                         {variableSheet().ButtonPublierMesures, variableSheet().ButtonRechAAVSO,
                          variableSheet().ButtonEtalon, variableSheet().ButtonMesureAFOEV})
                        b->setEnabled(true);
                    ui_->PageControl1->setCurrentWidget(ui_->TabSheet3);
                });
            },
            this);
        tonightWindow_->setWindowFlag(Qt::Window);
    }
    tonightWindow_->showTonight();
}

void MainWindow::maximaWindowChanged() {
    // The list on screen follows the window; a sheet not shown is rebuilt when it is shown.
    if (ui_->PageControl1->currentWidget() == ui_->TabSheet6) showMaximaSheet();
}

void MainWindow::setSearchTimeToNow() {
    const RRSearchControls c = controlsForNow(utcNowCivil());
    rrlyrae().DateTimePicker2->setDate(QDate(c.year, c.month, c.day));
    rrlyrae().SpinEdit1->setValue(c.hour);
    rrlyrae().SpinEdit2->setValue(c.minute);
}

void MainWindow::showNextMaxima() {
    showMaximaSheet();
}

void MainWindow::importTarotList() {
    const QString file = prompts_.openFile(QString());
    if (file.isEmpty() || !QFileInfo(file).isFile()) return;
    const std::string path = file.toStdString();
    auto text = readFile(path);
    if (!text) throw FileError(whyUnreadable(path));
    // The list names stars as the GCVS does: among the VSX's, those named so are made into
    // records first, and the stars found join the list (the sheet takes the list's).
    if (state_.vsxInUse) recordGcvsNamed(state_.catalogue, state_.vsxRecords, state_.vsx);
    taliven::importTarotList(*text, state_.catalogue);
    if (state_.vsxInUse) {
        addMarkedToList(state_.catalogue, state_.vsxRecords, state_.vsxList);
        markVsxList(state_.catalogue, state_.vsxRecords, state_.vsx, state_.vsxList,
                    state_.vsxMarkedStars);
        if (vsxListModel) vsxListModel->listChanged();
    }
    showMaximaSheet();
}

void MainWindow::removeSelectedFromMaxima() {
    const int row = selectedRow(rrlyrae().ListView3);
    if (row < 0) return;
    const int n = findRowStar(state_.catalogue, maximaModel->row(row));
    if (n == 0) return;
    state_.catalogue[n].InList = false;
    // A VSX star leaves the list itself: the sheet takes the listed RR Lyrae stars, marked or not.
    if (state_.vsxInUse && state_.vsxRecords.has(n)) {
        auto& list = state_.vsxList;
        const auto at = std::lower_bound(list.begin(), list.end(), state_.vsxRecords.star(n));
        if (at != list.end() && *at == state_.vsxRecords.star(n)) list.erase(at);
        if (vsxListModel) vsxListModel->listChanged();
    }
    showMaximaSheet();
}

void MainWindow::updateElementsFromGeos() {
    DisabledWhileRunning busy(rrlyrae().ButtonRecupGEOS);

    std::vector<GeosTarget> targets;
    if (state_.vsxInUse) {
        // A VSX row begins with the whole designation; GEOS knows the GCVS-named stars.
        const std::vector<std::string>& rows = maximaModel->rows();
        for (std::size_t i = 0; i + 1 < rows.size(); ++i)
            if (const int n = findRowStar(state_.catalogue, rows[i]);
                n && state_.catalogue[n].Constel != 0)
                targets.push_back(
                    {state_.catalogue[n].Name.str(), state_.catalogue.abbrev(state_.catalogue[n])});
    } else {
        targets = geosTargets(maximaModel->rows());
    }
    if (targets.empty()) {
        showMaximaSheet();
        return;
    }
    const bool fr = isFrench(state_.settings.Langage);
    QProgressDialog progress(this);
    progress.setWindowTitle(QString());
    progress.setCancelButtonText(fr ? QStringLiteral("Annuler") : QStringLiteral("Cancel"));
    progress.setRange(0, static_cast<int>(targets.size()));
    progress.setMinimumDuration(0);
    progress.setWindowModality(Qt::WindowModal);
    progress.setAutoClose(false);
    progress.setAutoReset(false);

    GeosUpdateHooks hooks;
    // Cancel in the transfer window ends the whole command, as the progress dialog's does:
    // what was gathered so far stays.
    hooks.fetch = [this, &progress](const std::string& url, const std::string& file) {
        const TransferOutcome o = download_.fetchHttp(url, file);
        if (o.result == TransferOutcome::Result::Cancelled) progress.cancel();
        return o;
    };
    hooks.progress = [&progress, fr](int k, int n, const GeosTarget& t) {
        const QString star = QString::fromUtf8(t.name + " " + t.abbrev);
        progress.setLabelText((fr ? QStringLiteral("Eléments GEOS : étoile %1 sur %2 (%3)")
                                  : QStringLiteral("GEOS elements: star %1 of %2 (%3)"))
                                  .arg(k)
                                  .arg(n)
                                  .arg(star));
        progress.setValue(k - 1);
        QApplication::processEvents();
        return !progress.wasCanceled();
    };

    GeosUpdateReport report;
    try {
        report = runGeosUpdate(targets, state_.settings.URLGEOS, state_.catalogue, hooks);
    } catch (...) {
        // What was updated before the failure stays, and the list shows it.
        progress.close();
        showMaximaSheet();
        throw;
    }
    progress.close();
    showMaximaSheet();
    if (report.failedDownloads > 0) {
        reportFailure(Service::Geos, report.firstFailure, !report.cancelled);
    } else if (report.updated > 0) {
        // The service's epochs are heliocentric; they are kept as given, and said so.
        const QString note = QString::fromUtf8(state_.messages.transfer.heliocentric);
        statusBar()->showMessage(note);
        rrlyrae().ListView3->setToolTip(note);
    }
}
