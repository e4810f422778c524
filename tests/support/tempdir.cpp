// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/tempdir.h"

#include <unistd.h>
#include <atomic>
#include <fstream>
#include <random>
#include <sstream>

namespace taliven::test {

namespace fs = std::filesystem;

// Process id, counter and random number together keep names apart, both between test processes
// running side by side and between objects in one process. The old working directory is saved
// before the switch so that the destructor can return to it.
TempWorkDir::TempWorkDir() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    std::ostringstream name;
    name << "taliven-test-" << ::getpid() << "-" << counter++ << "-" << rd();
    dir_ = fs::temp_directory_path() / name.str();
    fs::create_directories(dir_);
    previous_ = fs::current_path();
    fs::current_path(dir_);
}

TempWorkDir::~TempWorkDir() {
    // The error_code overloads report failures without throwing, which a destructor must not do.
    // The process leaves the directory before it is removed.
    std::error_code ec;
    fs::current_path(previous_, ec);
    fs::remove_all(dir_, ec);
}

void TempWorkDir::write(const std::string& name, std::string_view bytes) const {
    fs::path p = dir_ / name;
    // A name such as "a/b.txt" gets its subdirectory first, since opening a stream does not create
    // directories.
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempWorkDir::read(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    if (!in) return {};
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool TempWorkDir::exists(const std::string& name) const {
    return fs::exists(dir_ / name);
}

std::string sharedData(const std::string& name) {
    return std::string(TALIVEN_SHARED_DATA) + "/" + name;
}

std::string sourcePath(const std::string& relative) {
    return std::string(TALIVEN_SOURCE_DIR) + "/" + relative;
}

}  // namespace taliven::test
