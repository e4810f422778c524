// SPDX-License-Identifier: GPL-3.0-or-later
// The altitude curve of the Tonight window: computing the night's curve of a star and drawing it
// into an image at the window's size, against filling an image of that size as the baseline.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <cstdlib>

#include "offscreen_main.h"
#include "sky/tonight.h"
#include "ui/altitude_curve_view.h"

using namespace taliven;

namespace {

const QSize kSize(880, 260);

sky::Night& night() {
    static sky::Night n({48.8566, 2.3522, 35}, utcJulianDate(2024, 12, 21, 15, 0), -12);
    return n;
}

variable algol() {
    variable v;
    v.Name = "bet";
    v.VarType = "EA/SD";
    v.RA = 3.1361;
    v.Dec = 40.9556;
    v.Period = 2.867328;
    v.Epoch = 60000.2;
    return v;
}

void BM_FillImage(benchmark::State& state) {
    for (auto _ : state) {
        QImage img(kSize, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        benchmark::DoNotOptimize(img.bits());
    }
}
BENCHMARK(BM_FillImage)->Unit(benchmark::kMillisecond);

void BM_CurveOfAStar(benchmark::State& state) {
    const variable v = algol();
    for (auto _ : state) {
        sky::AltitudeCurve c = sky::altitudeCurve(night(), v, 20);
        benchmark::DoNotOptimize(c.star.data());
    }
}
BENCHMARK(BM_CurveOfAStar)->Unit(benchmark::kMillisecond);

void BM_DrawCurve(benchmark::State& state) {
    const sky::AltitudeCurve c = sky::altitudeCurve(night(), algol(), 20);
    CurveCaptions text;
    text.title = QStringLiteral("bet Per");
    for (auto _ : state) {
        QImage img = renderAltitudeCurve(c, text, kSize);
        benchmark::DoNotOptimize(img.bits());
    }
}
BENCHMARK(BM_DrawCurve)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return runOffscreenBenchmarks(argc, argv);
}
