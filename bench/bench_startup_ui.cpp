// From the program's start to its first shown window, offscreen, with the real catalogue.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>

#include "quiet_program.h"
#include "ui/main_window.h"
#include "ui/program.h"
#include "ui/prompts.h"

namespace {

void StartToFirstWindow(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path dir = enterBenchDirectory("taliven-bench-startup");
    SilentPrompts prompts;
    NoDownloads downloads;
    for (auto _ : state) {
        Program program(prompts, downloads);
        program.mainWindow->show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(program.state.catalogue.CatalogueCount());
    }
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(dir);
}
BENCHMARK(StartToFirstWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
