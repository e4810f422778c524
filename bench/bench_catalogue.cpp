// The catalogue load against a plain read of the same file, and designation lookups, on the real
// catalogue. Compare the figures of one run: load / read is the ratio that matters.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "catalogue/gcvs_reader.h"
#include "catalogue/textutil.h"
#include "reference_catalogue.h"

namespace {

const std::string& kPath = kReferenceCatalogue;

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

}  // namespace

BENCHMARK_MAIN();
