// SPDX-License-Identifier: GPL-3.0-or-later
// The VSX as the catalogue in use: read at start-up in the background, the filter over its
// columns, the list of its stars made row by row, the search by designation and by position,
// and the way through the catalogue and the list on the Variable sheet. The windows that show
// one star take the record VSX stars are made into (AppState::vsxRecord).
#include <fmt/format.h>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <algorithm>
#include <cmath>
#include <system_error>
#include <thread>

#include "app/configuration.h"
#include "app/language.h"
#include "catalogue/textutil.h"
#include "catalogue/vsx_reader.h"
#include "selection/listrows.h"
#include "selection/vsx_list.h"
#include "ui/catalogue_progress_window.h"
#include "ui/main_window.h"
#include "ui/qt_text.h"
#include "ui/row_list_model.h"
#include "ui/vsx_list_model.h"
#include "ui_filters_sheet.h"
#include "ui_main_window.h"
#include "ui_rrlyrae_sheet.h"
#include "ui_variable_sheet.h"

using namespace taliven;

// Loads the VSX and puts it in the place of the GCVS in the windows. startReadingVsx can begin the
// reading on a thread; readVsxCatalogue joins it, takes over its store or reads the file itself,
// then calls useVsxInWindows. From then on a star has two numbers: its index in state_.vsx, from
// 0, which state_.vsxList must hold in ascending order, and the number of its record in
// state_.catalogue, from 1, made on demand by state_.vsxRecord. Searches and navigation work on
// indices and end in showVsxStar, which turns the index into a record and shows it.
struct MainWindow::EarlyVsx {
    std::string path;
    CompactStore store;
    VsxReport report;
    // The thread fills it without a lock, so it may be read only after the join.
    std::vector<int> bar;  // the values the bar went through
    std::thread thread;
    // This body runs before the members are destroyed, so the thread has ended while the store,
    // the report and the bar it writes still exist. Destroying a std::thread that is still
    // joinable would terminate the program.
    ~EarlyVsx() {
        if (thread.joinable()) thread.join();
    }
};

// EarlyVsx is defined in this source file, so the delete has to be compiled here, where the type
// is complete. It may block: the destructor waits for a reading still under way.
void MainWindow::EarlyVsxDeleter::operator()(EarlyVsx* e) const {
    delete e;
}

// Reads the settings file into a local object and uses nothing of state_. When the settings do not
// choose the VSX, no thread is started and the result is null.
MainWindow::EarlyVsxPtr MainWindow::startReadingVsx() {
    Settings settings;
    readSettingsFile(kSettingsFile, settings);
    if (!settings.vsxChosen()) return nullptr;
    EarlyVsxPtr early(new EarlyVsx);
    // Set before the thread starts, since the thread reads it; readVsxCatalogue later compares it
    // with the path then in the settings.
    early->path = settings.FicVSX;
    // The thread works with the plain address. Returning or moving the owning pointer does not
    // move the object, so the address stays good until the deleter has joined the thread.
    EarlyVsx* e = early.get();
    try {
        e->thread = std::thread([e] {
            e->report = loadVsx(e->path, e->store, 0, vsxColumnsBeside(e->path).table(),
                                [e](int percent) { e->bar.push_back(percent); });
        });
    } catch (const std::system_error&) {
        // No thread could be started. The null result makes readVsxCatalogue read the file itself,
        // so the start-up loses time but no data.
        return nullptr;
    }
    return early;
}

namespace {

// The cone search's radius as typed, arcminutes; 10 when it does not read as a positive number.
double radiusOf(const QLineEdit* edit) {
    const std::optional<double> r = tryReadNumber(edit->text().toStdString());
    return r && *r > 0 ? *r : 10.0;
}

// What of a long list the sheets that work on records take: said after the filter's result.
std::string vsxShareText(const VsxMarks& m, std::size_t listed, bool french) {
    // Each sentence starts with a blank because it is appended to the filter's result. With 500
    // stars marked of 2000 listed the first one is added; when neither count falls short the text
    // stays empty.
    std::string text;
    if (m.marked < listed)
        text += fmt::format(fmt::runtime(french ? " Cette nuit en prend les {} premières."
                                                : " Tonight takes the first {}."),
                            m.marked);
    if (m.rrLyraeMade < m.rrLyrae)
        text += fmt::format(
            fmt::runtime(french ? " La feuille RR Lyrae prend {} des {} RR Lyrae à éléments."
                                : " The RR Lyrae sheet takes {} of the {} RR Lyrae stars with "
                                  "elements."),
            m.rrLyraeMade, m.rrLyrae);
    return text;
}

}  // namespace

// Has to run before the first record is made, as a record made earlier would miss its adoption.
void MainWindow::setupVsx() {
    // A VSX star's record is made when first needed, long after the start-up laid the adopted
    // elements over the records there were: each record made takes its star's adoption then.
    state_.vsxRecords.onMade = [this](Catalogue& cat, int n) { adopted_.layOver(cat, n); };
}

// The Variable sheet's search around a position, when the sheet is built.
void MainWindow::wireVariableVsx() {
    // Connected although hidden below: once a VSX is loaded, useVsxInWindows has only to show the
    // button.
    connect(variableSheet().ButtonRechercheCone, &QPushButton::clicked, this,
            [this] { guard([this] { searchAroundPosition(); }); });
    // Only the VSX has a variability flag (its box hidden when the Filters sheet is built) and a
    // position index.
    for (QWidget* w : {static_cast<QWidget*>(variableSheet().EditRayonRecherche_Label),
                       static_cast<QWidget*>(variableSheet().EditRayonRecherche),
                       static_cast<QWidget*>(variableSheet().LabelRayonMinutes),
                       static_cast<QWidget*>(variableSheet().ButtonRechercheCone)})
        w->setVisible(false);
}

LoadReport MainWindow::readVsxCatalogue() {
    const bool french = isFrench(state_.settings.Langage);
    LoadReport rep;
    VsxReport vsx;
    {
        CatalogueProgressWindow progress(this);
        progress.setWindowTitle(french ? QStringLiteral("Lecture du fichier VSX")
                                       : QStringLiteral("Reading VSX file..."));
        progress.setProgressText(q(state_.messages.readingCatalogue));
        progress.show();
        // Moved out of the member, so the early reading is used once, and what is left of it is
        // freed at the end of this block together with the progress window.
        EarlyVsxPtr early = std::move(earlyVsx_);
        // Until the join the store, the report and the bar belong to the thread. startReadingVsx
        // returns null when no thread was started, so an early reading that exists has one to
        // join.
        if (early) early->thread.join();
        // The settings may by now name another file than at the early start. That result is then
        // dropped and the right file is read here.
        if (early && early->path == state_.settings.FicVSX) {
            // Widgets may be touched from the GUI thread only, so the reading thread noted its
            // percentages and they are played back on the bar now.
            for (int percent : early->bar) progress.setProgress(percent);
            state_.vsx = std::move(early->store);
            vsx = early->report;
        } else {
            vsx = loadVsx(state_.settings.FicVSX, state_.vsx, 0,
                          vsxColumnsBeside(state_.settings.FicVSX).table(),
                          [&progress](int percent) { progress.setProgress(percent); });
        }
    }
    // A file that loads but holds no star counts as a failure too. It gets the missing-or-empty
    // message; the Damaged status gets the one with the reader's error text.
    if (vsx.status != VsxReport::Status::Loaded || vsx.stars == 0) {
        // Drops whatever a reading that broke off may have left in the store.
        state_.vsx.clear();
        for (int i = 0; i < 3; ++i) ui_->PageControl1->setTabEnabled(i, false);
        catalogueSheetsDisabled_ = true;
        const std::string& file = state_.settings.FicVSX;
        std::string why =
            vsx.status == VsxReport::Status::Damaged
                ? fmt::format(fmt::runtime(french ? "Le fichier VSX {} est illisible ({})."
                                                  : "The VSX file {} cannot be read ({})."),
                              file, vsx.error)
                : fmt::format(fmt::runtime(french ? "Fichier VSX {} manquant ou vide."
                                                  : "VSX file {} missing "
                                                    "or empty."),
                              file);
        why += french ? " Récupérez-le par Fichier/Configurer (Récupération du fichier VSX), "
                        "ou choisissez le GCVS."
                      : " Download it from File/Settings (VSX file download), or choose the "
                        "GCVS.";
        prompts_.inform(q(why));
        // Returned without the Loaded status or a count being set, and vsxInUse has not been
        // switched on.
        return rep;
    }
    state_.vsxInUse = true;
    // The catalogue does not receive the stars of the file: it starts empty and takes the record
    // of a VSX star when one is asked for.
    state_.catalogue.clear();
    state_.catalogue.acceptWholeNames(true);
    rep.status = LoadStatus::Loaded;
    // The report counts in int and the reader in a wider type, so the number is capped at
    // INT32_MAX instead of wrapping.
    rep.count = static_cast<int>(std::min<std::size_t>(vsx.stars, INT32_MAX));
    useVsxInWindows();
    // The first star is the current one, as the GCVS's is after loading.
    state_.catalogue.CurrentStar = state_.vsxRecord(0);
    return rep;
}

void MainWindow::useVsxInWindows() {
    const bool french = isFrench(state_.settings.Langage);
    for (QWidget* w : {static_cast<QWidget*>(filters().CheckBoxConfirmees),
                       static_cast<QWidget*>(variableSheet().EditRayonRecherche_Label),
                       static_cast<QWidget*>(variableSheet().EditRayonRecherche),
                       static_cast<QWidget*>(variableSheet().LabelRayonMinutes),
                       static_cast<QWidget*>(variableSheet().ButtonRechercheCone)})
        w->setVisible(true);
    // The three texts in this block are written for English alone; in French those already on the
    // sheets stay.
    if (!french) {
        filters().CheckBoxConfirmees->setText(QStringLiteral("Confirmed variables only"));
        variableSheet().EditRayonRecherche_Label->setText(
            QStringLiteral("Around a position (α δ) within"));
        variableSheet().ButtonRechercheCone->setText(QStringLiteral("Search around"));
    }
    variableSheet().Button1->setText(french ? QStringLiteral("Chercher dans le VSX...")
                                            : QStringLiteral("Search in VSX..."));
    variableSheet().BitBtn2->setText(french ? QStringLiteral("Précédente dans VSX")
                                            : QStringLiteral("Previous in VSX"));
    variableSheet().BitBtn3->setText(french ? QStringLiteral("Suivante dans VSX")
                                            : QStringLiteral("Next in VSX"));
    variableSheet().LabeledEdit7_Label->setText(
        french ? QStringLiteral("Variable (Ex : RR Lyr, ASASSN-V J...) ")
               : QStringLiteral("Variable (e.g. RR Lyr, ASASSN-V J...) "));
    ui_->PageControl1->setTabText(1, QStringLiteral("VSX"));
    // The column titles over the wider designation: the list's (the name in 30, the GCVS row's
    // constellation and type, this one 3 wider, then the GCVS row from its maximum on) and the
    // RR Lyrae sheet's (the name in 30, the type in 10, then the GCVS row from its 23rd
    // character).
    for (QLabel* l : {ui_->Label1, ui_->Label2}) {
        const QString t = l->text();
        // The first 7 characters go into a field of 32, the next 18 follow, then kVsxTypeWidth - 7
        // blanks, so what stood at column 25 moves to 43 + kVsxTypeWidth. The cuts fit the
        // narrower GCVS title, so they are right for one widening and not for a title already
        // widened.
        l->setText(t.left(7).trimmed().leftJustified(32) + t.mid(7, 18) +
                   QString(static_cast<int>(kVsxTypeWidth) - 7, QLatin1Char(' ')) + t.mid(25));
    }
    for (QLabel* l : {rrlyrae().Label15, rrlyrae().Label16}) {
        const QString t = l->text();
        // The name takes columns 0 to 31 and the type 32 to 41, so the text that stood at column
        // 22 starts at 42. Characters 7 to 14 of the old title are left out.
        l->setText(t.left(7).trimmed().leftJustified(32) +
                   t.mid(15, 7).trimmed().leftJustified(10) + t.mid(22));
    }

    // The type list: the types the VSX holds, those ticked before kept ticked.
    QListWidget* types = filters().CheckListBox2;
    // The ticks are gathered as texts before clear() deletes the items. A ticked type that the VSX
    // does not hold falls away.
    QStringList ticked;
    for (int i = 0; i < types->count(); ++i)
        if (types->item(i)->checkState() == Qt::Checked) ticked << types->item(i)->text();
    types->clear();
    for (const std::string& key : vsxTypeKeys(state_.vsx)) {
        // Given the list as parent, the item is appended to it and owned by it.
        auto* item = new QListWidgetItem(q(key), types);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(ticked.contains(item->text()) ? Qt::Checked : Qt::Unchecked);
    }

    // The model is made once and kept; a further run would just set it on the view again.
    if (!vsxListModel) {
        vsxListModel = new VsxListModel(state_.vsx, state_.vsxList, this);
        vsxListModel->setFrench(french);
        // The rows get their records from vsxStarRecord, which adds nothing to the catalogue, so
        // drawing a long list leaves no records behind.
        vsxListModel->setRecord([this](std::uint32_t i) { return vsxStarRecord(i); });
    }
    ui_->ListView1->setModel(vsxListModel);
}

variable MainWindow::vsxStarRecord(std::uint32_t i) const {
    // find gives 0 for a star without a record. An existing record is returned as a copy, with
    // whatever has been laid over it since it was made.
    if (const int n = state_.vsxRecords.find(i)) return state_.catalogue[n];
    // A passing record for this call. The adopted elements are laid over it as the onMade hook
    // does for a lasting one, so a row reads the same whether or not its star has a record.
    variable v = vsxVariable(state_.vsx, i);
    adopted_.layOver(v, state_.catalogue.abbrev(v));
    return v;
}

void MainWindow::filterVsxList() {
    const bool french = isFrench(state_.settings.Langage);
    VsxFilter f;
    f.criteria = filterCriteria();
    // Constellations count from 1 and the filter's array is indexed the same way; its element 0 is
    // not set here.
    for (int c = 1; c <= Catalogue::ConstellationCount; ++c)
        f.constellations[static_cast<std::size_t>(c)] = state_.catalogue.constellation(c).Selected;
    f.confirmedOnly = filters().CheckBoxConfirmees->isChecked();
    FilterMode mode = FilterMode::Replace;
    // CheckBoxRefiltrer is looked at first, so with both boxes ticked the mode is Add.
    if (filters().CheckBoxRefiltrer->isChecked())
        mode = FilterMode::Add;
    else if (filters().CheckBoxFiltreLExistant->isChecked())
        mode = FilterMode::Narrow;
    // Taken before the list is replaced, because the result text is given the count before as well
    // as the count after.
    const int before = static_cast<int>(state_.vsxList.size());
    // The old list goes in as an argument, since adding and narrowing start from it, and the
    // result then takes its place.
    state_.vsxList = applyVsxFilter(state_.vsx, f, mode, state_.vsxList);
    // Has to follow the assignment, as the marks are set from the new list. Fewer stars may be
    // marked than listed; vsxShareText says so in the status line.
    const VsxMarks marks = markVsxList(state_.catalogue, state_.vsxRecords, state_.vsx,
                                       state_.vsxList, state_.vsxMarkedStars);
    vsxListModel->listChanged();
    const int count = static_cast<int>(state_.vsxList.size());
    std::string text = filterResultText(state_.catalogue, f.criteria, mode, before, count, french);
    text += vsxShareText(marks, state_.vsxList.size(), french);
    statusBar()->showMessage(q(text));
    ui_->ButtonMesuresAFOEVListe->setEnabled(count > 0);
    ui_->MenuItem3->setEnabled(count > 0);
}

// Renews the rows and the button from the list as it stands, whichever window changed it last.
void MainWindow::showVsxListSheet() {
    vsxListModel->listChanged();
    ui_->ButtonMesuresAFOEVListe->setEnabled(!state_.vsxList.empty());
}

// Returns the record number of the selected star, or 0 when no row is selected or the row lies
// beyond the list. A row leads to a VSX index, and vsxRecord makes the record if there is none
// yet, so asking may add one to the catalogue.
int MainWindow::selectedVsxListStar() {
    const int row = selectedRow(ui_->ListView1);
    if (row < 0 || static_cast<std::size_t>(row) >= state_.vsxList.size()) return 0;
    return state_.vsxRecord(state_.vsxList[static_cast<std::size_t>(row)]);
}

void MainWindow::removeSelectedFromVsxList() {
    const int row = selectedRow(ui_->ListView1);
    if (row < 0 || static_cast<std::size_t>(row) >= state_.vsxList.size()) return;
    // Read before the erase, after which the same row holds the star that followed.
    const std::uint32_t star = state_.vsxList[static_cast<std::size_t>(row)];
    state_.vsxList.erase(state_.vsxList.begin() + row);
    // A listed star need not have a record, and find does not make one; a mark has to be taken off
    // only where a record exists.
    if (const int n = state_.vsxRecords.find(star)) state_.catalogue[n].InList = false;
    vsxListModel->listChanged();
}

void MainWindow::clearVsxList() {
    state_.vsxList.clear();
    // Goes through the records and not through the list just emptied, so every mark is taken off,
    // also one whose star was not in the list.
    for (variable& v : state_.catalogue.records()) v.InList = false;
    vsxListModel->listChanged();
}

void MainWindow::addStarToVsxList() {
    Catalogue& cat = state_.catalogue;
    if (!state_.vsxRecords.has(cat.CurrentStar)) return;
    const std::uint32_t star = state_.vsxRecords.star(cat.CurrentStar);
    auto& list = state_.vsxList;
    // Keeps the list ascending and without duplicates. With 4 and 9 in it, 7 goes in before the 9,
    // while a second 9 is not inserted. showVsxListed relies on this order for its own binary
    // search.
    const auto at = std::lower_bound(list.begin(), list.end(), star);
    if (at == list.end() || *at != star) list.insert(at, star);
    cat[cat.CurrentStar].InList = true;
    vsxListModel->listChanged();
}

// The common way to put a VSX star on the sheet: star is an index into the store, n the record
// number that CurrentStar and showStar work with. When no record comes back, the star shown before
// stays.
void MainWindow::showVsxStar(std::uint32_t star) {
    const int n = state_.vsxRecord(star);
    if (n == 0) return;
    state_.catalogue.CurrentStar = n;
    showStar(n);
    for (QPushButton* b : {variableSheet().ButtonPublierMesures, variableSheet().ButtonRechAAVSO,
                           variableSheet().ButtonEtalon, variableSheet().ButtonMesureAFOEV,
                           variableSheet().ButtonAjoutVisible, variableSheet().ButtonCourbeLumiere})
        b->setEnabled(true);
}

void MainWindow::showVsxStarNotes(int n) {
    if (!state_.vsxRecords.has(n)) return;
    const std::uint32_t star = state_.vsxRecords.star(n);
    const bool french = isFrench(state_.settings.Langage);
    const std::string_view flag = variabilityText(state_.vsx.variability(star), french);
    QString type = variableSheet().LabeledEdit9->text();
    // The whole type (the record keeps 15 characters of its 30), then what the flag says.
    type = q(std::string(state_.vsx.type(star)));
    if (!flag.empty()) type += QStringLiteral(" (") + q(std::string(flag)) + QStringLiteral(")");
    variableSheet().LabeledEdit9->setText(type);
    // oid is addressed by the star's index in the store and not by the record number n.
    variableSheet().LabeledEdit9->setToolTip(q(fmt::format(
        "VSX OID {}{}{}", state_.vsx.oid[star], flag.empty() ? "" : " : ", std::string(flag))));
}

void MainWindow::searchVsxCatalogue() {
    const bool french = isFrench(state_.settings.Langage);
    const std::string text = variableSheet().LabeledEdit7->text().toStdString();
    // The entry holds arcminutes, and dividing by 60 turns them into degrees: 30 typed gives 0.5.
    const VsxSearch found =
        searchVsx(state_.vsx, text, radiusOf(variableSheet().EditRayonRecherche) / 60.0);
    showVsxSearch(found, french);
}

void MainWindow::searchAroundPosition() {
    const bool french = isFrench(state_.settings.Langage);
    SkyPosition p;
    const std::string text = variableSheet().LabeledEdit7->text().toStdString();
    // Unlike searchVsxCatalogue this takes no names: a text that does not read as a position ends
    // here with a hint, and the star shown stays.
    if (!readPosition(text, p)) {
        prompts_.inform(french ? QStringLiteral("Tapez une position : hh mm ss.s ±dd mm ss, ou "
                                                "l'ascension droite et la déclinaison en degrés.")
                               : QStringLiteral("Type a position: hh mm ss.s ±dd mm ss, or the "
                                                "right ascension and declination in degrees."));
        return;
    }
    VsxSearch found;
    // Makes showVsxSearch word its messages for a cone, with the radius, even when a single star
    // is found.
    found.byPosition = true;
    for (const CompactStore::Near& near :
         state_.vsx.within(p, radiusOf(variableSheet().EditRayonRecherche) / 60.0))
        found.stars.push_back(near.star);
    showVsxSearch(found, french);
}

void MainWindow::showVsxSearch(const VsxSearch& found, bool french) {
    // With nothing found the message is the whole answer: the current star, the edits and the
    // buttons stay as they were.
    if (found.stars.empty()) {
        prompts_.inform(
            found.byPosition
                ? (french ? QStringLiteral("Aucune étoile du VSX à moins de %1′ de cette position.")
                          : QStringLiteral("No VSX star within %1′ of this position."))
                      .arg(radiusOf(variableSheet().EditRayonRecherche))
                : q(state_.messages.starNotFound));
        return;
    }
    showVsxStar(found.stars.front());
    // A single star found by name needs no list, but a message left from an earlier search is
    // cleared. A single star in a cone goes on, so that the line still tells the radius.
    if (found.stars.size() == 1 && !found.byPosition) {
        statusBar()->clearMessage();
        return;
    }
    // The others said in the status line, nearest first for a cone.
    std::string names;
    // At most eight names are written. For 11 stars the line has eight and an ellipsis, while the
    // count in front still says 11.
    for (std::size_t k = 0; k < found.stars.size() && k < 8; ++k) {
        if (k) names += ", ";
        names += state_.vsx.name(found.stars[k]);
    }
    if (found.stars.size() > 8) names += ", ...";
    statusBar()->showMessage(q(
        found.byPosition
            ? fmt::format(fmt::runtime(french ? "{} étoile(s) à moins de {}′ : {}"
                                              : "{} star(s) within {}′: {}"),
                          found.stars.size(), radiusOf(variableSheet().EditRayonRecherche), names)
            : fmt::format(
                  fmt::runtime(french ? "{} étoiles de ce nom : {}" : "{} stars of that name: {}"),
                  found.stars.size(), names)));
}

bool MainWindow::vsxSearchTextFinds(const std::string& text) const {
    SkyPosition p;
    // The position is tried only when no name matches. p is there because readPosition needs a
    // place to write to; its value is not used.
    return !state_.vsx.findName(trimView(text)).empty() || readPosition(text, p);
}

// Steps through the whole VSX in the order of the store, whatever the list holds, and does nothing
// at either end.
void MainWindow::showVsxNeighbour(int step) {
    Catalogue& cat = state_.catalogue;
    if (!state_.vsxRecords.has(cat.CurrentStar)) return;
    const std::int64_t star = state_.vsxRecords.star(cat.CurrentStar);
    // Worked out in signed 64-bit numbers: from star 0 a step of -1 gives -1, which the next test
    // catches, where an unsigned index would wrap to a huge one.
    const std::int64_t next = star + step;
    if (next < 0 || next >= static_cast<std::int64_t>(state_.vsx.size())) return;
    showVsxStar(static_cast<std::uint32_t>(next));
}

void MainWindow::showVsxListed(int step) {
    Catalogue& cat = state_.catalogue;
    const auto& list = state_.vsxList;
    if (list.empty()) return;
    std::size_t k;
    if (!state_.vsxRecords.has(cat.CurrentStar)) {
        // No VSX star is current, so either direction starts at the head of the list.
        k = 0;
    } else {
        const std::uint32_t star = state_.vsxRecords.star(cat.CurrentStar);
        // Finds the star's place in the list, or the place it would have, so the walk also works
        // from a star outside the list. With 4 and 9 listed and 7 current, here is 1: next gives
        // 9, previous gives 4.
        const auto at = std::lower_bound(list.begin(), list.end(), star);
        const auto here = static_cast<std::size_t>(at - list.begin());
        if (step > 0) {
            // From a listed star the next one is a place further on; from a star between two
            // listed ones, here already points at it. With 4 and 9 listed, going on from 9 makes k
            // 2, and the walk ends.
            k = (at != list.end() && *at == star) ? here + 1 : here;
            if (k >= list.size()) return;
        } else {
            if (here == 0) return;
            k = here - 1;
        }
    }
    showVsxStar(list[k]);
}
