// SPDX-License-Identifier: GPL-3.0-or-later
#include "selection/filter.h"

#include <algorithm>
#include <cstring>

namespace taliven {

// Selects catalogue stars by user criteria and words the outcome. runFilter turns the ticked type
// keys into one TypeMatcher, then passes each record through passesFilter, which checks the
// constellation and hands the rest to passesCriteria. The result is kept in the records' own
// InList marks, so a later Add or Narrow run builds on what the previous run left.
// filterResultText explains an empty result afterwards and needs the count of listed stars taken
// before the run, since the marks have changed by then. The preset and description functions only
// read constant tables and take no part in the filtering.
const std::array<const char*, 65> kTypeKeys = {
    "ACV",   "ACYG",  "AM",    "AR",  "BCEP", "BE",   "BLBOO", "BLLAC", "BY",   "CEP", "CST",
    "CW",    "D",     "DCEP",  "DM",  "DS",   "DSCT", "DW",    "E",     "EA",   "EB",  "ELL",
    "EP",    "EW",    "FKCOM", "FU",  "GAL",  "GCAS", "GDOR",  "GS",    "I",    "IN",  "IS",
    "K",     "L",     "LPB",   "M",   "N",    "PN",   "PSR",   "PVTEL", "QSO",  "R",   "RCB",
    "RPHS",  "RR",    "RRAB",  "RRC", "RS",   "RV",   "S",     "SD",    "SDOR", "SN",  "SR",
    "SXARI", "SXPHE", "UG",    "UGZ", "UV",   "WD",   "WR",    "X",     "ZAND", "ZZ"};

// Builds an index over the keys: start_[b] to start_[b + 1] is the half-open range of keys_
// beginning with byte b. For keys RV, M and RR the sorted order is M, RR, RV, so start_['M'] is 0,
// start_['N'] through start_['R'] are 1 and start_['S'] is 3.
TypeMatcher::TypeMatcher(const std::vector<std::string>& keys) {
    // Empty keys are dropped because the sort and the indexing below read the first byte of each
    // key, and an empty key would match at every position.
    for (const std::string& k : keys)
        if (!k.empty()) keys_.push_back(k);
    // The order must be total, with the full text as the last tie-break, so that equal keys end up
    // adjacent for std::unique.
    std::sort(keys_.begin(), keys_.end(), [](const std::string& a, const std::string& b) {
        // Bytes are compared as unsigned to agree with the 0 to 255 walk below. With signed char,
        // keys starting at 0x80 or above would sort first and stall that walk at index 0.
        const auto fa = static_cast<unsigned char>(a[0]), fb = static_cast<unsigned char>(b[0]);
        if (fa != fb) return fa < fb;
        if (a.size() != b.size()) return a.size() < b.size();
        return a < b;
    });
    // Duplicates go before the bounds are computed, since erasing later would shift the positions
    // stored in start_.
    keys_.erase(std::unique(keys_.begin(), keys_.end()), keys_.end());
    // A short key that is a prefix of a longer one with the same first byte sorts before it, so
    // a match is found early; the bucket bounds index the sorted keys.
    std::size_t k = 0;
    // One pass over both sequences: k only moves forward, and a byte with no keys gets the same
    // bound as the next byte, which makes its range empty.
    for (int b = 0; b < 256; ++b) {
        start_[static_cast<std::size_t>(b)] = static_cast<std::uint16_t>(k);
        while (k < keys_.size() && static_cast<unsigned char>(keys_[k][0]) == b) ++k;
    }
    // The extra entry closes the range of byte 255, so matches can read start_[b + 1] without a
    // special case. Bounds are 16-bit, which limits the index to 65535 keys.
    start_[256] = static_cast<std::uint16_t>(k);
}

// Looks for a key at each position of the text, not just at word starts: with RS ticked, "EA/RS"
// matches at position 3, and with E ticked "EA" matches too. An empty text or an empty key set
// gives false.
bool TypeMatcher::matches(std::string_view t) const {
    const std::size_t n = t.size();
    for (std::size_t p = 0; p < n; ++p) {
        const auto b = static_cast<unsigned char>(t[p]);
        for (std::size_t i = start_[b], e = start_[b + 1u]; i < e; ++i) {
            const std::string& k = keys_[i];
            // The length test comes first so that memcmp doesn't read past the end of the view,
            // which need not be null-terminated.
            if (k.size() <= n - p && std::memcmp(k.data(), t.data() + p, k.size()) == 0)
                return true;
        }
    }
    return false;
}

bool passesCriteria(const variable& v, const FilterCriteria& c, const TypeMatcher& types) {
    // Each comparison is written as the negation of the passing condition, so a star exactly at
    // the bound fails and so does a NaN value. With a bound of 8.0, a MagMax of 8.0 is rejected
    // and 8.01 goes on.
    if (c.magMaxAbove.on && !(v.MagMax > c.magMaxAbove.value)) return false;
    if (c.magMinBelow.on && !(v.MagMin < c.magMinBelow.value)) return false;
    if (c.secondMinimum && !(v.MagMin2 > 0)) return false;
    if (c.periodBelow.on && !(v.Period < c.periodBelow.value)) return false;
    if (c.periodAbove.on && !(v.Period > c.periodAbove.value)) return false;
    if (c.raBelow.on && !(v.RA < c.raBelow.value)) return false;
    if (c.raAbove.on && !(v.RA > c.raAbove.value)) return false;
    if (c.decBelow.on && !(v.Dec < c.decBelow.value)) return false;
    if (c.decAbove.on && !(v.Dec > c.decAbove.value)) return false;
    // The type keys come from the matcher, not from c.types, so the caller must have built it from
    // the same criteria.
    if (!types.matches(v.VarType)) return false;
    // The observability test is last because it has to place the star and work out its time above
    // the limit, which is needed only for stars that passed everything else.
    if (!c.observable.on) return true;
    const auto& o = c.observable;
    if (!o.night) return false;
    // Some time above the limit is needed even when `minutes` is 0 or unreadable.
    const double m = o.night->star(o.night->place(v.RA, v.Dec), o.limit).minutes();
    // The required duration is inclusive: with minutes at 60, a star up for 60 passes and one up
    // for 59 fails. With minutes at 0, a star that stays below the limit still fails.
    return m > 0 && m >= o.minutes;
}

bool passesFilter(const Catalogue& cat, const variable& v, const FilterCriteria& c,
                  const TypeMatcher& types) {
    // The range check must precede the table access below; a record whose constellation number is
    // outside the table is simply not selected.
    if (v.Constel < 1 || v.Constel > Catalogue::ConstellationCount) return false;
    if (!cat.constellation(v.Constel).Selected) return false;
    return passesCriteria(v, c, types);
}

// Suppose three records are marked yes, no, no and only the second matches. Replace leaves no,
// yes, no and returns 1; Add leaves yes, yes, no and returns 2; Narrow clears all three and
// returns 0.
int runFilter(Catalogue& cat, const FilterCriteria& c, FilterMode mode) {
    // Built once for the whole run, so the sorting and indexing aren't repeated for each star.
    const TypeMatcher types(c.types);
    int count = 0;
    for (variable& v : cat.records()) {
        switch (mode) {
            case FilterMode::Replace:
                v.InList = passesFilter(cat, v, c, types);
                break;
            case FilterMode::Add:
                // A star already listed keeps its mark without being tested, as the result could
                // not change it. Narrow does the reverse and skips the unlisted ones.
                if (!v.InList) v.InList = passesFilter(cat, v, c, types);
                break;
            case FilterMode::Narrow:
                if (v.InList) v.InList = passesFilter(cat, v, c, types);
                break;
        }
        // Counts the mark after the update, so stars kept from an earlier run are included, not
        // just new matches.
        count += v.InList ? 1 : 0;
    }
    return count;
}

// Call this before runFilter to get the listedBefore value that filterResultText expects.
int listedCount(const Catalogue& cat) {
    int n = 0;
    for (const variable& v : cat.records()) n += v.InList ? 1 : 0;
    return n;
}

// The table is built on the first call and lives until the program ends, so the pointers handed
// out by typePreset stay valid. The keys are spelled exactly as in kTypeKeys.
const std::vector<TypePreset>& typePresets() {
    static const std::vector<TypePreset> presets = {
        {"ButtonVLP", "V. Longues P.", "Long P.Var", {"M", "RV", "UGZ", "SR", "BY", "ACYG"}},
        {"ButtonVCP",
         "V. Courtes P.",
         "Short P.Var.",
         {"DSCT", "BCEP", "EW", "SXARI", "SXPHE", "UG", "ZZ"}},
        {"ButtonMira", "Mira", "Mira", {"M"}},
        {"ButtonRRLyrae", "RR Lyrae", "RR Lyrae", {"RR", "RRAB", "RRC"}},
    };
    return presets;
}

const TypePreset* typePreset(std::string_view button) {
    // Compares the characters, not the pointers, and is case-sensitive.
    for (const TypePreset& p : typePresets())
        if (button == p.button) return &p;
    return nullptr;
}

namespace {

// One row of the description table; the key is matched whole, unlike the substring test used for
// filtering.
struct TypeText {
    const char* key;
    const char* french;
    const char* english;
};

// GCVS variability classes, in a few words each.
constexpr TypeText kTypeTexts[] = {
    {"ACV", "étoiles de type alpha2 CVn (étoiles Ap magnétiques, variations par rotation)",
     "alpha2 CVn stars (magnetic Ap stars, rotational variations)"},
    {"ACYG", "supergéantes de type alpha Cygni (pulsations non radiales)",
     "alpha Cygni type supergiants (non-radial pulsations)"},
    {"AM", "binaires de type AM Her (polaires)", "AM Her type binaries (polars)"},
    {"AR", "binaires détachées de type AR Lac", "AR Lac type detached binaries"},
    {"BCEP", "étoiles pulsantes de type bêta Cephei", "beta Cephei type pulsating stars"},
    {"BE", "étoiles Be variables", "variable Be stars"},
    {"BLBOO", "céphéides anomales (type BL Boo)", "anomalous Cepheids (BL Boo type)"},
    {"BLLAC", "objets de type BL Lac (extragalactiques)", "BL Lac type objects (extragalactic)"},
    {"BY", "étoiles de type BY Draconis (taches, rotation)",
     "BY Draconis type stars (spots, rotation)"},
    {"CEP", "céphéides", "Cepheids"},
    {"CST", "étoiles non variables (constantes)", "non-variable (constant) stars"},
    {"CW", "céphéides de type W Virginis (population II)",
     "W Virginis type Cepheids (population II)"},
    {"D", "systèmes à éclipses détachés", "detached eclipsing systems"},
    {"DCEP", "céphéides classiques (type delta Cephei)", "classical Cepheids (delta Cephei type)"},
    {"DM", "systèmes détachés de la séquence principale", "detached main-sequence systems"},
    {"DS", "systèmes détachés avec une sous-géante", "detached systems with a subgiant"},
    {"DSCT", "étoiles pulsantes de type delta Scuti", "delta Scuti type pulsating stars"},
    {"DW", "systèmes proches semblables aux W UMa", "close systems similar to W UMa stars"},
    {"E", "binaires à éclipses", "eclipsing binaries"},
    {"EA", "binaires à éclipses de type Algol", "Algol type eclipsing binaries"},
    {"EB", "binaires à éclipses de type bêta Lyrae", "beta Lyrae type eclipsing binaries"},
    {"ELL", "binaires ellipsoïdales", "ellipsoidal binaries"},
    {"EP", "étoiles éclipsées par leurs planètes", "stars eclipsed by their planets"},
    {"EW", "binaires à éclipses de type W UMa", "W UMa type eclipsing binaries"},
    {"FKCOM", "géantes en rotation rapide de type FK Com", "FK Com type rapidly rotating giants"},
    {"FU", "étoiles de type FU Orionis", "FU Orionis type stars"},
    {"GAL", "noyaux de galaxies variables", "variable galactic nuclei"},
    {"GCAS", "étoiles éruptives de type gamma Cas", "gamma Cas type eruptive stars"},
    {"GDOR", "étoiles pulsantes de type gamma Doradus", "gamma Doradus type pulsating stars"},
    {"GS", "systèmes avec une géante ou une supergéante", "systems with a giant or supergiant"},
    {"I", "variables irrégulières peu étudiées", "poorly studied irregular variables"},
    {"IN", "variables de type Orion (nébulosités)", "Orion type variables (nebulosities)"},
    {"IS", "variables irrégulières rapides", "rapid irregular variables"},
    {"K", "systèmes à éclipses en contact", "contact eclipsing systems"},
    {"L", "variables irrégulières lentes", "slow irregular variables"},
    {"LPB", "étoiles B à pulsation lente", "slowly pulsating B stars"},
    {"M", "variables à longue période de type Mira (o Ceti)",
     "Mira (o Ceti) type long-period variables"},
    {"N", "novae", "novae"},
    {"PN", "noyaux de nébuleuses planétaires", "nuclei of planetary nebulae"},
    {"PSR", "pulsars optiquement variables", "optically variable pulsars"},
    {"PVTEL", "supergéantes pauvres en hydrogène de type PV Tel",
     "PV Tel type hydrogen-poor supergiants"},
    {"QSO", "quasars", "quasars"},
    {"R", "binaires à effet de réflexion", "reflection-effect binaries"},
    {"RCB", "étoiles de type R Coronae Borealis", "R Coronae Borealis type stars"},
    {"RPHS", "sous-naines chaudes à pulsation très rapide", "very rapidly pulsating hot subdwarfs"},
    {"RR", "étoiles de type RR Lyrae", "RR Lyrae type stars"},
    {"RRAB", "RR Lyrae à courbe de lumière asymétrique (Bailey ab)",
     "RR Lyrae with asymmetric light curves (Bailey ab)"},
    {"RRC", "RR Lyrae à courbe de lumière presque symétrique (Bailey c)",
     "RR Lyrae with nearly symmetric light curves (Bailey c)"},
    {"RS", "binaires actives de type RS CVn", "RS CVn type active binaries"},
    {"RV", "étoiles pulsantes de type RV Tauri", "RV Tauri type pulsating stars"},
    {"S", "variables rapides peu étudiées", "poorly studied rapid variables"},
    {"SD", "systèmes à éclipses semi-détachés", "semi-detached eclipsing systems"},
    {"SDOR", "variables lumineuses bleues de type S Doradus",
     "S Doradus type luminous blue variables"},
    {"SN", "supernovae", "supernovae"},
    {"SR", "variables semi-régulières", "semiregular variables"},
    {"SXARI", "étoiles de type SX Arietis (étoiles B magnétiques)",
     "SX Arietis type stars (magnetic B stars)"},
    {"SXPHE", "étoiles pulsantes de type SX Phoenicis", "SX Phoenicis type pulsating stars"},
    {"UG", "novae naines de type U Geminorum", "U Geminorum type dwarf novae"},
    {"UGZ", "novae naines de type Z Camelopardalis", "Z Camelopardalis type dwarf novae"},
    {"UV", "étoiles à éruptions de type UV Ceti", "UV Ceti type flare stars"},
    {"WD", "systèmes avec une naine blanche", "systems with a white dwarf"},
    {"WR", "étoiles de Wolf-Rayet", "Wolf-Rayet stars"},
    {"X", "binaires proches sources de rayons X", "close binary X-ray sources"},
    {"ZAND", "étoiles symbiotiques de type Z Andromedae", "Z Andromedae type symbiotic stars"},
    {"ZZ", "naines blanches pulsantes de type ZZ Ceti", "ZZ Ceti type pulsating white dwarfs"},
};

}  // namespace

// For "M" in English this gives "M : Mira (o Ceti) type long-period variables". A combined type
// such as "EA/RS" has no row of its own and gives an empty string.
std::string typeDescription(std::string_view key, bool french) {
    for (const TypeText& t : kTypeTexts)
        if (key == t.key) return std::string(t.key) + " : " + (french ? t.french : t.english);
    return {};
}

std::string filterResultText(const Catalogue& cat, const FilterCriteria& c, FilterMode mode,
                             int listedBefore, int count, bool french) {
    // Only a count of exactly 1 takes the singular, so zero reads as "0 variables" in both
    // languages.
    std::string text =
        std::to_string(count) +
        (french ? (count == 1 ? " variable dans la liste." : " variables dans la liste.")
                : (count == 1 ? " variable in the list." : " variables in the list."));
    if (count > 0) return text;
    bool anyConstellation = false;
    for (int i = 1; i <= 88; ++i) anyConstellation |= cat.constellation(i).Selected;
    const char* why = nullptr;
    // The first reason that applies is the one shown, so the order matters. Narrowing an empty
    // list comes first because no choice of types or constellations could have put a star in it;
    // the general "no star passes" is left for when nothing more specific holds.
    if (mode == FilterMode::Narrow && listedBefore == 0)
        why = french ? " La liste actuelle était vide : il n'y avait rien à filtrer."
                     : " The present list was empty: there was nothing to filter.";
    else if (c.types.empty())
        why = french
                  ? " Aucun type de variable n'est coché : cochez-en dans « Types de variables » "
                    "(ou « Tous »)."
                  : " No variable type is ticked: tick some under \"on Variable type\" (or "
                    "\"All\").";
    else if (!anyConstellation)
        why = french ? " Aucune constellation n'est cochée : cochez-en (ou « Toutes »)."
                     : " No constellation is ticked: tick some (or \"All\").";
    else if (cat.CatalogueCount() == 0)
        why = french ? " Aucun catalogue n'est chargé." : " No catalogue is loaded.";
    else
        why = french ? " Aucune étoile ne passe tous les critères cochés."
                     : " No star passes all the criteria ticked.";
    return text + why;
}

}  // namespace taliven
