// SPDX-License-Identifier: GPL-3.0-or-later
// The AAVSO charts of the Variable sheet (chart of the star or of a typed
// position, zoom), the field of a supernova through the older chart form, and
// the photometric standards.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <stdexcept>

#include "catalogue/textutil.h"
#include "sheet/charts.h"
#include "sheet/display.h"
#include "sheet/standards.h"
#include "ui/chart_picture_window.h"
#include "ui/disabled_while_running.h"
#include "ui/main_window.h"
#include "ui/qt_text.h"
#include "ui/row_list_model.h"
#include "ui/standards_window.h"
#include "ui/zoom_window.h"
#include "ui_main_window.h"
#include "ui_report_sheet.h"
#include "ui_supernovae_sheet.h"
#include "ui_variable_sheet.h"

using namespace taliven;

namespace {

// Turns the sheet's controls into a ChartRequest, sends it to the chart service, and shows either
// a picture or a list of standard stars. A chart takes two transfers: fetchChartAnswer gets a JSON
// answer, whose image address is then downloaded to a file. The star or position chart and the
// supernova field share that first step. The standards need one transfer, or none when an earlier
// answer is reused, and end in a text file and a window. Steps that fail return early, so later
// ones can rely on what came before.
std::string u8(const QString& s) {
    return s.toUtf8().toStdString();
}

// The field chart's picture is shown this long after its download ends.
constexpr int kFieldChartDelayMs = 2000;

// Takes the fields as they stand at the moment of the call and passes the texts on as typed,
// without checking them.
ChartRequest chartControls(const Ui::VariableSheet& ui, const Catalogue& cat) {
    ChartRequest r;
    r.shownName = u8(ui.LabeledEdit8->text());
    // Stars are numbered from 1. With 500 stars, 1 to 500 are accepted, while 0 or 501 leaves
    // starName and starAbbrev at their defaults.
    const int n = cat.CurrentStar;
    if (n >= 1 && n <= cat.CatalogueCount()) {
        r.starName = trim(cat[n].Name);
        r.starAbbrev = cat.abbrev(cat[n]);
    }
    r.ra = u8(ui.LabeledEdit14->text());
    r.dec = u8(ui.LabeledEdit15->text());
    r.fov = u8(ui.EditTailleChamp->text());
    r.maglimit = u8(ui.EditMagLimit->text());
    r.northUp = ui.CheckBoxNord->isChecked();
    r.eastLeft = ui.CheckBoxEst->isChecked();
    return r;
}

// Callers test this before using CurrentStar to look up a designation or show a star. In an empty
// catalogue no number passes, since it would have to be at least 1 and at most 0.
bool validStar(const Catalogue& cat) {
    return cat.CurrentStar >= 1 && cat.CurrentStar <= cat.CatalogueCount();
}

}  // namespace

// The chart's controls of the Variable sheet, when it is built.
void MainWindow::wireVariableCharts() {
    // Without this policy Qt does not emit customContextMenuRequested, and the menu connected
    // below would never open.
    variableSheet().Image1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal gives the point in Image1's own coordinates, while popup() needs screen
    // coordinates. chartMenu is read at the click, so setupCharts must have created it by then,
    // not necessarily before this connection.
    connect(variableSheet().Image1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { chartMenu->popup(variableSheet().Image1->mapToGlobal(p)); });
    connect(variableSheet().ButtonRechAAVSO, &QPushButton::clicked, this,
            [this] { guard([this] { fetchChart(); }); });
    connect(variableSheet().ButtonEtalon, &QPushButton::clicked, this,
            [this] { guard([this] { fetchStandards(); }); });
    // Without NConvert the hint says how charts are shown.
    variableSheet().ButtonRechAAVSO->setToolTip(q(state_.messages.nconvertMissing));
}

void MainWindow::setupCharts() {
    chartMenu = new QMenu(this);
    chartMenu->setObjectName(QStringLiteral("PopupMenu6"));
    chartMenu->addAction(ui_->Zoom1);
    chartMenu->addAction(ui_->Etalonsphotometriques1);
    // showSupernovaField uses the check mark to show that a field is on its way.
    ui_->Voirchamp2->setCheckable(true);
    connect(ui_->Zoom1, &QAction::triggered, this, [this] { guard([this] { zoomChart(); }); });
    connect(ui_->Voirchamp2, &QAction::triggered, this,
            [this] { guard([this] { showSupernovaField(); }); });
}

void MainWindow::fetchChart() {
    DisabledWhileRunning busy(variableSheet().ButtonRechAAVSO);
    const Catalogue& cat = state_.catalogue;
    const ChartRequest r = chartControls(variableSheet(), cat);
    const std::string& dir = state_.settings.RepAAVSO;
    std::string picture;
    // The target file is settled before any transfer. A star has a path made from its designation,
    // while typed positions share the single zone chart file.
    if (r.forStar()) {
        if (!validStar(cat)) return;
        picture = starChartPath(dir, cat.designation(cat.CurrentStar));
    } else {
        picture = chartPath(dir, kZoneChartFile);
    }

    const std::optional<ChartAnswer> answer =
        fetchChartAnswer(chartRequestUrl(state_.settings.URLVSP, r));
    if (!answer) return;
    // Declared after the JSON request, so the picture limits apply to the download below and not
    // to the answer.
    ScopedTransferLimits pictureSize(download_, forKind(download_.limits(), TransferKind::Picture));
    // Comes before the report is touched, so a failed picture download leaves the earlier chart ID
    // in place.
    if (!fetchFor(Service::AavsoChart, answer->imageUri, picture)) return;
    // The AAVSO report names the chart the estimate was made with: the one just retrieved.
    report().LabeledEditChartID->setText(q(answer->chartId));

    // A star's picture is not loaded here: showing the star again refreshes the sheet. The direct
    // loading below serves the typed position.
    if (r.forStar()) {
        showStar(cat.CurrentStar);
        return;
    }
    // A picture that does not decode counts as no chart: the panel says so.
    QPixmap pm;
    if (pm.load(q(picture))) {
        variableSheet().Panel1->hide();
        variableSheet().Image1->setPixmap(pm);
        ui_->Zoom1->setEnabled(true);
    } else {
        // The panel is raised above its sibling widgets. Image1 keeps its former pixmap, and zoom
        // is disabled because the new file cannot be decoded.
        variableSheet().Panel1->show();
        variableSheet().Panel1->raise();
        ui_->Zoom1->setEnabled(false);
    }
}

// Returns a value for the Picture kind alone. On the other paths the user is told here, so callers
// just return without a message of their own.
std::optional<ChartAnswer> MainWindow::fetchChartAnswer(const std::string& url) {
    const bool french = isFrench(state_.settings.Langage);
    const TransferOutcome o = download_.fetchHttp(url, kChartAnswerFile);
    if (!o.made()) {
        // A refused request comes with the API's error document: it says what was wrong.
        reportFailure(Service::AavsoChart, o, true, chartErrorsText(o.body));
        return std::nullopt;
    }
    // The answer is read back from the file the transfer wrote, and its first line alone goes to
    // readChartAnswer.
    const std::optional<std::string> line = readFirstLine(kChartAnswerFile);
    if (!line) {
        prompts_.inform(q(answerFileUnavailableMessage(kChartAnswerFile, french)));
        return std::nullopt;
    }
    const ChartAnswer answer = readChartAnswer(*line);
    const TransferTexts& t = state_.messages.transfer;
    // Picture, Error and NotJson return inside the switch. Unreadable leaves it and reaches the
    // general message below.
    switch (answer.kind) {
        case ChartAnswer::Kind::Picture:
            return answer;
        case ChartAnswer::Kind::Error:
            reportProblem(Service::AavsoChart, t.refusedByService, true, answer.detail);
            return std::nullopt;
        case ChartAnswer::Kind::NotJson:
            reportProblem(Service::AavsoChart, answer.html ? t.htmlNotJson : t.notJson, true);
            return std::nullopt;
        case ChartAnswer::Kind::Unreadable:
            break;
    }
    prompts_.inform(q(unreadableChartAnswerMessage(french)));
    return std::nullopt;
}

// Downloads nothing: it opens a picture already on disk, from the star's candidates or the zone
// chart file.
void MainWindow::zoomChart() {
    const Catalogue& cat = state_.catalogue;
    const std::string& dir = state_.settings.RepAAVSO;
    if (!windows_.zoomWindow) return;
    std::vector<std::string> files;
    QString caption;
    const std::string shown = u8(variableSheet().LabeledEdit8->text());
    if (!shown.empty()) {
        if (!validStar(cat)) return;
        // The same choice as the sheet: the first of the .png and .jpg files that decodes.
        files = chartCandidates(dir, shown);
        caption = q(cat.designation(cat.CurrentStar));
    } else {
        files = {chartPath(dir, kZoneChartFile)};
    }
    // The first file that can be shown ends the command. If the first of two fails and the second
    // opens, no message appears; if both fail, the message names the first.
    for (const std::string& file : files)
        if (windows_.zoomWindow()->showPicture(q(file), caption)) return;
    // front() on an empty vector is undefined, so an empty candidate list ends without a message.
    if (!files.empty())
        prompts_.inform(
            q(unreadablePictureMessage(files.front(), isFrench(state_.settings.Langage))));
}

void MainWindow::showSupernovaField() {
    const int row = selectedRow(supernovae().ListView2);
    // The row indexes state_.supernovae directly, so the list view and the vector must keep the
    // same order.
    if (row < 0 || static_cast<std::size_t>(row) >= state_.supernovae.size()) return;
    // A copy, so the name used after the transfers does not depend on the list staying unchanged.
    const T_sn sn = state_.supernovae[static_cast<std::size_t>(row)];

    QAction* item = ui_->Voirchamp2;
    item->setChecked(true);
    item->setEnabled(false);
    bool restoreNow = true;
    // Puts the menu item back on every early return. The member now is a reference, so clearing
    // restoreNow later is seen by the destructor; a copy would stay true and enable the item
    // before the wait is over.
    struct Restore {
        QAction* item;
        const bool& now;
        ~Restore() {
            if (!now) return;
            item->setChecked(false);
            item->setEnabled(true);
        }
    } restore{item, restoreNow};

    // The older chart form is being shut down: the chart API gives the field by position.
    const Settings& s = state_.settings;
    // The field size and orientation come from the Variable sheet, though the star is picked in
    // the supernova list.
    const ChartRequest field = supernovaFieldRequest(
        sn, u8(variableSheet().EditTailleChamp->text()), variableSheet().CheckBoxNord->isChecked(),
        variableSheet().CheckBoxEst->isChecked());
    const std::optional<ChartAnswer> answer = fetchChartAnswer(chartRequestUrl(s.URLVSP, field));
    if (!answer) return;
    const std::string picture = supernovaChartPath(s.RepAAVSO, sn.Name);
    ScopedTransferLimits pictureSize(download_, forKind(download_.limits(), TransferKind::Picture));
    if (!fetchFor(Service::AavsoChart, answer->imageUri, picture)) return;

    // The wait runs in the event loop, so every window keeps repainting
    // meanwhile; the item stays disabled until the picture is shown.
    restoreNow = false;
    // The window is obtained before the wait. QPointer turns null if it is destroyed meanwhile,
    // and the callback tests for that.
    QPointer<ChartPictureWindow> chartPictureWindow =
        windows_.chartPictureWindow ? windows_.chartPictureWindow() : nullptr;
    QPointer<QAction> action = item;
    const QString caption = q(trim(sn.Name));
    // With this as context, Qt drops the call if the main window is gone. The path and caption are
    // captured by value because these locals end long before the 2000 ms do.
    QTimer::singleShot(
        kFieldChartDelayMs, this, [this, chartPictureWindow, action, picture, caption] {
            // The guard around the menu handler has already returned when the timer fires, so the
            // callback needs its own.
            guard([&] {
                // The item is released before the picture is tried, so an unreadable picture
                // cannot leave it disabled.
                if (action) {
                    action->setChecked(false);
                    action->setEnabled(true);
                }
                if (chartPictureWindow && !chartPictureWindow->showPicture(q(picture), caption))
                    prompts_.inform(
                        q(unreadablePictureMessage(picture, isFrench(state_.settings.Langage))));
            });
        });
}

void MainWindow::fetchStandards() {
    DisabledWhileRunning busy(variableSheet().ButtonEtalon);
    const Catalogue& cat = state_.catalogue;
    const ChartRequest r = chartControls(variableSheet(), cat);
    const bool french = isFrench(state_.settings.Langage);
    std::string designation;
    if (r.forStar()) {
        if (!validStar(cat)) return;
        designation = cat.designation(cat.CurrentStar);
    }
    // For a typed position the designation is still empty here, and the file names are made from
    // that.
    const StandardsFiles files = standardsFiles(state_.settings.RepAAVSO, designation);
    const std::string url = standardsRequestUrl(state_.settings.URLVSP, r);

    bool download = true;
    // Yes keeps the stored answer and skips the transfer, No downloads it again, and Cancel ends
    // the command. Both ways of going on continue from the same file.
    if (std::filesystem::exists(files.answer)) {
        const std::optional<bool> reuse = askYesNo(prompts_, q(state_.messages.reuseStandardsFile));
        if (!reuse) return;
        download = !*reuse;
    }
    if (download) {
        const TransferOutcome o = download_.fetchHttp(url, files.answer);
        if (!o.made()) {
            reportFailure(Service::AavsoStandards, o, true, chartErrorsText(o.body));
            return;
        }
    }
    const std::optional<std::string> line = readFirstLine(files.answer);
    if (!line) {
        prompts_.inform(q(answerFileUnavailableMessage(files.answer, french)));
        return;
    }
    // A reply that is not JSON is reported before the user is asked about the standards file.
    if (const AnswerForm form = jsonAnswerForm(*line); !form.json) {
        const TransferTexts& t = state_.messages.transfer;
        reportProblem(Service::AavsoStandards, form.html ? t.htmlNotJson : t.notJson, true);
        return;
    }

    // Stays false for a new file. For an existing one Yes gives false and replaces it, No gives
    // true and adds to its end, and Cancel leaves it alone.
    bool append = false;
    if (std::filesystem::exists(files.standards)) {
        const std::optional<bool> overwrite =
            askYesNo(prompts_, q(state_.messages.fileExistsOverwrite));
        if (!overwrite) return;
        append = !*overwrite;
    }

    // The standards file is written only once the answer has been read through,
    // so an answer that cannot be used leaves an existing file as it was.
    const StandardsAnswer a = readStandardsAnswer(*line, designation);
    // Status None is not stopped here: an answer without standards still goes on to be written.
    if (a.status == StandardsAnswer::Status::Refused ||
        a.status == StandardsAnswer::Status::Unreadable) {
        prompts_.inform(q(standardsProblemMessage(a, french)));
        return;
    }
    const std::string bytes = standardsFileText(a);
    const WriteResult w =
        append ? tryAppendFile(files.standards, bytes) : saveFile(files.standards, bytes);
    if (!w.ok()) {
        prompts_.inform(q(writeFailureText(files.standards, w, french)));
        return;
    }

    // Comes after the write, so the file exists even when there is no standard to show. The window
    // is then not opened.
    if (a.status == StandardsAnswer::Status::None) {
        prompts_.inform(q(state_.messages.noStandard));
        return;
    }
    if (windows_.standardsWindow) windows_.standardsWindow()->showStandards(a.stars);
    prompts_.inform(q(standardsCountMessage(a.stars.size(), state_.messages)));
}
