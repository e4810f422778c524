// SPDX-License-Identifier: GPL-3.0-or-later
// The AFOEV measure archive (Variable and GCVS sheets, "Utilitaires" menu) and the opening of the
// observation-request dialog.
#include <QAction>
#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>

#include "archives/afoev_archive.h"
#include "catalogue/textutil.h"
#include "ui/afoev_measures_window.h"
#include "ui/disabled_while_running.h"
#include "ui/main_window.h"
#include "ui/observation_requests_window.h"
#include "ui_main_window.h"
#include "ui_variable_sheet.h"

using namespace taliven;

// Fetches archived measures over FTP, for the current star or for the listed stars, and hands a
// title and lines to the measures window. Both paths build their fetcher with ftpMeasureFetch,
// giving it the address of a local TransferOutcome, so the reason for a failed transfer is still
// at hand once the measures are put together. The list path adds a confirmation, a progress dialog
// and cancellation. The hooks returned here hold a reference to the main window, so they must not
// outlive it.
RequestHooks requestHooksOf(MainWindow& main) {
    return {[&main] { return main.filterCriteria(); }, [&main] { main.showListSheet(); }};
}

void MainWindow::setupArchives() {
    connect(ui_->ButtonMesuresAFOEVListe, &QPushButton::clicked, this,
            [this] { guard([this] { fetchListMeasures(); }); });
    connect(ui_->MenuItem3, &QAction::triggered, this,
            [this] { guard([this] { showListMeasures(); }); });
    connect(ui_->ButtonImportAFOEV, &QPushButton::clicked, this,
            [this] { guard([this] { openObservationRequests(); }); });
}

void MainWindow::fetchStarMeasures() {
    DisabledWhileRunning busy(variableSheet().ButtonMesureAFOEV);
    const Settings& s = state_.settings;
    // Starts as a made transfer, so that a run without any fetch does not read as a failure. The
    // fetcher writes through this address, so the variable must live as long as the fetcher is
    // used.
    TransferOutcome failure = TransferOutcome::madeWith(226);
    const StarMeasures m =
        starMeasures(state_.catalogue, state_.catalogue.CurrentStar, state_.observers, s.Langage,
                     s.FTPCDS, ftpMeasureFetch(download_, s.FTPCDS, s.FTPEmail, &failure));
    // When nothing was fetched and the failure text is empty, the command ends without showing
    // anything.
    if (m.fetched) {
        if (windows_.measuresWindow) windows_.measuresWindow()->showMeasures(m.title, m.lines);
    } else if (!m.failure.empty()) {
        // The archive's own message in its box; why the transfer failed in the status line.
        reportFailure(Service::AfoevArchive, failure, false);
        prompts_.inform(QString::fromUtf8(m.failure));
    }
}

void MainWindow::showListMeasures() {
    DisabledWhileRunning busy(ui_->ButtonMesuresAFOEVListe);
    const Settings& s = state_.settings;
    const bool english = s.Langage == "EN";
    // The listed stars themselves rather than the rows of the list view, which may not have been
    // rebuilt since the last filter.
    const std::vector<int> stars = listedStars(state_.catalogue);
    const int n = static_cast<int>(stars.size());
    // Without a question from listConfirmation the command goes straight on. Any answer but Yes
    // ends it before a dialog or a transfer starts.
    if (const std::optional<std::string> question = listConfirmation(n, s.Langage))
        if (prompts_.ask(QString::fromUtf8(*question)) != Answer::Yes) return;

    QProgressDialog progress(this);
    progress.setWindowTitle(english ? QStringLiteral("AFOEV Measures")
                                    : QStringLiteral("Mesures AFOEV"));
    progress.setCancelButtonText(english ? QStringLiteral("Cancel") : QStringLiteral("Annuler"));
    progress.setRange(0, n);
    // Zero makes the dialog appear at once instead of after Qt's default delay.
    progress.setMinimumDuration(0);
    progress.setWindowModality(Qt::WindowModal);
    // With auto-close and auto-reset off, the bar reaching its maximum would not hide the dialog;
    // close() below does that.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    TransferOutcome failure = TransferOutcome::madeWith(226);
    const MeasureFetch fetchOne = ftpMeasureFetch(download_, s.FTPCDS, s.FTPEmail, &failure);
    // Cancel in the transfer window ends the whole command, as the progress dialog's does:
    // the measures gathered so far are shown.
    const MeasureFetch fetch = [&](const std::string& remotePath) {
        std::optional<std::string> text = fetchOne(remotePath);
        // Tested after the call, because fetchOne is what sets failure. Cancelling here stops
        // nothing by itself: it raises the flag that the callback below returns to listMeasures.
        if (failure.result == TransferOutcome::Result::Cancelled) progress.cancel();
        return text;
    };
    const ListMeasures list = listMeasures(
        state_.catalogue, stars, state_.observers, state_.messages, fetch,
        [&](int k, int total, const std::string& designation) {
            progress.setLabelText(QString::fromUtf8((english ? "Star " : "Etoile ") + intText(k) +
                                                    (english ? " of " : " sur ") + intText(total) +
                                                    " : " + designation));
            // The star named in the label is not yet counted as done: for k = 1 of 3 the label
            // says "Star 1 of 3" and the bar stands at 0.
            progress.setValue(k - 1);
            // Lets a click on Cancel be handled before the flag is read on the next line.
            QApplication::processEvents();
            return !progress.wasCanceled();
        });
    progress.close();
    // One outcome is shared by all the fetches, so the run gives one report at most, however many
    // stars failed.
    reportFailure(Service::AfoevArchive, failure, false);
    if (windows_.measuresWindow) windows_.measuresWindow()->showMeasures(list.title, list.lines);
}

void MainWindow::fetchListMeasures() {
    showListMeasures();
}

void MainWindow::openObservationRequests() {
    if (windows_.requestsWindow) windows_.requestsWindow()->exec();
}
