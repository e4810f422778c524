// SPDX-License-Identifier: GPL-3.0-or-later
// Period search: the generalised Lomb-Scargle periodogram (Zechmeister & Kürster 2009: a sine
// with a floating mean fitted at each trial frequency, weights 1/sigma^2 from the uncertainties)
// and the phase dispersion minimisation (Stellingwerf 1978), over an evenly spaced frequency grid
// set from the time span; the highest peaks with their period, its uncertainty, the false-alarm
// probability (Baluev 2008) and the one-day and yearly aliases among them.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace taliven::analysis {

enum class PeriodMethod : std::uint8_t { LombScargle, PhaseDispersion };

// Trial frequencies f0 + k * df, k = 0..count-1, cycles a day. The step is 1 / (oversampling *
// span): `oversampling` trial frequencies across each peak's width.
struct FrequencyGrid {
    double f0 = 0, df = 0;
    std::size_t count = 0;
    double oversampling = 0;  // as used (lowered when the count had to be capped)
    double frequency(std::size_t k) const { return f0 + static_cast<double>(k) * df; }
};

inline constexpr double kDefaultOversampling = 10;
inline constexpr std::size_t kMaxFrequencies = 4'000'000;

struct GridResult {
    bool ok = false;
    std::string why;  // in English words of the core; the window says its own
    FrequencyGrid grid;
};

// The grid from the shortest to the longest period asked for (days, in either order). Fails on
// a period range that is not above 0 or a span of 0; lowers the oversampling when more than
// maxCount frequencies would be needed.
GridResult frequencyGrid(double span, double periodMin, double periodMax,
                         double oversampling = kDefaultOversampling,
                         std::size_t maxCount = kMaxFrequencies);

// Progress and cancellation shared with the thread that shows them: `done` counts the trial
// frequencies computed so far.
struct Progress {
    std::atomic<bool> cancel{false};
    std::atomic<std::size_t> done{0};
};

struct PeriodogramInput {
    std::span<const double> t, mag, err;  // err 0 where not given: the series' typical weight
};

struct Periodogram {
    PeriodMethod method = PeriodMethod::LombScargle;
    FrequencyGrid grid;
    std::vector<double> power;  // GLS: normalised power 0..1; PDM: theta (low is good)
    bool cancelled = false;
};

// The sums at every trial frequency: by trigonometric recurrences over the grid, exact to
// rounding (over the threads), or by extirpolation onto an even grid and FFTs (Press & Rybicki
// 1989), within about 1e-6 of the exact powers and far faster on large problems. Automatic takes
// the recurrences up to 2e8 measure-frequency pairs.
enum class LombScargleAlgorithm : std::uint8_t { Automatic, Recurrence, Extirpolation };

// Threads: 0 takes the machine's.
Periodogram lombScargle(const PeriodogramInput& in, const FrequencyGrid& grid,
                        Progress* progress = nullptr, unsigned threads = 0,
                        LombScargleAlgorithm algorithm = LombScargleAlgorithm::Automatic);
// Stellingwerf's scheme: `bins` phase bins, `covers` shifted copies of the binning.
Periodogram phaseDispersion(const PeriodogramInput& in, const FrequencyGrid& grid,
                            Progress* progress = nullptr, unsigned threads = 0, int bins = 10,
                            int covers = 2);

// The power at one frequency, computed directly (the reference of the fast sums).
double lombScarglePower(const PeriodogramInput& in, double frequency);

// The sine with floating mean fitted at one frequency: y = offset + a cos(wt') + b sin(wt'),
// t' = t - tRef.
struct SineFit {
    double power = 0;
    double offset = 0, a = 0, b = 0, tRef = 0;
    double amplitude = 0;  // semi-amplitude, magnitudes
    double residualRms = 0;
};
SineFit fitSine(const PeriodogramInput& in, double frequency);

enum class AliasKind : std::uint8_t { None, OneDay, Yearly };

struct Peak {
    double frequency = 0;                // cycles a day, refined between the grid points
    double period = 0, periodError = 0;  // days
    double power = 0;                    // GLS power, or PDM theta
    double falseAlarm = -1;              // probability; -1 when the method gives none (PDM)
    double amplitude = 0;                // semi-amplitude of the sine at that period
    AliasKind alias = AliasKind::None;
    int aliasOf = -1;  // index, in the list, of the stronger peak it is an alias of
    int cycles = 0;    // the alias's offset: +-1, +-2 (cycles a day, or a year)
};

// The `count` best peaks (highest power, or lowest theta), strongest first, each a local extreme
// of the grid refined on the method's own statistic; a peak within one-day (solar or sidereal)
// or yearly alias distance of a stronger one is flagged as its alias.
std::vector<Peak> bestPeaks(const PeriodogramInput& in, const Periodogram& p,
                            std::size_t count = 10);

// Baluev's (2008) analytic false-alarm probability of the highest of the normalised GLS powers up
// to fMax, for N measures with the weighted variance of their dates `timeVariance` (days^2).
double baluevFalseAlarm(double power, std::size_t n, double fMax, double timeVariance);

}  // namespace taliven::analysis
