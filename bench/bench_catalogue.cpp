// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue load against a plain read of the same file, and designation lookups, on the real
// catalogue; the same load and read of a 5.1 file of 58,000 synthetic stars. Compare the figures
// of one run: load / read is the ratio that matters, for each layout.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <unistd.h>

#include <malloc.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "catalogue/gcvs_reader.h"
#include "catalogue/textutil.h"
#include "paired.h"
#include "reference_catalogue.h"
#include "selection/listrows.h"

namespace {

const std::string& kPath = kReferenceCatalogue;

// The loads of both layouts run on a heap that keeps what they free: with glibc's defaults the
// larger 5.1 file and catalogue go back to the system after each run and come back as fresh
// pages, so that run would time the kernel's page faults rather than the reading.
const bool kSteadyHeap = [] {
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    return true;
}();

void PlainRead(benchmark::State& state) {
    for (auto _ : state) {
        auto data = taliven::readFile(kPath);
        benchmark::DoNotOptimize(data);
    }
}
BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond);

void FullLoad(benchmark::State& state) {
    for (auto _ : state) {
        taliven::Catalogue cat;
        auto rep = taliven::loadGcvs(kPath, cat);
        benchmark::DoNotOptimize(rep);
    }
}
BENCHMARK(FullLoad)->Unit(benchmark::kMillisecond);

// The floor of any load: the whole file into an uninitialised buffer with one fread.
void freadWholeFile() {
    std::FILE* f = std::fopen(kPath.c_str(), "rb");
    if (!f) return;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    char* buffer = static_cast<char*>(std::malloc(static_cast<std::size_t>(size > 0 ? size : 1)));
    benchmark::DoNotOptimize(std::fread(buffer, 1, static_cast<std::size_t>(size), f));
    benchmark::ClobberMemory();
    std::free(buffer);
    std::fclose(f);
}

void LoadVsFread(benchmark::State& state) {
    measurePaired(
        state,
        [] {
            taliven::Catalogue cat;
            benchmark::DoNotOptimize(taliven::loadGcvs(kPath, cat));
        },
        freadWholeFile, 15);
}
BENCHMARK(LoadVsFread)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The processor time of the load (every thread's, waiting awake included) against that of a plain
// read of the file into memory (readFile).
void LoadCpuVsPlainReadCpu(benchmark::State& state) {
    measurePaired<CpuClock>(
        state,
        [] {
            taliven::Catalogue cat;
            benchmark::DoNotOptimize(taliven::loadGcvs(kPath, cat));
        },
        [] {
            auto data = taliven::readFile(kPath);
            benchmark::DoNotOptimize(data);
        },
        15);
}
BENCHMARK(LoadCpuVsPlainReadCpu)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void Lookup100k(benchmark::State& state) {
    taliven::Catalogue cat;
    taliven::loadGcvs(kPath, cat);
    std::vector<std::string> keys;
    std::mt19937 rng(42);
    for (int i = 0; i < 100000; ++i) {
        int n = 1 + static_cast<int>(rng() % static_cast<unsigned>(cat.CatalogueCount()));
        keys.push_back(cat.abbrev(cat[n]) + cat[n].Name + " ");
    }
    for (auto _ : state) {
        long sum = 0;
        for (const auto& k : keys) sum += cat.lookup(k);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(Lookup100k)->Unit(benchmark::kMillisecond);

// A GCVS 5.1 file of 58,000 made-up stars in the edition's columns, written once to a temporary
// file (removed at exit): varied names, positions, types, magnitudes (some amplitudes, limits
// and uncertain marks), epochs, years, periods, durations and spectral types.
const std::string& synthetic51() {
    static const std::string path = [] {
        constexpr int kStars = 58000;
        constexpr int kSeparators[] = {8,   20,  41,  52,  62,  75,  88,  91,  104, 110, 131,
                                       137, 155, 167, 179, 193, 202, 204, 214, 225, 236};
        const char* const types[] = {"M",   "SRB",  "EA/SD", "RRAB", "EW",
                                     "LB:", "DCEP", "NA",    "UGSS"};
        const char* const spectra[] = {"M5e", "A2V", "F8V+K1", "", "K0III", "M3-M6", "pec(e)"};
        std::mt19937 rng(51);
        const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        std::string text = "NNo    |GCVS      |RA,Dec (J2000)      |Type      |Max      |Min I\r\n";
        text.reserve(static_cast<std::size_t>(kStars) * 238 + 100);
        std::string line;
        for (int i = 0; i < kStars; ++i) {
            line.assign(236, ' ');
            for (int c : kSeparators) line[static_cast<std::size_t>(c - 1)] = '|';
            const auto put = [&](int column, std::string_view t) {
                line.replace(static_cast<std::size_t>(column - 1), t.size(), t);
            };
            const int constel = 1 + pick(88), type = pick(9);
            put(1, fmt::format("{:02d}{:04d}", constel, i % 10000));
            put(9, i % 3 ? fmt::format("V{:04d}", i % 10000) : std::string(1, char('R' + i % 8)));
            put(15, "Abc");
            put(21, fmt::format("{:02d}{:02d}{:05.2f}", pick(24), pick(60), pick(6000) / 100.0));
            put(31, fmt::format("{}{:02d}{:02d}{:04.1f}", pick(2) ? '-' : '+', pick(90), pick(60),
                                pick(600) / 10.0));
            put(42, types[type]);
            const double max = 5 + pick(1500) / 100.0;
            put(54, fmt::format("{:6.2f}", max));
            if (i % 7 == 0) put(64, "(");
            if (i % 11 == 0) put(64, "<");
            put(65, fmt::format("{:6.2f}", i % 7 == 0 ? 1 + pick(300) / 100.0 : max + 2));
            if (type == 2) put(78, fmt::format("{:6.2f}", max + 0.3));
            put(89, "V");
            if (type != 7)
                put(92, fmt::format("{:.4f}", 40000 + pick(2000000) / 100.0));
            else
                put(105, fmt::format("{}", 1900 + pick(120)));
            if (type != 7) put(112, fmt::format("{:.7f}", 0.2 + pick(4000000) / 10000.0));
            if (i % 5 == 0) put(128, ":");
            if (i % 4 == 0) put(132, fmt::format("{}", 5 + pick(50)));
            put(138, spectra[pick(7)]);
            put(194, "2000.0");
            text += line;
            text += "\r\n";
        }
        const auto file = std::filesystem::temp_directory_path() /
                          fmt::format("taliven-bench-gcvs51-{}.txt", static_cast<long>(getpid()));
        std::ofstream(file, std::ios::binary) << text;
        static const std::string name = file.string();
        std::atexit([] { std::filesystem::remove(name); });
        return name;
    }();
    return path;
}

void PlainRead51(benchmark::State& state) {
    const std::string& path = synthetic51();
    for (auto _ : state) {
        auto data = taliven::readFile(path);
        benchmark::DoNotOptimize(data);
    }
}
BENCHMARK(PlainRead51)->Unit(benchmark::kMillisecond);

void FullLoad51(benchmark::State& state) {
    const std::string& path = synthetic51();
    taliven::LoadReport rep;
    for (auto _ : state) {
        taliven::Catalogue cat;
        rep = taliven::loadGcvs(path, cat);
        benchmark::DoNotOptimize(rep);
    }
    if (rep.count != 58000) state.SkipWithError("the synthetic 5.1 file did not load whole");
}
BENCHMARK(FullLoad51)->Unit(benchmark::kMillisecond);

// Heap the loaded catalogue keeps (records, texts and index), reported as a counter in MB.
void CatalogueMemory(benchmark::State& state) {
    double mb = 0;
    for (auto _ : state) {
        const auto before = mallinfo2().uordblks;
        auto* cat = new taliven::Catalogue;
        taliven::loadGcvs(kPath, *cat);
        const auto after = mallinfo2().uordblks;
        mb = static_cast<double>(after - before) / (1024.0 * 1024.0);
        delete cat;
    }
    state.counters["MB"] = mb;
}
BENCHMARK(CatalogueMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// Heap bytes in use, the blocks the allocator maps on their own included.
std::size_t heapInUse() {
    const auto m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// What the program holds with every star listed (the catalogue and the rows of the list), against
// the catalogue file's size.
void CatalogueAndRowsMemoryVsFile(benchmark::State& state) {
    constexpr double MiB = 1024.0 * 1024.0;
    double held = 0;
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        auto* cat = new taliven::Catalogue;
        taliven::loadGcvs(kPath, *cat);
        for (taliven::variable& v : cat->records()) v.InList = true;
        auto* rows = new taliven::ListRows(taliven::buildListRows(*cat));
        held = static_cast<double>(heapInUse() - before) / MiB;
        delete rows;
        delete cat;
    }
    const double file = static_cast<double>(std::filesystem::file_size(kPath)) / MiB;
    state.counters["MiB"] = held;
    state.counters["file_MiB"] = file;
    state.counters["ratio"] = held / file;
}
BENCHMARK(CatalogueAndRowsMemoryVsFile)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
