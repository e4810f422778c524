// SPDX-License-Identifier: GPL-3.0-or-later
// The list operations over the real catalogue: the filter over every star and the rows of a list
// holding every star, against a plain pass over the same records as the baseline.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "catalogue/gcvs_reader.h"
#include "paired.h"
#include "reference_catalogue.h"
#include "selection/filter.h"
#include "selection/listrows.h"

using namespace taliven;

namespace {

Catalogue& reference() {
    static Catalogue cat = [] {
        Catalogue c = loadReferenceCatalogue();
        return c;
    }();
    return cat;
}

// Baseline: touching every record once, as any list operation must.
void BM_ScanRecords(benchmark::State& state) {
    Catalogue& cat = reference();
    for (auto _ : state) {
        int n = 0;
        for (const variable& v : cat.records()) n += v.MagMax > 10 ? 1 : 0;
        benchmark::DoNotOptimize(n);
    }
    state.counters["stars"] = cat.CatalogueCount();
}
BENCHMARK(BM_ScanRecords)->Unit(benchmark::kMillisecond);

// "Tous" and a few numeric criteria ticked: every star goes through the type test.
void BM_FilterAllTypes(benchmark::State& state) {
    Catalogue& cat = reference();
    FilterCriteria c;
    c.types.assign(kTypeKeys.begin(), kTypeKeys.end());
    c.magMaxAbove = {true, 8};
    c.decAbove = {true, -30};
    for (auto _ : state) benchmark::DoNotOptimize(runFilter(cat, c, FilterMode::Replace));
}
BENCHMARK(BM_FilterAllTypes)->Unit(benchmark::kMillisecond);

// "Tous" alone: every star with a type is listed (the worst case of the type test's misses).
void BM_FilterEveryStar(benchmark::State& state) {
    Catalogue& cat = reference();
    FilterCriteria c;
    c.types.assign(kTypeKeys.begin(), kTypeKeys.end());
    for (auto _ : state) benchmark::DoNotOptimize(runFilter(cat, c, FilterMode::Replace));
}
BENCHMARK(BM_FilterEveryStar)->Unit(benchmark::kMillisecond);

void BM_RowsOfEveryStar(benchmark::State& state) {
    Catalogue& cat = reference();
    for (variable& v : cat.records()) v.InList = true;
    for (auto _ : state) {
        ListRows r = buildListRows(cat);
        benchmark::DoNotOptimize(r.rows.bytes());
    }
    state.counters["rows"] = cat.CatalogueCount();
}
BENCHMARK(BM_RowsOfEveryStar)->Unit(benchmark::kMillisecond);

// A plain fixed-point writer: the value scaled to a whole number of its last decimals, rounded,
// written, and the point put in.
void appendPlainFixed(std::string& out, double x, int decimals) {
    static constexpr double kScale[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
    if (x < 0) out.push_back('-');
    char text[32];
    const auto n = static_cast<long long>(std::fabs(x) * kScale[decimals] + 0.5);
    const auto r = std::to_chars(text, text + sizeof text, n);
    const auto digits = static_cast<int>(r.ptr - text);
    if (digits <= decimals) {
        out.append("0.");
        out.append(static_cast<std::size_t>(decimals - digits), '0');
        out.append(text, r.ptr);
        return;
    }
    out.append(text, static_cast<std::size_t>(digits - decimals));
    if (decimals == 0) return;
    out.push_back('.');
    out.append(r.ptr - decimals, r.ptr);
}

// The floor of the rows: one string a row holding the star's texts copied and its ten numbers
// written by the plain fixed-point writer, without the row's layout.
std::vector<std::string> floorRows(const Catalogue& cat) {
    std::vector<std::string> rows;
    rows.reserve(static_cast<std::size_t>(cat.CatalogueCount()) + 1);
    for (const variable& v : cat.records()) {
        if (!v.InList) continue;
        std::string& s = rows.emplace_back();
        s.reserve(128);
        s.append(v.Name);
        s.append(cat.abbrev(v));
        s.append(v.VarType);
        const std::pair<double, int> numbers[] = {
            {v.MagMax, 2}, {v.MagMin, 2}, {v.Period, 7}, {v.Epoch, 4}, {v.RAh, 0},
            {v.RAm, 0},    {v.RAs, 1},    {v.DecD, 0},   {v.DecM, 0},  {v.DecS, 0}};
        for (const auto& [x, decimals] : numbers) appendPlainFixed(s, x, decimals);
        s.append(v.SpType);
    }
    rows.push_back(countLine(static_cast<int>(rows.size())));
    return rows;
}

void RowsOfEveryStarVsFloor(benchmark::State& state) {
    Catalogue& cat = reference();
    for (variable& v : cat.records()) v.InList = true;
    measurePaired(
        state, [&] { benchmark::DoNotOptimize(buildListRows(cat)); },
        [&] { benchmark::DoNotOptimize(floorRows(cat)); }, 15);
    state.counters["rows"] = cat.CatalogueCount();
}
BENCHMARK(RowsOfEveryStarVsFloor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
