// SPDX-License-Identifier: GPL-3.0-or-later
// Synthetic light curves with a known truth, sampled as real campaigns are: an observing season
// of eight months a year, clear nights about two in three, a few hours a night, visual estimates
// (0.2 mag scatter) mixed with V measures (0.02 mag), seeded noise.
#pragma once

#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <vector>

namespace taliven::test {

struct Synthetic {
    std::vector<double> t, mag, err;
};

struct Campaign {
    double start = 2458000.0;
    double years = 2;
    double clearNights = 0.65;
    double visualPerNight = 2;      // mean number of visual estimates a clear night
    double ccdPerNight = 0;         // mean number of V measures a clear night (runs of a few hours)
    double ccdNightFraction = 0.3;  // fraction of clear nights with a V run
    double visualError = 0.2, ccdError = 0.02;
};

// shape(t) is the magnitude at a date.
inline Synthetic observe(const Campaign& c, const std::function<double(double)>& shape,
                         unsigned seed) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> u(0, 1);
    std::normal_distribution<double> g(0, 1);
    std::poisson_distribution<int> visual(c.visualPerNight);
    std::poisson_distribution<int> ccd(c.ccdPerNight > 0 ? c.ccdPerNight : 1);
    Synthetic s;
    const int nights = static_cast<int>(c.years * 365.25);
    for (int d = 0; d < nights; ++d) {
        const double dayOfYear = std::fmod(d, 365.25);
        if (dayOfYear > 243) continue;  // the star is behind the Sun four months a year
        if (u(rng) > c.clearNights) continue;
        const double night = c.start + d + 0.25;  // evening in Europe, in Julian days
        const int nv = visual(rng);
        for (int i = 0; i < nv; ++i) {
            const double t = night + 0.3 * u(rng);
            s.t.push_back(t);
            s.mag.push_back(shape(t) + c.visualError * g(rng));
            s.err.push_back(c.visualError);
        }
        if (c.ccdPerNight > 0 && u(rng) < c.ccdNightFraction) {
            const int nc = ccd(rng);
            const double from = night + 0.2 * u(rng);
            for (int i = 0; i < nc; ++i) {
                const double t = from + 0.15 * i / std::max(nc, 1);
                s.t.push_back(t);
                s.mag.push_back(shape(t) + c.ccdError * g(rng));
                s.err.push_back(c.ccdError);
            }
        }
    }
    // In date order, as the series are given.
    std::vector<std::size_t> order(s.t.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](auto a, auto b) { return s.t[a] < s.t[b]; });
    Synthetic o;
    for (std::size_t i : order) {
        o.t.push_back(s.t[i]);
        o.mag.push_back(s.mag[i]);
        o.err.push_back(s.err[i]);
    }
    return o;
}

inline double phaseOf(double t, double epoch, double period) {
    const double x = (t - epoch) / period;
    return x - std::floor(x);
}

// An RRab star: a fast rise over 15 % of the cycle, a slow decline; maximum at phase 0.
inline std::function<double(double)> rrab(double epoch, double period, double amplitude = 0.9,
                                          double faint = 8.1) {
    return [=](double t) {
        const double ph = phaseOf(t + 0.15 * period, epoch, period);  // 0 = start of the rise
        const double bright = faint - amplitude;
        if (ph < 0.15) return faint - amplitude * std::sin(ph / 0.15 * std::numbers::pi / 2);
        const double x = (ph - 0.15) / 0.85;
        return bright + amplitude * (1 - std::exp(-3 * x)) / (1 - std::exp(-3.0));
    };
}

// An RRab star as a short Fourier series of a sawtooth (a smooth but steep rise and a slow
// decline), maximum of light at the epoch.
inline std::function<double(double)> rrabSmooth(double epoch, double period, double amplitude = 0.9,
                                                double mean = 7.7) {
    auto shape = [=](double ph) {
        double s = 0;
        for (int k = 1; k <= 5; ++k) s += std::sin(2 * std::numbers::pi * k * ph) / k;
        return mean + amplitude / 3 * s;
    };
    // The brightest phase of the series, found once.
    double best = 0, bestMag = 1e9;
    for (int i = 0; i < 200000; ++i) {
        const double ph = i / 200000.0;
        if (shape(ph) < bestMag) bestMag = shape(ph), best = ph;
    }
    return [=](double t) { return shape(phaseOf(t, epoch, period) + best); };
}

// A Mira: a near-sine with a faster rise.
inline std::function<double(double)> mira(double epoch, double period, double amplitude = 5.0,
                                          double mean = 9.0) {
    return [=](double t) {
        const double x = 2 * std::numbers::pi * phaseOf(t, epoch, period);
        return mean - amplitude / 2 * (std::cos(x) + 0.15 * std::sin(2 * x));
    };
}

// An Algol binary: constant light, a deep primary eclipse (minimum at the epoch) and a shallow
// secondary at phase 0.5, each of `width` in phase.
inline std::function<double(double)> algol(double epoch, double period, double depth = 1.3,
                                           double width = 0.1, double maxMag = 6.0) {
    return [=](double t) {
        double ph = phaseOf(t, epoch, period);
        auto dip = [&](double centre, double d) {
            const double x = std::abs(ph - centre) / (width / 2);
            return x < 1 ? d * (1 - x * x) : 0.0;
        };
        if (ph > 0.75) ph -= 1;
        return maxMag + dip(0, depth) + dip(0.5, 0.1 * depth);
    };
}

}  // namespace taliven::test
