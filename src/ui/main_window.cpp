// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up, shutdown, menus, the acknowledgments gate and the interface language of the main
// window. The sheets' handlers are in main_window_<sheet>.cpp.
#include "ui/main_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

#include "analysis/oc.h"
#include "app/configuration.h"
#include "app/credits.h"
#include "app/observers.h"
#include "app/sample_catalogue.h"
#include "app/status_texts.h"
#include "catalogue/clock.h"
#include "catalogue/files.h"
#include "catalogue/gcvs_reader.h"
#include "catalogue/saved_elements.h"
#include "catalogue/textutil.h"
#include "rrlyrae/maxima.h"
#include "ui/catalogue_progress_window.h"
#include "ui/file_text.h"
#include "ui/item_view_repaints.h"
#include "ui/qt_text.h"
#include "ui/qt_translations.h"
#include "ui/site_time.h"
#include "ui/transfer_window.h"
#include "ui/window_fit.h"
#include "ui_filters_sheet.h"
#include "ui_main_window.h"
#include "ui_novae_sheet.h"
#include "ui_report_sheet.h"
#include "ui_rrlyrae_sheet.h"
#include "ui_supernovae_sheet.h"
#include "ui_variable_sheet.h"

using namespace taliven;

namespace {

// The sheets in page order (the index is what TabSheet.Init stores).
constexpr int kSheetCount = 8;
constexpr int kAcknowledgmentsSheet = 7;

// Replaces one caption of the table on the control that carries its objectName.
void applyCaption(QObject* root, const CaptionText& c) {
    const QString name = QString::fromLatin1(c.objectName);
    const QString text = QString::fromUtf8(c.text);
    switch (c.kind) {
        case CaptionKind::Label:
            if (auto* l = root->findChild<QLabel*>(name + "_Label")) l->setText(text);
            return;
        case CaptionKind::Item:
            if (auto* b =
                    root->findChild<QAbstractButton*>(name + "_Item" + QString::number(c.item)))
                b->setText(text);
            return;
        case CaptionKind::Hint:
            if (auto* a = root->findChild<QAction*>(name))
                a->setToolTip(text);
            else if (auto* w = root->findChild<QWidget*>(name))
                w->setToolTip(text);
            return;
        case CaptionKind::Caption:
            break;
    }
    if (auto* a = root->findChild<QAction*>(name)) {
        a->setText(text);
        return;
    }
    QWidget* w = root->findChild<QWidget*>(name);
    if (!w) return;
    if (auto* menu = qobject_cast<QMenu*>(w)) {
        menu->setTitle(text);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setText(text);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(text);
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        g->setTitle(text);
    } else if (auto* tabs = w->parentWidget()
                                ? qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget())
                                : nullptr) {
        tabs->setTabText(tabs->indexOf(w), text);
    } else {
        w->setWindowTitle(text);
    }
}

// A sheet's form made on its page of the window, with the captions of the start's language,
// its lists repainting as the window's made at start do.
template <class Form>
std::unique_ptr<Form> formOnPage(QWidget* page, const std::string& language) {
    auto form = std::make_unique<Form>();
    form->setupUi(page);
    if (language == "EN")
        for (const CaptionText& c : englishCaptions()) applyCaption(page, c);
    skipUnchangedActivationRepaints(page);
    return form;
}

// Controls made under a shown page would stay hidden: a shown page is hidden while its sheet is
// built, and they show with it.
class HiddenWhileBuilt {
  public:
    explicit HiddenWhileBuilt(QWidget* page) : page_(page), shown_(page->isVisible()) {
        if (shown_) page_->hide();
    }
    ~HiddenWhileBuilt() {
        if (shown_) page_->show();
    }
    HiddenWhileBuilt(const HiddenWhileBuilt&) = delete;
    HiddenWhileBuilt& operator=(const HiddenWhileBuilt&) = delete;

  private:
    QWidget* page_;
    bool shown_;
};

}  // namespace

MainWindow::MainWindow(AppState& state, Prompts& prompts, Downloader& download, QWidget* parent)
    : QMainWindow(parent),
      ui_(std::make_unique<Ui::MainWindow>()),
      state_(state),
      prompts_(prompts),
      download_(download) {
    earlyVsx_ = startReadingVsx();
    earlyCatalogue_ = earlyVsx_ ? nullptr : startReadingCatalogue();
    ui_->setupUi(this);
    fitOnFirstShow(this, [this] {
        // A window opening smaller than designed opens at no less than its least size, which
        // the sheets not built yet would raise: they are built first, so that it opens as large
        // as with every sheet made.
        const QScreen* s = screen();
        const QRect free = s ? s->availableGeometry() : QRect();
        if (s && (free.width() - kWindowFrameWidth < width() ||
                  free.height() - kWindowFrameHeight < height())) {
            filters();
            variableSheet();
            rrlyrae();
            supernovae();
            novae();
            report();
        }
        return size();
    });
    // Every transfer shows what it fetches and can be cancelled; the windows keep repainting.
    TransferWindow::install(this, download_, state_.settings);
    setupMain();
    setupGcvs();
    setupCharts();
    setupRRLyrae();
    setupTransients();
    setupExports();
    setupReport();
    setupArchives();
    setupLightCurves();
    setupConfig();
    setupVsx();
    skipUnchangedActivationRepaints(this);

    // 1-2. Defaults (the progress window comes with the catalogue, in the language set).
    state_.settings = Settings{};
    state_.Agreed = false;
    // 3. The gate: only the acknowledgments sheet until the terms are accepted.
    setWorkingSheetsEnabled(false);
    ui_->PageControl1->setTabEnabled(kAcknowledgmentsSheet, true);
    // 4. Settings (the missing-file message comes before the language, hence in French).
    SettingsReadResult read = readSettingsFile(kSettingsFile, state_.settings);
    if (!read.fileFound) {
        useQtTranslations("FR");
        prompts_.inform(q(messageTable("FR").settingsMissing));
    }
    // What a killed run left half-written (a download may be gigabytes) goes before anything
    // is read; another instance still running keeps its own.
    removeLeftoverTemporaries(state_.settings);
    removeLeftoverTemporaries(analysis::kTimingsDir);
    // The settings that sheets hold while the program runs are given to them when they are
    // built.
    if (read.agreed) acceptTermsOfUse();
    // 5. Language.
    applyLanguage();
    startLanguage_ = state_.settings.Langage;
    checkWorkingDirectory();
    // 6. Constellation table: all selected (and ticked when the Filters sheet is built).
    state_.catalogue.selectAllConstellations(true);
    // 7. Catalogue, then the saved elements; without a readable one, the offer to download it.
    // The VSX when chosen (it says itself why it could not be read).
    const bool vsx = state_.settings.vsxChosen();
    LoadReport rep = vsx ? readVsxCatalogue() : readCatalogueFile();
    // A file of no star (a header alone, NUL bytes) is said as a missing one is.
    auto usable = [](const LoadReport& r) { return r.status == LoadStatus::Loaded && r.count > 0; };
    if (vsx) {
        // Neither the GCVS's messages nor its download offer: the VSX said what it lacked.
    } else if (!usable(rep)) {
        for (int i = 0; i < 3; ++i) ui_->PageControl1->setTabEnabled(i, false);
        catalogueSheetsDisabled_ = true;
        const std::string unusable =
            unusableCatalogueMessage(rep, isFrench(state_.settings.Langage));
        prompts_.inform(q(!unusable.empty()                   ? unusable
                          : rep.status == LoadStatus::Missing ? state_.messages.catalogueMissing
                                                              : state_.messages.catalogueTooOld));
        if (offerCatalogueDownload(
                catalogueDownloadOffer(state_.settings.URLGCVS, state_.settings.Langage), 0))
            rep = readCatalogueFile();
    } else if (!read.agreed && isSampleCatalogue(state_.settings.FicGCVS)) {
        // A first start (the terms not yet accepted) on the sample: the full catalogue is
        // offered at once.
        if (offerCatalogueDownload(fullCatalogueOffer(rep.count, state_.settings.URLGCVS,
                                                      isFrench(state_.settings.Langage)),
                                   rep.count))
            rep = readCatalogueFile();
    }
    if (usable(rep)) {
        if (catalogueSheetsDisabled_) {
            // Sheets the gate still closes stay closed: accepting the terms opens them.
            for (int i = 0; i < 3; ++i) ui_->PageControl1->setTabEnabled(i, state_.Agreed);
            catalogueSheetsDisabled_ = false;
        }
        state_.catalogueLoaded = true;
        state_.catalogueEdition = rep.edition;
        state_.sampleCatalogue = !vsx && isSampleCatalogue(state_.settings.FicGCVS);
        showCatalogueInUse(rep.count);
        const std::string left = leftOutMessage(rep, isFrench(state_.settings.Langage));
        if (!left.empty()) prompts_.inform(q(left));
        if (state_.settings.ForceGEOS && !vsx) {
            if (auto saved = readFile(kSavedElementsFile))
                overlaySavedElements(*saved, state_.catalogue);
        }
        // Then the elements the observer adopted, over the catalogue's and GEOS's.
        if (auto adopted = analysis::loadAdopted()) {
            adopted_ = std::move(*adopted);
            adopted_.overlay(state_.catalogue);
        }
    }
    // 8-11. Initial dates and times of the sheets.
    startUpSheets();
    // 12. Start sheet.
    showSheet(state_.settings.TabSheetInit);
    // 13. Observer list.
    loadObserverList();
    savedSettings_ = settingsAsSaved();
}

void MainWindow::checkWorkingDirectory() {
    if (const auto problem = directoryWriteProblem(".")) {
        const QString text =
            q(directoryNotWritableText(*problem, isFrench(state_.settings.Langage)));
        statusBar()->showMessage(text);
        prompts_.inform(text);
    }
}

struct MainWindow::EarlyCatalogue {
    std::string path;
    Catalogue catalogue;
    LoadReport report;
    std::vector<int> bar;  // the values the bar went through
    std::thread thread;
    ~EarlyCatalogue() {
        if (thread.joinable()) thread.join();
    }
};

std::unique_ptr<MainWindow::EarlyCatalogue> MainWindow::startReadingCatalogue() {
    Settings settings;
    readSettingsFile(kSettingsFile, settings);
    auto early = std::make_unique<EarlyCatalogue>();
    early->path = settings.FicGCVS;
    EarlyCatalogue* e = early.get();
    try {
        e->thread = std::thread([e] {
            e->report =
                loadGcvs(e->path, e->catalogue, [e](int percent) { e->bar.push_back(percent); });
        });
    } catch (const std::system_error&) {
        return nullptr;  // read when the start-up comes to it
    }
    return early;
}

LoadReport MainWindow::readCatalogueFile() {
    CatalogueProgressWindow progress(this);
    if (state_.settings.Langage == "EN")
        progress.setWindowTitle(QString::fromUtf8(kProgressTitleEN));
    progress.setProgressText(q(state_.messages.readingCatalogue));
    progress.show();
    const std::unique_ptr<EarlyCatalogue> early = std::move(earlyCatalogue_);
    if (early) early->thread.join();
    if (early && early->path == state_.settings.FicGCVS) {
        for (int percent : early->bar) progress.setProgress(percent);
        state_.catalogue.takeStars(std::move(early->catalogue));
        return early->report;
    }
    return loadGcvs(state_.settings.FicGCVS, state_.catalogue,
                    [&progress](int percent) { progress.setProgress(percent); });
}

bool MainWindow::offerCatalogueDownload(const std::string& offer, int starsInUse) {
    const std::string& langage = state_.settings.Langage;
    if (!prompts_.confirm(q(offer))) return false;
    // A missing file or one of no known layout may be replaced by any whole catalogue; the
    // sample only by one that holds at least as many stars.
    const CatalogueFetch f =
        fetchCatalogue(download_, state_.settings.URLGCVS, state_.settings.FicGCVS, starsInUse);
    if (!f.replaced) prompts_.inform(q(catalogueFetchMessage(f, state_.messages, langage)));
    return f.replaced;
}

void MainWindow::showCatalogueInUse(int stars) {
    const bool french = isFrench(state_.settings.Langage);
    // The load report; the sample is named as such, in the title too.
    statusBar()->showMessage(
        q(catalogueReadText(stars, state_.sampleCatalogue, state_.messages, french)));
    setWindowTitle(state_.sampleCatalogue ? q(sampleCatalogueTitle(french))
                                          : QStringLiteral("Taliven"));
}

MainWindow::~MainWindow() {
    shutDown();
    state_.vsxRecords.onMade = nullptr;  // it lays this window's adopted elements
    state_.catalogue.clear();
    state_.supernovae.clear();
    state_.supernovae.shrink_to_fit();
}

void MainWindow::shutDown() {
    if (shutDown_) return;
    shutDown_ = true;
    // The saved elements first. A run whose catalogue did not load, or holds no star,
    // marks no star, and rewriting would empty the file, so it is left as it is.
    // The VSX's working catalogue holds the few stars shown: rewriting would lose the GCVS's.
    if (state_.settings.KeepGEOS && state_.catalogueLoaded && !state_.vsxInUse &&
        state_.catalogue.CatalogueCount() > 0) {
        // The saved elements keep the stars' own elements, never the adopted ones (those have
        // their own file).
        adopted_.restoreAll(state_.catalogue);
        // A file that already holds these bytes is left as it is: most runs change no element,
        // and rewriting it safely (synced to the disk) would hold the exit for nothing. Nor is
        // a file made to hold nothing.
        const std::string saved = formatSavedElements(state_.catalogue);
        const auto onDisk = readFile(kSavedElementsFile);
        if (onDisk ? *onDisk == saved : saved.empty()) return;
        const auto problem = replaceFile(kSavedElementsFile, saved);
        // Only elements updated in this run can be lost.
        if (problem && !saved.empty())
            prompts_.inform(
                q(savedElementsNotSavedText(*problem, isFrench(state_.settings.Langage))));
    }
}

void MainWindow::setupMain() {
    ui_->MemoRemerciements->setHtml(QString::fromUtf8(kCreditsHtml));
    ui_->Utilitaires1->menuAction()->setVisible(false);
    connect(ui_->ButtonAgree, &QPushButton::clicked, this,
            [this] { guard([this] { agreeToTerms(); }); });
    connect(ui_->Quitter1, &QAction::triggered, this, [this] { guard([this] { quit(); }); });
    connect(ui_->Sauverconfiguration1, &QAction::triggered, this,
            [this] { guard([this] { saveConfiguration(); }); });
    connect(ui_->PageControl1, &QTabWidget::currentChanged, this,
            [this](int index) { guard([this, index] { onSheetShown(index); }); });
}

void MainWindow::guard(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const FileError& e) {
        prompts_.inform(q(fileProblemText(e.problem, isFrench(state_.settings.Langage))));
    } catch (const std::exception& e) {
        prompts_.inform(QString::fromUtf8(e.what()));
    } catch (...) {
        prompts_.inform(isFrench(state_.settings.Langage) ? QStringLiteral("Erreur inconnue.")
                                                          : QStringLiteral("Unknown error."));
    }
}

int MainWindow::currentSheet() const {
    return ui_->PageControl1->currentIndex();
}

void MainWindow::showSheet(int index) {
    if (index < 0 || index >= kSheetCount) index = kAcknowledgmentsSheet;
    if (ui_->PageControl1->currentIndex() == index)
        onSheetShown(index);
    else
        ui_->PageControl1->setCurrentIndex(index);
}

// The sheets built on first use are built here when first shown, by their accessors.
void MainWindow::onSheetShown(int index) {
    switch (index) {
        case 0:
            filters();
            alignSecondMinimumCaption();
            break;
        case 1:
            showListSheet();
            break;
        case 2:
            variableSheet();
            showVariableSheet();
            break;
        case 3:
            rrlyrae();
            showMaximaSheet();
            break;
        case 4:
            supernovae();
            break;
        case 5:
            novae();
            break;
        case 6:
            report();
            showReportSheet();
            break;
        default:
            break;
    }
}

void MainWindow::setWorkingSheetsEnabled(bool enabled) {
    for (int i = 0; i < kAcknowledgmentsSheet; ++i) ui_->PageControl1->setTabEnabled(i, enabled);
}

void MainWindow::acceptTermsOfUse() {
    state_.Agreed = true;
    setWorkingSheetsEnabled(true);
    catalogueSheetsDisabled_ = false;
}

void MainWindow::agreeToTerms() {
    acceptTermsOfUse();
    const bool saved = saveSettings();
    statusBar()->showMessage(
        q(termsAcceptedText(kSettingsFile, saved, isFrench(state_.settings.Langage))));
}

void MainWindow::quit() {
    close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (settingsChanged()) {
        switch (prompts_.ask(q(settingsChangedQuestion(isFrench(state_.settings.Langage))))) {
            case Answer::Yes:
                if (saveSettings()) break;
                [[fallthrough]];  // not saved: the program stays, the message says why
            case Answer::Cancel:
                event->ignore();
                return;
            case Answer::No:
                break;
        }
    }
    event->accept();
    // Secondary windows left open must not keep the program running.
    QApplication::quit();
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // A Filters sheet not built yet aligns it when first shown.
    if (filters_) alignSecondMinimumCaption();
    layOutWaitingItemViews(this);
}

void MainWindow::saveConfiguration() {
    saveSettings();
}

bool MainWindow::saveSettings() {
    controlsToSettings();
    const bool french = isFrench(state_.settings.Langage);
    const auto problem =
        replaceFile(kSettingsFile, formatSettings(state_.settings, currentSheet(), state_.Agreed));
    if (problem) {
        const QString text = q(settingsSaveFailedText(state_.messages, *problem, french));
        statusBar()->showMessage(text);
        prompts_.inform(text);
        return false;
    }
    savedSettings_ = settingsAsSaved();
    statusBar()->showMessage(q(settingsSavedText(kSettingsFile, french)));
    return true;
}

std::string MainWindow::settingsAsSaved() {
    controlsToSettings();
    return formatSettings(state_.settings, 0, state_.Agreed);
}

bool MainWindow::settingsChanged() {
    return settingsAsSaved() != savedSettings_;
}

void MainWindow::reportProblem(Service service, std::string_view reason, bool inform,
                               std::string_view hint) {
    const QString text = QString::fromUtf8(serviceMessage(service, reason, state_.messages, hint));
    statusBar()->showMessage(text);
    if (inform) prompts_.inform(text);
}

void MainWindow::reportFailure(Service service, const TransferOutcome& o, bool inform,
                               std::string_view hint) {
    if (o.made()) return;
    reportProblem(service, outcomeReason(o, state_.messages), inform, hint);
}

bool MainWindow::fetchFor(Service service, const std::string& url, const std::string& file,
                          bool inform) {
    const TransferOutcome o = download_.fetchHttp(url, file);
    reportFailure(service, o, inform);
    return o.made();
}

QString MainWindow::statusText() const {
    return statusBar()->currentMessage();
}

void MainWindow::applyLanguage() {
    state_.messages = messageTable(state_.settings.Langage);
    useQtTranslations(state_.settings.Langage);
    if (state_.settings.Langage != "EN") return;
    for (const CaptionText& c : englishCaptions()) applyCaption(this, c);
}

// Settings held by the sheets' controls while the program runs; a sheet not built yet holds the
// settings' values.
void MainWindow::controlsToSettings() {
    Settings& s = state_.settings;
    if (variable_) {
        s.NordEnHaut = variable_->CheckBoxNord->isChecked();
        s.CarteChamp = variable_->EditTailleChamp->text().toStdString();
    }
    if (rrlyrae_) s.RRLyraeDelaiMax = rrlyrae_->SpinEditMaxiAvant->value();
    if (supernovae_) {
        s.SNSeparation = supernovae_->LabeledEditSeparation->text().toStdString();
        s.SNCheckAlpha = supernovae_->CheckBoxAlphaSN->isChecked();
        s.SNCheckDelta = supernovae_->CheckBoxDeltaSN->isChecked();
        s.SNCheckMaglimite = supernovae_->CheckBoxMagSN->isChecked();
        s.SNMaglimite = supernovae_->LabeledEditMagSNLimite->text().toStdString();
    }
    if (novae_) {
        s.NovaeCheckMaglimite = novae_->CheckBoxMagLimiteNovae->isChecked();
        s.NovaeMaglimite = novae_->LabeledEditMagNovaeLimite->text().toStdString();
    }
}

void MainWindow::startUpSheets() {
    // The sheets that show local dates and times take them in the site's zone.
    const CivilDateTime t = localNow(siteZone(state_.settings));
    // Supernovae: search limit ten days back. A sheet not built yet is given its times when built.
    supernovaSearchStart_ = addDays(t, -10);
    if (supernovae_) {
        const CivilDateTime& back = supernovaSearchStart_;
        supernovae_->DateTimePicker1->setDate(QDate(back.year, back.month, back.day));
    }
    // RR Lyrae: now in UT.
    rrSearchStart_ = utcNowCivil();
    if (rrlyrae_) {
        const RRSearchControls rr = controlsForNow(rrSearchStart_);
        rrlyrae_->DateTimePicker2->setDate(QDate(rr.year, rr.month, rr.day));
        rrlyrae_->SpinEdit1->setValue(rr.hour);
        rrlyrae_->SpinEdit2->setValue(rr.minute);
    }
    // Report: the date and time in UT, as the "Heure (T.U.)" label says and the Julian date and
    // the report lines take them (a local time there would date the observation hours off).
    reportStartTime_ = utcNowCivil();
    if (report_) showReportStartTime();
}

void MainWindow::showReportStartTime() {
    const CivilDateTime& u = reportStartTime_;
    report().SpinEdit3->setValue(u.year);
    report().SpinEdit4->setValue(u.month);
    report().SpinEdit5->setValue(u.day);
    report().MaskEditHeure->setText(
        QString::asprintf("%02d:%02d:%02d", u.hour, u.minute, u.second));
    showJulianDate();
}

void MainWindow::buildReportSheet() {
    const HiddenWhileBuilt hidden(ui_->TabSheet7);
    report_ = formOnPage<Ui::ReportSheet>(ui_->TabSheet7, startLanguage_);
    wireReportSheet();
    showReportStartTime();
    fillObserverList();
}

void MainWindow::buildSupernovaeSheet() {
    const HiddenWhileBuilt hidden(ui_->TabSheet4);
    supernovae_ = formOnPage<Ui::SupernovaeSheet>(ui_->TabSheet4, startLanguage_);
    wireSupernovaeSheet();
}

void MainWindow::buildNovaeSheet() {
    const HiddenWhileBuilt hidden(ui_->TabSheet5);
    novae_ = formOnPage<Ui::NovaeSheet>(ui_->TabSheet5, startLanguage_);
    wireNovaeSheet();
}

void MainWindow::buildRRLyraeSheet() {
    const HiddenWhileBuilt hidden(ui_->TabSheet6);
    rrlyrae_ = formOnPage<Ui::RRLyraeSheet>(ui_->TabSheet6, startLanguage_);
    wireRRLyraeSheet();
}

void MainWindow::buildVariableSheet() {
    const HiddenWhileBuilt hidden(ui_->TabSheet3);
    variable_ = formOnPage<Ui::VariableSheet>(ui_->TabSheet3, startLanguage_);
    wireVariableSheet();
}

void MainWindow::buildFiltersSheet() {
    const HiddenWhileBuilt hidden(ui_->TabSheet1);
    filters_ = formOnPage<Ui::FiltersSheet>(ui_->TabSheet1, startLanguage_);
    wireFiltersSheet();
}

void MainWindow::loadObserverList() {
    std::optional<std::string> text = readFile(kObserverFile);
    if (!text) {
        // The fetch's result is not checked: the local file tells. A silent server must not hold
        // the start-up for long.
        ScopedTransferLimits quick(download_, kStartupFetchLimits);
        const TransferOutcome o =
            download_.fetchFtp(state_.settings.FTPCDS, kObserverRemotePath, kObserverFile,
                               "anonymous", state_.settings.FTPEmail);
        // Nobody waits for it: the status line says why the list is empty.
        reportFailure(Service::ObserverList, o, false);
        text = readFile(kObserverFile);
    }
    state_.observers.clear();
    if (text) state_.observers = observerItems(*text);
    if (report_) fillObserverList();
}

void MainWindow::fillObserverList() {
    report().ListBoxAFOEVObs->clear();
    for (const std::string& item : state_.observers)
        report().ListBoxAFOEVObs->addItem(fileText(item));
}
