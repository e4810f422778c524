// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/extremum.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace taliven::analysis {

namespace {

// Linear interpolation of the measures at t (t inside [ts.front(), ts.back()]).
double interpolate(std::span<const double> ts, std::span<const double> ms, double t) {
    auto it = std::lower_bound(ts.begin(), ts.end(), t);
    if (it == ts.begin()) return ms.front();
    if (it == ts.end()) return ms.back();
    const std::size_t j = static_cast<std::size_t>(it - ts.begin());
    const double t0 = ts[j - 1], t1 = ts[j];
    if (!(t1 > t0)) return ms[j];
    return ms[j - 1] + (ms[j] - ms[j - 1]) * (t - t0) / (t1 - t0);
}

// The measures read at even steps (the method's interpolation), then read between the steps
// linearly in O(1).
struct EvenSeries {
    double t0 = 0, step = 0;
    std::vector<double> m;
    double at(double t) const {
        const double x = std::clamp((t - t0) / step, 0.0, static_cast<double>(m.size() - 1));
        const std::size_t j = std::min(static_cast<std::size_t>(x), m.size() - 2);
        return m[j] + (m[j + 1] - m[j]) * (x - static_cast<double>(j));
    }
};

double reflection(const EvenSeries& g, double T, int pairs) {
    double s = 0;
    for (int k = 1; k <= pairs; ++k) {
        const double d = g.at(T + k * g.step) - g.at(T - k * g.step);
        s += d * d;
    }
    return s;
}

// The even series of the measures (the method's interpolation at steps of the mean spacing).
EvenSeries evenSeries(std::span<const double> t, std::span<const double> mag) {
    EvenSeries g;
    const std::size_t n = t.size();
    g.t0 = t.front();
    g.step = (t.back() - t.front()) / static_cast<double>(n - 1);
    g.m.resize(n);
    for (std::size_t j = 0; j < n; ++j) g.m[j] = interpolate(t, mag, g.t0 + j * g.step);
    return g;
}

struct KvwFit {
    bool ok = false;
    double time = 0, A = 0, B = 0, C = 0;
    int pairs = 0;
};

// The three reflections about T1 - step, T1, T1 + step and the parabola through them:
// S(T) = A x^2 + B x + C, x = T - T1.
KvwFit parabolaAbout(const EvenSeries& g, double T1, double t0, double t1) {
    KvwFit f;
    const double step = g.step;
    f.pairs = static_cast<int>(std::floor(std::min(T1 - t0, t1 - T1) / step)) - 1;
    if (f.pairs < 2) return f;
    const double sm = reflection(g, T1 - step, f.pairs);
    const double s0 = reflection(g, T1, f.pairs);
    const double sp = reflection(g, T1 + step, f.pairs);
    f.A = (sp + sm - 2 * s0) / (2 * step * step);
    f.B = (sp - sm) / (2 * step);
    f.C = s0;
    if (!(f.A > 0)) return f;
    f.time = T1 - f.B / (2 * f.A);
    f.ok = true;
    return f;
}

Timing kweeVanWoerden(std::span<const double> t, std::span<const double> mag, Timing r) {
    const std::size_t n = t.size();
    r.points = static_cast<int>(n);
    if (n < 8 || !(t.back() > t.front())) {
        r.failure = TimingFailure::TooFewPoints;
        return r;
    }
    const double t0 = t.front(), t1 = t.back();
    const EvenSeries g = evenSeries(t, mag);
    const double step = g.step;
    // First guess: the trial instant whose mean squared reflection difference is least, with at
    // least a quarter of the span on either side; a coarse scan, then a fine one about its best.
    const int minPairs = std::max(3, static_cast<int>(n / 4));
    const double lo = t0 + (minPairs + 1) * step, hi = t1 - (minPairs + 1) * step;
    double best = std::numeric_limits<double>::infinity(), T1 = 0;
    auto scan = [&](double from, double to, double by) {
        for (double T = std::max(from, lo); T <= std::min(to, hi) + 1e-12; T += by) {
            const int k = static_cast<int>(std::floor(std::min(T - t0, t1 - T) / step)) - 1;
            if (k < minPairs) continue;
            const double s = reflection(g, T, k) / k;
            if (s < best) best = s, T1 = T;
        }
    };
    const double coarse = std::max(step / 4, (hi - lo) / 200);
    scan(lo, hi, coarse);
    if (!std::isfinite(best)) {
        r.failure = TimingFailure::TooFewPoints;
        return r;
    }
    scan(T1 - coarse, T1 + coarse, step / 4);
    const KvwFit f = parabolaAbout(g, T1, t0, t1);
    if (!f.ok) {
        r.failure = TimingFailure::NoExtremum;
        return r;
    }
    r.time = f.time;
    // The method's own error: Z independent pairs, N / 4 of the measures inside the reflected
    // window (each enters both branches after the interpolation).
    const double wlo = r.time - f.pairs * step, whi = r.time + f.pairs * step;
    const auto used =
        std::count_if(t.begin(), t.end(), [&](double x) { return x >= wlo && x <= whi; });
    const double Z = std::max(2.0, static_cast<double>(used) / 4);
    r.formulaError =
        std::sqrt(std::max((4 * f.A * f.C - f.B * f.B) / (4 * f.A * f.A * (Z - 1)), 0.0));
    // That formula is known to be too small (the interpolated values are correlated); the error
    // given is the grouped jackknife's: the time again without each sixteenth of the measures
    // (taken evenly across the span), about the same first guess.
    constexpr int kGroups = 16;
    std::vector<double> times;
    std::vector<double> ts, ms;
    for (int gi = 0; gi < kGroups; ++gi) {
        ts.clear(), ms.clear();
        for (std::size_t i = 0; i < n; ++i)
            if (static_cast<int>(i % kGroups) != gi) ts.push_back(t[i]), ms.push_back(mag[i]);
        if (ts.size() < 8 || !(ts.back() > ts.front())) continue;
        const KvwFit j = parabolaAbout(evenSeries(ts, ms), T1, ts.front(), ts.back());
        if (j.ok) times.push_back(j.time);
    }
    if (times.size() >= kGroups / 2) {
        double mean = 0;
        for (double x : times) mean += x;
        mean /= static_cast<double>(times.size());
        double ss = 0;
        for (double x : times) ss += (x - mean) * (x - mean);
        const double gN = static_cast<double>(times.size());
        r.error = std::sqrt((gN - 1) / gN * ss);
    } else {
        r.error = r.formulaError;
    }
    r.magnitude = g.at(r.time);
    if (r.time - t0 < step || t1 - r.time < step) r.failure = TimingFailure::AtEdge;
    return r;
}

// Weighted least squares by Householder reflections: solves min |W^(1/2)(X a - y)| and gives
// the coefficients and (X^T W X)^-1.
struct LeastSquares {
    bool ok = false;
    std::vector<double> a;    // coefficients
    std::vector<double> cov;  // (X^T W X)^-1, p x p, row-major
    double chi2 = 0;
};

LeastSquares solve(std::vector<double> X, std::vector<double> y, std::size_t n, std::size_t p) {
    LeastSquares out;
    // X is n x p row-major, already multiplied by the square roots of the weights, as is y.
    for (std::size_t k = 0; k < p; ++k) {
        double norm = 0;
        for (std::size_t i = k; i < n; ++i) norm += X[i * p + k] * X[i * p + k];
        norm = std::sqrt(norm);
        if (!(norm > 0)) return out;
        const double alpha = X[k * p + k] > 0 ? -norm : norm;
        std::vector<double> v(n - k);
        for (std::size_t i = k; i < n; ++i) v[i - k] = X[i * p + k];
        v[0] -= alpha;
        double vv = 0;
        for (double x : v) vv += x * x;
        if (!(vv > 0)) continue;
        for (std::size_t j = k; j < p; ++j) {
            double d = 0;
            for (std::size_t i = k; i < n; ++i) d += v[i - k] * X[i * p + j];
            d *= 2 / vv;
            for (std::size_t i = k; i < n; ++i) X[i * p + j] -= d * v[i - k];
        }
        double d = 0;
        for (std::size_t i = k; i < n; ++i) d += v[i - k] * y[i];
        d *= 2 / vv;
        for (std::size_t i = k; i < n; ++i) y[i] -= d * v[i - k];
    }
    // R a = Q^T y; the residual is the rest of Q^T y.
    out.a.assign(p, 0.0);
    for (std::size_t k = p; k-- > 0;) {
        double s = y[k];
        for (std::size_t j = k + 1; j < p; ++j) s -= X[k * p + j] * out.a[j];
        const double rkk = X[k * p + k];
        if (!(std::abs(rkk) > 1e-300)) return out;
        out.a[k] = s / rkk;
    }
    for (std::size_t i = p; i < n; ++i) out.chi2 += y[i] * y[i];
    // (R^T R)^-1 = R^-1 R^-T.
    std::vector<double> Ri(p * p, 0.0);
    for (std::size_t c = 0; c < p; ++c) {
        for (std::size_t k = p; k-- > 0;) {
            double s = k == c ? 1.0 : 0.0;
            for (std::size_t j = k + 1; j < p; ++j) s -= X[k * p + j] * Ri[j * p + c];
            Ri[k * p + c] = s / X[k * p + k];
        }
    }
    out.cov.assign(p * p, 0.0);
    for (std::size_t i = 0; i < p; ++i)
        for (std::size_t j = 0; j < p; ++j) {
            double s = 0;
            for (std::size_t k = 0; k < p; ++k) s += Ri[i * p + k] * Ri[j * p + k];
            out.cov[i * p + j] = s;
        }
    out.ok = true;
    return out;
}

double poly(const std::vector<double>& a, double x) {
    double s = 0;
    for (std::size_t k = a.size(); k-- > 0;) s = s * x + a[k];
    return s;
}
double derivative(const std::vector<double>& a, double x, int order) {
    double s = 0;
    for (std::size_t k = a.size(); k-- > static_cast<std::size_t>(order);) {
        double c = a[k];
        for (int q = 0; q < order; ++q) c *= static_cast<double>(k - q);
        s = s * x + c;
    }
    return s;
}

LeastSquares fitDegree(std::span<const double> x, std::span<const double> mag,
                       const std::vector<double>& sw, int degree) {
    const std::size_t n = x.size(), p = static_cast<std::size_t>(degree) + 1;
    std::vector<double> X(n * p), y(n);
    for (std::size_t i = 0; i < n; ++i) {
        double v = sw[i];
        for (std::size_t k = 0; k < p; ++k, v *= x[i]) X[i * p + k] = v;
        y[i] = sw[i] * mag[i];
    }
    return solve(std::move(X), std::move(y), n, p);
}

// The extremum of one fitted polynomial inside [-1, 1] (x scaled): the least magnitude for a
// maximum of light (sign 1), the greatest for a minimum (sign -1), sought on a fine grid and
// polished by Newton's method on the derivative; its variance in x from the coefficients'.
struct PolyExtremum {
    TimingFailure failure = TimingFailure::None;
    double x = 0, var = 0;
};

PolyExtremum extremumOf(const LeastSquares& fit, double sign, double s2) {
    PolyExtremum e;
    constexpr int kGrid = 2000;
    int bestI = 0;
    double bestV = std::numeric_limits<double>::infinity();
    for (int i = 0; i <= kGrid; ++i) {
        const double v = sign * poly(fit.a, -1 + 2.0 * i / kGrid);
        if (v < bestV) bestV = v, bestI = i;
    }
    e.x = -1 + 2.0 * bestI / kGrid;
    if (bestI == 0 || bestI == kGrid) {
        e.failure = TimingFailure::AtEdge;
        return e;
    }
    for (int it = 0; it < 20; ++it) {
        const double d2 = derivative(fit.a, e.x, 2);
        if (!(d2 != 0)) break;
        const double nx = e.x - derivative(fit.a, e.x, 1) / d2;
        if (!(std::abs(nx - e.x) < 2.0 / kGrid)) break;
        e.x = nx;
    }
    const double d2 = derivative(fit.a, e.x, 2);
    if (!(sign * d2 > 0)) {
        e.failure = TimingFailure::NoExtremum;
        return e;
    }
    // p'(x) = 0 moves by -(dp'/da_k) / p''(x) for a change of a_k.
    const std::size_t p = fit.a.size();
    std::vector<double> g(p, 0.0);
    for (std::size_t k = 1; k < p; ++k)
        g[k] = -static_cast<double>(k) * std::pow(e.x, static_cast<double>(k - 1)) / d2;
    double var = 0;
    for (std::size_t i = 0; i < p; ++i)
        for (std::size_t j = 0; j < p; ++j) var += g[i] * fit.cov[i * p + j] * g[j];
    e.var = std::max(var * s2, 0.0);
    return e;
}

Timing polynomial(std::span<const double> t, std::span<const double> mag,
                  std::span<const double> err, const TimingRequest& req, Timing r) {
    const std::size_t n = t.size();
    r.points = static_cast<int>(n);
    const int fixedDegree = req.degree;
    const int need = (fixedDegree > 0 ? fixedDegree : 2) + 2;
    if (n < static_cast<std::size_t>(std::max(need, 4))) {
        r.failure = TimingFailure::TooFewPoints;
        return r;
    }
    const double tc = (t.front() + t.back()) / 2, h = (t.back() - t.front()) / 2;
    if (!(h > 0)) {
        r.failure = TimingFailure::TooFewPoints;
        return r;
    }
    std::vector<double> x(n), sw(n);
    bool weighted = false;
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = (t[i] - tc) / h;
        weighted = weighted || (i < err.size() && err[i] > 0);
    }
    for (std::size_t i = 0; i < n; ++i)
        sw[i] = weighted && i < err.size() && err[i] > 0 ? 1 / err[i] : 1.0;
    if (weighted) {  // measures without an error weigh as the median of those given
        std::vector<double> given;
        for (std::size_t i = 0; i < n; ++i)
            if (i < err.size() && err[i] > 0) given.push_back(err[i]);
        std::nth_element(given.begin(), given.begin() + given.size() / 2, given.end());
        for (std::size_t i = 0; i < n; ++i)
            if (!(i < err.size() && err[i] > 0)) sw[i] = 1 / given[given.size() / 2];
    }
    const double sign = req.kind == ExtremumKind::Maximum ? 1.0 : -1.0;
    const double nn = static_cast<double>(n);

    struct Candidate {
        int degree;
        LeastSquares fit;
        PolyExtremum ext;
        double criterion;
    };
    std::vector<Candidate> fits;
    const int lo = fixedDegree > 0 ? fixedDegree : 2;
    const int hi = fixedDegree > 0 ? fixedDegree
                                   : std::min(std::max(req.maxDegree, 2), static_cast<int>(n) - 3);
    for (int d = lo; d <= hi; ++d) {
        LeastSquares f = fitDegree(x, mag, sw, d);
        if (!f.ok) continue;
        const double k = d + 1;
        const double dof = nn - k;
        if (dof <= 0) continue;
        // The covariance is scaled by the reduced chi-square, so the scatter about the fit sets
        // the error even when the measures' own errors are off.
        const PolyExtremum e = extremumOf(f, sign, f.chi2 / dof);
        // Akaike's criterion with the small-sample correction (AICc).
        const double aicc = nn * std::log(std::max(f.chi2, 1e-300) / nn) + 2 * k +
                            (nn - k - 1 > 0 ? 2 * k * (k + 1) / (nn - k - 1) : 1e300);
        fits.push_back({d, std::move(f), e, aicc});
    }
    if (fits.empty()) {
        r.failure = TimingFailure::TooFewPoints;
        return r;
    }
    const auto best = std::min_element(fits.begin(), fits.end(), [](const auto& a, const auto& b) {
        return a.criterion < b.criterion;
    });
    r.degree = best->degree;
    r.failure = best->ext.failure;
    if (r.ok()) {
        // With the degree chosen, the time is averaged over the degrees with Akaike's weights
        // and its error includes their spread (Burnham & Anderson's unconditional error): one
        // degree alone hides how much the time depends on that choice, and for the steep,
        // lopsided maxima of RRab stars that is often more than its own error.
        double wsum = 0, mean = 0;
        std::vector<double> w(fits.size(), 0.0);
        for (std::size_t i = 0; i < fits.size(); ++i) {
            if (fits[i].ext.failure != TimingFailure::None) continue;
            w[i] = std::exp(-(fits[i].criterion - best->criterion) / 2);
            wsum += w[i];
            mean += w[i] * fits[i].ext.x;
        }
        mean /= wsum;
        double sd = 0;
        for (std::size_t i = 0; i < fits.size(); ++i) {
            if (!(w[i] > 0)) continue;
            const double dx = fits[i].ext.x - mean;
            sd += w[i] / wsum * std::sqrt(fits[i].ext.var + dx * dx);
        }
        r.time = tc + h * mean;
        r.error = h * sd;
    } else {
        r.time = tc + h * best->ext.x;
    }
    r.magnitude = poly(best->fit.a, (r.time - tc) / h);
    constexpr int kCurve = 200;
    for (int i = 0; i <= kCurve; ++i) {
        const double xi = -1 + 2.0 * i / kCurve;
        r.curveT.push_back(tc + h * xi);
        r.curveMag.push_back(poly(best->fit.a, xi));
    }
    return r;
}

}  // namespace

std::string_view methodName(TimingMethod m) {
    return m == TimingMethod::KweeVanWoerden ? "KvW" : "poly";
}

Timing timeExtremum(std::span<const double> t, std::span<const double> mag,
                    std::span<const double> err, const TimingRequest& request) {
    Timing r;
    r.method = request.method;
    r.kind = request.kind;
    const std::size_t n = std::min(t.size(), mag.size());
    t = t.first(n);
    mag = mag.first(n);
    if (request.method == TimingMethod::KweeVanWoerden) return kweeVanWoerden(t, mag, r);
    return polynomial(t, mag, err, request, r);
}

}  // namespace taliven::analysis
