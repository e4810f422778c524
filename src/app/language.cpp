// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/language.h"

namespace taliven {

// Builds the French or English text table and turns the outcome of a transfer into one sentence
// for the user. For a failed transfer, transferFailure asks outcomeReason for the cause, and
// serviceMessage puts the service name before it and the hint after it. A caller with its own
// reason can go to serviceMessage directly. The functions share no state: the language lies in the
// MessageTable passed in. Codes are matched exactly, so "fr" gives an empty table, with which a
// 404 would read " (HTTP 404)".
MessageTable messageTable(std::string_view langage) {
    MessageTable m;
    if (langage == "FR") {
        m.settingsMissing =
            "Fichier taliven.ini manquant. Initialisation des constantes par défaut.";
        m.readingCatalogue = "Lecture de la base GCVS. Attendez...";
        // The suffix texts begin with their own space, so a number or name can be put directly
        // before them.
        m.starsReadSuffix = " variables lues.";
        m.catalogueMissing =
            "Base GCVS manquante. Veuillez le récupérer et/ou configurer le chemin d'accès "
            "(Fichier/Configurer)";
        m.catalogueTooOld =
            "Base GCVS trop ancienne. Veuillez récupérer la version 2013 de la base avant de "
            "re-exécuter Taliven.";
        m.nconvertMissing = "nconvert.exe pas trouvé";
        m.starNotFound = "Etoile variable non trouvée dans la base GCVS";
        m.fileExistsOverwrite = "Le fichier existe. Ecraser (si Non ajouter) ?";
        m.exportListTitle = "Liste de variables du GCVS";
        m.reuseSnNovaeFile = "Utiliser le fichier SN/Novae existant ?";
        m.saveFailed = "Impossible de sauver la configuration.";
        // The name goes between the two pieces, because French and English place different words
        // on each side of it.
        m.refImagePrefix = "référence de l'image de ";
        m.refImageSuffix = " non trouvée.";
        m.upToDate = "Vous disposez de la dernière version. Merci.";
        m.newVersionSuffix = " est disponible. Merci.";
        m.noStandard = "Il n'y a pas d'étalon sur cette carte de champ. Désolé";
        m.oneStandardSuffix = " étalon trouvé sur la carte du champ.";
        m.severalStandardsSuffix = " étalons trouvés sur la carte du champ.";
        m.reuseStandardsFile = " Utiliser le ficher des étalons actuel ?";
        m.rrFoundSuffix = " variables de type RR Lyr trouvée(s).";
        m.listMeasuresTitle = "Liste des mesures de variables";
        m.measuresForPrefix = "Mesures concernant ";
        m.noMeasure = "Aucune mesure n'est disponible.";
        // The services are listed in the order of the Service enumerators, which index this array:
        // a new service needs its name at the same position in both languages. A name left out at
        // the end would compile and show as an empty string. Designated initialisers must also
        // follow the order in which TransferTexts declares its fields.
        m.transfer = TransferTexts{
            .services = {"Carte AAVSO", "Etalons AAVSO", "Base de mesures AAVSO", "GEOS", "TNS",
                         "Novae extragalactiques", "Image de référence", "GCVS",
                         "Codes d'observatoires (MPC)", "Mise à jour", "Archive AFOEV (CDS)",
                         "Observateurs AFOEV (CDS)"},
            .separator = " : ",
            .hintSeparator = " — ",
            .badAddress = "adresse invalide",
            .hostNotFound = "serveur introuvable",
            .connectionRefused = "connexion refusée",
            .timedOut = "pas de réponse dans le délai",
            .tooSlow = "transfert trop lent",
            .tooLarge = "réponse trop volumineuse",
            .cutShort = "transfert interrompu",
            .secureChannel = "connexion sécurisée impossible",
            .noAnswer = "pas de réponse",
            .cancelled = "annulé",
            .notStored = "impossible d'écrire le fichier ",
            .accessRefused = "accès refusé",
            .pageNotFound = "page introuvable",
            .requestRefused = "requête refusée",
            .serverError = "erreur du serveur",
            .unavailable = "service indisponible",
            .notFollowed = "redirection non suivie",
            .tooManyRequests = "trop de requêtes, réessayez plus tard",
            .retryInPrefix = "trop de requêtes, réessayez dans ",
            .retryInSuffix = " s",
            .fileNotFound = "fichier introuvable",
            .loginRefused = "connexion FTP refusée",
            .ftpRefused = "refus du serveur",
            .notJson = "réponse inattendue (pas du JSON)",
            .htmlNotJson = "réponse inattendue (une page web au lieu de JSON)",
            .notCsv = "réponse inattendue (pas un fichier CSV)",
            .refusedByService = "requête refusée par le service",
            .tnsIdRequired = "identifiant TNS requis, voir Configuration",
            .tnsIdentityMissing =
                "identifiant TNS manquant — renseignez l'identifiant, le type (bot ou user) et le "
                "nom TNS dans Configuration",
            .heliocentric = "Eléments GEOS héliocentriques (époque en HJD)",
        };
    } else if (langage == "EN") {
        // This branch has to fill the same fields as the French one. The table starts out empty,
        // so a text set in one language alone would be blank in the other, with no error to show
        // it.
        m.settingsMissing = "taliven.ini file missing. Initialisation with default values.";
        m.readingCatalogue = "Reading the GCVS base. Wait...";
        m.starsReadSuffix = " variables read.";
        m.catalogueMissing =
            "GCVS datafile not found. You have to download it and/or configure the path "
            "(File/Configure)";
        m.catalogueTooOld =
            "GCVS DataBase too old. Please download version dated 2013 of the database before "
            "reexcecute Taliven.";
        m.nconvertMissing = "nconvert.exe not found";
        m.starNotFound = "Variable star not found within the GCVS database.";
        m.fileExistsOverwrite = "File already existing. Overwrite (if No append) ?";
        m.exportListTitle = "Liste of GCVS variable stars";
        m.reuseSnNovaeFile = "Use existing local SN/Novae file ?";
        m.saveFailed = "Unable to save the configuration.";
        m.refImagePrefix = "Reference of ";
        m.refImageSuffix = "'s picture not found";
        m.upToDate = "You are using the last version of taliven. Thank you.";
        m.newVersionSuffix = " is available. Thank You.";
        m.noStandard = "There is no photometric standard star on this chart. Sorry.";
        m.oneStandardSuffix = " standard star found on this chart.";
        m.severalStandardsSuffix = " standard stars found on this chart.";
        m.reuseStandardsFile = " Use present standard star file for this variable ?";
        m.rrFoundSuffix = " RR Lyrae variable(s) found.";
        m.listMeasuresTitle = "Liste of measures of variables";
        m.measuresForPrefix = "Measures for ";
        m.noMeasure = "No measure has been found in the AFOEV database.";
        // The punctuation belongs to the language as well: the separator has no space before the
        // colon here, while the French one has.
        m.transfer = TransferTexts{
            .services = {"AAVSO chart", "AAVSO standards", "AAVSO International Database", "GEOS",
                         "TNS", "Extragalactic novae", "Reference image", "GCVS",
                         "Observatory codes (MPC)", "Update check", "AFOEV archive (CDS)",
                         "AFOEV observers (CDS)"},
            .separator = ": ",
            .hintSeparator = " — ",
            .badAddress = "invalid address",
            .hostNotFound = "server not found",
            .connectionRefused = "connection refused",
            .timedOut = "no answer in time",
            .tooSlow = "transfer too slow",
            .tooLarge = "answer too large",
            .cutShort = "transfer cut short",
            .secureChannel = "secure connection failed",
            .noAnswer = "no answer",
            .cancelled = "cancelled",
            .notStored = "unable to write the file ",
            .accessRefused = "access refused",
            .pageNotFound = "page not found",
            .requestRefused = "request refused",
            .serverError = "server error",
            .unavailable = "service unavailable",
            .notFollowed = "redirect not followed",
            .tooManyRequests = "too many requests, try again later",
            .retryInPrefix = "too many requests, try again in ",
            .retryInSuffix = " s",
            .fileNotFound = "file not found",
            .loginRefused = "FTP login refused",
            .ftpRefused = "refused by the server",
            .notJson = "unexpected answer (not JSON)",
            .htmlNotJson = "unexpected answer (a web page instead of JSON)",
            .notCsv = "unexpected answer (not a CSV file)",
            .refusedByService = "request refused by the service",
            .tnsIdRequired = "TNS identifier required, see Settings",
            .tnsIdentityMissing =
                "TNS identity missing — set the TNS id, type (bot or user) and name in Settings",
            .heliocentric = "GEOS elements are heliocentric (epoch in HJD)",
        };
    }
    return m;
}

namespace {

// Appends the protocol and the status in brackets. With withReason, the server's own words follow
// the number, as in "server error (HTTP 502 Bad Gateway)"; callers leave them out where the fixed
// text already says what the status means.
std::string withStatus(const std::string& text, const char* protocol, const TransferOutcome& o,
                       bool withReason) {
    std::string out = text + " (" + protocol + " " + std::to_string(o.status);
    // An empty reason adds nothing, not even its space, so the bracket closes right after the
    // number.
    if (withReason && !o.reason.empty()) out += " " + o.reason;
    return out + ")";
}

// An outcome built without a host gives the bare text rather than a pair of empty brackets.
std::string withHost(const std::string& text, const TransferOutcome& o) {
    return o.host.empty() ? text : text + " (" + o.host + ")";
}

}  // namespace

// Picks the text by result first, then by status for a refusal or by `why` when no answer came.
// Specific statuses are tested before the ranges that contain them, so the order of the tests is
// part of the logic. The string returned is a copy and does not depend on the table afterwards.
std::string outcomeReason(const TransferOutcome& o, const MessageTable& m) {
    using Result = TransferOutcome::Result;
    using Why = TransferOutcome::Why;
    const TransferTexts& t = m.transfer;
    switch (o.result) {
        case Result::Made:
            // A made transfer has no failure to explain; transferFailure relies on made() and does
            // not get this far.
            return {};
        case Result::Cancelled:
            return t.cancelled;
        case Result::NotStored:
            // The text ends with a space, so the file name follows directly.
            return t.notStored + o.file;
        case Result::Refused:
            // FTP replies are settled before the HTTP tests because the numbers overlap: an FTP
            // 550 would otherwise match the test for 500 and above and be reported as an HTTP
            // server error.
            if (o.ftp) {
                if (o.status == 550) return withStatus(t.fileNotFound, "FTP", o, false);
                if (o.status == 530) return withStatus(t.loginRefused, "FTP", o, false);
                // Other FTP codes have no text of their own, so the server's reply is shown to
                // tell them apart.
                return withStatus(t.ftpRefused, "FTP", o, true);
            }
            // Tested ahead of the general 4xx case, which would hide the advice to wait.
            if (o.status == 429) {
                // Negative means that no delay was given. Zero is a real value and takes the next
                // line, giving "in 0 s".
                if (o.retryAfter < 0) return withStatus(t.tooManyRequests, "HTTP", o, false);
                // With retryAfter 30 the English text is "too many requests, try again in 30 s
                // (HTTP 429)".
                return withStatus(t.retryInPrefix + std::to_string(o.retryAfter) + t.retryInSuffix,
                                  "HTTP", o, false);
            }
            // Both statuses get the same words; the number in brackets keeps them distinct.
            if (o.status == 401 || o.status == 403)
                return withStatus(t.accessRefused, "HTTP", o, false);
            if (o.status == 404 || o.status == 410)
                return withStatus(t.pageNotFound, "HTTP", o, false);
            // Has to come before the test for 500 and above, which also matches 503.
            if (o.status == 503) return withStatus(t.unavailable, "HTTP", o, false);
            if (o.status >= 500) return withStatus(t.serverError, "HTTP", o, true);
            // Reached by the 4xx statuses not named above, for example 400 or 418, so the reason
            // phrase is added.
            if (o.status >= 400) return withStatus(t.requestRefused, "HTTP", o, true);
            // What is left lies below 400, such as a 301 whose redirect was not followed.
            return withStatus(t.notFollowed, "HTTP", o, true);
        case Result::NoAnswer:
            // There is no default label, so a compiler that warns about unhandled enumerators can
            // point here when a Why is added.
            switch (o.why) {
                case Why::BadAddress:
                    // The one cause shown without the host, even when the outcome carries one.
                    return t.badAddress;
                case Why::HostNotFound:
                    return withHost(t.hostNotFound, o);
                case Why::ConnectionRefused:
                    return withHost(t.connectionRefused, o);
                case Why::TimedOut:
                    return withHost(t.timedOut, o);
                case Why::TooSlow:
                    return withHost(t.tooSlow, o);
                case Why::TooLarge:
                    return withHost(t.tooLarge, o);
                case Why::CutShort:
                    return withHost(t.cutShort, o);
                case Why::SecureChannel:
                    return withHost(t.secureChannel, o);
                case Why::None:
                // None is the initial value of `why`, so an outcome that never had a cause set
                // still gets a general text.
                case Why::Other:
                    return withHost(t.noAnswer, o);
            }
            // Reached when `why` holds a value that matches none of the labels.
            return withHost(t.noAnswer, o);
    }
    // Likewise for `result`: control must not run off the end of a function that returns a string.
    return {};
}

// Joins service, separator and reason, then the hint if there is one. The reason is taken as it
// stands, so it should already be in the language of the table.
std::string serviceMessage(Service service, std::string_view reason, const MessageTable& m,
                           std::string_view hint) {
    const TransferTexts& t = m.transfer;
    // The enumerator's value is the index and operator[] does no range check, so `service` must be
    // one of the declared enumerators.
    std::string out = t.services[static_cast<std::size_t>(service)];
    out += t.separator;
    out += reason;
    // The separator before the hint is written only together with a hint, so a message without
    // advice does not end in a dangling dash.
    if (!hint.empty()) {
        out += t.hintSeparator;
        out += hint;
    }
    return out;
}

// For the chart service, HostNotFound and host "h", the English result is "AAVSO chart: server not
// found (h)".
std::string transferFailure(Service service, const TransferOutcome& o, const MessageTable& m,
                            std::string_view hint) {
    // Success gives an empty string whatever the hint, so a caller can take non-empty text as the
    // sign of a failure.
    if (o.made()) return {};
    return serviceMessage(service, outcomeReason(o, m), m, hint);
}

}  // namespace taliven
