// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/periodogram.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <thread>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define TALIVEN_AVX2 1
#endif

namespace taliven::analysis {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// The series made ready for the sums: dates about the middle of the span (small arguments keep
// the phases exact), weights summing to 1, magnitudes less their weighted mean.
struct Prepared {
    std::size_t n = 0;          // measures
    std::vector<double> t, w;   // padded with zero weights to a multiple of 4
    std::vector<double> y, wy;  // y: magnitude less the mean; wy = w * y
    double mean = 0, yy = 0;    // weighted mean and variance of the magnitudes
    double tRef = 0, span = 0, timeVariance = 0;
};

Prepared prepare(const PeriodogramInput& in) {
    Prepared p;
    const std::size_t n = std::min({in.t.size(), in.mag.size()});
    p.n = n;
    if (n == 0) return p;
    const auto [lo, hi] = std::minmax_element(in.t.begin(), in.t.begin() + n);
    p.tRef = (*lo + *hi) / 2;
    p.span = *hi - *lo;
    // Measures without an error weigh as the median of those given (all alike when none are).
    std::vector<double> given;
    for (std::size_t i = 0; i < n && i < in.err.size(); ++i)
        if (in.err[i] > 0 && std::isfinite(in.err[i])) given.push_back(in.err[i]);
    double typical = 1;
    if (!given.empty()) {
        std::nth_element(given.begin(), given.begin() + given.size() / 2, given.end());
        typical = given[given.size() / 2];
    }
    const std::size_t padded = (n + 3) / 4 * 4;
    p.t.assign(padded, 0.0);
    p.w.assign(padded, 0.0);
    p.y.assign(padded, 0.0);
    p.wy.assign(padded, 0.0);
    double sw = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double e =
            i < in.err.size() && in.err[i] > 0 && std::isfinite(in.err[i]) ? in.err[i] : typical;
        p.t[i] = in.t[i] - p.tRef;
        p.w[i] = 1 / (e * e);
        sw += p.w[i];
    }
    double mean = 0, tm = 0;
    for (std::size_t i = 0; i < n; ++i) {
        p.w[i] /= sw;
        mean += p.w[i] * in.mag[i];
        tm += p.w[i] * p.t[i];
    }
    p.mean = mean;
    double yy = 0, tv = 0;
    for (std::size_t i = 0; i < n; ++i) {
        p.y[i] = in.mag[i] - mean;
        p.wy[i] = p.w[i] * p.y[i];
        yy += p.wy[i] * p.y[i];
        tv += p.w[i] * (p.t[i] - tm) * (p.t[i] - tm);
    }
    p.yy = yy;
    p.timeVariance = tv;
    return p;
}

// The six weighted sums of one frequency: sum w cos, w sin, w y cos, w y sin, w cos^2,
// w cos sin (sum w sin^2 is 1 - sum w cos^2).
struct Sums {
    double c = 0, s = 0, yc = 0, ys = 0, cc = 0, cs = 0;
};

double powerOf(const Sums& m, double yy) {
    const double CC = m.cc - m.c * m.c;
    const double SS = (1 - m.cc) - m.s * m.s;
    const double CS = m.cs - m.c * m.s;
    const double D = CC * SS - CS * CS;
    if (!(D > 1e-300) || !(yy > 0)) return 0;
    const double p = (SS * m.yc * m.yc + CC * m.ys * m.ys - 2 * CS * m.yc * m.ys) / (yy * D);
    return std::clamp(p, 0.0, 1.0);
}

Sums directSums(const Prepared& p, double f) {
    Sums m;
    for (std::size_t i = 0; i < p.n; ++i) {
        double x = f * p.t[i];
        x -= std::floor(x);
        const double c = std::cos(kTwoPi * x), s = std::sin(kTwoPi * x);
        m.c += p.w[i] * c;
        m.s += p.w[i] * s;
        m.yc += p.wy[i] * c;
        m.ys += p.wy[i] * s;
        m.cc += p.w[i] * c * c;
        m.cs += p.w[i] * c * s;
    }
    return m;
}

// Sums of nf successive frequencies over points [0, n) (n a multiple of 4), the cosines and
// sines of the first frequency in C, S, rotated by the step's (cd, sd) after each frequency.
void sumsScalar(std::size_t n, std::size_t nf, const double* w, const double* wy, const double* cd,
                const double* sd, double* C, double* S, double* acc) {
    for (std::size_t k = 0; k < nf; ++k) {
        double sc = 0, ss = 0, syc = 0, sys = 0, scc = 0, scs = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double c = C[i], s = S[i];
            const double wc = w[i] * c, ws = w[i] * s;
            sc += wc;
            ss += ws;
            syc += wy[i] * c;
            sys += wy[i] * s;
            scc += wc * c;
            scs += wc * s;
            C[i] = c * cd[i] - s * sd[i];
            S[i] = s * cd[i] + c * sd[i];
        }
        double* a = acc + 6 * k;
        a[0] += sc, a[1] += ss, a[2] += syc, a[3] += sys, a[4] += scc, a[5] += scs;
    }
}

#ifdef TALIVEN_AVX2
__attribute__((target("avx2,fma"))) double horizontal(__m256d v) {
    const __m128d lo = _mm256_castpd256_pd128(v), hi = _mm256_extractf128_pd(v, 1);
    const __m128d s = _mm_add_pd(lo, hi);
    return _mm_cvtsd_f64(_mm_add_sd(s, _mm_unpackhi_pd(s, s)));
}

__attribute__((target("avx2,fma"))) void sumsAvx2(std::size_t n, std::size_t nf, const double* w,
                                                  const double* wy, const double* cd,
                                                  const double* sd, double* C, double* S,
                                                  double* acc) {
    for (std::size_t k = 0; k < nf; ++k) {
        __m256d sc = _mm256_setzero_pd(), ss = sc, syc = sc, sys = sc, scc = sc, scs = sc;
        for (std::size_t i = 0; i < n; i += 4) {
            const __m256d c = _mm256_loadu_pd(C + i), s = _mm256_loadu_pd(S + i);
            const __m256d wv = _mm256_loadu_pd(w + i), wyv = _mm256_loadu_pd(wy + i);
            const __m256d wc = _mm256_mul_pd(wv, c), ws = _mm256_mul_pd(wv, s);
            sc = _mm256_add_pd(sc, wc);
            ss = _mm256_add_pd(ss, ws);
            syc = _mm256_fmadd_pd(wyv, c, syc);
            sys = _mm256_fmadd_pd(wyv, s, sys);
            scc = _mm256_fmadd_pd(wc, c, scc);
            scs = _mm256_fmadd_pd(wc, s, scs);
            const __m256d cdv = _mm256_loadu_pd(cd + i), sdv = _mm256_loadu_pd(sd + i);
            _mm256_storeu_pd(C + i, _mm256_fmsub_pd(c, cdv, _mm256_mul_pd(s, sdv)));
            _mm256_storeu_pd(S + i, _mm256_fmadd_pd(s, cdv, _mm256_mul_pd(c, sdv)));
        }
        double* a = acc + 6 * k;
        a[0] += horizontal(sc), a[1] += horizontal(ss), a[2] += horizontal(syc);
        a[3] += horizontal(sys), a[4] += horizontal(scc), a[5] += horizontal(scs);
    }
}

bool haveAvx2() {
    static const bool yes = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return yes;
}
#endif

unsigned threadCount(unsigned asked, std::size_t units) {
    unsigned t = asked ? asked : std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::min<std::size_t>(t, std::max<std::size_t>(units, 1)));
}

// Runs work(unit) for units 0..count-1 over the threads, each taking the next free unit.
template <class Work>
void runUnits(std::size_t count, unsigned threads, const Progress* progress, Work&& work) {
    std::atomic<std::size_t> next{0};
    auto loop = [&] {
        for (;;) {
            if (progress && progress->cancel.load(std::memory_order_relaxed)) return;
            const std::size_t u = next.fetch_add(1);
            if (u >= count) return;
            work(u);
        }
    };
    const unsigned n = threadCount(threads, count);
    std::vector<std::thread> pool;
    for (unsigned i = 1; i < n; ++i) pool.emplace_back(loop);
    loop();
    for (std::thread& th : pool) th.join();
}

// The recurrence runs this many frequencies from exact cosines; rounding grows with the number
// of rotations, and 2048 keep it near 1e-13.
constexpr std::size_t kUnitFrequencies = 2048;
constexpr std::size_t kChunkPoints = 512;  // C, S and the four inputs stay in the first cache

// The fast path (Press & Rybicki 1989): each sum over the measures at all the trial
// frequencies at once is a Fourier transform of the weights laid ("extirpolated") onto an even
// grid of the phase df * t with Lagrange coefficients, then one FFT. The grid has kFastGrid cells
// for every trial frequency and the coefficients are of order kFastOrder; the powers then agree
// with the direct formula within about 1e-6, and the peaks are refined on the direct formula.
constexpr int kFastOrder = 16;
constexpr std::size_t kFastGrid = 4;

// In-place radix-2 transform, sum_j a[j] exp(+2 pi i k j / n), n a power of 2.
void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    std::vector<std::complex<double>> roots(n / 2);
    for (std::size_t k = 0; k < n / 2; ++k)
        roots[k] = std::polar(1.0, kTwoPi * static_cast<double>(k) / static_cast<double>(n));
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::size_t half = len / 2, stride = n / len;
        for (std::size_t i = 0; i < n; i += len)
            for (std::size_t k = 0; k < half; ++k) {
                const std::complex<double> u = a[i + k], v = a[i + k + half] * roots[k * stride];
                a[i + k] = u + v;
                a[i + k + half] = u - v;
            }
    }
}

// sum_i h_i exp(2 pi i (f0 + k df) t_i) for k < count, h real: the weights laid onto the grid at
// the phase frac(df t) times its size, each multiplied by exp(2 pi i f0 t).
std::vector<std::complex<double>> transformAt(const Prepared& p, const std::vector<double>& h,
                                              double f0, double df, std::size_t count) {
    std::size_t n = 1;
    while (n < kFastGrid * count || n < 2 * kFastOrder) n <<= 1;
    std::vector<std::complex<double>> grid(n);
    const double size = static_cast<double>(n);
    // (m-1)! and the Lagrange denominators of the stencil, computed once.
    double denominators[kFastOrder];
    for (int j = 0; j < kFastOrder; ++j) {
        double d = 1;
        for (int q = 0; q < kFastOrder; ++q)
            if (q != j) d *= static_cast<double>(j - q);
        denominators[j] = d;
    }
    for (std::size_t i = 0; i < p.n; ++i) {
        if (h[i] == 0) continue;
        double ph = f0 * p.t[i];
        ph -= std::floor(ph);
        const std::complex<double> value = h[i] * std::polar(1.0, kTwoPi * ph);
        double x = df * p.t[i];
        x = (x - std::floor(x)) * size;
        const double base = std::floor(x) - (kFastOrder / 2 - 1);
        const double u = x - base;  // position inside the stencil, 0..m-1
        // Lagrange coefficients of the m nodes base .. base+m-1 at x.
        double all = 1;
        bool onNode = false;
        for (int q = 0; q < kFastOrder; ++q) {
            const double d = u - q;
            if (d == 0) onNode = true;
            all *= d;
        }
        const auto start = static_cast<long long>(base);
        for (int j = 0; j < kFastOrder; ++j) {
            double c;
            if (onNode)
                c = (u == j) ? 1.0 : 0.0;
            else
                c = all / ((u - j) * denominators[j]);
            if (c == 0) continue;
            const long long idx =
                ((start + j) % static_cast<long long>(n) + static_cast<long long>(n)) %
                static_cast<long long>(n);
            grid[static_cast<std::size_t>(idx)] += c * value;
        }
    }
    fft(grid);
    grid.resize(count);
    return grid;
}

void lombScargleFast(const Prepared& p, const FrequencyGrid& grid, std::vector<double>& power,
                     Progress* progress) {
    std::vector<std::complex<double>> w, wy, w2;
    // The three transforms side by side: weights at f, weighted magnitudes at f, weights at 2f.
    std::thread a([&] { w = transformAt(p, p.w, grid.f0, grid.df, grid.count); });
    std::thread b([&] { wy = transformAt(p, p.wy, grid.f0, grid.df, grid.count); });
    w2 = transformAt(p, p.w, 2 * grid.f0, 2 * grid.df, grid.count);
    a.join();
    b.join();
    if (progress && progress->cancel.load()) return;
    for (std::size_t k = 0; k < grid.count; ++k) {
        Sums m;
        m.c = w[k].real(), m.s = w[k].imag();
        m.yc = wy[k].real(), m.ys = wy[k].imag();
        m.cc = (1 + w2[k].real()) / 2;  // cos^2 = (1 + cos 2x) / 2
        m.cs = w2[k].imag() / 2;        // cos sin = sin 2x / 2
        power[k] = powerOf(m, p.yy);
    }
    if (progress) progress->done.fetch_add(grid.count, std::memory_order_relaxed);
}

}  // namespace

GridResult frequencyGrid(double span, double periodMin, double periodMax, double oversampling,
                         std::size_t maxCount) {
    GridResult r;
    if (periodMin > periodMax) std::swap(periodMin, periodMax);
    if (!(periodMin > 0) || !std::isfinite(periodMax)) {
        r.why = "period range not above 0";
        return r;
    }
    if (!(span > 0) || !std::isfinite(span)) {
        r.why = "no time span";
        return r;
    }
    if (!(oversampling > 0)) oversampling = kDefaultOversampling;
    const double fMin = 1 / periodMax, fMax = 1 / periodMin;
    double df = 1 / (oversampling * span);
    double count = std::floor((fMax - fMin) / df) + 1;
    if (count > static_cast<double>(std::max<std::size_t>(maxCount, 2))) {
        count = static_cast<double>(std::max<std::size_t>(maxCount, 2));
        df = (fMax - fMin) / (count - 1);
        oversampling = 1 / (df * span);
    }
    r.ok = true;
    r.grid = {fMin, df, static_cast<std::size_t>(count), oversampling};
    return r;
}

double lombScarglePower(const PeriodogramInput& in, double frequency) {
    const Prepared p = prepare(in);
    return powerOf(directSums(p, frequency), p.yy);
}

namespace {

SineFit fitPrepared(const Prepared& p, double f) {
    SineFit fit;
    fit.tRef = p.tRef;
    const Sums m = directSums(p, f);
    const double CC = m.cc - m.c * m.c, SS = (1 - m.cc) - m.s * m.s, CS = m.cs - m.c * m.s;
    const double D = CC * SS - CS * CS;
    fit.offset = p.mean;
    fit.residualRms = std::sqrt(std::max(p.yy, 0.0));
    if (!(D > 1e-300) || !(p.yy > 0)) return fit;
    fit.power = powerOf(m, p.yy);
    fit.a = (m.yc * SS - m.ys * CS) / D;
    fit.b = (m.ys * CC - m.yc * CS) / D;
    fit.offset = p.mean - fit.a * m.c - fit.b * m.s;
    fit.amplitude = std::hypot(fit.a, fit.b);
    fit.residualRms = std::sqrt(std::max(p.yy * (1 - fit.power), 0.0));
    return fit;
}

}  // namespace

SineFit fitSine(const PeriodogramInput& in, double frequency) {
    return fitPrepared(prepare(in), frequency);
}

Periodogram lombScargle(const PeriodogramInput& in, const FrequencyGrid& grid, Progress* progress,
                        unsigned threads, LombScargleAlgorithm algorithm) {
    Periodogram out;
    out.method = PeriodMethod::LombScargle;
    out.grid = grid;
    out.power.assign(grid.count, 0.0);
    const Prepared p = prepare(in);
    if (p.n < 3 || grid.count == 0) return out;
    const bool fast = algorithm == LombScargleAlgorithm::Extirpolation ||
                      (algorithm == LombScargleAlgorithm::Automatic &&
                       static_cast<double>(p.n) * static_cast<double>(grid.count) > 2e8);
    if (fast) {
        lombScargleFast(p, grid, out.power, progress);
        out.cancelled = progress && progress->cancel.load();
        return out;
    }
    const std::size_t np = p.t.size();
    std::vector<double> cd(np), sd(np);
    for (std::size_t i = 0; i < np; ++i) {
        cd[i] = std::cos(kTwoPi * grid.df * p.t[i]);
        sd[i] = std::sin(kTwoPi * grid.df * p.t[i]);
    }
    const std::size_t units = (grid.count + kUnitFrequencies - 1) / kUnitFrequencies;
    runUnits(units, threads, progress, [&](std::size_t u) {
        const std::size_t k0 = u * kUnitFrequencies;
        const std::size_t nf = std::min(kUnitFrequencies, grid.count - k0);
        const double f0 = grid.frequency(k0);
        std::vector<double> acc(6 * nf, 0.0), C(kChunkPoints), S(kChunkPoints);
        for (std::size_t i0 = 0; i0 < np; i0 += kChunkPoints) {
            if (progress && progress->cancel.load(std::memory_order_relaxed)) return;
            const std::size_t n = std::min(kChunkPoints, np - i0);
            for (std::size_t i = 0; i < n; ++i) {
                double x = f0 * p.t[i0 + i];
                x -= std::floor(x);
                C[i] = std::cos(kTwoPi * x);
                S[i] = std::sin(kTwoPi * x);
            }
#ifdef TALIVEN_AVX2
            if (haveAvx2()) {
                sumsAvx2(n, nf, &p.w[i0], &p.wy[i0], &cd[i0], &sd[i0], C.data(), S.data(),
                         acc.data());
                continue;
            }
#endif
            sumsScalar(n, nf, &p.w[i0], &p.wy[i0], &cd[i0], &sd[i0], C.data(), S.data(),
                       acc.data());
        }
        for (std::size_t k = 0; k < nf; ++k) {
            const double* a = &acc[6 * k];
            out.power[k0 + k] = powerOf({a[0], a[1], a[2], a[3], a[4], a[5]}, p.yy);
        }
        if (progress) progress->done.fetch_add(nf, std::memory_order_relaxed);
    });
    out.cancelled = progress && progress->cancel.load();
    return out;
}

namespace {

// Stellingwerf's theta at one frequency: the pooled variance inside the phase bins (each of the
// `covers` binnings shifted by a fraction of a bin) over the whole variance. Weights are scaled
// to a mean of 1 so the counts keep their meaning.
struct PdmScratch {
    std::vector<double> n, sw, swy, swyy;
};

double thetaAt(const Prepared& p, double f, int bins, int covers, PdmScratch& s) {
    const int fine = bins * covers;
    s.n.assign(fine, 0.0);
    s.sw.assign(fine, 0.0);
    s.swy.assign(fine, 0.0);
    s.swyy.assign(fine, 0.0);
    const double scale = static_cast<double>(p.n);
    for (std::size_t i = 0; i < p.n; ++i) {
        double x = f * p.t[i];
        x -= std::floor(x);
        const int j = std::min(static_cast<int>(x * fine), fine - 1);
        const double w = p.w[i] * scale;
        s.n[j] += 1;
        s.sw[j] += w;
        s.swy[j] += w * p.y[i];
        s.swyy[j] += w * p.y[i] * p.y[i];
    }
    double sse = 0, dof = 0;
    for (int c = 0; c < covers; ++c)
        for (int b = 0; b < bins; ++b) {
            double n = 0, sw = 0, swy = 0, swyy = 0;
            for (int q = 0; q < covers; ++q) {
                const int j = (b * covers + c + q) % fine;
                n += s.n[j], sw += s.sw[j], swy += s.swy[j], swyy += s.swyy[j];
            }
            if (n < 1 || !(sw > 0)) continue;
            sse += swyy - swy * swy / sw;
            dof += n - 1;
        }
    const double total = p.yy * scale / static_cast<double>(p.n - 1);
    if (!(dof > 0) || !(total > 0)) return 1;
    return std::max(sse, 0.0) / dof / total;
}

}  // namespace

Periodogram phaseDispersion(const PeriodogramInput& in, const FrequencyGrid& grid,
                            Progress* progress, unsigned threads, int bins, int covers) {
    Periodogram out;
    out.method = PeriodMethod::PhaseDispersion;
    out.grid = grid;
    out.power.assign(grid.count, 1.0);
    const Prepared p = prepare(in);
    bins = std::max(bins, 2);
    covers = std::max(covers, 1);
    if (p.n < 3 || grid.count == 0) return out;
    constexpr std::size_t unit = 256;
    const std::size_t units = (grid.count + unit - 1) / unit;
    runUnits(units, threads, progress, [&](std::size_t u) {
        PdmScratch s;
        const std::size_t k0 = u * unit, k1 = std::min(grid.count, k0 + unit);
        for (std::size_t k = k0; k < k1; ++k)
            out.power[k] = thetaAt(p, grid.frequency(k), bins, covers, s);
        if (progress) progress->done.fetch_add(k1 - k0, std::memory_order_relaxed);
    });
    out.cancelled = progress && progress->cancel.load();
    return out;
}

double baluevFalseAlarm(double power, std::size_t n, double fMax, double timeVariance) {
    if (n < 4) return 1;
    const double z = std::clamp(power, 0.0, 1.0);
    if (z >= 1) return 0;
    if (z <= 0) return 1;
    const double nh = static_cast<double>(n) - 1, nk = static_cast<double>(n) - 3;
    const double log1mz = std::log1p(-z);
    // The probability that one frequency reaches z, and Davies' bound of the number of
    // up-crossings over the band, W = fMax * Teff with Teff = sqrt(4 pi var(t)).
    const double logSingle = 0.5 * nk * log1mz;
    const double w = fMax * std::sqrt(4 * std::numbers::pi * std::max(timeVariance, 0.0));
    if (!(w > 0)) return std::exp(logSingle);
    const double logGamma =
        0.5 * std::log(2 / nh) + std::lgamma(nh / 2) - std::lgamma((nh - 1) / 2);
    const double logTau =
        logGamma + std::log(w) + 0.5 * (nk - 1) * log1mz + 0.5 * std::log(0.5 * nh * z);
    const double tau = std::exp(logTau);
    // 1 - (1 - single) exp(-tau), without losing the small values.
    const double fap = -std::expm1(std::log1p(-std::exp(logSingle)) - tau);
    return std::clamp(fap, 0.0, 1.0);
}

std::vector<Peak> bestPeaks(const PeriodogramInput& in, const Periodogram& pg, std::size_t count) {
    std::vector<Peak> peaks;
    const std::vector<double>& v = pg.power;
    const std::size_t m = v.size();
    if (m == 0 || count == 0) return peaks;
    const bool high = pg.method == PeriodMethod::LombScargle;
    auto better = [high](double a, double b) { return high ? a > b : a < b; };
    std::vector<std::size_t> extremes;
    for (std::size_t k = 0; k < m; ++k) {
        const bool left = k == 0 || !better(v[k - 1], v[k]);
        const bool right = k + 1 == m || better(v[k], v[k + 1]);
        if (left && right) extremes.push_back(k);
    }
    std::sort(extremes.begin(), extremes.end(),
              [&](std::size_t a, std::size_t b) { return better(v[a], v[b]); });
    if (extremes.size() > 3 * count) extremes.resize(3 * count);

    const Prepared p = prepare(in);
    const double df = pg.grid.df;
    PdmScratch scratch;
    for (std::size_t k : extremes) {
        double f = pg.grid.frequency(k), stat = v[k];
        if (high) {
            // Golden-section search of the exact power between the neighbouring trial frequencies.
            double a = f - df, b = f + df;
            const double g = (std::sqrt(5.0) - 1) / 2;
            double x1 = b - g * (b - a), x2 = a + g * (b - a);
            double p1 = powerOf(directSums(p, x1), p.yy), p2 = powerOf(directSums(p, x2), p.yy);
            for (int it = 0; it < 40; ++it) {
                if (p1 > p2) {
                    b = x2, x2 = x1, p2 = p1;
                    x1 = b - g * (b - a);
                    p1 = powerOf(directSums(p, x1), p.yy);
                } else {
                    a = x1, x1 = x2, p1 = p2;
                    x2 = a + g * (b - a);
                    p2 = powerOf(directSums(p, x2), p.yy);
                }
            }
            const double fr = (a + b) / 2, pr = powerOf(directSums(p, fr), p.yy);
            if (pr >= stat) f = fr, stat = pr;
        } else if (k > 0 && k + 1 < m) {
            const double y0 = v[k - 1], y1 = v[k], y2 = v[k + 1];
            const double den = y0 - 2 * y1 + y2;
            if (den > 0) {
                const double d = std::clamp(0.5 * (y0 - y2) / den, -0.5, 0.5);
                const double fr = f + d * df;
                const double tr = thetaAt(p, fr, 10, 2, scratch);
                if (tr <= stat) f = fr, stat = tr;
            }
        }
        bool same = false;
        for (const Peak& q : peaks)
            if (std::abs(q.frequency - f) < df / 2) same = true;
        if (same || !(f > 0)) continue;
        Peak pk;
        pk.frequency = f;
        pk.period = 1 / f;
        pk.power = stat;
        const SineFit fit = fitPrepared(p, f);
        pk.amplitude = fit.amplitude;
        // The frequency's standard error of a sine in white noise (Montgomery & O'Donoghue
        // 1999): sqrt(6 / N) sigma / (pi T A).
        if (fit.amplitude > 0 && p.span > 0)
            pk.periodError = std::sqrt(6.0 / static_cast<double>(p.n)) * fit.residualRms /
                             (std::numbers::pi * p.span * fit.amplitude) / (f * f);
        if (high)
            pk.falseAlarm = baluevFalseAlarm(stat, p.n, pg.grid.frequency(m - 1), p.timeVariance);
        peaks.push_back(pk);
    }
    std::stable_sort(peaks.begin(), peaks.end(),
                     [&](const Peak& a, const Peak& b) { return better(a.power, b.power); });
    if (peaks.size() > count) peaks.resize(count);

    // Aliases: a peak that lies, within the resolution, one or two cycles a day (solar or
    // sidereal) or a year away from a stronger one, or at that distance from its mirror image
    // through zero frequency.
    const double resolution = p.span > 0 ? 1 / p.span : 0;
    constexpr double kYear = 365.25, kSidereal = 1.00273791;
    for (std::size_t i = 1; i < peaks.size(); ++i) {
        for (std::size_t j = 0; j < i && peaks[i].alias == AliasKind::None; ++j) {
            const double fi = peaks[i].frequency, fj = peaks[j].frequency;
            for (int mcyc : {1, -1, 2, -2}) {
                for (double d : {fi - fj, fi + fj}) {
                    const double dayTol = 2 * resolution + (kSidereal - 1) * std::abs(mcyc);
                    if (std::abs(d - mcyc * (kSidereal + 1) / 2) < dayTol) {
                        peaks[i].alias = AliasKind::OneDay;
                    } else if (p.span > 1.5 * kYear &&
                               std::abs(d - mcyc / kYear) < std::max(0.25 / kYear, resolution)) {
                        peaks[i].alias = AliasKind::Yearly;
                    }
                    if (peaks[i].alias != AliasKind::None) {
                        peaks[i].aliasOf = static_cast<int>(j);
                        peaks[i].cycles = mcyc;
                        break;
                    }
                }
                if (peaks[i].alias != AliasKind::None) break;
            }
        }
    }
    return peaks;
}

}  // namespace taliven::analysis
