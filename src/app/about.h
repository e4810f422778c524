// SPDX-License-Identifier: GPL-3.0-or-later
// Texts of the about box: the licence under which the program is given, and its credit line.
#pragma once

namespace taliven {

inline constexpr const char* kAboutTitleFR = "A propos";
inline constexpr const char* kAboutTitleEN = "About";

inline constexpr const char* kLicenceFR =
    "Taliven est un logiciel gratuit destiné aux observateurs d'étoiles variables.\n\n"
    "Vous pouvez l'utiliser, le copier et le redistribuer librement, sans le vendre, à condition "
    "de conserver ce texte et la mention de ses auteurs.\n\n"
    "Il est fourni « tel quel », sans aucune garantie d'aucune sorte, expresse ou implicite, "
    "notamment d'adéquation à un usage particulier. Les auteurs ne sauraient être tenus pour "
    "responsables d'un dommage, quel qu'il soit, résultant de son utilisation.\n\n"
    "Les données qu'il affiche appartiennent à leurs fournisseurs (GCVS, GEOS, AAVSO, AFOEV, TNS, "
    "pages des novae extragalactiques) et restent soumises à leurs conditions d'utilisation, "
    "rappelées sur l'onglet « Remerciements ».";

inline constexpr const char* kLicenceEN =
    "Taliven is free software for variable-star observers.\n\n"
    "You may use, copy and redistribute it freely, but not sell it, provided this text and the "
    "names of its authors are kept.\n\n"
    "It is provided \"as is\", without warranty of any kind, express or implied, including "
    "fitness for a particular purpose. The authors cannot be held liable for any damage arising "
    "from its use.\n\n"
    "The data it shows belong to their providers (GCVS, GEOS, AAVSO, AFOEV, TNS, the page of "
    "extragalactic novae) and remain under their terms of use, recalled on the "
    "\"Acknowledgments\" sheet.";

inline constexpr const char* kCreditFR =
    "Pour les observateurs de l'AFOEV et de tous les réseaux d'étoiles variables.";
inline constexpr const char* kCreditEN =
    "For the observers of the AFOEV and of every variable-star network.";

}  // namespace taliven
