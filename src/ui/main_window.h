// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: eight sheets and the main menu. The handlers of each sheet are implemented in
// main_window_<sheet>.cpp; this file declares them all so the window stays one class.
#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/adopted.h"
#include "app/download.h"
#include "app/state.h"
#include "catalogue/calendar.h"
#include "ui/prompts.h"

namespace Ui {
class MainWindow;
class ReportSheet;
class FiltersSheet;
class SupernovaeSheet;
class NovaeSheet;
class RRLyraeSheet;
class VariableSheet;
}  // namespace Ui
namespace taliven {
struct FilterCriteria;
struct LoadReport;
struct ChartAnswer;
struct ExportFile;
struct VsxSearch;
}  // namespace taliven
class QMenu;
class QWidget;
class RowListModel;
class CatalogueProgressWindow;
class AfoevMeasuresWindow;
class ChartPictureWindow;
class ZoomWindow;
class ObservationRequestsWindow;
class AboutBox;
class StandardsWindow;
class ConfigurationDialog;
class LightCurveWindow;
class TonightWindow;
class VsxListModel;

// The secondary windows, attached to the main window after its creation; each is asked for when
// a command needs it (the program makes some on first use).
struct SecondaryWindows {
    std::function<AfoevMeasuresWindow*()> measuresWindow;        // AFOEV measures
    std::function<ChartPictureWindow*()> chartPictureWindow;     // chart image
    std::function<ZoomWindow*()> zoomWindow;                     // zoom
    std::function<ObservationRequestsWindow*()> requestsWindow;  // observation requests
    std::function<AboutBox*()> aboutBox;                         // about box
    std::function<StandardsWindow*()> standardsWindow;           // photometric standards
    std::function<ConfigurationDialog*()> configurationDialog;   // configuration
    std::function<LightCurveWindow*()> lightCurveWindow;         // light curves
};

class MainWindow : public QMainWindow {
    Q_OBJECT

  public:
    // Runs the start-up sequence (FormCreate).
    MainWindow(taliven::AppState& state, Prompts& prompts, taliven::Downloader& download,
               QWidget* parent = nullptr);
    // Runs the shutdown sequence (FormDestroy), unless shutDown() ran it already.
    ~MainWindow() override;
    // The shutdown sequence: writes the saved elements (when kept). Runs once.
    void shutDown();

    void attachWindows(const SecondaryWindows& w) { windows_ = w; }
    Ui::MainWindow* ui() const { return ui_.get(); }
    // The controls of the sheets built on first use: each is built when first shown or first
    // asked for here, whichever comes first. Their controls are reached only through these.
    Ui::ReportSheet& report() {
        if (!report_) buildReportSheet();
        return *report_;
    }
    Ui::FiltersSheet& filters() {
        if (!filters_) buildFiltersSheet();
        return *filters_;
    }
    Ui::VariableSheet& variableSheet() {
        if (!variable_) buildVariableSheet();
        return *variable_;
    }
    Ui::RRLyraeSheet& rrlyrae() {
        if (!rrlyrae_) buildRRLyraeSheet();
        return *rrlyrae_;
    }
    Ui::SupernovaeSheet& supernovae() {
        if (!supernovae_) buildSupernovaeSheet();
        return *supernovae_;
    }
    Ui::NovaeSheet& novae() {
        if (!novae_) buildNovaeSheet();
        return *novae_;
    }
    taliven::AppState& state() { return state_; }

    // Shared methods of the window.
    void showStar(int n);
    // Elements adopted from the observer's timings, read at start-up; after a change the
    // Variable and RR Lyrae sheets show the star's predictions again.
    taliven::analysis::AdoptedTable& adoptedElements() { return adopted_; }
    void adoptedElementsChanged();
    // Says which service failed and why: in the status line always, and in a message box too
    // when the user started the command and waits for it (`inform`).
    void reportFailure(taliven::Service service, const taliven::TransferOutcome& o, bool inform,
                       std::string_view hint = {});
    void reportProblem(taliven::Service service, std::string_view reason, bool inform,
                       std::string_view hint = {});
    // Fetches `url` into `file` for `service`; a failure is reported as above.
    bool fetchFor(taliven::Service service, const std::string& url, const std::string& file,
                  bool inform = true);
    // The status line's text now (empty when none).
    QString statusText() const;
    // Writes the settings file; true when written (the status line says where), false when
    // not (a message gives the file and the reason).
    bool saveSettings();
    // Whether the settings differ from what the file holds since the start or the last save.
    bool settingsChanged();
    void applyLanguage();
    // Index of the sheet shown now (0..7, page order).
    int currentSheet() const;
    void showSheet(int index);

    // Runs a handler under the general error report: an exception that escapes it is shown in a
    // message box naming the error, and the program keeps running.
    void guard(const std::function<void()>& handler);

    // Main window and menus.
    void acceptTermsOfUse();
    // "I Agree": accepts the terms and keeps the acceptance in the settings file at once.
    void agreeToTerms();
    void quit();
    void openConfiguration();
    void saveConfiguration();
    void showAbout();
    void checkForUpdate();
    void showListMeasures();

    // Filters sheet.
    // The criteria as the sheet's controls hold them (also read by the observation requests).
    taliven::FilterCriteria filterCriteria();
    void filterList();
    void selectAllTypes();
    void clearTypes();
    void selectAllConstellations();
    void clearConstellations();
    void presetLongPeriod();
    void presetShortPeriod();
    void presetMiras();
    void presetRRLyrae();
    void readSelectedConstellations();
    void narrowModeToggled();
    void extendModeToggled();
    void describeType();

    // GCVS sheet.
    void showListSheet();
    void removeSelectedFromList();
    void clearList();
    void importListFile();
    void openObservationRequests();
    void exportList();
    void fetchListMeasures();
    void showSelectedStar();
    void reportSelectedStar();

    // Variable sheet.
    void showVariableSheet();
    void searchCatalogue();
    void checkSearchText();
    void showPreviousInCatalogue();
    void showNextInCatalogue();
    void showPreviousInList();
    void showNextInList();
    void addStarToList();
    void removeStarFromList();
    void rightAscensionChanged();
    void declinationChanged();
    void magnitudeLimitChanged();
    void fieldSizeChanged();
    void fetchChart();
    void zoomChart();
    void fetchStandards();
    void fetchStarMeasures();
    void reportStar();

    // RR Lyrae sheet.
    void showMaximaSheet();
    void maximaWindowChanged();
    void setSearchTimeToNow();
    void showNextMaxima();
    void importTarotList();
    void removeSelectedFromMaxima();
    void updateElementsFromGeos();
    void exportMaxima();
    void observableOnlyToggled();

    // Tonight window (from the GCVS and RR Lyrae sheets), made when first asked for.
    void showTonight();
    TonightWindow* tonightWindow() const { return tonightWindow_; }

    // Supernovae sheet.
    void fetchSupernovae();
    void prepareSupernovaMenu();
    void showReferenceImage();
    void showSupernovaField();
    void reportSupernova();
    void exportSupernovaePrism();
    void exportSupernovaeText();

    // Extragalactic novae sheet.
    void fetchNovae();
    void reportNova();
    void exportNovaePrism();
    void exportNovaeText();
    // Writes an export (its lines added to the old ones when `append`); a failure is said in
    // the interface's language.
    void writeListExport(const std::string& path, bool append, const taliven::ExportFile& f);
    void exportVsxList(const std::string& path, bool append, bool prism);
    // VSX star i's record as the windows see it: the working catalogue's when it has one
    // (updated or adopted elements with it), else one made with the adopted elements laid over.
    taliven::variable vsxStarRecord(std::uint32_t i) const;

    // Report sheet.
    void showReportSheet();
    void showAfoevLine();
    void showVsnetLine();
    void showJulianDate();
    void appendAfoevLine();
    void clearAfoevLine();
    void clearVsnetLine();
    void showObserverList();
    void pickObserver();
    void afoevObserverChanged();
    void vsnetObserverChanged();
    void fainterThanToggled();
    void brighterThanToggled();
    void uncertainToggled();
    void reportModeChanged();
    void dateTypeChanged();
    void showNextObject();
    // The AAVSO block: the line of the mode's format, and its report file.
    void showAavsoLine();
    void appendAavsoLine();
    void clearAavsoLine();
    void aavsoObserverChanged();
    void showAavsoFieldsOfMode();

    // The VSX as the catalogue (main_window_vsx.cpp): its reading at start-up, the filter, the
    // list, the searches and the ways through it.
    taliven::LoadReport readVsxCatalogue();
    void filterVsxList();
    void showVsxListSheet();
    void searchVsxCatalogue();
    void searchAroundPosition();
    void showVsxStar(std::uint32_t star);
    VsxListModel* vsxListModel = nullptr;  // ListView1 when the VSX is in use

    // Light curves (main_window_light_curves.cpp).
    void showStarLightCurve();      // the star of the Variable sheet
    void showSelectedLightCurve();  // the selected star of the GCVS list

    // Popup menus of the lists (built from the window's actions).
    QMenu* listMenu = nullptr;       // GCVS list
    QMenu* typeMenu = nullptr;       // type list of the Filters sheet
    QMenu* supernovaMenu = nullptr;  // supernova list
    QMenu* maximaMenu = nullptr;     // RR Lyrae list
    QMenu* novaeMenu = nullptr;      // novae list
    QMenu* chartMenu = nullptr;      // chart picture

    // List models (rows are fixed-pitch text lines).
    RowListModel* listModel = nullptr;  // ListView1
    // The catalogue number of each star row of ListView1: the rows of a star's components read
    // alike ("EQ     Peg"), so a row's star is taken by its number.
    std::vector<int> listNumbers;
    int selectedListStar() const;            // 0 for none (the count line)
    RowListModel* supernovaModel = nullptr;  // ListView2
    RowListModel* maximaModel = nullptr;     // ListView3
    RowListModel* novaeModel = nullptr;      // ListView4 (two columns)

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    // Start-up steps and the wiring of each sheet (one per main_window_<sheet>.cpp). A sheet
    // built on first use has its build (main_window.cpp: its form, its start values) and its
    // wiring (wire<Sheet>Sheet, in its own file), run when it is built.
    void setupMain();        // main_window.cpp
    void setupGcvs();        // main_window_list_sheet.cpp
    void setupCharts();      // main_window_charts.cpp
    void setupRRLyrae();     // main_window_rrlyrae_sheet.cpp (the list's model and menu)
    void setupTransients();  // main_window_transients_sheets.cpp (the lists' models and menus)
    void setupExports();     // main_window_exports.cpp
    void setupReport();      // main_window_report_sheet.cpp (publishing to the report sheet)
    void buildFiltersSheet();
    void wireFiltersSheet();
    void buildVariableSheet();
    void wireVariableSheet();   // main_window_variable_sheet.cpp
    void wireVariableCharts();  // main_window_charts.cpp
    void wireVariableVsx();     // main_window_vsx.cpp
    void buildRRLyraeSheet();
    void wireRRLyraeSheet();
    void buildSupernovaeSheet();
    void wireSupernovaeSheet();
    void buildNovaeSheet();
    void wireNovaeSheet();
    void buildReportSheet();
    void wireReportSheet();
    void showReportStartTime();
    void fillObserverList();
    void setupArchives();     // main_window_afoev_measures.cpp
    void setupLightCurves();  // main_window_light_curves.cpp
    void setupConfig();       // main_window_menu.cpp (configuration, about, update check)
    void setupVsx();          // main_window_vsx.cpp (adopted elements over records made later)
    void useVsxInWindows();
    int selectedVsxListStar();
    void removeSelectedFromVsxList();
    void clearVsxList();
    void addStarToVsxList();
    void showVsxStarNotes(int n);
    void showVsxSearch(const taliven::VsxSearch& found, bool french);
    bool vsxSearchTextFinds(const std::string& text) const;
    void showVsxNeighbour(int step);
    void showVsxListed(int step);
    struct EarlyVsx;
    struct EarlyVsxDeleter {
        void operator()(EarlyVsx* e) const;
    };
    using EarlyVsxPtr = std::unique_ptr<EarlyVsx, EarlyVsxDeleter>;
    static EarlyVsxPtr startReadingVsx();
    void startUpSheets();  // initial dates and times of the sheets (start-up steps 8 to 11)
    // The catalogue file of the settings, read with the progress window shown.
    taliven::LoadReport readCatalogueFile();
    // The catalogue read on a thread of its own while the windows are made (it needs only the
    // settings' file name); readCatalogueFile takes it when the settings name the same file.
    struct EarlyCatalogue;
    static std::unique_ptr<EarlyCatalogue> startReadingCatalogue();
    // Asks `offer` and downloads the catalogue from URL.GCVS; true when a whole one of at least
    // `starsInUse` stars replaced the file.
    bool offerCatalogueDownload(const std::string& offer, int starsInUse);
    // The load report in the status line; the sample catalogue named as such in the title.
    void showCatalogueInUse(int stars);
    void loadObserverList();
    // Says at start when the working directory takes no new file.
    void checkWorkingDirectory();
    // The settings formatted as the file would hold them, without the sheet shown.
    std::string settingsAsSaved();
    void controlsToSettings();
    void setWorkingSheetsEnabled(bool enabled);
    void onSheetShown(int index);
    // The second-minimum box's caption starts where the criteria's labels above it start.
    void alignSecondMinimumCaption();
    void enablePositionRequests();
    // Fetches a chart API answer into variable.json and reads it; nullopt (said) when it gives
    // no picture.
    std::optional<taliven::ChartAnswer> fetchChartAnswer(
        const std::string& url);  // the chart and standards buttons from the position texts

    std::unique_ptr<Ui::MainWindow> ui_;
    // The sheets built when first shown or first used, made by their accessors.
    std::unique_ptr<Ui::ReportSheet> report_;
    std::unique_ptr<Ui::FiltersSheet> filters_;
    std::unique_ptr<Ui::VariableSheet> variable_;
    std::unique_ptr<Ui::RRLyraeSheet> rrlyrae_;
    std::unique_ptr<Ui::SupernovaeSheet> supernovae_;
    std::unique_ptr<Ui::NovaeSheet> novae_;
    // What those sheets show when built: the start's times (the report's and the RR Lyrae
    // search's in UT, the supernova search's from ten days before in the site's time), and the
    // captions of the start's language (one chosen since takes effect at the next start).
    taliven::CivilDateTime reportStartTime_{};
    taliven::CivilDateTime rrSearchStart_{};
    taliven::CivilDateTime supernovaSearchStart_{};
    std::string startLanguage_;
    taliven::AppState& state_;
    Prompts& prompts_;
    taliven::Downloader& download_;
    SecondaryWindows windows_;
    // The settings as the file holds them (formatted without the sheet shown), to tell at the
    // end whether changes would be lost.
    std::string savedSettings_;
    bool catalogueSheetsDisabled_ = false;
    bool shutDown_ = false;
    TonightWindow* tonightWindow_ = nullptr;
    std::unique_ptr<EarlyCatalogue> earlyCatalogue_;
    EarlyVsxPtr earlyVsx_;
    taliven::analysis::AdoptedTable adopted_;
};
