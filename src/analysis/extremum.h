// SPDX-License-Identifier: GPL-3.0-or-later
// The time of one maximum or minimum from the measures of a span around it: the method of Kwee
// & van Woerden (1956), which reflects the branches about a trial instant, and a least-squares
// polynomial, its degree given or chosen by Akaike's information criterion (AICc, the time then
// averaged over the degrees); each with its
// standard error.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace taliven::analysis {

enum class ExtremumKind : std::uint8_t { Maximum, Minimum };  // of the light (magnitudes reversed)
enum class TimingMethod : std::uint8_t { KweeVanWoerden, Polynomial };

std::string_view methodName(TimingMethod m);  // "KvW", "poly"

struct TimingRequest {
    ExtremumKind kind = ExtremumKind::Maximum;
    TimingMethod method = TimingMethod::Polynomial;
    int degree = 0;  // polynomial degree; 0 chooses it (2 up to maxDegree)
    int maxDegree = 8;
};

enum class TimingFailure : std::uint8_t {
    None,
    TooFewPoints,  // fewer points than the method needs
    NoExtremum,    // the curve has no extremum of that kind inside the span
    AtEdge,        // the extremum found is at the edge of the span: the span must hold both sides
};

struct Timing {
    TimingFailure failure = TimingFailure::None;
    bool ok() const { return failure == TimingFailure::None; }
    double time = 0, error = 0;  // days, in the scale of the dates given
    double formulaError = 0;     // Kwee-van Woerden: the error of their formula (see error)
    double magnitude = 0;        // at the extremum
    int points = 0;
    int degree = 0;  // of the polynomial
    TimingMethod method = TimingMethod::Polynomial;
    ExtremumKind kind = ExtremumKind::Maximum;
    std::vector<double> curveT, curveMag;  // the fitted polynomial, for drawing
};

// t increasing; err 0 where not given (then the points weigh alike).
Timing timeExtremum(std::span<const double> t, std::span<const double> mag,
                    std::span<const double> err, const TimingRequest& request);

}  // namespace taliven::analysis
