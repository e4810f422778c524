// SPDX-License-Identifier: GPL-3.0-or-later
// A figure measured against its anchor in the same run: the two run alternately, after one round
// of each to warm up, and the benchmark reports the median of each and their ratio. The machine's
// load then moves both alike, and the ratio is the number to compare between runs.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

inline constexpr int kPairedRounds = 5;

inline double medianOf(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0.0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

// Seconds taken by one call of f.
template <class F>
double secondsOf(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Register with ->UseManualTime()->Iterations(1): the time shown is the figure's median, the
// counters "figure_ms", "anchor_ms" and "ratio" hold both medians and figure / anchor.
template <class Figure, class Anchor>
void measurePaired(benchmark::State& state, Figure&& figure, Anchor&& anchor,
                   int rounds = kPairedRounds) {
    for (auto _ : state) {
        secondsOf(anchor);
        secondsOf(figure);
        std::vector<double> f, a;
        for (int i = 0; i < rounds; ++i) {
            a.push_back(secondsOf(anchor));
            f.push_back(secondsOf(figure));
        }
        const double fm = medianOf(f), am = medianOf(a);
        state.SetIterationTime(fm);
        state.counters["figure_ms"] = fm * 1e3;
        state.counters["anchor_ms"] = am * 1e3;
        state.counters["ratio"] = am > 0 ? fm / am : 0.0;
    }
}
