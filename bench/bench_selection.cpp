// The list operations over the real catalogue: the filter over every star and the rows of a list
// holding every star, against a plain pass over the same records as the baseline.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "catalogue/gcvs_reader.h"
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
        benchmark::DoNotOptimize(r.rows.data());
    }
    state.counters["rows"] = cat.CatalogueCount();
}
BENCHMARK(BM_RowsOfEveryStar)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
