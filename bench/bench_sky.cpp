// SPDX-License-Identifier: GPL-3.0-or-later
// Tonight's sky over the real catalogue: the "observable tonight" filter over every star and the
// Tonight view of 5,000 listed stars with elements, against the plain filter and the list rows
// of the same stars as baselines.
#include <benchmark/benchmark.h>

#include <memory>

#include "catalogue/calendar.h"
#include "reference_catalogue.h"
#include "rrlyrae/maxima.h"
#include "selection/filter.h"
#include "selection/listrows.h"
#include "sky/tonight.h"

using namespace taliven;

namespace {

constexpr sky::Site kParis{48.8566, 2.3522, 35};
const UtcJd kNow = utcJulianDate(2024, 12, 21, 15, 0);

Catalogue& reference() {
    static Catalogue cat = loadReferenceCatalogue();
    return cat;
}

// The first 5,000 stars with predictions (instants, or dates of long-period stars) in the current
// list, the others out of it.
void listFiveThousandWithElements(Catalogue& cat) {
    int n = 0;
    for (variable& v : cat.records()) {
        v.InList = n < 5000 && sky::predictedAs(Ephemeris::of(v)) != sky::Predicted::Nothing;
        n += v.InList ? 1 : 0;
    }
}

void BM_FilterEveryStar(benchmark::State& state) {
    Catalogue& cat = reference();
    FilterCriteria c;
    c.types.assign(kTypeKeys.begin(), kTypeKeys.end());
    for (auto _ : state) benchmark::DoNotOptimize(runFilter(cat, c, FilterMode::Replace));
    state.counters["stars"] = cat.CatalogueCount();
}
BENCHMARK(BM_FilterEveryStar)->Unit(benchmark::kMillisecond);

// The night itself (Sun and Moon sampled over 24 hours), made once per filter run or view.
void BM_NightSetUp(benchmark::State& state) {
    for (auto _ : state) {
        sky::Night n(kParis, kNow, -12);
        benchmark::DoNotOptimize(n.dusk());
    }
}
BENCHMARK(BM_NightSetUp)->Unit(benchmark::kMillisecond);

// "Tous" with "observable tonight" (60 minutes above 20 degrees), the night included.
void BM_FilterObservableTonight(benchmark::State& state) {
    Catalogue& cat = reference();
    FilterCriteria c;
    c.types.assign(kTypeKeys.begin(), kTypeKeys.end());
    c.observable.on = true;
    for (auto _ : state) {
        c.observable.night = std::make_shared<const sky::Night>(kParis, kNow, -12);
        benchmark::DoNotOptimize(runFilter(cat, c, FilterMode::Replace));
    }
    state.counters["stars"] = cat.CatalogueCount();
}
BENCHMARK(BM_FilterObservableTonight)->Unit(benchmark::kMillisecond);

void BM_ListRowsOfFiveThousand(benchmark::State& state) {
    Catalogue& cat = reference();
    listFiveThousandWithElements(cat);
    for (auto _ : state) {
        ListRows r = buildListRows(cat);
        benchmark::DoNotOptimize(r.rows.data());
    }
}
BENCHMARK(BM_ListRowsOfFiveThousand)->Unit(benchmark::kMillisecond);

// The Tonight view's work for 5,000 listed stars with elements: night, events, rows.
void BM_TonightOfFiveThousand(benchmark::State& state) {
    Catalogue& cat = reference();
    listFiveThousandWithElements(cat);
    std::size_t events = 0, dated = 0;
    for (auto _ : state) {
        const sky::Night night(kParis, kNow, -12);
        const sky::Tonight t = sky::buildTonight(cat, night, 20);
        const sky::TonightTexts x =
            sky::tonightTexts(cat, night, t, true, [](UtcJd) { return 3600; });
        events = t.events.size();
        dated = t.dated.size();
        benchmark::DoNotOptimize(x.stars.data());
    }
    state.counters["events"] = static_cast<double>(events);
    state.counters["long_period"] = static_cast<double>(dated);
}
BENCHMARK(BM_TonightOfFiveThousand)->Unit(benchmark::kMillisecond);

// The RR Lyrae sheet with every RR Lyrae star of the catalogue listed and a window of a day,
// without and with a site (each maximum's row then ends with the star's and the Sun's altitude).
void rrList(benchmark::State& state, bool withSite) {
    Catalogue& cat = reference();
    for (variable& v : cat.records()) v.InList = true;
    RRListRequest r;
    r.T = kNow;
    r.windowHours = 24;
    if (withSite) r.site = sky::ObservingSite{kParis, 20, -12};
    std::size_t rows = 0;
    for (auto _ : state) {
        RRList list = buildRRList(cat, r);
        rows = list.rows.size();
        benchmark::DoNotOptimize(list.rows.data());
    }
    state.counters["rows"] = static_cast<double>(rows);
}
void BM_RRListPlain(benchmark::State& state) {
    rrList(state, false);
}
BENCHMARK(BM_RRListPlain)->Unit(benchmark::kMillisecond);
void BM_RRListWithAltitudes(benchmark::State& state) {
    rrList(state, true);
}
BENCHMARK(BM_RRListWithAltitudes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
