#include "app/language.h"

namespace taliven {

MessageTable messageTable(std::string_view langage) {
    MessageTable m;
    if (langage == "FR") {
        m.settingsMissing =
            "Fichier taliven.ini manquant. Initialisation des constantes par défaut.";
        m.readingCatalogue = "Lecture de la base GCVS. Attendez...";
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
    } else if (langage == "EN") {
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
    }
    return m;
}

}  // namespace taliven
