// SPDX-License-Identifier: GPL-3.0-or-later
// The Supernovae and Novae Extrag. sheets: the TNS search, the novae page, and the reference
// picture of a supernova's host galaxy.
#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>
#include <filesystem>
#include <stdexcept>

#include "app/status_texts.h"
#include "catalogue/clock.h"
#include "catalogue/textutil.h"
#include "transients/novae.h"
#include "transients/supernovae.h"
#include "transients/tns.h"
#include "ui/chart_picture_window.h"
#include "ui/disabled_while_running.h"
#include "ui/main_window.h"
#include "ui/qt_text.h"
#include "ui/row_list_model.h"
#include "ui/site_time.h"
#include "ui/when_first_shown.h"
#include "ui_filters_sheet.h"
#include "ui_main_window.h"
#include "ui_novae_sheet.h"
#include "ui_supernovae_sheet.h"

using namespace taliven;

namespace {

// Field text goes through here before it is parsed as sky bounds or a magnitude limit, so blanks
// typed around a value do not reach those readers.
std::string text(const QLineEdit* e) {
    return trim(e->text().toStdString());
}

// The count comes from the list builders' leftOut; the capacity quoted is the same
// AppState::TransientCapacity that both fetch commands pass to those builders, so the figure shown
// is the limit that was applied.
QString leftOutMessage(int leftOut, bool french) {
    const std::string n = intText(leftOut);
    const std::string cap = intText(AppState::TransientCapacity);
    return q(french
                 ? n + " objets au-delà de la capacité de " + cap + " entrées n'ont pas été gardés."
                 : n + " objects beyond the capacity of " + cap + " entries were left out.");
}

}  // namespace

// The lists' models and menus; the sheets' own controls are wired when the sheets are built.
void MainWindow::setupTransients() {
    // Both models are made here because the wire functions below hand them to their views; this
    // has to run before either sheet is wired. The novae model has two columns, the first being
    // filled from a separate vector in fetchNovae. Being children of the window, the models are
    // deleted with it.
    supernovaModel = new RowListModel(1, this);
    novaeModel = new RowListModel(2, this);

    supernovaMenu = new QMenu(this);
    supernovaMenu->setObjectName(QStringLiteral("PopupMenu3"));
    supernovaMenu->addAction(ui_->Voirchamp2);
    supernovaMenu->addAction(ui_->Voirchamp1);
    supernovaMenu->addAction(ui_->PubliermesureSN);
    // Disabled until prepareSupernovaMenu finds a selected row that has a reference host.
    ui_->Voirchamp1->setEnabled(false);
    // aboutToShow is emitted before the menu is drawn, so the entry's state is worked out for the
    // row selected at that moment, from the table as it then stands.
    connect(supernovaMenu, &QMenu::aboutToShow, this,
            [this] { guard([this] { prepareSupernovaMenu(); }); });
    connect(ui_->Voirchamp1, &QAction::triggered, this,
            [this] { guard([this] { showReferenceImage(); }); });

    novaeMenu = new QMenu(this);
    novaeMenu->setObjectName(QStringLiteral("PopupMenu5"));
    novaeMenu->addAction(ui_->PublierMesureNova);
}

// Connects the sheet to the model and menu made by setupTransients, then fills its fields from the
// settings. The fields are only starting values: fetchSupernovae reads the controls again when its
// button is clicked.
void MainWindow::wireSupernovaeSheet() {
    const QFont fixedFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    QListView* view = supernovae().ListView2;
    view->setModel(supernovaModel);
    // The view may then measure one row and take that height for the rest, which suits rows that
    // share one font.
    view->setUniformItemSizes(true);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setFont(fixedFont);
    supernovae().Label5->setFont(fixedFont);
    supernovae().Label6->setFont(fixedFont);
    alignHeadersOverRows(view, {supernovae().Label5, supernovae().Label6});
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area Qt gives this position in viewport coordinates, so it is the viewport that
    // maps it to the screen; mapping from the view itself would shift the menu by the frame.
    connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& pos) {
        supernovaMenu->exec(view->viewport()->mapToGlobal(pos));
    });
    connect(supernovae().ButtonRecupSNHttp, &QPushButton::clicked, this,
            [this] { guard([this] { fetchSupernovae(); }); });
    connect(supernovae().ButtonExportSN_Prism, &QPushButton::clicked, this,
            [this] { guard([this] { exportSupernovaePrism(); }); });
    connect(supernovae().Button7, &QPushButton::clicked, this,
            [this] { guard([this] { exportSupernovaeText(); }); });
    // The search's settings and its start ten days before the start of the program.
    const Settings& s = state_.settings;
    supernovae().LabeledEditSeparation->setText(q(s.SNSeparation));
    supernovae().CheckBoxAlphaSN->setChecked(s.SNCheckAlpha);
    supernovae().CheckBoxDeltaSN->setChecked(s.SNCheckDelta);
    supernovae().CheckBoxMagSN->setChecked(s.SNCheckMaglimite);
    supernovae().LabeledEditMagSNLimite->setText(q(s.SNMaglimite));
    const CivilDateTime& back = supernovaSearchStart_;
    supernovae().DateTimePicker1->setDate(QDate(back.year, back.month, back.day));
}

// Sets up the two-column novae tree in the same way as the supernova list, except that the font
// and first column width are put off until the view is shown.
void MainWindow::wireNovaeSheet() {
    const QFont fixedFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    QTreeView* view = novae().ListView4;
    view->setModel(novaeModel);
    view->setHeaderHidden(true);
    // The headers put the second column 15 characters in. The font and that width are set when
    // the list is first shown: a tree view measures its font at once (its header does), and
    // loading the fixed-pitch font to measure with is a good part of the start.
    WhenFirstShown::run(view, [view, fixedFont] {
        // The lambda runs after this function has returned, which is why it holds the view pointer
        // and the font by value.
        view->setFont(fixedFont);
        view->setColumnWidth(0, QFontMetrics(fixedFont).horizontalAdvance(QString(15, ' ')));
    });
    // A header ignores a width for a column it does not have, so this must stay after setModel.
    view->setColumnWidth(1, 737);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    novae().Label21->setFont(fixedFont);
    novae().Label22->setFont(fixedFont);
    alignHeadersOverRows(view, {novae().Label21, novae().Label22});
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& pos) {
        novaeMenu->exec(view->viewport()->mapToGlobal(pos));
    });
    connect(novae().ButtonRecupNovae, &QPushButton::clicked, this,
            [this] { guard([this] { fetchNovae(); }); });
    connect(novae().ButtonNovaePrism, &QPushButton::clicked, this,
            [this] { guard([this] { exportNovaePrism(); }); });
    connect(novae().ButtonNovaeTxt, &QPushButton::clicked, this,
            [this] { guard([this] { exportNovaeText(); }); });
    novae().CheckBoxMagLimiteNovae->setChecked(state_.settings.NovaeCheckMaglimite);
    novae().LabeledEditMagNovaeLimite->setText(q(state_.settings.NovaeMaglimite));
}

namespace {

// An existing local answer may be reused (Yes), fetched again (No), or the command dropped
// (Cancel, nullopt). True to fetch it.
std::optional<bool> shouldFetch(Prompts& prompts, const MessageTable& m, const std::string& file) {
    // With an error code, exists() does not throw; a path that cannot be examined counts as absent
    // and leads to a fetch.
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        const std::optional<bool> reuse = askYesNo(prompts, q(m.reuseSnNovaeFile));
        if (!reuse) return std::nullopt;
        // The question is about reuse and the result about fetching, hence the negation: Yes gives
        // false, No gives true.
        return !*reuse;
    }
    return true;
}

}  // namespace

// Gets the search answer into kTnsFile, by download or by reuse, then builds the list from that
// file. The date and classified choices go only into the query address, so they take effect at a
// download; the criteria in c are applied to whichever file is read. The early returns come before
// the table is touched, so a cancelled or failed command leaves the current list in place.
void MainWindow::fetchSupernovae() {
    SupernovaCriteria c;
    c.bounds = readSkyBounds(text(filters().LabeledEdit5), text(filters().LabeledEdit6),
                             text(filters().LabeledEdit4), text(filters().LabeledEdit3));
    TnsQuery query;
    if (supernovae().CheckBoxDateSN->isChecked()) {
        const QDate since = supernovae().DateTimePicker1->date();
        // The closing date is the civil date in the site's zone, which can differ from the UT one:
        // at 23:30 UT a site two hours ahead is already on the next day.
        const CivilDateTime today = localNow(siteZone(state_.settings));
        query.useSince = true;
        query.sinceYear = since.year();
        query.sinceMonth = since.month();
        query.sinceDay = since.day();
        query.todayYear = today.year;
        query.todayMonth = today.month;
        query.todayDay = today.day;
    }
    query.classifiedOnly = supernovae().CheckBoxClassifiedSN->isChecked();
    const std::string url = tnsSearchUrl(state_.settings.URLSN, query);

    // This object lives until the function ends, so it spans the question, the transfer and the
    // parsing, and the early returns as well.
    DisabledWhileRunning running(supernovae().ButtonRecupSNHttp);
    const std::optional<bool> fetch = shouldFetch(prompts_, state_.messages, kTnsFile);
    if (!fetch) return;
    if (*fetch) {
        const Settings& s = state_.settings;
        const TransferTexts& t = state_.messages.transfer;
        // The service refuses every request without a registered identity: none is sent.
        const std::optional<std::string> marker = tnsMarker(s.TNSId, s.TNSType, s.TNSNom);
        if (!marker) {
            reportProblem(Service::Tns, t.tnsIdentityMissing, true);
            return;
        }
        const TnsFetch f =
            fetchTnsSearch(download_, url, *marker, kTnsFile, AppState::TransientCapacity);
        if (!f.outcome.made()) {
            // 401 and 403 are the HTTP answers for missing or refused credentials, so the report
            // then carries the identity text too; another status, such as 500, passes an empty
            // string.
            const bool identity = f.outcome.status == 401 || f.outcome.status == 403;
            reportFailure(Service::Tns, f.outcome, true, identity ? t.tnsIdRequired : "");
            return;
        }
        // The transfer itself succeeded but brought something other than CSV; stopping here keeps
        // it from being parsed as a list.
        if (f.notCsv) {
            reportProblem(Service::Tns, t.notCsv, true);
            return;
        }
    }

    c.useMagLimit = supernovae().CheckBoxMagSN->isChecked();
    // The limit is read whether or not the box is checked; useMagLimit carries the choice.
    c.magLimit = readNumber(text(supernovae().LabeledEditMagSNLimite));
    c.useAlpha = supernovae().CheckBoxAlphaSN->isChecked();
    c.useDelta = supernovae().CheckBoxDeltaSN->isChecked();
    const auto csv = readFile(kTnsFile);
    if (!csv) throw FileError(whyUnreadable(kTnsFile));
    TransientList list = buildSupernovae(*csv, c, AppState::TransientCapacity);
    // The table and the displayed rows are replaced together and must keep the same order, because
    // prepareSupernovaMenu and showReferenceImage use the view's row number as an index into
    // state_.supernovae.
    state_.supernovae = std::move(list.table);
    supernovaModel->setRows(std::move(list.rows));
    if (list.leftOut > 0)
        prompts_.inform(leftOutMessage(list.leftOut, isFrench(state_.settings.Langage)));
}

void MainWindow::prepareSupernovaMenu() {
    const int row = selectedRow(supernovae().ListView2);
    // The negative case is tested before the cast below: -1 turned into std::size_t would be a
    // huge index.
    if (row < 0 || row >= static_cast<int>(state_.supernovae.size())) return;
    ui_->Voirchamp1->setEnabled(hasReferenceHost(state_.supernovae[static_cast<std::size_t>(row)]));
}

// Goes from the selected row's host to the index page, from there to the picture's address, then
// downloads and shows the picture. A step that fails ends the command; a host absent from the
// index gets a message.
void MainWindow::showReferenceImage() {
    const int row = selectedRow(supernovae().ListView2);
    if (row < 0 || row >= static_cast<int>(state_.supernovae.size())) return;
    const std::string host = trim(state_.supernovae[static_cast<std::size_t>(row)].Host);
    const std::string& indexUrl = state_.settings.URLRochester;
    if (!fetchFor(Service::ReferenceImages, indexUrl, kReferenceIndexFile)) return;
    const auto page = readFile(kReferenceIndexFile);
    if (!page) return;
    const std::optional<std::string> address = findReferenceImage(*page, host);
    if (!address) {
        prompts_.inform(q(state_.messages.refImagePrefix + host + state_.messages.refImageSuffix));
        return;
    }
    const std::string file = referenceImageFile(host, *address);
    // Declared after the index page has been fetched, so the picture limits apply to the picture's
    // transfer and not to the index.
    ScopedTransferLimits pictureSize(download_, forKind(download_.limits(), TransferKind::Picture));
    // The address found in the page is taken as relative to the index's folder. The two parts are
    // joined with nothing between them, so the folder must bring its own closing slash; only the
    // part from the page is encoded.
    if (!fetchFor(Service::ReferenceImages, addressFolder(indexUrl) + encodeAddress(*address),
                  file))
        return;
    // The opener may be unset, so it is tested before being called; the picture has been
    // downloaded by then.
    if (!windows_.chartPictureWindow) return;
    if (!windows_.chartPictureWindow()->showPicture(QFile::decodeName(file.c_str()), q(host)))
        prompts_.inform(q(isFrench(state_.settings.Langage)
                              ? "Impossible de lire l'image \"" + shownPath(file) + "\"."
                              : "Cannot read the picture \"" + shownPath(file) + "\"."));
}

// Follows the same path as fetchSupernovae, but the start date is a criterion given to scanNovae
// rather than part of a query. It therefore also filters a page that is reused from disk.
void MainWindow::fetchNovae() {
    NovaeCriteria c;
    if (novae().CheckBoxRechercheNovaDate->isChecked()) {
        // The edit shows its minimum date as empty; that date keeps every nova.
        const QDate d = novae().DateTimePicker3->date();
        c.useStartDate = true;
        c.startText = novaeDateText(d.year(), d.month(), d.day());
    }
    DisabledWhileRunning running(novae().ButtonRecupNovae);
    const std::optional<bool> fetch = shouldFetch(prompts_, state_.messages, kNovaeFile);
    if (!fetch) return;
    // The transfer is tried only when a fetch was chosen; if it fails, the command ends with the
    // previous table and rows untouched.
    if (*fetch && !fetchFor(Service::Novae, state_.settings.URLNovae, kNovaeFile)) return;

    c.useMagLimit = novae().CheckBoxMagLimiteNovae->isChecked();
    c.magLimit = readNumber(text(novae().LabeledEditMagNovaeLimite));
    const auto page = readFile(kNovaeFile);
    if (!page) return;
    TransientList list = scanNovae(*page, c, AppState::TransientCapacity);
    // Table, first column and rows come from one scan and are replaced together, so the view and
    // state_.novae describe the same result. The moves leave leftOut, a plain count, readable for
    // the message below.
    state_.novae = std::move(list.table);
    novaeModel->setRows(std::move(list.firstColumn), std::move(list.rows));
    if (list.leftOut > 0)
        prompts_.inform(leftOutMessage(list.leftOut, isFrench(state_.settings.Langage)));
}
