// SPDX-License-Identifier: GPL-3.0-or-later
// The messages that say which service failed and why, in both languages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/language.h"

using namespace taliven;

namespace {

using Why = TransferOutcome::Why;

// Feeds hand-built transfer outcomes to transferFailure and compares the complete message in
// French and in English. The two helpers start from a plain refusal and then set what it does not
// take as an argument, the FTP flag or the retry delay. The rows of the table pair a service with
// an outcome and a hint, which may be empty, and one loop words each row from both message tables.
// A second test goes through the service names that open these messages.
TransferOutcome ftpRefusal(int status, std::string reason) {
    TransferOutcome o = TransferOutcome::refused(status, std::move(reason));
    o.ftp = true;
    return o;
}

// A negative delay stands for an answer without Retry-After: 37 is worded "try again in 37 s", -1
// "try again later".
TransferOutcome tooMany(int retryAfter) {
    TransferOutcome o = TransferOutcome::refused(429, "Too Many Requests");
    o.retryAfter = retryAfter;
    return o;
}

TEST(TransferMessages, SayWhichServiceFailedAndWhyInBothLanguages) {
    const MessageTable fr = messageTable("FR");
    const MessageTable en = messageTable("EN");
    // The hint is taken from the message table while the expected text spells it out, so the 403
    // row also fixes the table's wording and the dash that joins it to the message. Rows with an
    // empty hint show no dash.
    const std::string tnsHintFr = fr.transfer.tnsIdRequired;
    const std::string tnsHintEn = en.transfer.tnsIdRequired;
    struct Case {
        const char* name;
        Service service;
        TransferOutcome outcome;
        std::string hintFr, hintEn;
        std::string french, english;
    };
    // The server's own reason is shown only where the wording is general: 400, 500, 304 and FTP
    // 421 keep it, while 403, 404, 429 and FTP 550 have a wording of their own and show the bare
    // code. The FTP flag decides between "HTTP" and "FTP" before the number. Without an answer,
    // the host stands in the brackets instead, and an empty host, as in the bad address row,
    // leaves the brackets out.
    const std::vector<Case> cases = {
        {"host not found", Service::AavsoChart,
         TransferOutcome::noAnswer(Why::HostNotFound, "app.aavso.org"), "", "",
         "Carte AAVSO : serveur introuvable (app.aavso.org)",
         "AAVSO chart: server not found (app.aavso.org)"},
        {"refused TNS request with its hint", Service::Tns,
         TransferOutcome::refused(403, "Forbidden"), tnsHintFr, tnsHintEn,
         "TNS : accès refusé (HTTP 403) — identifiant TNS requis, voir Configuration",
         "TNS: access refused (HTTP 403) — TNS identifier required, see Settings"},
        {"429 with Retry-After", Service::Tns, tooMany(37), "", "",
         "TNS : trop de requêtes, réessayez dans 37 s (HTTP 429)",
         "TNS: too many requests, try again in 37 s (HTTP 429)"},
        {"429 without Retry-After", Service::Tns, tooMany(-1), "", "",
         "TNS : trop de requêtes, réessayez plus tard (HTTP 429)",
         "TNS: too many requests, try again later (HTTP 429)"},
        {"missing version file", Service::Version, TransferOutcome::refused(404, "Not Found"), "",
         "", "Mise à jour : page introuvable (HTTP 404)",
         "Update check: page not found (HTTP 404)"},
        {"server error keeps its reason", Service::Geos,
         TransferOutcome::refused(500, "Internal Server Error"), "", "",
         "GEOS : erreur du serveur (HTTP 500 Internal Server Error)",
         "GEOS: server error (HTTP 500 Internal Server Error)"},
        {"other 4xx keeps its reason", Service::AavsoStandards,
         TransferOutcome::refused(400, "Bad Request"), "", "",
         "Etalons AAVSO : requête refusée (HTTP 400 Bad Request)",
         "AAVSO standards: request refused (HTTP 400 Bad Request)"},
        {"redirect not followed", Service::Novae, TransferOutcome::refused(304, "Not Modified"), "",
         "", "Novae extragalactiques : redirection non suivie (HTTP 304 Not Modified)",
         "Extragalactic novae: redirect not followed (HTTP 304 Not Modified)"},
        {"FTP file missing", Service::AfoevArchive, ftpRefusal(550, "No such file or directory."),
         "", "", "Archive AFOEV (CDS) : fichier introuvable (FTP 550)",
         "AFOEV archive (CDS): file not found (FTP 550)"},
        {"FTP other reply", Service::ObserverList, ftpRefusal(421, "Too many connections"), "", "",
         "Observateurs AFOEV (CDS) : refus du serveur (FTP 421 Too many connections)",
         "AFOEV observers (CDS): refused by the server (FTP 421 Too many connections)"},
        {"time-out", Service::Gcvs, TransferOutcome::noAnswer(Why::TimedOut, "www.sai.msu.su"), "",
         "", "GCVS : pas de réponse dans le délai (www.sai.msu.su)",
         "GCVS: no answer in time (www.sai.msu.su)"},
        {"connection refused", Service::Mpc,
         TransferOutcome::noAnswer(Why::ConnectionRefused, "127.0.0.1"), "", "",
         "Codes d'observatoires (MPC) : connexion refusée (127.0.0.1)",
         "Observatory codes (MPC): connection refused (127.0.0.1)"},
        {"too large", Service::ReferenceImages, TransferOutcome::noAnswer(Why::TooLarge, "h"), "",
         "", "Image de référence : réponse trop volumineuse (h)",
         "Reference image: answer too large (h)"},
        {"bad address says no host", Service::AavsoDatabase,
         TransferOutcome::noAnswer(Why::BadAddress, ""), "", "",
         "Base de mesures AAVSO : adresse invalide",
         "AAVSO International Database: invalid address"},
        {"cancelled", Service::Geos, TransferOutcome::cancelled(), "", "", "GEOS : annulé",
         "GEOS: cancelled"},
        {"file not writable", Service::Tns, TransferOutcome::notStored("tns_search.csv"), "", "",
         "TNS : impossible d'écrire le fichier tns_search.csv",
         "TNS: unable to write the file tns_search.csv"},
    };
    for (const Case& c : cases) {
        // Both comparisons of a row carry its name in a failure report, which would otherwise show
        // the texts alone.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(transferFailure(c.service, c.outcome, fr, c.hintFr), c.french);
        // The same outcome is worded a second time from the other table: an outcome holds codes
        // and names, and the language comes from the table and the hint.
        EXPECT_EQ(transferFailure(c.service, c.outcome, en, c.hintEn), c.english);
    }
    // A successful transfer gives an empty text, so a caller can tell from the text whether there
    // is something to report. The hint may be left out of the call.
    EXPECT_EQ(transferFailure(Service::Tns, TransferOutcome::madeWith(200), fr), "");
}

TEST(TransferMessages, EveryServiceHasANameInBothLanguages) {
    for (const char* langage : {"FR", "EN"}) {
        const MessageTable m = messageTable(langage);
        // The check covers emptiness alone, and a failure prints the language but not the position
        // of the service in the table.
        for (const std::string& name : m.transfer.services) EXPECT_FALSE(name.empty()) << langage;
    }
}

}  // namespace
