#include "app/configuration.h"

#include <cstdio>
#include <fstream>

#include "catalogue/gcvs_reader.h"
#include "catalogue/textutil.h"

namespace taliven {

const std::vector<ConfigField>& configFields() {
    static const std::vector<ConfigField> fields = {
        {"LabeledEdit1", &Settings::FicGCVS},
        {"LabeledEdit5", &Settings::URLGCVS},
        {"LabeledEdit3", &Settings::RepAAVSO},
        {"LabeledEdit4", &Settings::URLSN},
        {"LabeledEdit8", &Settings::URLNovae},
        {"LabeledEdit9", &Settings::RepReqAFOEV},
        {"LabeledEdit10", &Settings::RepReqAAVSO},
        {"LabeledEditRapportAFOEV", &Settings::RapportAFOEVFichier},
        {"LabeledEditRapportAAVSO", &Settings::RapportAAVSOFichier},
    };
    return fields;
}

const std::vector<BrowseButton>& browseButtons() {
    static const std::vector<BrowseButton> buttons = {
        {"BitBtn1", "LabeledEdit1", false, "Base GCVS", "GCVS Base Location"},
        {"BitBtn3", "LabeledEdit3", true, "Répertoire des images AAVSO", "AAVSO images Directory"},
        {"Button3", "LabeledEdit9", true, "Répertoire de stockage des requêtes d'Observation AFOEV",
         "AFOEV Request For Observation storing directory"},
        {"Button4", "LabeledEdit10", true,
         "Répertoire de stockage des requêtes d'observation AAVSO",
         "AAVSO Request For Observation storing directory"},
        {"BitBtn4", "LabeledEditRapportAFOEV", false, "Fichier de rapport de mesures pour l'AFOEV",
         "AFOEV Report of Measures file"},
        {"BitBtnRapportAAVSO", "LabeledEditRapportAAVSO", false,
         "Fichier de rapport de mesures pour l'AAVSO", "AAVSO Report of Measures file"},
    };
    return buttons;
}

std::string browseTitle(const BrowseButton& b, std::string_view langage) {
    return isFrench(langage) ? b.titleFR : b.titleEN;
}

const std::vector<CaptionText>& configEnglishCaptions() {
    using K = CaptionKind;
    static const std::vector<CaptionText> captions = {
        {"LabeledEdit1", K::Label, 0, "GCVS Base Location :"},
        {"LabeledEdit5", K::Label, 0, "URL of GCVS file :"},
        {"LabeledEdit3", K::Label, 0, "Directory for AAVSO charts :"},
        {"LabeledEdit4", K::Label, 0, "URL of file for recent supernovae"},
        {"LabeledEdit8", K::Label, 0, "URL of file for recent extragalactic novae"},
        {"LabeledEditRapportAFOEV", K::Label, 0, "AFOEV Report of Measures file :"},
        {"LabeledEditRapportAAVSO", K::Label, 0, "AAVSO Report of Measures file :"},
        {"CheckBoxForceGEOS", K::Caption, 0,
         "At Start, update GCVS with previously saved AFOEV and GEOS data"},
        {"CheckBoxKeepGEOSData", K::Caption, 0, "At Stop, rewrite AFOEV and GEOS data"},
        {"RadioGroup1", K::Caption, 0, "Language"},
        {"Button2", K::Caption, 0, "Download"},
        {"Button1", K::Caption, 0, "Save configuration"},
    };
    return captions;
}

namespace {

// The header check needs the first line only; a catalogue line is about 250 bytes.
bool fileLooksLikeCatalogue(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string head(64 * 1024, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    return looksLikeGcvsFile(head);
}

}  // namespace

bool fetchCatalogue(Downloader& d, const std::string& url, const std::string& file) {
    if (file.empty()) return false;
    const std::string fetched = file + ".download";
    bool ok = d.DownloadFileHttp(url, fetched) && fileLooksLikeCatalogue(fetched) &&
              std::rename(fetched.c_str(), file.c_str()) == 0;
    if (!ok) std::remove(fetched.c_str());
    return ok;
}

std::string catalogueFetchMessage(bool ok, std::string_view langage) {
    if (isFrench(langage))
        return ok ? "Fichier GCVS récupéré et enregistré"
                  : "Impossible de récupérer le fichier GCVS. URL ?";
    return ok ? "GCVS file downloaded and stored" : "Unable to download GCVS file. URL ?";
}

bool fetchObservatoryCodes(Downloader& d, const std::string& mpcBase) {
    return d.DownloadFileHttp(std::string(withoutTrailingSlash(mpcBase)) + kObsCodesPath,
                              kObsCodesFile);
}

std::string obsCodesFetchMessage(bool ok, std::string_view langage) {
    if (isFrench(langage))
        return ok ? "Fichier ObsCodes récupéré du MPC et enregistré."
                  : "Impossible de récupérer le fichier ObsCodes du MPC. Mauvais URL ???";
    return ok ? "ObsCodes file downloaded from MPC and stored."
              : "Unable to download ObsCodes file from MPC. Bad URL ???";
}

}  // namespace taliven
