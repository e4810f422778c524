// SPDX-License-Identifier: GPL-3.0-or-later
// A figure measured against its anchor in the same run: the two run alternately, after one round
// of each to warm up, and the benchmark reports the median of each and their ratio. The machine's
// load then moves both alike, and the ratio is the number to compare between runs.
#pragma once

#include <benchmark/benchmark.h>

#include <time.h>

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

// Processor seconds the whole process spent in one call of f, every thread's, in the kernel too:
// a thread that waits awake counts, one that sleeps does not.
template <class F>
double cpuSecondsOf(F&& f) {
    const auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    const double start = now();
    f();
    return now() - start;
}

struct WallClock {
    template <class F>
    static double of(F&& f) {
        return secondsOf(f);
    }
};
struct CpuClock {
    template <class F>
    static double of(F&& f) {
        return cpuSecondsOf(f);
    }
};

// Register with ->UseManualTime()->Iterations(1): the time shown is the figure's median, the
// counters "figure_ms", "anchor_ms" and "ratio" hold both medians and figure / anchor. With
// CpuClock the figures are processor times instead of elapsed ones.
template <class Clock = WallClock, class Figure, class Anchor>
void measurePaired(benchmark::State& state, Figure&& figure, Anchor&& anchor,
                   int rounds = kPairedRounds) {
    for (auto _ : state) {
        Clock::of(anchor);
        Clock::of(figure);
        std::vector<double> f, a;
        for (int i = 0; i < rounds; ++i) {
            a.push_back(Clock::of(anchor));
            f.push_back(Clock::of(figure));
        }
        const double fm = medianOf(f), am = medianOf(a);
        state.SetIterationTime(fm);
        state.counters["figure_ms"] = fm * 1e3;
        state.counters["anchor_ms"] = am * 1e3;
        state.counters["ratio"] = am > 0 ? fm / am : 0.0;
    }
}
