// SPDX-License-Identifier: GPL-3.0-or-later
// The light-curve picture with 100,000 measures (a busy star's year) drawn into its cached
// image, offscreen, against an empty picture of the same size (axes and legend only) and a
// plain fill of that image, as baselines.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <cstdlib>
#include <memory>

#include "archives/measures.h"
#include "catalogue/textutil.h"
#include "offscreen_main.h"
#include "ui/light_curve_plot.h"

using namespace taliven;

namespace {

const MeasureSet& busyStar() {
    static const MeasureSet set = [] {
        std::string text = "JD@@@mag@@@band@@@fainterThan@@@obsName\n";
        const char* bands[] = {"Vis.", "V", "B", "CV", "TG", "R", "I"};
        for (int i = 0; i < 100000; ++i) {
            const double phase = (i % 997) / 997.0;
            text += fixed(2460000.0 + i * 0.0036, 0, 5) + "@@@" +
                    fixed(8.5 + 3.5 * phase + (i % 13) * 0.02, 0, 2) + "@@@" + bands[i % 7] +
                    "@@@" + (i % 23 ? "0" : "1") + "@@@Observer " + std::to_string(i % 300) + "\n";
        }
        return readAidMeasures(text).set;
    }();
    return set;
}

constexpr QSize kSize(1200, 700);

void BM_FillImage(benchmark::State& state) {
    QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_FillImage)->Unit(benchmark::kMillisecond);

void drawWith(benchmark::State& state, const MeasureSet* set, bool phase) {
    LightCurvePlot plot;
    plot.resize(kSize);
    // The set outlives the plot here: shared without ownership.
    plot.setMeasures(std::shared_ptr<const MeasureSet>(std::shared_ptr<void>(), set));
    plot.setPhase(phase, Ephemeris(45000.5170, 0.5668060, EpochKind::Maximum), {});
    plot.resetView();
    QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        plot.drawPicture(image);
        benchmark::DoNotOptimize(image.bits());
    }
    state.counters["measures"] = set ? static_cast<double>(set->measures.size()) : 0;
}

void BM_DrawEmptyPicture(benchmark::State& state) {
    drawWith(state, nullptr, false);
}
BENCHMARK(BM_DrawEmptyPicture)->Unit(benchmark::kMillisecond);

void BM_Draw100000Marks(benchmark::State& state) {
    drawWith(state, &busyStar(), false);
}
BENCHMARK(BM_Draw100000Marks)->Unit(benchmark::kMillisecond);

// Two cycles: every measure drawn twice.
void BM_Draw100000MarksPhase(benchmark::State& state) {
    drawWith(state, &busyStar(), true);
}
BENCHMARK(BM_Draw100000MarksPhase)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return runOffscreenBenchmarks(argc, argv);
}
