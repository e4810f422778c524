// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/language.h"

namespace taliven {

// The main window is designed in French; these are the texts that change in English. Controls not
// listed keep their designed caption in both languages. Header labels keep their column
// positions, so their spaces matter; \" is the arcsecond sign.
const std::vector<CaptionText>& englishCaptions() {
    using K = CaptionKind;
    // Each row gives a control's name, the property to change, an index and the English text. The
    // index matters for Item rows: RadioGroup2 changes items 0 and 7 and leaves those between as
    // designed. A control with both a label and a hint has a row for each. Column headings come in
    // pairs, Label2 over Label1 for the GCVS list, with words split between them ("Constel" over
    // "lation"), so edit both together. Literals broken over two source lines are joined: in
    // Label1 two spaces before the break and three after it make five before "Type".
    static const std::vector<CaptionText> table = {
        // Filters
        {"TabSheet1", K::Caption, 0, "Filters"},
        {"LabeledEdit1", K::Label, 0, "Mag at maximum > "},
        {"LabeledEdit2", K::Label, 0, "Mag at minimum < "},
        {"LabeledEdit5", K::Label, 0, "R.A. maximum"},
        {"LabeledEdit6", K::Label, 0, "R.A. minimum"},
        {"LabeledEdit4", K::Label, 0, "Declination max"},
        {"LabeledEdit4", K::Hint, 0, "degrees"},
        {"LabeledEdit3", K::Label, 0, "Declination min"},
        {"LabeledEdit3", K::Hint, 0, "degrees"},
        {"LabeledEdit19", K::Label, 0, "Periode max"},
        {"LabeledEdit20", K::Label, 0, "Periode min"},
        {"Label23", K::Caption, 0,
         "To consider variables with AAVSO or AFOEV request and filters, set filters first then go "
         "directly to GCVS tabsheet, clic on AFOEV/AAVSO RFO."},
        {"ButtonAucunType", K::Caption, 0, "None"},
        {"ButtonTousType", K::Caption, 0, "All"},
        {"ButtonAucuneConstel", K::Caption, 0, "None"},
        {"ButtonTouteConstel", K::Caption, 0, "All"},
        {"CheckTypeVar", K::Caption, 0, "on Variable type"},
        {"CheckConstel", K::Caption, 0, "on Constellation"},
        {"ButtonVLP", K::Caption, 0, "Long P.Var"},
        {"ButtonVCP", K::Caption, 0, "Short P.Var."},
        {"ButtonFiltrer", K::Caption, 0, "Filter..."},
        {"CheckBoxRefiltrer", K::Caption, 0, "Add to present list"},
        {"CheckBoxFiltreLExistant", K::Caption, 0, "Filter present list"},
        {"CheckBoxObservable", K::Caption, 0, "Observable tonight"},
        {"CheckMag2ndMin", K::Caption, 0, "presence of a second minima"},

        // GCVS
        {"TabSheet2", K::Caption, 0, "GCVS"},
        {"Label2", K::Caption, 0,
         "Star   Constel Variable  Maximum Minimum   Periode      Epoque    Right.Asc.   "
         "Declinat.   Spectral"},
        {"Label1", K::Caption, 0,
         "Name   lation    Type     (mag)   (mag)    (days)       (24...)    h  m  s     °  '  \"  "
         "   Type"},
        {"ButtonRAZ", K::Caption, 0, "Clear list"},
        {"ButtonImportAFOEV", K::Caption, 0, "AFOEV / AAVSO RFO"},
        {"ButtonMesuresAFOEVListe", K::Caption, 0, "AFOEV Measures"},
        {"ButtonCetteNuit", K::Caption, 0, "Tonight..."},

        // Variable
        {"LabeledEdit7", K::Label, 0, "Search variable (i.e. XX And) :"},
        {"LabeledEdit7", K::Hint, 0, "Designation/Name of variable star to search"},
        {"LabeledEdit8", K::Label, 0, "Name of variable :"},
        {"LabeledEdit10", K::Label, 0, "Spectral Type :"},
        {"LabeledEdit14", K::Label, 0, "Right Ascension :"},
        {"LabeledEdit15", K::Label, 0, "Declination :"},
        {"LabeledEdit16", K::Label, 0, "Periode (day) :"},
        {"CheckBoxNord", K::Caption, 0, "North Up"},
        {"CheckBoxEst", K::Caption, 0, "East left"},
        {"LabelTailleChamp", K::Caption, 0, "Field Size"},
        {"Panel1", K::Caption, 0, "No FOV Chart available from AAVSO."},
        {"Button1", K::Caption, 0, "Search in GCVS..."},
        {"BitBtn2", K::Caption, 0, "Previous in GCVS"},
        {"BitBtn3", K::Caption, 0, "Next in GCVS"},
        {"ButtonPublierMesures", K::Caption, 0, "Publish measures..."},
        {"ButtonRechAAVSO", K::Caption, 0, "Search AAVSO Chart..."},
        {"ButtonEtalon", K::Caption, 0, "Photometric Standard..."},
        {"ButtonAjoutVisible", K::Caption, 0, "Add to list"},
        {"ButtonPrecedentListe", K::Caption, 0, "Previous in list"},
        {"ButtonSuivantListe", K::Caption, 0, "Next in list"},
        {"ButtonMesureAFOEV", K::Caption, 0, "AFOEV Measures"},
        {"ButtonEffaceVariableCourante", K::Caption, 0, "Clear"},
        {"LabelMagLimite", K::Caption, 0, "Limiting. Mag"},

        // RR Lyrae
        {"Label15", K::Caption, 0,
         "Star   Constel  RR Lyr   Maximum Minimum   Periode      Epoque    Right.Asc.   "
         "Declinat.   Next"},
        {"Label16", K::Caption, 0,
         "Name   lation    Type     (mag)   (mag)    (days)       (24...)    h  m  s     °  '  \"  "
         "   Maximum"},
        {"Label19", K::Caption, 0, "U.T."},
        {"Label33", K::Caption, 0, "Maxi within "},
        {"Button3", K::Caption, 0, "Now"},
        {"Button3", K::Hint, 0, "Set Next Maximum search date to Now"},
        {"Button4", K::Caption, 0, "Update maximums on list"},
        {"Button5", K::Caption, 0, "Add obj. (Tarot)"},
        {"Button5", K::Hint, 0, "Add objects from plain list (Tarot Calern)"},
        {"ButtonRecupGEOS", K::Caption, 0, "Update elements..."},
        {"ButtonRecupGEOS", K::Hint, 0, "Update RR Lyr elements from GEOS database"},
        {"CheckBoxObservablesSeulement", K::Caption, 0, "observable only"},
        {"ButtonCetteNuitRR", K::Caption, 0, "Tonight..."},

        // Supernovae
        {"LabeledEditMagSNLimite", K::Label, 0, "Use limiting mag."},
        {"LabeledEditMagSNLimite", K::Hint, 0, "Give limiting mag. for SN search"},
        {"LabeledEditSeparation", K::Label, 0, "Separation"},
        {"LabeledEditSeparation", K::Hint, 0, "Give minimal separation for SN search"},
        {"Label4", K::Caption, 0, "Date for SN after :"},
        {"CheckBoxAlphaSN", K::Caption, 0, "Use R.A. criteria"},
        {"CheckBoxAlphaSN", K::Hint, 0, "(see Filters)"},
        {"CheckBoxDeltaSN", K::Caption, 0, "Use Decl. criteria"},
        {"CheckBoxDeltaSN", K::Hint, 0, "(see Filters)"},
        {"ButtonRecupSNHttp", K::Caption, 0, "Update (Weizmann TNS)"},
        {"ButtonRecupSNHttp", K::Hint, 0, "downloaded from CBAT web site"},
        {"ButtonExportSN_Prism", K::Caption, 0, "Export List for PRISM"},
        {"Label5", K::Caption, 0,
         "Name of   Host Galaxy     Date of    Right Ascens. Declination  Sep. Magni-    SN     "
         "Discovered by"},
        {"Label6", K::Caption, 0,
         "Supernova                Discovery   ( HH MM SS )  (DD.MM.SS)   (\")   tude    Type"},

        // Extragalactic novae
        {"TabSheet5", K::Caption, 0, "Extrag. Novae"},
        {"Label20", K::Caption, 0, "Date for Novae after :"},
        {"LabeledEditMagNovaeLimite", K::Label, 0, "Use limiting mag."},
        {"LabeledEditMagNovaeLimite", K::Hint, 0,
         "Give limiting mag. for extragalactic Novae search"},
        {"CheckListBoxNovae", K::Hint, 0, "Select host galaxies"},
        {"ButtonRecupNovae", K::Caption, 0, "Update List"},
        {"ButtonRecupNovae", K::Hint, 0, "downloaded from CBAT web site"},
        {"Label21", K::Caption, 0,
         "Date           Nova     Host        Right Ascens. Declination    Magni-"},
        {"Label22", K::Caption, 0,
         "Discov.        Name     Galaxy       (HH MM SS )  (DD.MM.SS)      tude"},

        // Report
        {"TabSheet7", K::Caption, 0, "Report"},
        {"GroupBox2", K::Caption, 0, " Observer "},
        {"GroupBox3", K::Caption, 0, "Civilian Date : "},
        {"GroupBox4", K::Caption, 0, "Julian Date : "},
        {"GroupBox5", K::Caption, 0, "AFOEV Publication Data : "},
        {"GroupBox6", K::Caption, 0, "VSNet Publication Data : "},
        {"LabeledEditVariablePublic", K::Label, 0, "Object name : "},
        {"ButtonVarSuivante", K::Caption, 0, "Next Object"},
        {"RadioGroup3", K::Caption, 0, "Date Type : "},
        {"RadioGroup3", K::Item, 0, "Civilian"},
        {"RadioGroup3", K::Item, 1, "Julian"},
        {"LabeledEditObservateur", K::Label, 0, "Observer Code : "},
        {"LabelPosition", K::Caption, 0, "Location : "},
        {"RadioGroup1", K::Item, 0, "Visual"},
        {"RadioGroup2", K::Caption, 0, "Filters"},
        {"RadioGroup2", K::Item, 0, "Clear"},
        {"RadioGroup2", K::Item, 7, "Green BRT"},
        {"Label24", K::Caption, 0, "Date (YYYY/MM/DD)"},
        {"Label25", K::Caption, 0, "Time (U.T.) : "},
        {"CheckBoxInf", K::Caption, 0, "inferior value (<)"},
        {"CheckBoxSup", K::Caption, 0, "superior value (>)"},
        {"CheckBoxInc", K::Caption, 0, "uncertain value (:)"},
        {"LabeledEditPublicAFOEV", K::Label, 0, "Edit zone : "},
        {"BitBtnAjoutMesureAFOEV", K::Caption, 0, "Add mesure to AFOEV report"},
        {"BitBtnEffacerMesureAFOEV", K::Caption, 0, "Clear"},
        {"LabeledEditPublicVSNET", K::Label, 0, "Edit zone : "},
        {"BitBtnAjoutMesureVSNet", K::Caption, 0, "Add mesure to VSNET report"},
        {"BitBtnEffacerMesureVSNet", K::Caption, 0, "Clear"},
        {"LabelIAU", K::Caption, 0, "IAU code : "},
        {"LabelAAVSOFormat", K::Caption, 0,
         "AAVSO extended format : https://www.aavso.org/aavso-extended-file-format"},
        {"BitBtnAjoutMesureAAVSO", K::Caption, 0, "Add mesure to AAVSO report"},
        {"BitBtnEffacerMesureAAVSO", K::Caption, 0, "Clear"},
        {"LabeledEditCommentCodes", K::Label, 0, "Comment codes : "},
        {"LabeledEditCommentCodes", K::Hint, 0,
         "B D I K L S U V W Y Z (Z is added for an uncertain estimate)"},
        // The AAVSO report file's delimiter and the Extended format's settings.
        {"ComboDelimAAVSO", K::Label, 0, "Delimiter (new file) : "},
        {"ComboDelimAAVSO", K::Hint, 0,
         "Field separator of a new file; an existing file keeps its own"},
        {"CheckBoxTransformed", K::Caption, 0, "Transformed magnitude (TRANSFORMED)"},
        {"ComboMTYPE", K::Label, 0, "Magnitude type : "},
        {"ComboMTYPE", K::Hint, 0, "STD standardised, ABS absolute, DIF differential"},

        // Acknowledgments
        {"TabSheet8", K::Caption, 0, "Acknowledgments"},

        // Menus: the main menu, then the popup menus of the lists and of the chart
        {"Fichier1", K::Caption, 0, "File"},
        {"MenuApropos", K::Caption, 0, "About..."},
        {"Configurer1", K::Caption, 0, "Settings..."},
        {"Sauverconfiguration1", K::Caption, 0, "Save settings"},
        {"Quitter1", K::Caption, 0, "Exit"},
        {"Apropos1", K::Caption, 0, "License..."},
        {"Misejour1", K::Caption, 0, "Updates..."},
        {"Effacer1", K::Caption, 0, "Delete from list"},
        {"Voirdtails2", K::Caption, 0, "Show details..."},
        {"Publiermesures1", K::Caption, 0, "Publish measures..."},
        {"Voirdtails1", K::Caption, 0, "Show details..."},
        {"Voirchamp2", K::Caption, 0, "See AAVSO field..."},
        {"Voirchamp1", K::Caption, 0, "See reference image (Rochester supernova pages)..."},
        {"PubliermesureSN", K::Caption, 0, "Publish measures..."},
        {"PublierMesureNova", K::Caption, 0, "Publish measures..."},
        {"Etalonsphotometriques1", K::Caption, 0, "Photometric stars..."},

        // Light curves (Variable sheet and the GCVS list's menu)
        {"ButtonCourbeLumiere", K::Caption, 0, "Light curve..."},
        {"CourbeLumiere1", K::Caption, 0, "Light curve..."},
    };
    // The table is a static local: it is built on the first call, which C++ makes safe between
    // threads, and lives until the program ends. The reference therefore stays valid after the
    // return and later calls cost no copy. It is const, so a caller cannot change a caption for
    // the others.
    return table;
}

// The light curve window's texts, in rows of the same form as the main window's. They have a
// function of their own so that each window can be given just its own rows, and so that this table
// is built only when first asked for. The strings in the first column are control names, not text
// for the user: they stay in French and must change together with the control they name, or the
// row no longer refers to it.
const std::vector<CaptionText>& lightCurveEnglishCaptions() {
    using K = CaptionKind;
    // The first row names the window itself, to give its title. "From" and "to" are two labels
    // that read as one phrase around the date fields, so translate them as a pair. The epoch label
    // tells the user that a date may be given whole or less 2400000, for example 2460300.5 or
    // 60300.5. Likewise the hints describe the mouse gestures, the cache and the grey of
    // discrepant measures. They are plain text tied to no code here, so a change in that behaviour
    // has to be carried into them by hand.
    static const std::vector<CaptionText> table = {
        {"LightCurveWindow", K::Caption, 0, "Light curve"},
        {"LabelDu", K::Caption, 0, "From"},
        {"LabelAu", K::Caption, 0, "to"},
        {"ButtonAfficher", K::Caption, 0, "Show"},
        {"ButtonAfficher", K::Hint, 0,
         "Measures of the dates chosen, from the cache when it has them"},
        {"ButtonActualiser", K::Caption, 0, "Refresh"},
        {"ButtonActualiser", K::Hint, 0, "Fetches the measures again from both sources"},
        {"CheckPhase", K::Caption, 0, "Phase diagram"},
        {"LabelPeriode", K::Caption, 0, "Period (d)"},
        {"LabelEpoque", K::Caption, 0, "Epoch (helio. JD or JD-2400000)"},
        {"ButtonVueEntiere", K::Caption, 0, "Whole view"},
        {"ButtonVueEntiere", K::Hint, 0,
         "Wheel: zoom; drag: zoom on the frame; right button: move"},
        {"ButtonExportPNG", K::Caption, 0, "Export picture..."},
        {"ButtonExportCSV", K::Caption, 0, "Export measures..."},
        {"ButtonFermer", K::Caption, 0, "Close"},
        // The measures the database flags discrepant.
        {"CheckDiscordantes", K::Caption, 0, "Discrepant measures"},
        {"CheckDiscordantes", K::Hint, 0,
         "AAVSO measures flagged discrepant by validation (to be used with extreme caution): "
         "shown in grey"},
    };
    // As with the main window's table, the reference can be kept, since the vector is never
    // destroyed or rebuilt while the program runs normally.
    return table;
}

// The analysis window: period search, timings, O-C and adopted elements.
const std::vector<CaptionText>& analysisEnglishCaptions() {
    using K = CaptionKind;
    // Item rows go by position, so 0 and 1 must follow the order in which each list of methods was
    // designed: swapping them would show one method's name for the other. "O−C" is written here
    // with a true minus sign, while the analysis texts use a plain hyphen, so a search for one
    // does not find the other. The oversampling hint gives the step as 1 / (n × time span): with n
    // = 10 over 1017.3 days that is 1 / 10173, about 9.83e-05 cycles a day. The hint on the degree
    // tells the user that 0 leaves the choice to the criterion.
    static const std::vector<CaptionText> table = {
        {"AnalysisWindow", K::Caption, 0, "Light curve analysis"},
        {"LabelBandes", K::Caption, 0, "Bands"},
        {"PagePeriode", K::Caption, 0, "Period"},
        {"PageInstants", K::Caption, 0, "Timings"},
        {"PageOC", K::Caption, 0, "O−C"},
        {"LabelMethode", K::Caption, 0, "Method"},
        {"ComboMethode", K::Item, 0, "Generalised Lomb-Scargle"},
        {"ComboMethode", K::Item, 1, "PDM (Stellingwerf)"},
        {"LabelPeriodes", K::Caption, 0, "Periods from"},
        {"LabelPeriodesA", K::Caption, 0, "to"},
        {"LabelJours", K::Caption, 0, "d"},
        {"LabelSurechantillonnage", K::Caption, 0, "Oversampling"},
        {"SpinSurechantillonnage", K::Hint, 0,
         "Trial frequencies across the width of a peak (step 1 / (n × time span))"},
        {"ButtonChercher", K::Caption, 0, "Search"},
        {"ButtonUtiliserPeriode", K::Caption, 0, "Use this period"},
        {"ButtonUtiliserPeriode", K::Hint, 0,
         "Puts the chosen peak's period and epoch in the phase diagram"},
        {"ButtonExportPeriodogramme", K::Caption, 0, "Export periodogram..."},
        {"RadioMaximum", K::Caption, 0, "Maximum"},
        {"RadioMinimum", K::Caption, 0, "Minimum"},
        {"LabelMethodeInstant", K::Caption, 0, "Method"},
        {"ComboMethodeInstant", K::Item, 0, "Polynomial"},
        {"ComboMethodeInstant", K::Item, 1, "Kwee-van Woerden"},
        {"LabelDegre", K::Caption, 0, "Degree"},
        {"SpinDegre", K::Hint, 0, "0: degree chosen by Akaike's criterion (AICc)"},
        {"CheckBJD", K::Hint, 0, "Barycentric times in TDB rather than heliocentric (HJD)"},
        {"LabelIntervalle", K::Caption, 0, "Span (JD)"},
        {"LabelIntervalleA", K::Caption, 0, "to"},
        {"ButtonMesurer", K::Caption, 0, "Time the extremum"},
        {"LabelAideIntervalle", K::Caption, 0,
         "Shift + drag on the light curve picks the span around a maximum or a minimum."},
        {"ButtonAjouterInstant", K::Caption, 0, "Add to the timings"},
        {"CheckOCDates", K::Caption, 0, "O−C against the date"},
        {"ListeInstants", K::Hint, 0, "Untick a timing to leave it out of the fits"},
        {"ButtonSupprimerInstant", K::Caption, 0, "Delete timing"},
        {"ButtonAdopter", K::Caption, 0, "Adopt these elements"},
        {"ButtonAdopter", K::Hint, 0,
         "The star's predictions (RR Lyrae, Tonight, light curve) will start from the linear "
         "fit's epoch and period"},
        {"ButtonAbandonner", K::Caption, 0, "Back to the catalogue's elements"},
        {"ButtonExportInstants", K::Caption, 0, "Export timings..."},
        {"ButtonExportOC", K::Caption, 0, "Export O−C diagram..."},
        {"ButtonAnnuler", K::Caption, 0, "Cancel"},
        {"ButtonFermerAnalyse", K::Caption, 0, "Close"},
        {"ButtonAnalyse", K::Caption, 0, "Analysis..."},
    };
    // The rows only hold text: choosing the language and setting the captions on the controls is
    // left to the caller. A new control of this window that needs an English text gets its row in
    // the table above, and no other change in this function.
    return table;
}

}  // namespace taliven
