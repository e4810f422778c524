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
#include <optional>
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

// "<target>.taliven-<pid>-": the name keeps the process number so that a later start-up can tell
// a temporary of a killed run from one being written by a running instance; the base is cut so
// that the whole name stays within the system's 255 bytes.
std::string temporaryStem(const fs::path& resolved) {
    std::string base = resolved.filename().string();
    if (base.size() > 200) base.resize(200);
    return (resolved.parent_path() / base).string() + std::string(kTempMark) +
           std::to_string(static_cast<long>(::getpid())) + "-";
}

fs::path directoryOf(const fs::path& p) {
    return p.parent_path().empty() ? fs::path(".") : p.parent_path();
}

void syncDirectoryOf(const fs::path& p) {
    const int d = ::open(directoryOf(p).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d < 0) return;
    ::fsync(d);
    ::close(d);
}

// Every writer of a file takes the lock of its directory before it reads the file for an
// addition and until it has renamed its new file over it. The directory, unlike the file, stays
// the same inode across the renames, so that two writers never both start from the same old
// file. Where the directory cannot be locked (a file system without locks) the writers go on
// unlocked.
class DirectoryLock {
  public:
    explicit DirectoryLock(const fs::path& file)
        : fd_(::open(directoryOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd_ < 0) return;
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~DirectoryLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

  private:
    int fd_;
};

// The bytes of `from` after those already in `to`, in the kernel where it can (a copy-on-write
// file system shares the blocks); false on a failed read or write.
bool copyInto(int from, int to) {
    for (;;) {
        const ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, 1 << 30, 0);
        if (n == 0) return true;
        if (n > 0) continue;
        if (errno == EINTR) continue;
        if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP) break;
        return false;
    }
    char buf[64 * 1024];
    for (;;) {
        const ssize_t r = ::read(from, buf, sizeof buf);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return false;
        if (r == 0) return true;
        if (!writeAll(to, buf, static_cast<std::size_t>(r))) return false;
    }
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
    const std::string stem = temporaryStem(resolved);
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
    // The lock on the temporary tells a later start-up that its writer still runs, whatever
    // process numbers the two see (another PID namespace, a container).
    ::flock(fd_, LOCK_EX | LOCK_NB);
    if (exists) {
        // The owner and group stay where the system lets this user keep them (the super-user
        // rewriting someone's file, a file of a group of the user's).
        if (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) {
            if (::fchown(fd_, st.st_uid, st.st_gid) != 0 && ::fchown(fd_, -1, st.st_gid) != 0) {
                // The file becomes the user's, as any save by this user makes it.
            }
        }
        ::fchmod(fd_, st.st_mode & 07777);
    }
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

std::string makeTemporaryBeside(const std::string& target) {
    if (target.empty()) return {};
    const std::string stem = temporaryStem(throughLinks(target));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = stem + randomSuffix();
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        if (errno != EEXIST) break;
    }
    return {};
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
    const DirectoryLock lock(target_);
    return commitLocked();
}

bool FileReplacement::commitLocked() {
    if (fd_ < 0) return false;
    // On disk before the rename: after a crash the target is the old file or the new one whole.
    // The temporary stays open, hence locked, until it bears the target's name.
    if (::fsync(fd_) != 0 || ::rename(temp_.c_str(), target_.c_str()) != 0) {
        error_ = errno;
        failure_ = Failure::WriteFailed;
        discard();
        return false;
    }
    temp_.clear();
    ::close(fd_);
    fd_ = -1;
    syncDirectoryOf(target_);
    return true;
}

bool FileReplacement::copyTarget() {
    if (fd_ < 0) return false;
    const int from = ::open(target_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (from < 0) {
        if (errno == ENOENT) return true;
    } else {
        struct stat st {};
        const bool ok = ::fstat(from, &st) == 0 && S_ISREG(st.st_mode) && copyInto(from, fd_);
        ::close(from);
        if (ok) return true;
    }
    error_ = errno;
    failure_ = Failure::WriteFailed;
    discard();
    return false;
}

namespace {

[[noreturn]] void throwWriteFailure(const std::string& path, const WriteResult& w) {
    throw FileError(writeProblem(path, w));
}

WriteResult resultOf(const FileReplacement& r) {
    return {r.failure(), r.error()};
}

}  // namespace

WriteResult saveFile(const std::string& path, std::string_view bytes) {
    FileReplacement r(path);
    if (r.ok() && r.write(bytes)) r.commit();
    return resultOf(r);
}

bool writeFileAtomic(const std::string& path, std::string_view bytes) {
    return saveFile(path, bytes).ok();
}

std::optional<FileProblem> replaceFile(const std::string& path, std::string_view bytes) {
    const WriteResult w = saveFile(path, bytes);
    if (w.ok()) return std::nullopt;
    return writeProblem(path, w);
}

WriteResult tryAppendFile(const std::string& path, std::string_view bytes) {
    // The new file is the old one's bytes and the addition, renamed over it: a writer killed at
    // any moment leaves the old file whole (and a temporary the next start-up removes).
    const fs::path target = throughLinks(path.empty() ? fs::path() : fs::path(path));
    const DirectoryLock lock(target);
    FileReplacement r(path);
    if (r.ok() && r.copyTarget() && r.write(bytes)) r.commitLocked();
    return resultOf(r);
}

WriteResult writeFileFrom(const std::string& path, bool append, const ByteSource& next) {
    const fs::path target = throughLinks(path.empty() ? fs::path() : fs::path(path));
    std::optional<DirectoryLock> lock;
    if (append) lock.emplace(target);
    FileReplacement r(path);
    bool ok = r.ok() && (!append || r.copyTarget());
    std::string piece;
    for (bool more = ok; more;) {
        piece.clear();
        more = next(piece);
        ok = r.write(piece);
        more = more && ok;
    }
    if (ok) append ? r.commitLocked() : r.commit();
    return resultOf(r);
}

void appendFile(const std::string& path, std::string_view bytes) {
    const WriteResult w = tryAppendFile(path, bytes);
    if (!w.ok()) throwWriteFailure(path, w);
}

bool appendFileWith(const std::string& path, const AppendBuilder& build) {
    const fs::path target = throughLinks(path.empty() ? fs::path() : fs::path(path));
    const DirectoryLock lock(target);
    FileReplacement r(path);
    if (!r.ok()) throwWriteFailure(path, resultOf(r));
    std::string existing;
    if (std::error_code ec; fs::exists(r.resolvedTarget(), ec)) {
        std::optional<std::string> text = readFile(r.resolvedTarget());
        if (!text) throw FileError(whyUnreadable(r.resolvedTarget()));
        existing = std::move(*text);
    }
    // Decided on the file as it is now: no other writer changes it before the rename.
    const std::optional<std::string> addition = build(existing);
    if (!addition) return false;
    if (!r.write(existing) || !r.write(*addition) || !r.commitLocked())
        throwWriteFailure(path, resultOf(r));
    return true;
}

std::string writeFailureReason(const WriteResult& w, bool french) {
    using F = FileReplacement::Failure;
    std::string why;
    switch (w.failure) {
        case F::None:
            return {};
        case F::NotWritable:
            why = french ? "fichier en lecture seule" : "the file is read-only";
            break;
        case F::NotRegular:
            why = french ? "ce n'est pas un fichier ordinaire" : "not a regular file";
            break;
        case F::CannotCreate:
        case F::WriteFailed:
            switch (w.error) {
                case ENOSPC:
                case EDQUOT:
                case EFBIG:
                    why = french ? "disque plein" : "disk full";
                    break;
                case EACCES:
                case EPERM:
                    why = french ? "accès refusé" : "permission denied";
                    break;
                case EROFS:
                    why = french ? "disque en lecture seule" : "read-only file system";
                    break;
                case ENOENT:
                case ENOTDIR:
                    why = french ? "dossier introuvable" : "no such directory";
                    break;
                default:
                    why = french ? "erreur d'écriture" : "write error";
                    break;
            }
            break;
    }
    return why;
}

std::string writeFailureText(const std::string& path, const WriteResult& w, bool french) {
    if (w.ok()) return {};
    const std::string why = writeFailureReason(w, french);
    return french ? "Impossible d'écrire le fichier " + path + " : " + why + "."
                  : "Unable to write the file " + path + ": " + why + ".";
}

FileProblem writeProblem(const std::string& path, const WriteResult& w) {
    return {FileProblem::Action::Write, path, w.failure, w.error};
}

FileProblem whyUnreadable(const std::string& path) {
    FileProblem p{FileProblem::Action::Read, path, FileReplacement::Failure::WriteFailed, 0};
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        p.error = errno;
    else if (!S_ISREG(st.st_mode))
        p.failure = FileReplacement::Failure::NotRegular;
    else if (::access(path.c_str(), R_OK) != 0)
        p.error = errno;
    else
        p.error = EIO;
    return p;
}

std::string fileProblemReason(const FileProblem& p, bool french) {
    if (p.action == FileProblem::Action::Write)
        return writeFailureReason({p.failure, p.error}, french);
    if (p.failure == FileReplacement::Failure::NotRegular)
        return french ? "ce n'est pas un fichier ordinaire" : "not a regular file";
    switch (p.error) {
        case ENOENT:
            return french ? "fichier introuvable" : "no such file";
        case ENOTDIR:
            return french ? "dossier introuvable" : "no such directory";
        case EACCES:
        case EPERM:
            return french ? "accès refusé" : "permission denied";
        default:
            return french ? "erreur de lecture" : "read error";
    }
}

std::string fileProblemText(const FileProblem& p, bool french) {
    if (p.action == FileProblem::Action::Write)
        return writeFailureText(p.file, {p.failure, p.error}, french);
    const std::string why = fileProblemReason(p, french);
    return french ? "Impossible de lire le fichier " + p.file + " : " + why + "."
                  : "Unable to read the file " + p.file + ": " + why + ".";
}

std::optional<FileProblem> directoryWriteProblem(const std::string& directory) {
    const fs::path dir = directory.empty() ? fs::path(".") : fs::path(directory);
    // A file is made in the directory, and removed with `test`.
    FileReplacement test((dir / ".taliven-write-test").string());
    if (test.ok()) return std::nullopt;
    return FileProblem{FileProblem::Action::Write, dir.string(), test.failure(), test.error()};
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

namespace {

// A temporary whose writer still runs: its process is seen alive here, or it holds the lock on
// the file (a process of another PID namespace is not seen, its lock is).
bool writerRuns(const fs::path& file, long pid) {
    if (pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)) return true;
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return errno != ENOENT;  // unreadable here: left to its owner
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return locked;
}

}  // namespace

int removeLeftoverTemporaries(const std::string& directory, int depth) {
    std::error_code ec;
    fs::directory_iterator it(directory.empty() ? fs::path(".") : fs::path(directory), ec);
    if (ec) return 0;
    int removed = 0;
    for (const fs::directory_entry& e : it) {
        // Links are not followed: a directory reached through one is another's.
        if (e.is_symlink(ec)) continue;
        if (depth > 0 && e.is_directory(ec)) {
            removed += removeLeftoverTemporaries(e.path().string(), depth - 1);
            continue;
        }
        const auto pid = temporaryOwner(e.path().filename().string());
        if (!pid || !e.is_regular_file(ec)) continue;
        // A run still going on (another instance) keeps its temporaries.
        if (writerRuns(e.path(), *pid)) continue;
        if (fs::remove(e.path(), ec)) ++removed;
    }
    return removed;
}

}  // namespace taliven
