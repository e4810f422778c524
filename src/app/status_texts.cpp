// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/status_texts.h"

#include <fmt/format.h>

#include <filesystem>
#include <system_error>

namespace taliven {

// Builds the French or English sentences shown to the user about saved files, write failures and
// the catalogue in use. Sentences that name a file pass it through shownPath first, so a relative
// name such as "taliven.ini" appears with its full directory. The functions keep no state and
// write nothing; callers pass in the language, the outcome and any message table.
std::string shownPath(const std::string& file) {
    namespace fs = std::filesystem;
    // The error_code overloads report a failure through ec instead of throwing, which lets the
    // fallback below run.
    std::error_code ec;
    fs::path p = fs::absolute(file, ec);
    // A working directory removed meanwhile has no path to ask for; the system still names it
    // ("/x/y (deleted)").
    if (ec) p = fs::read_symlink("/proc/self/cwd", ec) / file;
    // The link read has set ec afresh, so this is reached with an error only when both ways
    // failed; the name is then given back as received.
    if (ec) return file;
    // Works on the text alone: "/x/./a.ini" becomes "/x/a.ini" without the file having to exist,
    // and symbolic links are not followed.
    std::string shown = p.lexically_normal().string();
    // The size test keeps the root directory "/" from becoming an empty text.
    if (shown.size() > 1 && shown.back() == '/') shown.pop_back();  // "/x/." gives "/x/"
    return shown;
}

std::string settingsSavedText(const std::string& file, bool french) {
    return (french ? "Configuration enregistrée dans " : "Settings saved in ") + shownPath(file) +
           ".";
}

std::string settingsSaveFailedText(const MessageTable& m, const FileProblem& p, bool french) {
    // A copy, because the caller's problem is const and only its file name is to change; the rest
    // goes on to fileProblemText as it came.
    FileProblem shown = p;
    shown.file = shownPath(p.file);
    return m.saveFailed + "\n" + fileProblemText(shown, french);
}

// When saved is false the settings file is not named at all, since the acceptance then holds for
// the session only.
std::string termsAcceptedText(const std::string& settingsFile, bool saved, bool french) {
    if (!saved)
        return french ? "Conditions d'utilisation acceptées pour cette session (non enregistrées)."
                      : "Terms of use accepted for this session (not saved).";
    return (french ? "Conditions d'utilisation acceptées ; enregistré dans "
                   : "Terms of use accepted; saved in ") +
           shownPath(settingsFile) + ".";
}

// The report name and the path are arguments, not part of the format string, so braces in a file
// name are printed as they are.
std::string reportLineAddedText(std::string_view report, const std::string& file, bool french) {
    if (french) return fmt::format("Mesure ajoutée au rapport {} : {}.", report, shownPath(file));
    return fmt::format("Measure added to the {} report: {}.", report, shownPath(file));
}

std::string settingsChangedQuestion(bool french) {
    return french ? "La configuration a changé depuis son dernier enregistrement (conditions "
                    "d'utilisation, site, identité TNS, fichiers...). L'enregistrer avant de "
                    "quitter ?"
                  : "The settings have changed since they were last saved (terms of use, site, "
                    "TNS identity, files...). Save them before quitting?";
}

std::string directoryNotWritableText(const FileProblem& p, bool french) {
    const std::string dir = shownPath(p.file);
    // The reason may be empty; the brackets and their leading space are added only around a real
    // one, so the sentence never shows "()".
    const std::string reason = fileProblemReason(p, french);
    if (french)
        return fmt::format(
            "Le répertoire de travail {} n'accepte pas de nouveau fichier{} : la configuration, "
            "les rapports, les éléments mis à jour et les fichiers récupérés ne pourront pas y "
            "être enregistrés. Lancez Taliven dans un répertoire où vous pouvez écrire (taliven "
            "--dir RÉPERTOIRE).",
            dir, reason.empty() ? "" : " (" + reason + ")");
    return fmt::format(
        "The working directory {} takes no new file{}: the settings, the reports, the updated "
        "elements and the downloaded files cannot be saved there. Start Taliven in a directory "
        "you can write to (taliven --dir DIRECTORY).",
        dir, reason.empty() ? "" : " (" + reason + ")");
}

std::string savedElementsNotSavedText(const FileProblem& p, bool french) {
    // Same copy as in settingsSaveFailedText: the file is made absolute, then the consequence for
    // the user is added after the problem's own text.
    FileProblem shown = p;
    shown.file = shownPath(p.file);
    return fileProblemText(shown, french) +
           (french ? " Les éléments mis à jour ne sont pas sauvegardés."
                   : " The updated elements are not saved.");
}

std::string catalogueReadText(int stars, bool sample, const MessageTable& m, bool french) {
    // The number and the suffix are joined directly, so the table's suffix must bring its own
    // leading space.
    std::string text = std::to_string(stars) + m.starsReadSuffix;
    if (sample)
        text += french ? " C'est le catalogue d'exemple livré avec Taliven : le catalogue GCVS "
                         "complet se récupère par Fichier/Configurer... (Récupération)."
                       : " This is the sample catalogue that comes with Taliven: the full GCVS "
                         "catalogue is downloaded from File/Settings... (Download).";
    return text;
}

std::string sampleCatalogueTitle(bool french) {
    return french ? "catalogue d'exemple" : "sample catalogue";
}

// The address stands on a line of its own in both languages, with only the question mark after it.
std::string fullCatalogueOffer(int sampleStars, std::string_view url, bool french) {
    if (french)
        return fmt::format(
            "Le catalogue chargé est l'exemple de {} étoiles livré avec Taliven. Télécharger "
            "maintenant le catalogue GCVS complet depuis\n{} ?",
            sampleStars, url);
    return fmt::format(
        "The catalogue loaded is the {}-star sample that comes with Taliven. Download the full "
        "GCVS catalogue now from\n{}?",
        sampleStars, url);
}

std::string catalogueCreditText(GcvsEdition edition, int stars, bool sample, bool french) {
    const std::string n = std::to_string(stars);
    // Tested before the edition, so a sample gets the sample's credit whatever edition it was read
    // as.
    if (sample)
        return french ? "Catalogue : l'exemple de " + n + " étoiles livré avec Taliven."
                      : "Catalogue: the " + n + "-star sample that comes with Taliven.";
    // Each case of the switch must set this or return: it is turned into a std::string below,
    // which a null pointer does not allow. A new edition therefore needs its own case here.
    const char* name = nullptr;
    switch (edition) {
        case GcvsEdition::Gcvs51:
            name = french ? "édition 5.1 (Samus N.N. et al., 2017)"
                          : "edition 5.1 (Samus N.N. et al., 2017)";
            break;
        case GcvsEdition::Gcvs2013:
            name = french ? "édition 2013 (Samus N.N. et al.)" : "edition 2013 (Samus N.N. et al.)";
            break;
        case GcvsEdition::Unknown:
            return french ? "Aucun catalogue chargé." : "No catalogue loaded.";
    }
    return (french ? "Catalogue : General Catalogue of Variable Stars, "
                   : "Catalogue: General Catalogue of Variable Stars, ") +
           std::string(name) + ", " + n + (french ? " étoiles." : " stars.");
}

// The format string is chosen at run time, so it goes through fmt::runtime and is not checked when
// compiling. Both texts must keep exactly one "{}" for the star count; a malformed one would throw
// when the credit is shown.
std::string vsxCreditText(std::size_t stars, bool french) {
    return fmt::format(fmt::runtime(french ? "Catalogue : AAVSO International Variable Star Index "
                                             "(VSX, Watson C.L. et al., 2006), {} étoiles."
                                           : "Catalogue: AAVSO International Variable Star Index "
                                             "(VSX, Watson C.L. et al., 2006), {} stars."),
                       stars);
}

}  // namespace taliven
