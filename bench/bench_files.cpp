// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of an append that survives a killed writer (the old file copied beside itself with the
// new line, flushed and renamed over it) on a report file of 10 MB, against a plain append of the
// same line (one write at the end), in the same run. Both end on the disk: the plain append is
// flushed too, so the ratio is the price of the copy and the rename, not of the flush.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "catalogue/files.h"
#include "paired.h"

using namespace taliven;
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kFileBytes = 10 << 20;
const std::string kLine = "SS CYG,2460702.1234,11.1,na,110,113,070613,na\r\n";

// A 10 MB report in a directory of its own, removed at the end.
struct ReportFile {
    ReportFile() {
        dir = fs::temp_directory_path() / ("taliven-bench-files-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        path = (dir / "RapportAAVSO.txt").string();
        std::string text;
        while (text.size() < kFileBytes) text += kLine;
        writeFileAtomic(path, text);
    }
    ~ReportFile() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
    std::string path;
};

void plainAppend(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (::write(fd, kLine.data(), kLine.size()) < 0) std::abort();
    ::fsync(fd);
    ::close(fd);
}

void BM_AppendToA10MBFile(benchmark::State& state) {
    const ReportFile report;
    measurePaired(
        state, [&] { appendFile(report.path, kLine); }, [&] { plainAppend(report.path); }, 9);
}
BENCHMARK(BM_AppendToA10MBFile)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The same append without the flush in the anchor: what the user waits compared with the former
// single write.
void BM_AppendToA10MBFileAgainstAnUnflushedWrite(benchmark::State& state) {
    const ReportFile report;
    measurePaired(
        state, [&] { appendFile(report.path, kLine); },
        [&] {
            const int fd = ::open(report.path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
            if (::write(fd, kLine.data(), kLine.size()) < 0) std::abort();
            ::close(fd);
        },
        9);
}
BENCHMARK(BM_AppendToA10MBFileAgainstAnUnflushedWrite)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
