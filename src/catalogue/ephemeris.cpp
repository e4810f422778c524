// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/ephemeris.h"

#include <array>
#include <charconv>
#include <cmath>

namespace taliven {

namespace {

// The leading capital letters of a type ("EA/DM" -> "EA", "SRB:" -> "SRB").
std::string_view typeCore(std::string_view type) {
    // Skips leading blanks. The result is a view into the given text and is empty when no capital
    // follows, as for "ea".
    std::size_t b = 0;
    while (b < type.size() && type[b] == ' ') ++b;
    std::size_t n = b;
    while (n < type.size() && type[n] >= 'A' && type[n] <= 'Z') ++n;
    return type.substr(b, n - b);
}

// Half a unit of the last decimal of the shortest fixed text of x ("5.73075" -> 0.000005).
double halfUnitOf(double x) {
    if (!std::isfinite(x) || x == 0) return 0;
    std::array<char, 400> buf{};
    const auto r =
        std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(x), std::chars_format::fixed);
    if (r.ec != std::errc()) return 0;
    const std::string_view text(buf.data(), static_cast<std::size_t>(r.ptr - buf.data()));
    const std::size_t dot = text.find('.');
    // Trailing zeros are not in the shortest text: 2450000.50 counts one decimal and gives 0.05, a
    // whole number gives 0.5.
    const int decimals =
        dot == std::string_view::npos ? 0 : static_cast<int>(text.size() - dot - 1);
    return 0.5 * std::pow(10.0, -decimals);
}

// In days, the half span used when no rise or eclipse length is given.
constexpr double kHour = 1.0 / 24.0;
// Fractions of the period, which datePlusMinus sets as the least uncertainty of a date.
constexpr double kMiraWander = 0.05, kSemiRegularWander = 0.10;

}  // namespace

// Decided by the first capital alone: "EA/DM" gives Minimum, and a blank type gives Maximum.
EpochKind epochKindOf(std::string_view varType) {
    const std::string_view core = typeCore(varType);
    return !core.empty() && core.front() == 'E' ? EpochKind::Minimum : EpochKind::Maximum;
}

// A limit mark outranks the uncertainty mark: '<' with ':' is still UpperLimit.
PeriodQuality periodQualityOf(char limitMark, char uncertaintyMark) {
    switch (limitMark) {
        case '<':
            return PeriodQuality::UpperLimit;
        case '>':
            return PeriodQuality::LowerLimit;
        case '(':
            return PeriodQuality::MeanCycle;
        default:
            break;
    }
    return uncertaintyMark == ':' ? PeriodQuality::Uncertain : PeriodQuality::Exact;
}

// A percentage outside 0..100, either end included, is stored as 0, which the other methods take
// as not given. The half units follow from the digits of the elements until setErrors replaces
// them.
Ephemeris::Ephemeris(double epoch, double period, EpochKind kind, PeriodQuality quality,
                     ElementsSource source, double riseOrEclipse, double wander)
    : epoch_(epoch),
      period_(period),
      kind_(kind),
      quality_(quality),
      source_(source),
      riseOrEclipse_(riseOrEclipse > 0 && riseOrEclipse < 100 ? riseOrEclipse : 0),
      wander_(wander > 0 ? wander : 0),
      epochHalfUnit_(halfUnitOf(epoch)),
      periodHalfUnit_(halfUnitOf(period)) {}

Ephemeris Ephemeris::of(const variable& v) {
    const std::string_view core = typeCore(v.VarType);
    double wander = 0;
    // "M" must be the whole core, while "SR" is a prefix that also takes in SRA or SRB.
    if (core == "M")
        wander = kMiraWander;
    else if (core.substr(0, 2) == "SR")
        wander = kSemiRegularWander;
    auto quality = static_cast<PeriodQuality>(v.PeriodMark);
    // A stored number beyond the last accepted mark falls back to Exact, so no value without a
    // name is passed on; the source below is treated alike.
    if (v.PeriodMark > static_cast<std::uint8_t>(PeriodQuality::MeanCycle))
        quality = PeriodQuality::Exact;
    auto source = static_cast<ElementsSource>(v.ElementsFrom);
    if (v.ElementsFrom > static_cast<std::uint8_t>(ElementsSource::Adopted))
        source = ElementsSource::Catalogue;
    return Ephemeris(v.Epoch, v.Period, epochKindOf(v.VarType), quality, source, v.RiseOrEclipse,
                     wander);
}

Ephemeris Ephemeris::of(const Catalogue& cat, int n) {
    Ephemeris e = of(cat[n]);
    if (const ElementErrors* f = cat.elementErrors(n)) e.setErrors(f->epochError, f->periodError);
    return e;
}

void Ephemeris::setErrors(double epochError, double periodError) {
    epochHalfUnit_ = epochError;
    periodHalfUnit_ = periodError;
}

// Limits and mean cycles give no instants, nor do elements with an epoch or period of 0.
bool Ephemeris::predictsInstants() const {
    return period_ > 0 && epoch_ > 0 && std::isfinite(period_) && std::isfinite(epoch_) &&
           (quality_ == PeriodQuality::Exact || quality_ == PeriodQuality::Uncertain);
}

// epoch_ is held without kJulianOffset, so it is taken off here and added back in at(). The period
// must not be 0.
double Ephemeris::cycleAt(Hjd t) const {
    return (t.jd() - epoch_ - kJulianOffset) / period_;
}

Hjd Ephemeris::at(double cycle) const {
    return Hjd(cycle * period_ + epoch_ + kJulianOffset);
}

// The period's error grows with the cycles counted: 0.005 for the epoch and 0.00001 for the period
// give about 0.011 days at cycle 1000.
double Ephemeris::plusMinus(double cycle) const {
    return std::hypot(epochHalfUnit_, cycle * periodHalfUnit_);
}

double Ephemeris::datePlusMinus(double cycle) const {
    return std::max(plusMinus(cycle), wander_ * period_);
}

Prediction Ephemeris::predict(double cycle) const {
    return {at(cycle), cycle, plusMinus(cycle)};
}

Prediction Ephemeris::nextAfter(Hjd t) const {
    return predict(std::trunc(cycleAt(t)) + 1.0);
}

// An eclipse lies around its minimum, so half of it falls to each side, while a rise counts whole.
// With a period of 10 days and 20 percent, that is 1 day for a minimum and 2 for a maximum.
double Ephemeris::halfSpan() const {
    if (riseOrEclipse_ > 0) {
        const double part = riseOrEclipse_ / 100.0 * period_;
        return kind_ == EpochKind::Minimum ? part / 2 : part;
    }
    return kHour;
}

bool Ephemeris::hasMinimumFromRise() const {
    return kind_ == EpochKind::Maximum && riseOrEclipse_ > 0;
}

// Meaningful only where hasMinimumFromRise() holds; with no rise given it returns the maximum
// itself.
Hjd Ephemeris::minimumBefore(double cycle) const {
    return at(cycle) - riseOrEclipse_ / 100.0 * period_;
}

// Gives the instants whose span of halfSpan() to either side touches from..to, so one shortly
// before `from` can be included. At most `cap` are returned, the earliest first.
std::vector<Prediction> Ephemeris::between(Hjd from, Hjd to, std::size_t cap) const {
    std::vector<Prediction> out;
    if (!predictsInstants() || !(to >= from)) return out;
    const double h = halfSpan();
    // Rounding down may start one cycle too early; the test against `from` in the loop drops it.
    const double first = std::floor(cycleAt(from - h));
    if (!std::isfinite(first)) return out;
    for (double n = first; out.size() < cap; n += 1.0) {
        const Hjd t = at(n);
        if (t - h > to) break;
        if (t + h >= from) out.push_back(predict(n));
    }
    return out;
}

double Ephemeris::phaseAt(Hjd t) const {
    if (!(period_ > 0)) return 0;
    const double c = cycleAt(t);
    // floor, not trunc, keeps the phase in 0..1 before the epoch too: cycle -0.25 has phase 0.75.
    const double phase = c - std::floor(c);
    // A cycle count just below a whole number rounds the fraction up to 1.
    return phase < 1.0 && phase >= 0.0 ? phase : 0.0;
}

}  // namespace taliven
