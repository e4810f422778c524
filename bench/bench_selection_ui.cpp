// SPDX-License-Identifier: GPL-3.0-or-later
// The GCVS sheet shown with every star of the real catalogue listed, offscreen: from the sheet
// change to the view repainted, against the same change with an empty list.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>
#include <QTabWidget>
#include <cstdlib>
#include <filesystem>

#include "quiet_program.h"
#include "ui/main_window.h"
#include "ui/program.h"
#include "ui/prompts.h"

namespace {

Program* gProgram = nullptr;
Program& program() {
    return *gProgram;
}

void showGcvsSheet(benchmark::State& state, bool everyStar) {
    Program& p = program();
    for (auto& v : p.state.catalogue.records()) v.InList = everyStar;
    auto* pages = p.mainWindow->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    auto* view = p.mainWindow->findChild<QListView*>(QStringLiteral("ListView1"));
    for (auto _ : state) {
        state.PauseTiming();
        pages->setCurrentIndex(0);
        QApplication::processEvents();
        state.ResumeTiming();
        pages->setCurrentIndex(1);
        view->viewport()->repaint();
        QApplication::processEvents();
    }
    state.counters["rows"] = view->model()->rowCount();
}

void BM_ShowGcvsSheetEmptyList(benchmark::State& state) {
    showGcvsSheet(state, false);
}
BENCHMARK(BM_ShowGcvsSheetEmptyList)->Unit(benchmark::kMillisecond);

void BM_ShowGcvsSheetEveryStar(benchmark::State& state) {
    showGcvsSheet(state, true);
}
BENCHMARK(BM_ShowGcvsSheetEveryStar)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // One program on the real catalogue for the whole run, destroyed before the application.
    namespace fs = std::filesystem;
    const fs::path dir = enterBenchDirectory("taliven-bench-selection");
    {
        SilentPrompts prompts;
        NoDownloads downloads;
        Program p(prompts, downloads);
        p.mainWindow->resize(1200, 800);
        p.mainWindow->show();
        QApplication::processEvents();
        gProgram = &p;
        benchmark::RunSpecifiedBenchmarks();
        gProgram = nullptr;
    }
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(dir);
    return 0;
}
