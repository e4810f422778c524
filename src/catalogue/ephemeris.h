// SPDX-License-Identifier: GPL-3.0-or-later
// A star's ephemeris: the elements (epoch and period), what the epoch is (a maximum or a
// minimum), the scale of the epoch, how good the period is, where the elements come from, and
// the cycle arithmetic every prediction of the program uses. Each predicted instant carries its
// uncertainty from the number of cycles and the decimals of the elements.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/timescales.h"
#include "catalogue/variable.h"

namespace taliven {

enum class EpochKind : std::uint8_t { Maximum, Minimum };

// The marks beside the catalogue's period: none, ":" (uncertain), "<" or ">" (a limit: the
// period is below or above the value), "(" (a mean cycle of an irregular star, such as the
// outbursts of a dwarf nova). Stored in the record as its byte.
enum class PeriodQuality : std::uint8_t { Exact, Uncertain, UpperLimit, LowerLimit, MeanCycle };

// Where the elements come from: the catalogue file, the GEOS RR Lyr database (directly or
// through the saved elements file), or elements the observer adopted from the measures.
enum class ElementsSource : std::uint8_t { Catalogue, Geos, Adopted };

// The one rule for the epoch: the GCVS gives the epoch of a minimum for eclipsing and
// ellipsoidal stars (types beginning with "E": E, EA, EB, EW, EP, ELL), of a maximum for every
// other type.
EpochKind epochKindOf(std::string_view varType);

// The quality from the limit mark (before the period) and the uncertainty mark (after it).
// A limit or a mean cycle wins over ":".
PeriodQuality periodQualityOf(char limitMark, char uncertaintyMark);

// Long-period stars are predicted by date, not by instant: Miras, semi-regulars, and any period
// above this many days.
inline constexpr double kLongPeriodDays = 20.0;

struct Prediction {
    Hjd at;                // heliocentric instant of the event
    double cycle = 0;      // whole number of periods from the epoch
    double plusMinus = 0;  // days: the uncertainty of `at`
};

class Ephemeris {
  public:
    Ephemeris() = default;
    // `epoch` as the catalogue stores it (JD - 2400000, heliocentric), `period` in days.
    // `riseOrEclipse` is M-m (maxima) or D (minima), percent of the period, 0 when not given.
    // `wander` is the fraction of the period by which the star's cycles stray from the elements.
    Ephemeris(double epoch, double period, EpochKind kind,
              PeriodQuality quality = PeriodQuality::Exact,
              ElementsSource source = ElementsSource::Catalogue, double riseOrEclipse = 0,
              double wander = 0);

    // The record's elements, kind, quality, source, M-m or D, and the wander of its type (a
    // twentieth of the period for Miras, a tenth for semi-regulars).
    static Ephemeris of(const variable& v);
    // Star n's, with the errors of elements the observer fitted in place of the decimals' when
    // the catalogue keeps them.
    static Ephemeris of(const Catalogue& cat, int n);
    // The 1-sigma errors of the epoch and the period (days) in place of the decimals' half units.
    void setErrors(double epochError, double periodError);

    double period() const { return period_; }
    double epochReduced() const { return epoch_; }  // JD - 2400000
    Hjd epoch() const { return Hjd(epoch_ + kJulianOffset); }
    EpochKind kind() const { return kind_; }
    PeriodQuality quality() const { return quality_; }
    ElementsSource source() const { return source_; }
    double riseOrEclipse() const { return riseOrEclipse_; }
    double wander() const { return wander_; }

    // Both elements non-zero (the RR Lyrae sheet's test).
    bool hasElements() const { return period_ != 0 && epoch_ != 0; }
    // Instants may be predicted: both elements above 0 and the period neither a limit nor a
    // mean cycle.
    bool predictsInstants() const;
    bool uncertainPeriod() const { return quality_ == PeriodQuality::Uncertain; }
    // Predicted by date: a period above 20 days, or cycles that wander (Miras, semi-regulars).
    bool longPeriod() const { return period_ > kLongPeriodDays || wander_ > 0; }

    // Cycles from the epoch: (t - E - 2400000) / P, in this order.
    double cycleAt(Hjd t) const;
    // The instant of a cycle: n P + E + 2400000, in this order (the RR Lyrae sheet's).
    Hjd at(double cycle) const;
    // The event of cycle n with its uncertainty.
    Prediction predict(double cycle) const;
    // The first event after t by the RR Lyrae sheet's rule: n = the cycles at t truncated
    // toward zero, plus 1 (so before the epoch it lies one to two periods after t).
    Prediction nextAfter(Hjd t) const;
    // The events whose span (below) overlaps [from, to], in order; at most `cap` of them.
    std::vector<Prediction> between(Hjd from, Hjd to, std::size_t cap = 200) const;

    // Days: half a unit of the last decimal of the epoch and of the period (as the shortest
    // text that reads back as the stored number: a trailing zero of the file is not seen, which
    // only widens the figure), or the errors of fitted elements (setErrors), grow with the
    // cycles; the two add as independent errors.
    double plusMinus(double cycle) const;
    // For long-period stars the date's uncertainty: the elements' or the wander, the larger.
    double datePlusMinus(double cycle) const;

    // The span an observer needs around an event, days on each side: half the eclipse (D x P)
    // around a minimum, the rise (M-m x P) before a maximum and as long after it, one hour when
    // the catalogue gives neither.
    double halfSpan() const;
    bool spanFromCatalogue() const { return riseOrEclipse_ > 0; }
    // The minimum that precedes the maximum of cycle n by the rise M-m (only for maxima with
    // M-m given).
    bool hasMinimumFromRise() const;
    Hjd minimumBefore(double cycle) const;

    // The phase of an instant, in [0, 1).
    double phaseAt(Hjd t) const;

    static constexpr double kJulianOffset = 2400000.0;

  private:
    double epoch_ = 0, period_ = 0;
    EpochKind kind_ = EpochKind::Maximum;
    PeriodQuality quality_ = PeriodQuality::Exact;
    ElementsSource source_ = ElementsSource::Catalogue;
    double riseOrEclipse_ = 0, wander_ = 0;
    double epochHalfUnit_ = 0, periodHalfUnit_ = 0;
};

}  // namespace taliven
