// SPDX-License-Identifier: GPL-3.0-or-later
// Texts of the about box: the licence under which the program is given, and its credit line.
#pragma once

namespace taliven {

inline constexpr const char* kAboutTitleFR = "A propos";
inline constexpr const char* kAboutTitleEN = "About";

// The usual short notice of the GNU General Public License, in the FSF's wording and its French
// translation; the data providers' terms are on the acknowledgments sheet.
inline constexpr const char* kLicenceFR =
    "Taliven — Copyright © 2026 les développeurs de Taliven\n\n"
    "Ce programme est un logiciel libre ; vous pouvez le redistribuer ou le modifier suivant les "
    "termes de la GNU General Public License telle que publiée par la Free Software Foundation, "
    "soit la version 3 de cette licence, soit (à votre gré) toute version ultérieure.\n\n"
    "Ce programme est distribué dans l'espoir qu'il sera utile, mais SANS AUCUNE GARANTIE ; sans "
    "même la garantie tacite de QUALITÉ MARCHANDE ou d'ADÉQUATION À UN BUT PARTICULIER. Consultez "
    "la GNU General Public License pour plus de détails.\n\n"
    "Vous devriez avoir reçu une copie de la GNU General Public License avec ce programme ; si ce "
    "n'est pas le cas, consultez <https://www.gnu.org/licenses/>.\n\n"
    "Les données qu'il affiche restent soumises aux conditions d'utilisation de leurs "
    "fournisseurs, rappelées sur l'onglet « Remerciements ».";

inline constexpr const char* kLicenceEN =
    "Taliven — Copyright © 2026 Taliven developers\n\n"
    "This program is free software: you can redistribute it and/or modify it under the terms of "
    "the GNU General Public License as published by the Free Software Foundation, either version "
    "3 of the License, or (at your option) any later version.\n\n"
    "This program is distributed in the hope that it will be useful, but WITHOUT ANY WARRANTY; "
    "without even the implied warranty of MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE. "
    "See the GNU General Public License for more details.\n\n"
    "You should have received a copy of the GNU General Public License along with this program. "
    "If not, see <https://www.gnu.org/licenses/>.\n\n"
    "The data it shows remain under their providers' terms of use, recalled on the "
    "\"Acknowledgments\" sheet.";

inline constexpr const char* kCreditFR =
    "Pour les observateurs de l'AFOEV et de tous les réseaux d'étoiles variables.";
inline constexpr const char* kCreditEN =
    "For the observers of the AFOEV and of every variable-star network.";

}  // namespace taliven
