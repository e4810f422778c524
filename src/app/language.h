// SPDX-License-Identifier: GPL-3.0-or-later
// Interface languages: the shared message table and the English captions of the main window.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "app/outcome.h"

namespace taliven {

inline constexpr const char* kVersionLine = "Taliven Version 1.6.1 - 08/02/2021";
// The program's name and version as the AAVSO report files declare it (#SOFTWARE).
inline constexpr const char* kSoftware = "Taliven 1.6.1";

// The pieces of the messages that say which service failed and why.
struct TransferTexts {
    std::array<std::string, kServiceCount> services;  // indexed by Service
    std::string separator;                            // between the service and the reason
    std::string hintSeparator;                        // before advice on what to do
    // No answer (followed by the host in brackets).
    std::string badAddress, hostNotFound, connectionRefused, timedOut, tooSlow, tooLarge, cutShort,
        secureChannel, noAnswer;
    std::string cancelled;
    std::string notStored;  // followed by the file name
    // Refusals (followed by the status in brackets).
    std::string accessRefused, pageNotFound, requestRefused, serverError, unavailable, notFollowed,
        tooManyRequests, retryInPrefix, retryInSuffix, fileNotFound, loginRefused, ftpRefused;
    // Answers that came but are not what the command reads.
    std::string notJson, htmlNotJson, notCsv, refusedByService;
    // Advice and notes.
    std::string tnsIdRequired;       // after a TNS refusal
    std::string tnsIdentityMissing;  // no request sent: what to set
    std::string heliocentric;        // the GEOS elements' time frame
};

// One text per message role, in the current language. Empty until the language is applied.
struct MessageTable {
    std::string settingsMissing;   // taliven.ini missing, defaults used
    std::string readingCatalogue;  // progress window label
    std::string starsReadSuffix;   // after the number of stars read
    std::string catalogueMissing;
    std::string catalogueTooOld;
    std::string nconvertMissing;  // hint of the chart button
    std::string starNotFound;
    std::string fileExistsOverwrite;  // overwrite (Yes) or append (No)
    std::string exportListTitle;      // title of the exported variable list
    std::string reuseSnNovaeFile;
    std::string saveFailed;
    std::string refImagePrefix;
    std::string refImageSuffix;
    std::string upToDate;
    std::string newVersionSuffix;
    std::string noStandard;
    std::string oneStandardSuffix;
    std::string severalStandardsSuffix;
    std::string reuseStandardsFile;  // shown alone, leading space included
    std::string rrFoundSuffix;
    std::string listMeasuresTitle;
    std::string measuresForPrefix;
    std::string noMeasure;
    TransferTexts transfer;
};

// The French table for "FR", the English one for "EN"; an empty table otherwise.
MessageTable messageTable(std::string_view langage);
// "Carte AAVSO : serveur introuvable (app.aavso.org)": the service, then why its transfer failed,
// then the hint when one is given ("TNS : accès refusé (HTTP 403) — identifiant TNS requis, voir
// Configuration"). Empty for a made transfer.
std::string transferFailure(Service service, const TransferOutcome& o, const MessageTable& m,
                            std::string_view hint = {});
// Why a transfer failed, without the service ("accès refusé (HTTP 403)").
std::string outcomeReason(const TransferOutcome& o, const MessageTable& m);
// The service, then a reason given by the caller ("Carte AAVSO : réponse inattendue ...").
std::string serviceMessage(Service service, std::string_view reason, const MessageTable& m,
                           std::string_view hint = {});

// True for the language codes whose texts are French ("FR"); everything else is English where a
// handler chooses between two local texts.
inline bool isFrench(std::string_view langage) {
    return langage == "FR";
}

// What a caption entry replaces on a control found by its objectName.
enum class CaptionKind {
    Caption,  // text of a button, label, check box, group box, menu, action, or a sheet's tab
    Label,    // the label of a labelled edit (the QLabel named <objectName>_Label)
    Hint,     // the tooltip
    Item,     // radio item `item` of a radio group (the button <objectName>_Item<item>)
};

struct CaptionText {
    const char* objectName;
    CaptionKind kind;
    int item;  // for Item
    const char* text;
};

// The captions of the main window replaced when the interface is English.
const std::vector<CaptionText>& englishCaptions();
// Those of the light-curve window (its own objectName names the window title).
const std::vector<CaptionText>& lightCurveEnglishCaptions();
// Those of the analysis window (Item: the item of a combo box).
const std::vector<CaptionText>& analysisEnglishCaptions();

// The progress window's title in each language.
inline constexpr const char* kProgressTitleFR = "Lecture du fichier GCVS";
inline constexpr const char* kProgressTitleEN = "Reading GCVS database...";

}  // namespace taliven
