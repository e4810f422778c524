// SPDX-License-Identifier: GPL-3.0-or-later
// The VSX at survey scale, on synthetic files of 2.4 and 10 million lines made at the start in a
// scratch directory (removed at the end): the load of the plain file against a plain read of it
// (wall and processor time), of the gzip file against zlib's own inflate of it, the store's
// memory against the file's size, and name and 10' cone searches.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/vsx_reader.h"
#include "paired.h"
#include "vsx_generator.h"

namespace {

namespace fs = std::filesystem;

class Scratch {
  public:
    Scratch()
        : dir_(fs::temp_directory_path() / ("taliven-bench-vsx-" + std::to_string(::getpid()))) {
        fs::create_directories(dir_);
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // The synthetic file of `lines` lines (made the first time it is asked for).
    std::string plain(std::size_t lines) {
        const fs::path p = dir_ / ("vsx-" + std::to_string(lines) + ".dat");
        if (!fs::exists(p)) bench::writeSyntheticVsx(p.string(), lines, lines);
        return p.string();
    }
    std::string gzip(std::size_t lines) {
        const std::string from = plain(lines);
        const std::string to = from + ".gz";
        if (!fs::exists(to)) bench::writeGzipped(from, to);
        return to;
    }

  private:
    fs::path dir_;
};

Scratch& scratch() {
    static Scratch s;
    return s;
}

double cpuSeconds() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    const auto s = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6;
    };
    return s(u.ru_utime) + s(u.ru_stime);
}

struct Costs {
    double wall, cpu;
};
template <class F>
Costs costOf(F&& f) {
    const double c0 = cpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    f();
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return {wall, cpuSeconds() - c0};
}

// As measurePaired, with the processor time of the whole process beside the wall time.
template <class Figure, class Anchor>
void measureWallAndCpu(benchmark::State& state, Figure&& figure, Anchor&& anchor, int rounds) {
    for (auto _ : state) {
        costOf(anchor);
        costOf(figure);
        std::vector<double> fw, fc, aw, ac;
        for (int i = 0; i < rounds; ++i) {
            const Costs a = costOf(anchor), f = costOf(figure);
            aw.push_back(a.wall), ac.push_back(a.cpu), fw.push_back(f.wall), fc.push_back(f.cpu);
        }
        const double fwm = medianOf(fw), awm = medianOf(aw), fcm = medianOf(fc), acm = medianOf(ac);
        state.SetIterationTime(fwm);
        state.counters["figure_ms"] = fwm * 1e3;
        state.counters["anchor_ms"] = awm * 1e3;
        state.counters["ratio"] = awm > 0 ? fwm / awm : 0;
        state.counters["figure_cpu_ms"] = fcm * 1e3;
        state.counters["anchor_cpu_ms"] = acm * 1e3;
        state.counters["cpu_ratio"] = acm > 0 ? fcm / acm : 0;
    }
}

// A plain read: the whole file through one buffer, as the reader reads it.
void readThrough(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    const auto buffer = std::make_unique_for_overwrite<char[]>(4 << 20);
    while (::read(fd, buffer.get(), 4 << 20) > 0) benchmark::ClobberMemory();
    ::close(fd);
}

// zlib's own reading of a gzip file, every member, into one buffer.
void inflateThrough(const std::string& path) {
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) return;
    gzbuffer(f, 256 * 1024);
    const auto buffer = std::make_unique_for_overwrite<char[]>(4 << 20);
    while (gzread(f, buffer.get(), 4 << 20) > 0) benchmark::ClobberMemory();
    gzclose(f);
}

void load(const std::string& path, unsigned threads) {
    taliven::CompactStore s;
    benchmark::DoNotOptimize(taliven::loadVsx(path, s, threads));
}

void PlainLoadVsRead(benchmark::State& state) {
    const auto lines = static_cast<std::size_t>(state.range(0));
    const auto threads = static_cast<unsigned>(state.range(1));
    const std::string path = scratch().plain(lines);
    measureWallAndCpu(
        state, [&] { load(path, threads); }, [&] { readThrough(path); }, lines > 5'000'000 ? 1 : 3);
    state.counters["ns_per_star"] = state.counters["figure_ms"] * 1e6 / static_cast<double>(lines);
}
BENCHMARK(PlainLoadVsRead)
    ->Args({2'400'000, 0})
    ->Args({2'400'000, 1})
    ->Args({10'000'000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

void GzipLoadVsInflate(benchmark::State& state) {
    const auto lines = static_cast<std::size_t>(state.range(0));
    const std::string path = scratch().gzip(lines);
    measureWallAndCpu(
        state, [&] { load(path, 0); }, [&] { inflateThrough(path); }, 3);
    state.counters["compressed_mb"] = static_cast<double>(fs::file_size(path)) / 1e6;
}
BENCHMARK(GzipLoadVsInflate)
    ->Arg(2'400'000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

struct Loaded {
    taliven::CompactStore store;
    std::size_t fileBytes = 0;
};
const Loaded& loaded2400k() {
    static const Loaded l = [] {
        Loaded l;
        const std::string path = scratch().plain(2'400'000);
        taliven::loadVsx(path, l.store);
        l.fileBytes = fs::file_size(path);
        return l;
    }();
    return l;
}

void MemoryVsFile(benchmark::State& state) {
    const Loaded& l = loaded2400k();
    for (auto _ : state) benchmark::DoNotOptimize(l.store.bytes());
    state.counters["store_mb"] = static_cast<double>(l.store.bytes()) / 1e6;
    state.counters["file_mb"] = static_cast<double>(l.fileBytes) / 1e6;
    state.counters["ratio"] =
        static_cast<double>(l.store.bytes()) / static_cast<double>(l.fileBytes);
    state.counters["bytes_per_star"] =
        static_cast<double>(l.store.bytes()) / static_cast<double>(l.store.size());
}
BENCHMARK(MemoryVsFile)->Iterations(1);

// 1000 names of the store (a GCVS one written with its zero where there is one) against one
// scan of every name for a single one.
void NameSearchVsScan(benchmark::State& state) {
    const taliven::CompactStore& s = loaded2400k().store;
    bench::Random r(7);
    std::vector<std::string> queries;
    for (int i = 0; i < 1000; ++i) {
        std::string q(
            s.name(static_cast<std::size_t>(r.uniform() * static_cast<double>(s.size()))));
        if (q.size() > 2 && q[0] == 'V' && q[1] >= '1' && q[1] <= '9' && q.find(' ') == 4)
            q.insert(1, "0");
        queries.push_back(q);
    }
    std::size_t found = 0;
    measurePaired(
        state,
        [&] {
            for (const std::string& q : queries) found += s.findName(q).size();
        },
        [&] {
            const std::string& q = queries[0];
            for (std::size_t i = 0; i < s.size(); ++i) found += s.name(i) == q;
        });
    state.counters["us_per_search"] = state.counters["figure_ms"] * 1e3 / 1000;
    state.counters["ratio"] = state.counters["figure_ms"] / 1000 / state.counters["anchor_ms"];
    benchmark::DoNotOptimize(found);
}
BENCHMARK(NameSearchVsScan)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// 1000 cone searches of 10' round random places (a third towards the crowded Galactic centre)
// against one scan of every position for a single one.
void ConeSearchVsScan(benchmark::State& state) {
    const taliven::CompactStore& s = loaded2400k().store;
    bench::Random r(11);
    std::vector<taliven::SkyPosition> centres;
    for (int i = 0; i < 1000; ++i)
        centres.push_back(
            i % 3 == 0
                ? taliven::SkyPosition{266.4 + r.uniform() * 4 - 2, -29 + r.uniform() * 4 - 2}
                : taliven::SkyPosition{r.uniform() * 360,
                                       std::asin(2 * r.uniform() - 1) * 57.29577951308232});
    const double radius = 10.0 / 60;
    std::size_t found = 0;
    measurePaired(
        state,
        [&] {
            for (const auto& c : centres) found += s.within(c, radius).size();
        },
        [&] {
            const auto c = centres[0];
            const double cd = std::cos(c.dec * 0.017453292519943295);
            for (std::size_t i = 0; i < s.size(); ++i) {
                const auto p = s.position(i);
                const double dr = std::remainder(p.ra - c.ra, 360.0) * cd, dd = p.dec - c.dec;
                found += dr * dr + dd * dd <= radius * radius;
            }
        });
    state.counters["us_per_search"] = state.counters["figure_ms"] * 1e3 / 1000;
    state.counters["ratio"] = state.counters["figure_ms"] / 1000 / state.counters["anchor_ms"];
    state.counters["stars_found"] = static_cast<double>(found);
}
BENCHMARK(ConeSearchVsScan)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
