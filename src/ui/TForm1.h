// The main window: eight sheets and the main menu. The handlers of each sheet are implemented in
// TForm1_<sheet>.cpp; this file declares them all so the window stays one class.
#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>

#include "app/download.h"
#include "app/state.h"
#include "ui/prompts.h"

namespace Ui {
class TForm1;
}
namespace taliven {
struct FilterCriteria;
}
class QMenu;
class QWidget;
class RowListModel;
class TForm2;
class TForm3;
class TForm5;
class TForm6;
class TForm7;
class TForm8;
class TForm9;
class TForm10;

// The secondary windows, created after the main window (start-up order) and attached to it.
struct SecondaryWindows {
    TForm3* form3 = nullptr;    // AFOEV measures
    TForm5* form5 = nullptr;    // chart image
    TForm6* form6 = nullptr;    // zoom
    TForm7* form7 = nullptr;    // observation requests
    TForm8* form8 = nullptr;    // about box
    TForm9* form9 = nullptr;    // photometric standards
    TForm10* form10 = nullptr;  // configuration
};

class TForm1 : public QMainWindow {
    Q_OBJECT

  public:
    // Runs the start-up sequence (FormCreate).
    TForm1(taliven::AppState& state, Prompts& prompts, taliven::Downloader& download,
           QWidget* parent = nullptr);
    // Runs the shutdown sequence (FormDestroy).
    ~TForm1() override;

    void attachWindows(const SecondaryWindows& w) { windows_ = w; }
    Ui::TForm1* ui() const { return ui_.get(); }
    taliven::AppState& state() { return state_; }

    // Shared methods of the window.
    void Affiche_Variable(int n);
    bool DownloadFileHttp(const std::string& url, const std::string& file);
    void SauverConfig();
    void ReglageLangage();
    // Index of the sheet shown now (0..7, page order).
    int currentSheet() const;
    void showSheet(int index);

    // Runs a handler under the general error report: an exception that escapes it is shown in a
    // message box naming the error, and the program keeps running.
    void guard(const std::function<void()>& handler);

    // Main window and menus.
    void ButtonAgreeClick();
    void Quitter1Click();
    void Configurer1Click();
    void Sauverconfiguration1Click();
    void Apropos1Click();
    void Misejour1Click();
    void MenuItem3Click();

    // Filters sheet.
    // The criteria as the sheet's controls hold them (also read by the observation requests).
    taliven::FilterCriteria filterCriteria() const;
    void ButtonFiltrerClick();
    void ButtonTousTypeClick();
    void ButtonAucunTypeClick();
    void ButtonTouteConstelClick();
    void ButtonAucuneConstelClick();
    void ButtonVLPClick();
    void ButtonVCPClick();
    void ButtonMiraClick();
    void ButtonRRLyraeClick();
    void CheckListBox1ClickCheck();
    void CheckBoxRefiltrerClick();
    void CheckBoxFiltreLExistantClick();
    void Voirdtails1Click();

    // GCVS sheet.
    void TabSheet2Show();
    void Effacer1Click();
    void ButtonRAZClick();
    void ButtonImportVariableClick();
    void ButtonImportAFOEVClick();
    void BitBtnExportVariableClick();
    void ButtonMesuresAFOEVListeClick();
    void Voirdtails2Click();
    void Publiermesures1Click();

    // Variable sheet.
    void TabSheet3Show();
    void ButtonRechercheGCVSClick();
    void LabeledEdit7Change();
    void BitBtn2Click();
    void BitBtn3Click();
    void ButtonPrecedentListeClick();
    void ButtonSuivantListeClick();
    void ButtonAjoutVisibleClick();
    void ButtonEffaceVariableCouranteClick();
    void LabeledEdit14Change();
    void LabeledEdit15Change();
    void EditMagLimitChange();
    void EditTailleChampChange();
    void ButtonRechAAVSOClick();
    void Zoom1Click();
    void ButtonEtalonClick();
    void ButtonMesureAFOEVClick();
    void ButtonPublierMesuresClick();

    // RR Lyrae sheet.
    void TabSheet6Show();
    void SpinEditMaxiAvantChange();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Effacer4Click();
    void ButtonRecupGEOSClick();
    void ButtonExportRRClick();

    // Supernovae sheet.
    void ButtonRecupSNHttpClick();
    void PopupMenu3Popup();
    void Voirchamp1Click();
    void Voirchamp2Click();
    void PubliermesureSNClick();
    void ButtonExportSN_PrismClick();
    void Button7Click();

    // Extragalactic novae sheet.
    void ButtonRecupNovaeClick();
    void PublierMesureNovaClick();
    void ButtonNovaePrismClick();
    void ButtonNovaeTxtClick();

    // Report sheet.
    void TabSheet7Show();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void BitBtnAjoutMesureAFOEVClick();
    void BitBtnEffacerMesureAFOEVClick();
    void BitBtnEffacerMesureVSNetClick();
    void LabeledEditObservateurDblClick();
    void ListBoxAFOEVObsClick();
    void LabeledEditObservateurChange();
    void EditObsVSNetChange();
    void CheckBoxInfClick();
    void CheckBoxSupClick();
    void CheckBoxIncClick();
    void RadioGroup1Click();
    void RadioGroup3Click();
    void ButtonVarSuivanteClick();

    // Popup menus of the lists (built from the window's actions).
    QMenu* PopupMenu1 = nullptr;  // GCVS list
    QMenu* PopupMenu2 = nullptr;  // type list of the Filters sheet
    QMenu* PopupMenu3 = nullptr;  // supernova list
    QMenu* PopupMenu4 = nullptr;  // RR Lyrae list
    QMenu* PopupMenu5 = nullptr;  // novae list
    QMenu* PopupMenu6 = nullptr;  // chart picture

    // List models (rows are fixed-pitch text lines).
    RowListModel* gcvsModel = nullptr;   // ListView1
    RowListModel* snModel = nullptr;     // ListView2
    RowListModel* rrModel = nullptr;     // ListView3
    RowListModel* novaeModel = nullptr;  // ListView4 (two columns)

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    // Start-up steps and the wiring of each sheet (one per TForm1_<sheet>.cpp).
    void setupMain();        // TForm1.cpp
    void setupFilters();     // TForm1_filters.cpp
    void setupGcvs();        // TForm1_gcvs.cpp
    void setupVariable();    // TForm1_variable.cpp
    void setupCharts();      // TForm1_charts.cpp
    void setupRRLyrae();     // TForm1_rrlyrae.cpp
    void setupTransients();  // TForm1_transients.cpp
    void setupExports();     // TForm1_exports.cpp
    void setupReport();      // TForm1_report.cpp (report sheet and publishing)
    void setupArchives();    // TForm1_archives.cpp
    void setupConfig();      // TForm1_config.cpp (configuration, about, update check)
    void startUpSheets();    // initial dates and times of the sheets (start-up steps 8 to 11)
    void loadObserverList();
    void settingsToControls();
    void controlsToSettings();
    void setWorkingSheetsEnabled(bool enabled);
    void onSheetShown(int index);

    std::unique_ptr<Ui::TForm1> ui_;
    taliven::AppState& state_;
    Prompts& prompts_;
    taliven::Downloader& download_;
    SecondaryWindows windows_;
    bool catalogueSheetsDisabled_ = false;
};
