// SPDX-License-Identifier: GPL-3.0-or-later
// Light-curve analysis at the scale of a busy star: the generalised Lomb-Scargle periodogram of
// 100,000 measures over 100,000 trial frequencies (against astropy's fast Lomb-Scargle on the
// same data and grid when it is installed, else against the direct formula on a hundredth of the
// grid, times 100), PDM on a smaller grid, a timing fit of 10,000 points and an O-C refit of
// 10,000 timings, each against a plain pass over the same data.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "analysis/extremum.h"
#include "analysis/oc.h"
#include "analysis/periodogram.h"
#include "paired.h"

using namespace taliven::analysis;

namespace {

struct Data {
    std::vector<double> t, y, e;
};

// Three seasons of a busy RRab star: CCD runs and visual estimates, nightly and seasonal gaps.
Data busyStar(std::size_t n) {
    std::mt19937_64 rng(2026);
    std::uniform_real_distribution<double> u(0, 1);
    std::normal_distribution<double> g(0, 1);
    Data d;
    double night = 2458000.3;
    while (d.t.size() < n) {
        night += 1;
        if (std::fmod(night - 2458000, 365.25) > 243 || u(rng) > 0.7) continue;
        for (int i = 0; i < 120 && d.t.size() < n; ++i) {
            const double t = night + 0.3 * u(rng);
            const double ph = std::fmod((t - 2458000.1) / 0.5668, 1.0);
            const bool ccd = i % 4 != 0;
            d.t.push_back(t);
            d.y.push_back(8 - 0.4 * std::cos(2 * M_PI * ph) + (ccd ? 0.02 : 0.2) * g(rng));
            d.e.push_back(ccd ? 0.02 : 0.2);
        }
    }
    std::sort(d.t.begin(), d.t.end());
    return d;
}

constexpr std::size_t kN = 100000, kFreq = 100000;

FrequencyGrid gridFor(const Data& d, std::size_t count) {
    const double span = d.t.back() - d.t.front();
    FrequencyGrid g{0.1, 1 / (10 * span), count, 10};
    return g;
}

// astropy's fast method on the same series and grid: the median of its own timing of five calls
// (the interpreter's start and the file reading are not counted). 0 when it is not installed.
double astropySeconds(const Data& d, const FrequencyGrid& g) {
    if (std::system("/usr/bin/python3 -c 'import astropy.timeseries' >/dev/null 2>&1") != 0)
        return 0;
    const auto dir = std::filesystem::temp_directory_path() / "taliven-bench-gls";
    std::filesystem::create_directories(dir);
    const auto data = dir / "series.bin", script = dir / "gls.py", out = dir / "seconds.txt";
    {
        std::ofstream f(data, std::ios::binary);
        for (std::size_t i = 0; i < d.t.size(); ++i) {
            f.write(reinterpret_cast<const char*>(&d.t[i]), 8);
            f.write(reinterpret_cast<const char*>(&d.y[i]), 8);
            f.write(reinterpret_cast<const char*>(&d.e[i]), 8);
        }
        std::ofstream py(script);
        py.precision(17);
        py << "import time, numpy as np\n"
              "from astropy.timeseries import LombScargle\n"
              "a = np.fromfile('"
           << data.string()
           << "').reshape(-1, 3)\n"
              "f = "
           << g.f0 << " + " << g.df << " * np.arange(" << g.count
           << ")\n"
              "ls = LombScargle(a[:, 0], a[:, 1], a[:, 2])\n"
              "ls.power(f, method='fast')\n"
              "s = []\n"
              "for i in range(5):\n"
              "    t0 = time.perf_counter(); ls.power(f, method='fast'); "
              "s.append(time.perf_counter() - t0)\n"
              "open('"
           << out.string() << "', 'w').write(str(sorted(s)[2]))\n";
    }
    double s = 0;
    if (std::system(("/usr/bin/python3 " + script.string()).c_str()) == 0) {
        std::ifstream in(out);
        in >> s;
    }
    std::filesystem::remove_all(dir);
    return s;
}

void BM_LombScargle100kBy100k(benchmark::State& state) {
    const Data d = busyStar(kN);
    const FrequencyGrid g = gridFor(d, kFreq);
    const PeriodogramInput in{d.t, d.y, d.e};
    const double astropy = astropySeconds(d, g);
    for (auto _ : state) {
        std::vector<double> f;
        secondsOf([&] { benchmark::DoNotOptimize(lombScargle(in, g)); });
        for (int i = 0; i < kPairedRounds; ++i)
            f.push_back(secondsOf([&] { benchmark::DoNotOptimize(lombScargle(in, g)); }));
        const double fm = medianOf(f);
        double am = astropy;
        if (!(am > 0)) {
            // The direct formula at every hundredth trial frequency, one thread, times 100.
            am = 100 * secondsOf([&] {
                     for (std::size_t k = 0; k < g.count; k += 100)
                         benchmark::DoNotOptimize(lombScarglePower(in, g.frequency(k)));
                 });
        }
        state.SetIterationTime(fm);
        state.counters["figure_ms"] = fm * 1e3;
        state.counters["anchor_ms"] = am * 1e3;
        state.counters["ratio"] = fm / am;
        state.counters["astropy_fast"] = astropy > 0 ? 1 : 0;
    }
}
BENCHMARK(BM_LombScargle100kBy100k)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// PDM of 10,000 measures over 10,000 frequencies, against the Lomb-Scargle of the same.
void BM_PhaseDispersion10kBy10k(benchmark::State& state) {
    const Data d = busyStar(10000);
    const FrequencyGrid g = gridFor(d, 10000);
    const PeriodogramInput in{d.t, d.y, d.e};
    measurePaired(
        state, [&] { benchmark::DoNotOptimize(phaseDispersion(in, g)); },
        [&] { benchmark::DoNotOptimize(lombScargle(in, g)); });
}
BENCHMARK(BM_PhaseDispersion10kBy10k)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

Data aroundMaximum(std::size_t n) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> u(-0.06, 0.06);
    std::normal_distribution<double> g(0, 0.03);
    Data d;
    for (std::size_t i = 0; i < n; ++i) d.t.push_back(u(rng));
    std::sort(d.t.begin(), d.t.end());
    for (double t : d.t) {
        d.y.push_back(7.5 + 40 * t * t - 100 * t * t * t + g(rng));
        d.e.push_back(0.03);
    }
    return d;
}

// Plain pass: the weighted mean of the same points.
double plainPass(const Data& d) {
    double s = 0, w = 0;
    for (std::size_t i = 0; i < d.t.size(); ++i)
        s += d.y[i] / (d.e[i] * d.e[i]), w += 1 / (d.e[i] * d.e[i]);
    return s / w;
}

void BM_TimingFit10k(benchmark::State& state) {
    const Data d = aroundMaximum(10000);
    const auto method = state.range(0) ? TimingMethod::KweeVanWoerden : TimingMethod::Polynomial;
    measurePaired(
        state,
        [&] {
            benchmark::DoNotOptimize(
                timeExtremum(d.t, d.y, d.e, {ExtremumKind::Maximum, method, 0}));
        },
        [&] { benchmark::DoNotOptimize(plainPass(d)); });
}
BENCHMARK(BM_TimingFit10k)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_OcRefit10k(benchmark::State& state) {
    std::mt19937_64 rng(3);
    std::normal_distribution<double> g(0, 0.003);
    const CycleElements e{2450000.5, 0.5668};
    std::vector<TimingRecord> timings(10000);
    for (std::size_t i = 0; i < timings.size(); ++i) {
        const double E = static_cast<double>(i) * 3 - 15000;
        timings[i].time = e.epoch + E * 0.56681 + 1e-11 * E * E + g(rng);
        timings[i].error = 0.003;
    }
    measurePaired(
        state,
        [&] {
            benchmark::DoNotOptimize(fitLinear(timings, e));
            benchmark::DoNotOptimize(fitQuadratic(timings, e));
        },
        [&] {
            double s = 0;
            for (const TimingRecord& r : timings) s += ocOf(r.time, e);
            benchmark::DoNotOptimize(s);
        });
}
BENCHMARK(BM_OcRefit10k)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
