// SPDX-License-Identifier: GPL-3.0-or-later
// From the program's start to its first shown window, offscreen, with the real catalogue: in
// process (the windows' creation alone), and as a whole process from its start to its exit
// against a process that shows an empty Qt main window and exits. Then the program as built for
// installing, on the bundled sample, from its start to its first drawn window, against an empty
// Qt main window program of the same size.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QMainWindow>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "paired.h"
#include "quiet_program.h"
#include "ui/main_window.h"
#include "ui/program.h"
#include "ui/prompts.h"

extern char** environ;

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

// This program again, as a child that runs one of the two starts below and exits.
void runChild(const char* which) {
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string arg = std::string("--child=") + which;
    char* argv[] = {self.data(), arg.data(), nullptr};
    // The child's warnings (offscreen platform, runtime directory) would drown the figures.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self.c_str(), &quiet, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) std::abort();
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
}

void StartupProcessVsEmptyWindow(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path dir = enterBenchDirectory("taliven-bench-startup-process");
    measurePaired(
        state, [] { runChild("taliven"); }, [] { runChild("empty"); });
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(dir);
}
BENCHMARK(StartupProcessVsEmptyWindow)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

// Runs a program in the current directory until it ends, with TALIVEN_EXIT_WHEN_SHOWN set: it
// ends once its first window is drawn.
void runUntilShown(const char* program) {
    std::string path = program;
    char* argv[] = {path.data(), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program, &quiet, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) std::abort();
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
}

// The installed program's start on a copy of the bundled sample (a first start: the terms not yet
// accepted), against the empty window's.
void ProgramOnSampleVsEmptyWindow(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "taliven-bench-startup-sample";
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& f : fs::directory_iterator(TALIVEN_SAMPLE_DIR))
        fs::copy_file(f.path(), dir / f.path().filename());
    fs::current_path(dir);
    setenv("TALIVEN_EXIT_WHEN_SHOWN", "1", 1);
    measurePaired(
        state, [] { runUntilShown(TALIVEN_PROGRAM); }, [] { runUntilShown(TALIVEN_EMPTY_WINDOW); },
        11);
    unsetenv("TALIVEN_EXIT_WHEN_SHOWN");
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(dir);
}
BENCHMARK(ProgramOnSampleVsEmptyWindow)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

// The child's two starts: the program's windows, or one empty main window; each shown, its
// first events handled, then the process ends as the program's does.
int childStart(int argc, char** argv, const char* which) {
    QApplication app(argc, argv);
    if (std::strcmp(which, "taliven") == 0) {
        QApplication::setApplicationName(QStringLiteral("Taliven"));
        SilentPrompts prompts;
        NoDownloads downloads;
        auto program = std::make_unique<Program>(prompts, downloads);
        program->mainWindow->show();
        QApplication::processEvents();
        endWithProcess(std::move(program));
    } else {
        QMainWindow window;
        window.show();
        QApplication::processEvents();
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (argc == 2 && std::strncmp(argv[1], "--child=", 8) == 0) {
        int one = 1;
        return childStart(one, argv, argv[1] + 8);
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
