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

std::string fileProblemReason(const FileProblem& p, bool french) {
    if (p.notRegular) return french ? "ce n'est pas un fichier ordinaire" : "not a regular file";
    struct Reason {
        int error;
        const char* fr;
        const char* en;
    };
    static constexpr Reason kReasons[] = {
        {EACCES, "permission refusée", "permission denied"},
        {EPERM, "permission refusée", "permission denied"},
        {EROFS, "système de fichiers en lecture seule", "read-only file system"},
        {ENOSPC, "plus de place sur le disque", "no space left on the disk"},
        {EDQUOT, "quota de disque dépassé", "disk quota exceeded"},
        {ENOENT, "le fichier ou son répertoire n'existe pas", "no such file or directory"},
        {ENOTDIR, "une partie du chemin n'est pas un répertoire",
         "a part of the path is not a directory"},
        {EISDIR, "c'est un répertoire", "it is a directory"},
        {EIO, "erreur d'entrée-sortie", "input/output error"},
        {ENAMETOOLONG, "nom de fichier trop long", "file name too long"},
    };
    if (p.error == 0) return {};
    for (const Reason& r : kReasons)
        if (r.error == p.error) return french ? r.fr : r.en;
    return std::generic_category().message(p.error);
}

std::string fileProblemText(const FileProblem& p, bool french) {
    const bool read = p.action == FileProblem::Action::Read;
    std::string text =
        french ? (read ? "Impossible de lire le fichier \"" : "Impossible d'écrire le fichier \"")
               : (read ? "Cannot read the file \"" : "Cannot write the file \"");
    text += p.file + "\"";
    const std::string reason = fileProblemReason(p, french);
    if (!reason.empty()) text += (french ? " : " : ": ") + reason;
    return text + ".";
}

FileProblem whyUnreadable(const std::string& path) {
    FileProblem p{FileProblem::Action::Read, path, 0, false};
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        p.error = errno;
    else if (!S_ISREG(st.st_mode))
        p.notRegular = true;
    else if (::access(path.c_str(), R_OK) != 0)
        p.error = errno;
    else
        p.error = EIO;
    return p;
}

std::optional<FileProblem> directoryWriteProblem(const std::string& directory) {
    const fs::path dir = directory.empty() ? fs::path(".") : fs::path(directory);
    const std::string probe = (dir / ".taliven-write-test").string();
    FileReplacement test(probe);
    if (test.ok()) return std::nullopt;  // the temporary goes with `test`
    FileProblem p = test.problem();
    p.file = dir.string();
    return p;
}

FileProblem FileReplacement::problem() const {
    FileProblem p;
    p.action = FileProblem::Action::Write;
    p.file = named_;
    p.error = error_;
    p.notRegular = failure_ == Failure::NotRegular;
    return p;
}

FileReplacement::FileReplacement(const std::string& target) : named_(target) {
    if (target.empty()) {
        failure_ = Failure::CannotCreate;
        error_ = ENOENT;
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
        error_ = EACCES;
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
        error_ = errno;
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
    error_ = errno;
    failure_ = Failure::WriteFailed;
    discard();
    return false;
}

bool FileReplacement::commit() {
    if (fd_ < 0) return false;
    // On disk before the rename: after a crash the target is the old file or the new one whole.
    const bool synced = ::fsync(fd_) == 0;
    if (!synced) error_ = errno;
    const bool closed = ::close(fd_) == 0;
    if (synced && !closed) error_ = errno;
    fd_ = -1;
    if (!synced || !closed || ::rename(temp_.c_str(), target_.c_str()) != 0) {
        if (synced && closed) error_ = errno;
        failure_ = Failure::WriteFailed;
        discard();
        return false;
    }
    temp_.clear();
    syncDirectoryOf(target_);
    return true;
}

bool writeFileAtomic(const std::string& path, std::string_view bytes) {
    return !replaceFile(path, bytes);
}

std::optional<FileProblem> replaceFile(const std::string& path, std::string_view bytes) {
    FileReplacement r(path);
    if (r.ok() && r.write(bytes) && r.commit()) return std::nullopt;
    return r.problem();
}

void appendFile(const std::string& path, std::string_view bytes) {
    bool created = true;
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) {
        created = false;
        fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
    }
    if (fd < 0) {
        const int cause = errno;
        if (cause == EISDIR) throw FileError({FileProblem::Action::Write, path, 0, true});
        throw FileError({FileProblem::Action::Write, path, cause, false});
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw FileError({FileProblem::Action::Write, path, 0, true});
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
    throw FileError({FileProblem::Action::Write, path, cause, false});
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
