// SPDX-License-Identifier: GPL-3.0-or-later
// The RR Lyrae list over the real catalogue, with every RR Lyrae star in the current list,
// against a plain pass that only picks those stars out as the baseline.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "catalogue/astro.h"
#include "catalogue/gcvs_reader.h"
#include "reference_catalogue.h"
#include "rrlyrae/maxima.h"

using namespace taliven;

namespace {

Catalogue& reference() {
    static Catalogue cat = [] {
        Catalogue c = loadReferenceCatalogue();
        for (variable& v : c.records()) v.InList = v.VarType.rfind("RR", 0) == 0;
        return c;
    }();
    return cat;
}

RRListRequest request(int window) {
    RRListRequest r;
    r.T = UtcJd(JulianDay(15, 6, 2024) + 22 / 24.0);
    r.windowHours = window;
    return r;
}

void BM_PickRRStars(benchmark::State& state) {
    Catalogue& cat = reference();
    for (auto _ : state) {
        int n = 0;
        for (const variable& v : cat.records()) n += takesPartInRRList(v) ? 1 : 0;
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_PickRRStars)->Unit(benchmark::kMillisecond);

// Window of 24 hours: nearly every star is written (the largest list the sheet can show).
void BM_RRListWholeDay(benchmark::State& state) {
    Catalogue& cat = reference();
    std::size_t rows = 0;
    for (auto _ : state) {
        RRList list = buildRRList(cat, request(24));
        rows = list.rows.size();
        benchmark::DoNotOptimize(list);
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_RRListWholeDay)->Unit(benchmark::kMillisecond);

// The default window of 6 hours.
void BM_RRListSixHours(benchmark::State& state) {
    Catalogue& cat = reference();
    std::size_t rows = 0;
    for (auto _ : state) {
        RRList list = buildRRList(cat, request(6));
        rows = list.rows.size();
        benchmark::DoNotOptimize(list);
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_RRListSixHours)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
