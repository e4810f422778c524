// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/texts.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace taliven::analysis {

namespace {

// Decimals that show an error's first two digits, at least `least`.
int decimalsFor(double error, int least) {
    // Written as a negated test so that NaN is caught along with zero and negative errors.
    if (!(error > 0) || !std::isfinite(error)) return least;
    // For 0.00081 the logarithm is about -3.09, its floor -4, so 5 decimals show "0.00081". For 12
    // the result is 0, which the clamp raises to `least`. Tiny errors stop at 12 decimals.
    const int d = 1 - static_cast<int>(std::floor(std::log10(error)));
    return std::clamp(d, least, 12);
}

// A negative value means there is no probability to show and gives an empty text. Zero, as left by
// an underflow, falls under the 1e-300 limit and is shown as a bound rather than as 0. Between the
// limits, 0.0004 gives "4e-04" and 0.05 gives "0.050".
std::string probability(double p) {
    if (p < 0) return "";
    if (p < 1e-300) return "< 1e-300";
    if (p < 0.001) return fmt::format("{:.0e}", p);
    return fmt::format("{:.3f}", p);
}

}  // namespace

// `index` and `aliasOf` both count from 0 and are both shown from 1, so the alias note points at
// the number printed on the other peak's row. The period takes its decimals from its error: an
// error of 0.000002 gives seven, hence "± 0.0000020".
std::string peakText(const Peak& p, int index, PeriodMethod method, bool english) {
    const int d = decimalsFor(p.periodError, 4);
    std::string s = fmt::format("{:2d}  P = {:.{}f} ± {:.{}f} {}", index + 1, p.period, d,
                                p.periodError, d, english ? "d" : "j");
    // The same `power` field is printed as a power for Lomb-Scargle and as theta for the other
    // method, where no false-alarm probability is given.
    if (method == PeriodMethod::LombScargle)
        s += fmt::format("  {} {:.3f}  FAP {}", english ? "power" : "puissance", p.power,
                         probability(p.falseAlarm));
    else
        s += fmt::format("  {} {:.3f}", english ? "theta" : "thêta", p.power);
    if (p.alias == AliasKind::OneDay)
        s += fmt::format(
            fmt::runtime(english ? "  1-day alias of no. {}" : "  alias à 1 jour du n° {}"),
            p.aliasOf + 1);
    else if (p.alias == AliasKind::Yearly)
        s += fmt::format(
            fmt::runtime(english ? "  yearly alias of no. {}" : "  alias annuel du n° {}"),
            p.aliasOf + 1);
    return s;
}

std::string timingText(const Timing& t, TimeScale scale, const std::string& band, bool english) {
    const char* kind = t.kind == ExtremumKind::Maximum ? "Maximum" : "Minimum";
    // Every failure returns its sentence here, before the time and error are read. There is no
    // default case, so a failure kind added to the enum without a case here would be printed as a
    // measured time.
    switch (t.failure) {
        case TimingFailure::TooFewPoints:
            return english ? "Too few points in the span" : "Trop peu de points dans l'intervalle";
        case TimingFailure::NoExtremum:
            return english ? fmt::format("No {} inside the span",
                                         t.kind == ExtremumKind::Maximum ? "maximum" : "minimum")
                           : fmt::format("Pas de {} dans l'intervalle",
                                         t.kind == ExtremumKind::Maximum ? "maximum" : "minimum");
        case TimingFailure::AtEdge:
            return english ? "The extremum is at the edge of the span: take both branches"
                           : "L'extremum est au bord de l'intervalle : prendre les deux branches";
        case TimingFailure::None:
            break;
    }
    // Time and error share their decimals, at least four, so the last digit of one lines up in
    // meaning with the last digit of the other.
    const int d = decimalsFor(t.error, 4);
    // The degree belongs to the polynomial fit alone, so it is left out for Kwee-van Woerden.
    std::string how =
        t.method == TimingMethod::KweeVanWoerden
            ? "Kwee-van Woerden"
            : fmt::format("{} {}", english ? "polynomial, degree" : "polynôme, degré", t.degree);
    // French typography puts a space before the colon, hence the two forms.
    return fmt::format("{}{} {} {:.{}f} ± {:.{}f} ({}, {} points, {})", kind, english ? ":" : " :",
                       timeScaleName(scale), t.time, d, t.error, d, how, t.points, band);
}

std::string timingRowText(const TimingRecord& r, const CycleElements& e, bool english) {
    // Decimals are fixed here, unlike in timingText, and the method, band and point count are
    // padded so that the rows of a list line up. A band text longer than eight characters is not
    // cut and pushes the rest of its row to the right.
    std::string s = fmt::format("{} {:.5f} ± {:.5f}  {:4}  {}  {:>8}  {:4d} pts",
                                timeScaleName(r.scale), r.time, r.error, methodName(r.method),
                                r.kind == ExtremumKind::Maximum ? "max" : "min", r.band, r.points);
    // The cycle number and the O-C both start from the date elementsTime gives for this record and
    // these elements, not from `r.time` directly. The sign of the O-C is always printed.
    if (e.valid())
        s += fmt::format("  E = {:.0f}  O-C = {:+.5f} {}", cycleOf(elementsTime(r, e), e),
                         ocOf(elementsTime(r, e), e), english ? "d" : "j");
    // The kind is tested first: a timing that is both of the other kind and excluded shows only
    // the first note.
    if (!e.counts(r))
        s += english ? "  (other kind: not fitted)" : "  (autre type : non ajusté)";
    else if (r.excluded)
        s += english ? "  (left out)" : "  (écarté)";
    return s;
}

std::string linearFitText(const LinearFit& f, bool english) {
    // The other fields of the fit are read only once `ok` is known to be true.
    if (!f.ok)
        return english ? "Linear fit: at least two timings on two cycles are needed"
                       : "Ajustement linéaire : il faut au moins deux instants sur deux cycles";
    // The epoch on the timings' middle cycle, where it is known best (as it would be adopted).
    const int de = decimalsFor(f.centralEpochError, 5), dp = decimalsFor(f.periodError, 7);
    // Both languages must take the same arguments in the same order, since one call below fills
    // either. The text is picked at run time, so it goes through fmt::runtime and its placeholders
    // are not checked at compile time.
    const char* form =
        english ? "Linear ({} timings): T0 = {:.{}f} ± {:.{}f}, P = {:.{}f} ± {:.{}f} d"
                : "Linéaire ({} instants) : T0 = {:.{}f} ± {:.{}f}, P = {:.{}f} ± {:.{}f} j";
    return fmt::format(fmt::runtime(form), f.used, f.centralEpoch, de, f.centralEpochError, de,
                       f.period, dp, f.periodError, dp);
}

std::string quadraticFitText(const QuadraticFit& f, bool english) {
    if (!f.ok)
        return english
                   ? "Quadratic fit: at least three timings on three cycles are needed"
                   : "Ajustement quadratique : il faut au moins trois instants sur trois cycles";
    // dP/dt in days a day, and in days per million years as period changes are quoted.
    constexpr double kMyr = 365.25e6;
    // The figures in brackets are the first two scaled by kMyr: a change of 1e-10 d/d times
    // 365.25e6 days gives +0.037 d/Myr.
    const char* form = english ? "Quadratic ({} timings): dP/dt = {:.3e} ± {:.1e} d/d "
                                 "({:+.3f} ± {:.3f} d/Myr)"
                               : "Quadratique ({} instants) : dP/dt = {:.3e} ± {:.1e} j/j "
                                 "({:+.3f} ± {:.3f} j/Ma)";
    return fmt::format(fmt::runtime(form), f.used, f.periodChange, f.periodChangeError,
                       f.periodChange * kMyr, f.periodChangeError * kMyr);
}

// Nothing is computed here: the count, step and oversampling are the grid's own, so the line tells
// what was really searched. Three significant digits keep a small step readable, as in 9.83e-05.
std::string gridText(std::size_t measures, double span, const FrequencyGrid& g, bool english) {
    const char* form = english ? "{} measures over {:.1f} d; {} trial frequencies, step {:.3g} c/d "
                                 "(oversampling {:.3g})"
                               : "{} mesures sur {:.1f} j ; {} fréquences d'essai, pas {:.3g} c/j "
                                 "(suréchantillonnage {:.3g})";
    return fmt::format(fmt::runtime(form), measures, span, g.count, g.df, g.oversampling);
}

std::string elementsText(const CycleElements& e, bool adopted, bool english) {
    // Without valid elements there is no reference to subtract, so the reason replaces the
    // formula.
    if (!e.valid())
        return english ? "The star has no elements: no O-C"
                       : "L'étoile n'a pas d'éléments : pas d'O-C";
    const char* form = english ? "O-C against the {} elements: {:.5f} + {:.7f} E"
                               : "O-C sur les éléments {} : {:.5f} + {:.7f} E";
    // `adopted` only chooses the word; the epoch and period shown come from `e` in either case, so
    // the caller must pass a flag that matches the elements.
    const char* which =
        adopted ? (english ? "adopted" : "adoptés") : (english ? "catalogue" : "du catalogue");
    return fmt::format(fmt::runtime(form), which, e.epoch, e.period);
}

std::string adoptedNote(const AdoptedElements* e, bool english) {
    // A null pointer stands for a star without adopted elements.
    if (!e) return "";
    const char* form = english ? "Adopted elements: {} timings over {:.0f} d, on {}"
                               : "Éléments adoptés : {} instants sur {:.0f} j, le {}";
    return fmt::format(fmt::runtime(form), e->timings, e->spanDays, e->date);
}

}  // namespace taliven::analysis
