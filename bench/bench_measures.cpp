// SPDX-License-Identifier: GPL-3.0-or-later
// Measures for light curves at the scale of a busy star (SS Cyg gives about 100,000 a year):
// reading a database answer and an archive file, and folding, each against a plain pass over the
// same bytes or records as the baseline.
#include <benchmark/benchmark.h>

#include <string>

#include "archives/measures.h"
#include "catalogue/textutil.h"

using namespace taliven;

namespace {

// Both generated texts hold this many records, so the readers' times can be set side by side and
// the "measures" counters have a known figure to be compared with.
constexpr int kMeasures = 100000;

// Built on the first call and kept until exit. Callers take the reference before their timing
// loop, so making the text is not timed.
const std::string& aidAnswer() {
    static const std::string text = [] {
        std::string t =
            "JD@@@mag@@@uncert@@@band@@@by@@@comCode@@@compStar1@@@fainterThan@@@obsCode@@@"
            "obsName@@@obsType@@@starName\n";
        const char* bands[] = {"Vis.", "V", "B", "CV", "TG"};
        const char* names[] = {"Smith, John", "Dupont, Jean", "Nakamura, K.", "Okafor, A."};
        for (int i = 0; i < kMeasures; ++i) {
            t += fixed(2460000.0 + i * 0.0037, 0, 5);
            t += "@@@";
            t += fixed(8.0 + (i % 350) / 100.0, 0, 2);
            // An empty uncertainty still needs both its delimiters, or the later fields would
            // shift one column left; rows with i divisible by 3 take this form.
            t += i % 3 ? "@@@0.012@@@" : "@@@@@@";
            t += bands[i % 5];
            // Four delimiters in a row: they end the band and leave by, comCode and compStar1
            // empty, so the next value falls under fainterThan.
            t += "@@@@@@@@@@@@";
            t += i % 17 ? "0" : "1";
            t += "@@@ABC@@@";
            // The observer changes every 40 rows and the four names repeat after 160: row 39 is
            // still Smith, row 40 is Dupont.
            t += names[(i / 40) % 4];
            t += "@@@CCD@@@SS Cyg\n";
        }
        return t;
    }();
    return text;
}

const std::string& afoevFile() {
    static const std::string text = [] {
        std::string t;
        const char methods[] = {' ', 'N', 'M', ' ', 'O'};
        for (int i = 0; i < kMeasures; ++i) {
            t += i % 2 ? "DUP" : "ABC";
            // The step of 0.01 day is the smallest that two decimals can show, so successive rows
            // keep distinct dates, from 2450000.00 to 2450999.99.
            t += fixed(2450000.0 + i * 0.01, 10, 2);
            t += methods[i % 5];
            t += fixed(8.0 + (i % 350) / 100.0, 6, 2);
            t += "\r\n";
        }
        return t;
    }();
    return text;
}

// Baseline: one pass that finds every line and its delimiters.
void BM_ScanAidAnswer(benchmark::State& state) {
    const std::string& text = aidAnswer();
    for (auto _ : state) {
        std::size_t count = 0, at = 0;
        while ((at = text.find("@@@", at)) != std::string::npos) {
            ++count;
            // Stepping over the whole delimiter makes "@@@@@@" count as two and keeps the search
            // from finding the same one forever.
            at += 3;
        }
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_ScanAidAnswer)->Unit(benchmark::kMillisecond);

void BM_ReadAidAnswer(benchmark::State& state) {
    const std::string& text = aidAnswer();
    std::size_t n = 0;
    for (auto _ : state) {
        AidAnswer a = readAidMeasures(text);
        n = a.set.measures.size();
        benchmark::DoNotOptimize(a);
    }
    state.counters["measures"] = static_cast<double>(n);
}
BENCHMARK(BM_ReadAidAnswer)->Unit(benchmark::kMillisecond);

void BM_ReadAfoevFile(benchmark::State& state) {
    const std::string& text = afoevFile();
    // Only DUP is listed, while even rows carry ABC, so half the records have a code with no entry
    // here.
    const std::vector<std::string> observers = {padCut("Jean Dupont", 30) + "DUP"};
    std::size_t n = 0;
    for (auto _ : state) {
        MeasureSet set = readAfoevMeasures(text, observers);
        n = set.measures.size();
        benchmark::DoNotOptimize(set);
    }
    state.counters["measures"] = static_cast<double>(n);
}
BENCHMARK(BM_ReadAfoevFile)->Unit(benchmark::kMillisecond);

// Baseline: one pass over the same records.
void BM_SumDates(benchmark::State& state) {
    // Parsed once, outside the timing, so the loop measures only the walk over the records.
    const MeasureSet set = readAidMeasures(aidAnswer()).set;
    for (auto _ : state) {
        double sum = 0;
        for (const Measure& m : set.measures) sum += m.jd.jd();
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_SumDates)->Unit(benchmark::kMicrosecond);

void BM_Fold(benchmark::State& state) {
    const MeasureSet set = readAidMeasures(aidAnswer()).set;
    for (auto _ : state) {
        // The vector of phases is created and freed in each pass, so its allocation is part of the
        // time.
        std::vector<double> phases =
            foldPhases(set.measures, Ephemeris(42923.4193, 0.5668, EpochKind::Maximum), {});
        benchmark::DoNotOptimize(phases);
    }
}
BENCHMARK(BM_Fold)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
