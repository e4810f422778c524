// SPDX-License-Identifier: GPL-3.0-or-later
#include "analysis/oc.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "catalogue/files.h"
#include "catalogue/textutil.h"

namespace taliven::analysis {

// Turns a star's timings into cycle numbers and O-C residuals, fits those residuals, and moves the
// timings to and from text. Times pass through elementsTime before they are counted in the fits
// and the CSV, so the counting is in HJD. fitPoly does the least squares on the residuals, and
// fitLinear and fitQuadratic add its corrections back to the elements they were given.
// formatTimings and parseTimings are two halves of one format: the header, the field order and the
// words for method, kind and scale must change in both together.
double cycleOf(double time, const CycleElements& e) {
    if (!e.valid()) return 0;
    return std::round((time - e.epoch) / e.period) + 0.0;  // never -0
}

// With epoch 1000 and period 2, time 1005.1 is 2.55 periods on, so it counts as cycle 3 and gives
// 1005.1 - 1006 = -0.9. The result stays within half a period either way. Invalid elements also
// give 0, so callers test valid() first.
double ocOf(double time, const CycleElements& e) {
    if (!e.valid()) return 0;
    return time - (e.epoch + cycleOf(time, e) * e.period);
}

double elementsTime(const TimingRecord& r, const CycleElements& e) {
    return inScale(r.time, r.scale, TimeScale::HJD, e.raHours, e.decDegrees);
}

namespace {

// Weighted least squares of T against powers of E (p = 2 or 3 parameters) by the normal
// equations on E scaled to its range, which keeps them well conditioned.
struct PolyFit {
    bool ok = false;
    // Set even when ok is false, so the callers can report how many timings qualified.
    int used = 0;
    double meanCycle = 0, span = 0;
    // Corrections to the elements per power of unscaled E, in days, with their covariance. With p
    // = 2, c[2] stays 0.
    double c[3]{}, cov[3][3]{};
    double rms = 0;
};

// Row operations turn the left p columns into the identity, which leaves the inverse in the right
// p. `out` is written only on success.
bool invert(double m[3][3], int p, double out[3][3]) {
    // Gauss-Jordan with partial pivoting on a copy.
    double a[3][6]{};
    for (int i = 0; i < p; ++i) {
        for (int j = 0; j < p; ++j) a[i][j] = m[i][j];
        a[i][p + i] = 1;
    }
    for (int c = 0; c < p; ++c) {
        int piv = c;
        for (int r = c + 1; r < p; ++r)
            if (std::abs(a[r][c]) > std::abs(a[piv][c])) piv = r;
        // The negated test also rejects a NaN pivot, which a plain "less than" would let through.
        if (!(std::abs(a[piv][c]) > 1e-300)) return false;
        for (int j = 0; j < 2 * p; ++j) std::swap(a[c][j], a[piv][j]);
        const double d = a[c][c];
        for (int j = 0; j < 2 * p; ++j) a[c][j] /= d;
        for (int r = 0; r < p; ++r) {
            if (r == c) continue;
            const double f = a[r][c];
            for (int j = 0; j < 2 * p; ++j) a[r][j] -= f * a[c][j];
        }
    }
    for (int i = 0; i < p; ++i)
        for (int j = 0; j < p; ++j) out[i][j] = a[i][p + j];
    return true;
}

PolyFit fitPoly(const std::vector<TimingRecord>& timings, const CycleElements& e, int p) {
    PolyFit f;
    if (!e.valid()) return f;
    std::vector<double> E, T, W;  // T: O-C
    bool anyError = false;
    auto used = [&](const TimingRecord& r) {
        return !r.excluded && std::isfinite(r.time) && e.counts(r);
    };
    // Whether any timing has an error must be known before the first weight is set, hence a pass
    // of its own.
    for (const TimingRecord& r : timings)
        if (used(r)) anyError = anyError || r.error > 0;
    for (const TimingRecord& r : timings) {
        if (!used(r)) continue;
        const double t = elementsTime(r, e);
        E.push_back(cycleOf(t, e));
        // O-C about the current elements: small numbers, the fit adds them to the elements.
        T.push_back(ocOf(t, e));
        // Weight 0 is only a mark here: the median step below replaces it.
        W.push_back(anyError ? (r.error > 0 ? 1 / (r.error * r.error) : 0) : 1);
    }
    // A timing without an error when others have one weighs as the median of theirs.
    if (anyError) {
        std::vector<double> w;
        for (double x : W)
            if (x > 0) w.push_back(x);
        // For an even count this is the upper of the two middle weights: errors 0.001 and 0.002
        // give weights 1e6 and 2.5e5, and a timing without an error gets 1e6.
        std::nth_element(w.begin(), w.begin() + w.size() / 2, w.end());
        for (double& x : W)
            if (!(x > 0)) x = w[w.size() / 2];
    }
    const std::size_t n = E.size();
    f.used = static_cast<int>(n);
    double sw = 0, swe = 0, tMin = HUGE_VAL, tMax = -HUGE_VAL;
    for (std::size_t i = 0; i < n; ++i) sw += W[i], swe += W[i] * E[i];
    f.meanCycle = sw > 0 ? swe / sw : 0;
    for (const TimingRecord& r : timings)
        if (used(r)) {
            const double t = elementsTime(r, e);
            tMin = std::min(tMin, t), tMax = std::max(tMax, t);
        }
    f.span = n > 0 ? tMax - tMin : 0;
    // Repeated cycles add no information on the curve's shape and would leave the matrix singular.
    // Timings on cycles 5, 5 and 9 allow a line but not a parabola.
    std::vector<double> distinct(E);
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    if (n < static_cast<std::size_t>(p) || distinct.size() < static_cast<std::size_t>(p)) return f;
    // Cycles from -200 to 5000 become -0.04 to 1. Unscaled, the quadratic's matrix would mix sums
    // of 1 with sums of E^4, near 6e14 per timing.
    const double scale =
        std::max(1.0, std::max(std::abs(distinct.front()), std::abs(distinct.back())));
    double N[3][3]{}, b[3]{};
    for (std::size_t i = 0; i < n; ++i) {
        const double x = E[i] / scale;
        const double v[3] = {1, x, x * x};
        for (int j = 0; j < p; ++j) {
            b[j] += W[i] * v[j] * T[i];
            for (int k = 0; k < p; ++k) N[j][k] += W[i] * v[j] * v[k];
        }
    }
    double inv[3][3]{};
    if (!invert(N, p, inv)) return f;
    double c[3]{};
    for (int j = 0; j < p; ++j)
        for (int k = 0; k < p; ++k) c[j] += inv[j][k] * b[k];
    double chi2 = 0, ss = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = E[i] / scale;
        // One formula serves both degrees, since c[2] is 0 for a line.
        const double r = T[i] - (c[0] + c[1] * x + c[2] * x * x);
        chi2 += W[i] * r * r;
        ss += r * r;
    }
    // Unweighted and divided by n, not by the degrees of freedom, so it describes the plain
    // scatter in days.
    f.rms = std::sqrt(ss / static_cast<double>(n));
    // Errors as given when the fit has no freedom; otherwise scaled by the reduced chi-square
    // (with equal weights, that is the scatter itself).
    const double dof = static_cast<double>(n) - p;
    // With given errors the factor never falls below 1: a reduced chi-square of 0.4 leaves them as
    // they are, while 2.5 widens them by sqrt(2.5), about 1.58.
    const double s2 = dof > 0 ? (anyError ? std::max(chi2 / dof, 1.0) : chi2 / dof) : 1.0;
    // Undoes the scaling: c[1] * (E / scale) equals (c[1] / scale) * E. A covariance takes the
    // factors of both its parameters.
    const double unit[3] = {1, 1 / scale, 1 / (scale * scale)};
    for (int j = 0; j < p; ++j) {
        f.c[j] = c[j] * unit[j];
        for (int k = 0; k < p; ++k) f.cov[j][k] = inv[j][k] * s2 * unit[j] * unit[k];
    }
    f.ok = true;
    return f;
}

}  // namespace

// The residuals follow dT + dP * E, so the two coefficients are added to the old epoch and period.
// Cycle numbers stay those of `e`, which must already be good enough to assign the right cycle to
// each timing.
LinearFit fitLinear(const std::vector<TimingRecord>& timings, const CycleElements& e) {
    LinearFit out;
    const PolyFit f = fitPoly(timings, e, 2);
    out.used = f.used;
    if (!f.ok) return out;
    out.ok = true;
    out.epoch = e.epoch + f.c[0];
    out.epochError = std::sqrt(f.cov[0][0]);
    out.period = e.period + f.c[1];
    out.periodError = std::sqrt(f.cov[1][1]);
    out.rms = f.rms;
    // Rounded so that the moved epoch still falls on a predicted extremum, not between two.
    const double ec = std::round(f.meanCycle);
    out.centralEpoch = out.epoch + ec * out.period;
    // Variance of epoch + ec * period, including the covariance of the two. The clamp keeps
    // rounding from passing a slightly negative value to sqrt.
    out.centralEpochError =
        std::sqrt(std::max(f.cov[0][0] + 2 * ec * f.cov[0][1] + ec * ec * f.cov[1][1], 0.0));
    out.span = f.span;
    return out;
}

QuadraticFit fitQuadratic(const std::vector<TimingRecord>& timings, const CycleElements& e) {
    QuadraticFit out;
    const PolyFit f = fitPoly(timings, e, 3);
    out.used = f.used;
    if (!f.ok) return out;
    out.ok = true;
    out.epoch = e.epoch + f.c[0];
    out.epochError = std::sqrt(f.cov[0][0]);
    out.period = e.period + f.c[1];
    out.periodError = std::sqrt(f.cov[1][1]);
    // Taken as it is, because the elements have no quadratic term to add it to.
    out.q = f.c[2];
    out.qError = std::sqrt(f.cov[2][2]);
    // The period grows by 2q days each cycle, and dividing by the days in a cycle gives a rate per
    // day: q = 1e-9 with period 0.5 gives 4e-9. The error below carries only that of q.
    out.periodChange = 2 * out.q / out.period;
    out.periodChangeError = 2 * out.qError / out.period;
    out.rms = f.rms;
    return out;
}

// Every byte but ASCII letters, digits and "-" becomes "_", separators and dots included, so the
// star stays one path component. "AE*" and "UMa" give "AE__UMa.txt".
std::string timingsFile(std::string_view name, std::string_view abbrev) {
    std::string star = trim(name) + "_" + trim(abbrev);
    for (char& c : star) {
        const auto u = static_cast<unsigned char>(c);
        const bool safe =
            (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-';
        if (!safe) c = '_';
    }
    return (std::filesystem::path(kTimingsDir) / (star + ".txt")).string();
}

namespace {

// parseTimings skips this line by exact comparison. If the text changes, the header of files
// already saved is counted as an unreadable line.
constexpr std::string_view kHeader = "temps;erreur;methode;type;echelle;bande;points;exclu";

// Covers the delimiters of both the timings file and the CSV, as both writers use it. A band
// holding one of them reads back changed.
std::string cleanBand(std::string_view band) {
    std::string out;
    for (char c : band)
        out += (c == ';' || c == '\r' || c == '\n' || c == ',' || c == '"') ? '_' : c;
    return out;
}

// The whole trimmed field must be a number: "2.5x" fails, and so do "nan" and "inf", which
// from_chars itself accepts.
bool readDouble(std::string_view s, double& out) {
    s = trimView(s);
    if (s.empty()) return false;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

bool readInt(std::string_view s, int& out) {
    s = trimView(s);
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Empty fields are kept, so "a;;b" gives three and a trailing ";" adds one more. The views point
// into the caller's text.
std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = line.find(';', from);
        out.push_back(line.substr(from, at == std::string_view::npos ? line.npos : at - from));
        if (at == std::string_view::npos) return out;
        from = at + 1;
    }
}

}  // namespace

std::string formatTimings(const std::vector<TimingRecord>& timings) {
    std::string out(kHeader);
    out += "\r\n";
    // Six decimals of a day is about 0.09 s. A non-finite error is written as 0, meaning unknown,
    // because parseTimings would refuse the line otherwise.
    for (const TimingRecord& r : timings) {
        out += fmt::format("{:.6f};{:.6f};{};{};{};{};{};{}\r\n", r.time,
                           std::isfinite(r.error) ? r.error : 0.0, methodName(r.method),
                           r.kind == ExtremumKind::Maximum ? "max" : "min", timeScaleName(r.scale),
                           cleanBand(r.band), r.points, r.excluded ? 1 : 0);
    }
    return out;
}

std::vector<TimingRecord> parseTimings(std::string_view text, int* unreadable) {
    std::vector<TimingRecord> out;
    int bad = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        // Steps over at most one CR and one LF, so CR LF, LF alone and CR alone each end a line.
        pos = end;
        if (pos < text.size() && text[pos] == '\r') ++pos;
        if (pos < text.size() && text[pos] == '\n') ++pos;
        if (trimView(line).empty() || line == kHeader) continue;
        const auto f = fields(line);
        TimingRecord r;
        int excluded = 0;
        // The field count is tested first, since the later tests index up to f[7]. A line failing
        // midway leaves `r` half filled, but it is dropped.
        const bool ok = f.size() == 8 && readDouble(f[0], r.time) && readDouble(f[1], r.error) &&
                        (f[2] == "KvW" || f[2] == "poly") && (f[3] == "max" || f[3] == "min") &&
                        (f[4] == "HJD" || f[4] == "BJD(TDB)") && readInt(f[6], r.points) &&
                        readInt(f[7], excluded) && (excluded == 0 || excluded == 1) && r.error >= 0;
        if (!ok) {
            ++bad;
            continue;
        }
        r.method = f[2] == "KvW" ? TimingMethod::KweeVanWoerden : TimingMethod::Polynomial;
        r.kind = f[3] == "max" ? ExtremumKind::Maximum : ExtremumKind::Minimum;
        r.scale = f[4] == "HJD" ? TimeScale::HJD : TimeScale::BJD_TDB;
        r.band = std::string(f[5]);
        r.excluded = excluded == 1;
        out.push_back(std::move(r));
    }
    if (unreadable) *unreadable = bad;
    return out;
}

std::vector<TimingRecord> loadTimings(std::string_view name, std::string_view abbrev) {
    const auto text = readFile(timingsFile(name, abbrev));
    if (!text) return {};
    return parseTimings(*text);
}

bool saveTimings(std::string_view name, std::string_view abbrev,
                 const std::vector<TimingRecord>& timings) {
    std::error_code ec;
    // A directory that already exists is not an error here.
    std::filesystem::create_directories(kTimingsDir, ec);
    if (ec) return false;
    return writeFileAtomic(timingsFile(name, abbrev), formatTimings(timings));
}

std::string timingsCsv(const std::vector<TimingRecord>& timings, const CycleElements& e) {
    const TimeScale scale = timings.empty() ? TimeScale::HJD : timings.front().scale;
    std::string out = fmt::format("{},error,method,band,points,E,O-C\r\n", timeScaleName(scale));
    // Excluded timings are listed too, without a mark. Times are printed in their own scale while
    // E and O-C come from the HJD value.
    for (const TimingRecord& r : timings) {
        std::string band = cleanBand(r.band);
        out += fmt::format("{:.6f},{:.6f},{},{},{},", r.time, r.error, methodName(r.method), band,
                           r.points);
        if (e.valid())
            out += fmt::format("{:.0f},{:.6f}", cycleOf(elementsTime(r, e), e),
                               ocOf(elementsTime(r, e), e));
        else
            out += ",";
        out += "\r\n";
    }
    return out;
}

}  // namespace taliven::analysis
