// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <system_error>

namespace taliven {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTempMark = ".taliven-";

// write() until every byte is written; false on the first error (EINTR retried).
bool writeAll(int fd, const char* data, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// The file a chain of links ends at (at most 40 links, as the system allows); the path itself
// when it is no link.
fs::path throughLinks(fs::path p) {
    for (int i = 0; i < 40; ++i) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(p, ec))) return p;
        const fs::path to = fs::read_symlink(p, ec);
        if (ec) return p;
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    return p;
}

std::string randomSuffix() {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 gen{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, 35);
    std::string s(6, 'a');
    for (char& c : s) c = kLetters[pick(gen)];
    return s;
}

void syncDirectoryOf(const fs::path& p) {
    const fs::path dir = p.parent_path().empty() ? fs::path(".") : p.parent_path();
    const int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d < 0) return;
    ::fsync(d);
    ::close(d);
}

}  // namespace

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::string> readFile(const std::string& path) {
    return readFileStart(path, std::string::npos);
}

std::optional<std::string> readFileStart(const std::string& path, std::size_t maxBytes) {
    if (!isRegularFile(path)) return std::nullopt;
    // O_NONBLOCK: should the name become a FIFO between the check and the opening, opening it
    // does not wait for a writer; the second check then refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string data;
    data.resize(std::min(static_cast<std::size_t>(st.st_size), maxBytes));
    std::size_t have = 0;
    for (;;) {
        if (have == maxBytes) break;
        if (have == data.size()) data.resize(std::min(data.size() + 64 * 1024, maxBytes));
        const ssize_t r = ::read(fd, data.data() + have, data.size() - have);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (r == 0) break;
        have += static_cast<std::size_t>(r);
    }
    ::close(fd);
    data.resize(have);
    return data;
}

FileReplacement::FileReplacement(const std::string& target) {
    if (target.empty()) {
        failure_ = Failure::CannotCreate;
        return;
    }
    const fs::path resolved = throughLinks(target);
    target_ = resolved.string();
    struct stat st {};
    const bool exists = ::stat(target_.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        failure_ = Failure::NotRegular;
        return;
    }
    // A file without any write permission is kept as it is, also by the super-user, for whom
    // access() allows everything.
    if (exists && (::access(target_.c_str(), W_OK) != 0 || (st.st_mode & 0222) == 0)) {
        failure_ = Failure::NotWritable;
        return;
    }
    // The name keeps the process number so that a later start-up can tell a temporary of a
    // killed run from one being written by a running instance; the base is cut so that the
    // whole name stays within the system's 255 bytes.
    std::string base = resolved.filename().string();
    if (base.size() > 200) base.resize(200);
    const std::string stem = (resolved.parent_path() / base).string() + std::string(kTempMark) +
                             std::to_string(static_cast<long>(::getpid())) + "-";
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temp_ = stem + randomSuffix();
        // 0666 minus the user's umask for a new file, as any program creates one.
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        temp_.clear();
        failure_ = Failure::CannotCreate;
        return;
    }
    if (exists) ::fchmod(fd_, st.st_mode & 07777);
}

FileReplacement::~FileReplacement() {
    discard();
}

void FileReplacement::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

bool FileReplacement::write(const char* data, std::size_t n) {
    if (fd_ < 0) return false;
    if (writeAll(fd_, data, n)) return true;
    failure_ = Failure::WriteFailed;
    discard();
    return false;
}

bool FileReplacement::commit() {
    if (fd_ < 0) return false;
    // On disk before the rename: after a crash the target is the old file or the new one whole.
    const bool synced = ::fsync(fd_) == 0;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (!synced || !closed || ::rename(temp_.c_str(), target_.c_str()) != 0) {
        failure_ = Failure::WriteFailed;
        discard();
        return false;
    }
    temp_.clear();
    syncDirectoryOf(target_);
    return true;
}

bool writeFileAtomic(const std::string& path, std::string_view bytes) {
    FileReplacement r(path);
    return r.ok() && r.write(bytes) && r.commit();
}

void appendFile(const std::string& path, std::string_view bytes) {
    bool created = true;
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) {
        created = false;
        fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
    }
    if (fd < 0) throw std::runtime_error("Cannot open \"" + path + "\" for writing.");
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw std::runtime_error("Cannot write to \"" + path + "\": not a regular file.");
    }
    // Another instance appending at the same moment waits, so that cutting back a failed write
    // never removes its line.
    ::flock(fd, LOCK_EX);
    const off_t before = ::lseek(fd, 0, SEEK_END);
    // One write of the whole text: a killed process has written all of it or none.
    if (before >= 0 && writeAll(fd, bytes.data(), bytes.size())) {
        ::close(fd);
        return;
    }
    const int cause = errno;
    if (created)
        ::unlink(path.c_str());
    else if (before >= 0 && ::ftruncate(fd, before) != 0) {
        // Nothing more can be done; the message below still names the file.
    }
    ::close(fd);
    throw std::runtime_error("Cannot write to \"" + path +
                             "\": " + std::generic_category().message(cause) + ".");
}

std::optional<long> temporaryOwner(std::string_view fileName) {
    const std::size_t mark = fileName.rfind(kTempMark);
    if (mark == std::string_view::npos || mark == 0) return std::nullopt;
    std::string_view rest = fileName.substr(mark + kTempMark.size());
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || rest.size() - dash - 1 != 6)
        return std::nullopt;
    long pid = 0;
    for (char c : rest.substr(0, dash)) {
        if (c < '0' || c > '9' || pid > 100000000) return std::nullopt;
        pid = pid * 10 + (c - '0');
    }
    for (char c : rest.substr(dash + 1))
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return std::nullopt;
    return pid;
}

int removeLeftoverTemporaries(const std::string& directory) {
    std::error_code ec;
    fs::directory_iterator it(directory.empty() ? fs::path(".") : fs::path(directory), ec);
    if (ec) return 0;
    int removed = 0;
    for (const fs::directory_entry& e : it) {
        const auto pid = temporaryOwner(e.path().filename().string());
        if (!pid || !e.is_regular_file(ec) || e.is_symlink(ec)) continue;
        // A run still going on (another instance) keeps its temporaries.
        if (*pid > 0 && (::kill(static_cast<pid_t>(*pid), 0) == 0 || errno != ESRCH)) continue;
        if (fs::remove(e.path(), ec)) ++removed;
    }
    return removed;
}

}  // namespace taliven
