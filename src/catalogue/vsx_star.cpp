// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/vsx_star.h"

#include <cmath>

#include "catalogue/ephemeris.h"
#include "catalogue/textutil.h"

namespace taliven {

// Turns stars of the compact store into full catalogue records on demand and remembers which
// record stands for which star. VsxRecords::record looks the star up, builds its record with
// vsxVariable, adds it to the working catalogue and notes the pair twice: stars_ in order of
// record number, records_ by star index. Record numbers are the catalogue's own counts, so they
// agree with stars_ as long as the catalogue is filled and emptied through this class.
int designationConstellation(std::string_view d, std::string_view* name) {
    d = trimView(d);
    // "<name> <abbrev>": the name one word (RR, V398, alf, b01), the abbreviation as the GCVS
    // writes it.
    if (d.size() < 5 || d[d.size() - 4] != ' ') return 0;
    // "RR Lyr" has six characters: the blank is at index 2, the abbreviation starts at 3 and the
    // name is the first two.
    const std::string_view abbrev = d.substr(d.size() - 3);
    const std::string_view first = trimView(d.substr(0, d.size() - 4));
    if (first.empty() || first.find(' ') != std::string_view::npos || first.size() > 10) return 0;
    // The comparison is case-sensitive, and the number returned is the table index plus one, which
    // leaves 0 free to mean none.
    for (std::size_t k = 0; k < kConstellationAbbrevs.size(); ++k)
        if (abbrev == kConstellationAbbrevs[k]) {
            if (name) *name = first;
            return static_cast<int>(k) + 1;
        }
    return 0;
}

namespace {

char markOf(StarMarks::Limit l) {
    switch (l) {
        case StarMarks::Less:
            return '<';
        case StarMarks::Greater:
            return '>';
        case StarMarks::MeanCycle:
            return '(';
        case StarMarks::None:
            break;
    }
    return ' ';
}

}  // namespace

variable vsxVariable(const CompactStore& s, std::size_t i) {
    variable v;
    const std::string_view whole = s.name(i);
    std::string_view name;
    v.Constel = designationConstellation(whole, &name);
    v.Name = v.Constel ? name : trimView(whole);
    v.Component = ' ';

    // The parts as shown: right ascension to the tenth of a second, declination to the
    // arcsecond, each rounded once, so that a part never reads 60.
    const SkyPosition p = s.position(i);
    v.RA = p.ra / 15.0;
    v.Dec = p.dec;
    // The modulo folds a time rounded up to 24 h back to 0: 359.99999 degrees is 863999.976
    // tenths, rounds to 864000 and reads 0h 0m 0.0s.
    const auto tenths = static_cast<std::int64_t>(std::llround(v.RA * 36000.0)) % (24 * 36000);
    v.RAh = static_cast<double>(tenths / 36000);
    v.RAm = static_cast<double>(tenths / 600 % 60);
    v.RAs = static_cast<double>(tenths % 600) / 10.0;
    const auto arcsec = std::llround(std::fabs(v.Dec) * 3600.0);
    // The sign goes on all three parts, since a zero degree part cannot show it: -0.5 degrees is
    // 1800 arcseconds and gives 30 minutes with a minus.
    const double sign = v.Dec < 0 ? -1.0 : 1.0;
    v.DecD = sign * static_cast<double>(arcsec / 3600);
    v.DecM = sign * static_cast<double>(arcsec / 60 % 60);
    v.DecS = sign * static_cast<double>(arcsec % 60);

    v.VarType = s.type(i);
    const bool maxGiven = s.max[i] != kNoMagnitude, minGiven = s.min[i] != kNoMagnitude;
    if (maxGiven) {
        v.MagMax = s.max[i] / 1000.0;
        v.MagGiven |= variable::kMaxGiven;
    }
    if (minGiven) {
        const double m = s.min[i] / 1000.0;
        // With a maximum of 7060 and an amplitude of 1060, the minimum is 7.06 + 1.06 = 8.12; an
        // amplitude without a maximum leaves the minimum not given.
        if (!s.has(i, StarMarks::kMinAmplitude)) {
            v.MagMin = m;
            v.MagGiven |= variable::kMinGiven;
        } else if (maxGiven) {
            // An amplitude: the minimum is the maximum plus it, as the GCVS reader makes it.
            v.MagMin = v.MagMax + m;
            v.MagGiven |= variable::kMinGiven;
        }
    }
    const auto limits = [](StarMarks::Limit l, std::uint8_t less, std::uint8_t greater) {
        return l == StarMarks::Less ? less : l == StarMarks::Greater ? greater : std::uint8_t{0};
    };
    v.MagLimits = static_cast<std::uint8_t>(
        limits(s.maxLimit(i), variable::kMaxFainter, variable::kMaxBrighter) |
        limits(s.minLimit(i), variable::kMinFainter, variable::kMinBrighter));
    v.Epoch = s.epoch[i] > 0 ? s.epoch[i] - 2400000.0 : 0.0;
    v.Period = s.period[i] > 0 ? s.period[i] : 0.0;
    const std::string_view note = s.notes.text(s.periodNote[i]);
    v.PeriodMark = static_cast<std::uint8_t>(periodQualityOf(
        markOf(s.periodLimit(i)), note.find(':') != std::string_view::npos ? ':' : ' '));
    return v;
}

std::string_view variabilityText(int flag, bool french) {
    switch (flag) {
        case 1:
            return french ? "variabilité suspectée" : "suspected variable";
        case 2:
            return french ? "non variable (ou inexistante)" : "not variable (or non-existent)";
        case 3:
            return french ? "doublon possible" : "possible duplicate";
        default:
            return {};
    }
}

int VsxRecords::find(std::uint32_t i) const {
    const auto it = records_.find(i);
    return it == records_.end() ? 0 : it->second;
}

int VsxRecords::record(Catalogue& cat, const CompactStore& store, std::uint32_t i, bool sort) {
    if (const int n = find(i)) return n;
    if (i >= store.size() || !cat.add(vsxVariable(store, i))) return 0;
    // The new record is the last one, so the count after the addition is its number.
    const int n = cat.CatalogueCount();
    stars_.push_back(i);
    records_.emplace(i, n);
    // The star is already registered here, so the callback can use star(n) and find().
    if (onMade) onMade(cat, n);
    if (sort) cat.sortIndex();
    return n;
}

void VsxRecords::clear(Catalogue& cat) {
    cat.clear();
    stars_.clear();
    records_.clear();
}

}  // namespace taliven
