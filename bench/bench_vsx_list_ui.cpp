// SPDX-License-Identifier: GPL-3.0-or-later
// The VSX through the list, on a synthetic vsx.dat of 2.4 million lines made at the start in a
// scratch directory (removed at the end): every filter criterion over all stars against one pass
// over a column of them, "observable tonight" over all stars against the same filter without
// it, and the list of every star scrolled a frame at a time (rows made for what is shown)
// against the same view over rows built beforehand, offscreen.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QFontDatabase>
#include <QListView>
#include <QScrollBar>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/calendar.h"
#include "catalogue/files.h"
#include "catalogue/vsx_reader.h"
#include "catalogue/vsx_star.h"
#include "offscreen_main.h"
#include "paired.h"
#include "selection/listrows.h"
#include "selection/vsx_list.h"
#include "sky/sky.h"
#include "transients/exports.h"
#include "ui/row_list_model.h"
#include "ui/vsx_list_model.h"
#include "vsx_generator.h"

namespace {

namespace fs = std::filesystem;
using namespace taliven;

constexpr std::size_t kLines = 2'400'000;

struct Loaded {
    CompactStore store;
    std::vector<std::uint32_t> all;
};
const Loaded& loaded() {
    static const Loaded l = [] {
        Loaded l;
        const fs::path dir =
            fs::temp_directory_path() / ("taliven-bench-vsx-list-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        const std::string path = (dir / "vsx.dat").string();
        bench::writeSyntheticVsx(path, kLines, kLines);
        loadVsx(path, l.store);
        fs::remove_all(dir);
        l.all.resize(l.store.size());
        for (std::uint32_t i = 0; i < l.all.size(); ++i) l.all[i] = i;
        return l;
    }();
    return l;
}

VsxFilter everyType(const CompactStore& s) {
    VsxFilter f;
    f.criteria.types = vsxTypeKeys(s);
    f.confirmedOnly = false;
    return f;
}

// The anchor of the filters: one pass over the magnitudes of every star.
std::int64_t columnPass(const CompactStore& s) {
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < s.size(); ++i) sum += s.max[i];
    return sum;
}

void filterCase(benchmark::State& state, const std::function<void(VsxFilter&)>& set) {
    const CompactStore& s = loaded().store;
    VsxFilter f = everyType(s);
    set(f);
    std::size_t listed = 0;
    measurePaired(
        state, [&] { listed = filterVsx(s, f).size(); },
        [&] { benchmark::DoNotOptimize(columnPass(s)); });
    state.counters["listed"] = static_cast<double>(listed);
    state.counters["goal_ms"] = 50;
}

void FilterTypesVsColumnPass(benchmark::State& state) {
    filterCase(state, [](VsxFilter& f) { f.criteria.types = {"RRAB", "RRC", "EA"}; });
}
void FilterConfirmedVsColumnPass(benchmark::State& state) {
    filterCase(state, [](VsxFilter& f) { f.confirmedOnly = true; });
}
void FilterConstellationsVsColumnPass(benchmark::State& state) {
    filterCase(state, [](VsxFilter& f) {
        f.constellations.fill(false);
        f.constellations[72] = f.constellations[73] = true;  // Sgr, Sco
    });
}
void FilterMagnitudesVsColumnPass(benchmark::State& state) {
    filterCase(state, [](VsxFilter& f) {
        f.criteria.magMaxAbove = {true, 10};
        f.criteria.magMinBelow = {true, 13};
    });
}
void FilterPeriodVsColumnPass(benchmark::State& state) {
    filterCase(state, [](VsxFilter& f) {
        f.criteria.periodAbove = {true, 0.2};
        f.criteria.periodBelow = {true, 1};
    });
}
void FilterPositionVsColumnPass(benchmark::State& state) {
    filterCase(state, [](VsxFilter& f) {
        f.criteria.raAbove = {true, 5}, f.criteria.raBelow = {true, 9};
        f.criteria.decAbove = {true, 0}, f.criteria.decBelow = {true, 30};
    });
}
void FilterEveryCriterionVsColumnPass(benchmark::State& state) {
    filterCase(state, [](VsxFilter& f) {
        f.criteria.types = {"RR"};
        f.confirmedOnly = true;
        f.criteria.magMinBelow = {true, 13};
        f.criteria.periodBelow = {true, 1};
        f.criteria.decAbove = {true, -20};
    });
}
#define FILTER_BENCH(name) \
    BENCHMARK(name)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)
FILTER_BENCH(FilterTypesVsColumnPass);
FILTER_BENCH(FilterConfirmedVsColumnPass);
FILTER_BENCH(FilterConstellationsVsColumnPass);
FILTER_BENCH(FilterMagnitudesVsColumnPass);
FILTER_BENCH(FilterPeriodVsColumnPass);
FILTER_BENCH(FilterPositionVsColumnPass);
FILTER_BENCH(FilterEveryCriterionVsColumnPass);

// What the Filters sheet's button does besides the filter: the listed stars marked in the
// working catalogue, their records made (the first 50,000 of 2.2 million, and the listed RR Lyrae
// stars with elements as far as the working catalogue has room), against the filter.
void MarkListVsFilter(benchmark::State& state) {
    const CompactStore& s = loaded().store;
    VsxFilter f = everyType(s);
    f.confirmedOnly = true;
    const std::vector<std::uint32_t> list = filterVsx(s, f);
    Catalogue cat;
    cat.acceptWholeNames(true);
    VsxRecords records;
    measurePaired(
        state,
        [&] {
            records.clear(cat);
            benchmark::DoNotOptimize(markVsxList(cat, records, s, list));
        },
        [&] { benchmark::DoNotOptimize(filterVsx(s, f).size()); }, 3);
    state.counters["records"] = static_cast<double>(cat.CatalogueCount());
    const VsxMarks m = markVsxList(cat, records, s, list);
    state.counters["rrLyrae"] = static_cast<double>(m.rrLyrae);
    state.counters["rrLyraeMade"] = static_cast<double>(m.rrLyraeMade);
}
BENCHMARK(MarkListVsFilter)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The text export of the list of every star, each line made from a record made for it while the
// file is written, against writing the same bytes held whole.
void ExportEveryStarVsWritingItsBytes(benchmark::State& state) {
    const Loaded& l = loaded();
    const CompactStore& s = l.store;
    const fs::path dir =
        fs::temp_directory_path() / ("taliven-bench-vsx-export-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / "list.txt").string();
    const auto star = [&](std::size_t k, ListStar& out) {
        out.v = vsxVariable(s, l.all[k]);
        out.designation = s.name(l.all[k]);
        out.type = s.type(l.all[k]);
    };
    writeListExport(path, false, false, "Liste", l.all.size(), star);
    const std::string bytes = readFile(path).value();
    measurePaired(
        state,
        [&] {
            if (!writeListExport(path, false, false, "Liste", l.all.size(), star).ok())
                state.SkipWithError("export failed");
        },
        [&] {
            if (!saveFile(path, bytes).ok()) state.SkipWithError("write failed");
        },
        3);
    state.counters["stars"] = static_cast<double>(l.all.size());
    state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
    fs::remove_all(dir);
}
BENCHMARK(ExportEveryStarVsWritingItsBytes)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

// Every star tested against tonight's dark hours in Paris (one processor a share, at most 8).
void ObservableTonightVsFilterWithout(benchmark::State& state) {
    const CompactStore& s = loaded().store;
    VsxFilter with = everyType(s), without = with;
    with.criteria.observable = {
        true, 60, 20,
        std::make_shared<const sky::Night>(sky::Site{48.8566, 2.3522, 35},
                                           utcJulianDate(2026, 12, 21, 18, 0), -12)};
    std::size_t listed = 0;
    measurePaired(
        state, [&] { listed = filterVsx(s, with).size(); },
        [&] { benchmark::DoNotOptimize(filterVsx(s, without).size()); }, 3);
    state.counters["listed"] = static_cast<double>(listed);
    state.counters["goal_ms"] = 300;
}
BENCHMARK(ObservableTonightVsFilterWithout)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

// One frame: the view moved to another place of the list and drawn.
double frameSeconds(QListView& view, int value) {
    return secondsOf([&] {
        view.verticalScrollBar()->setValue(value);
        view.viewport()->repaint();
    });
}

void ScrollEveryStarVsBuiltRows(benchmark::State& state) {
    const Loaded& l = loaded();
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    VsxListModel vsx(l.store, l.all);
    // The anchor: the same view over rows built beforehand, as many as a GCVS list of every
    // star (48,000).
    std::vector<std::string> rows;
    for (std::uint32_t i = 0; i < 48'000; ++i) rows.push_back(vsxRow(l.store, l.all[i], true));
    RowListModel built;
    built.setRows(rows);
    QListView a, b;
    for (QListView* v : {&a, &b}) {
        v->setUniformItemSizes(true);
        v->setFont(fixed);
        v->resize(1200, 800);
        v->show();
    }
    a.setModel(&vsx);
    b.setModel(&built);
    QApplication::processEvents();
    bench::Random r(3);
    constexpr int kFrames = 300;
    for (auto _ : state) {
        std::vector<double> fv, fb;
        double worst = 0, anchorWorst = 0;
        for (int i = 0; i < kFrames; ++i) {
            // Half the frames a step down (a wheel turn), half a jump (the scroll bar dragged).
            const auto jump = [&](QListView& v) {
                const int top = v.verticalScrollBar()->maximum();
                return i % 2 ? std::min(top, v.verticalScrollBar()->value() + 3)
                             : static_cast<int>(r.uniform() * top);
            };
            fb.push_back(frameSeconds(b, jump(b)));
            anchorWorst = std::max(anchorWorst, fb.back());
            const double f = frameSeconds(a, jump(a));
            fv.push_back(f);
            worst = std::max(worst, f);
        }
        const double fm = medianOf(fv), bm = medianOf(fb);
        state.SetIterationTime(fm);
        state.counters["frame_ms"] = fm * 1e3;
        state.counters["worst_frame_ms"] = worst * 1e3;
        state.counters["anchor_frame_ms"] = bm * 1e3;
        state.counters["anchor_worst_frame_ms"] = anchorWorst * 1e3;
        state.counters["ratio"] = bm > 0 ? fm / bm : 0;
        state.counters["rows"] = vsx.rowCount();
        state.counters["goal_ms"] = 16;
    }
}
BENCHMARK(ScrollEveryStarVsBuiltRows)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return runOffscreenBenchmarks(argc, argv);
}
