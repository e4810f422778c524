// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-file reading, replacing and appending (bytes), safe against full disks, killed runs and
// a second instance writing the same file.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace taliven {

// Whether path names a regular file (after following links). A FIFO, a device or a directory
// is not one: reading it could block for ever or never end.
bool isRegularFile(const std::string& path);

// The bytes of a regular file; nullopt when it is missing, cannot be opened or is not a regular
// file.
std::optional<std::string> readFile(const std::string& path);
// The same, of at most the first maxBytes bytes.
std::optional<std::string> readFileStart(const std::string& path, std::size_t maxBytes);

// The new content of a file, written to a temporary file of its own beside the target
// ("<name>.taliven-<pid>-<random>", locked while it is written) and renamed over the target by
// commit(), once flushed to disk. A link is written through to the file it names; the target's
// permission bits (and its owner and group, where the system allows) are kept. The temporary is
// removed on every path that does not commit.
class FileReplacement {
  public:
    enum class Failure { None, NotWritable, NotRegular, CannotCreate, WriteFailed };

    explicit FileReplacement(const std::string& target);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // False when the target cannot be replaced: a file the user may not write (a read-only
    // file counts as one, also for the super-user), something other than a regular file, or a
    // directory where no temporary can be made.
    bool ok() const { return fd_ >= 0; }
    Failure failure() const { return failure_; }
    int error() const { return error_; }  // the system's error number of a failed write
    bool write(const char* data, std::size_t n);
    bool write(std::string_view bytes) { return write(bytes.data(), bytes.size()); }
    // Flushes, renames over the target and closes, under the lock of the target's directory that
    // every writer of this program takes; false (the target as it was) on any failure.
    bool commit();
    // The same for a caller that holds that lock already (an append).
    bool commitLocked();
    // Writes the target's present bytes first (none when it is missing); false on a failure.
    bool copyTarget();
    // The file finally replaced: the target, or the file a link of that name leads to.
    const std::string& resolvedTarget() const { return target_; }
    const std::string& temporaryPath() const { return temp_; }

  private:
    void discard();

    std::string target_;
    std::string temp_;
    int fd_ = -1;
    Failure failure_ = Failure::None;
    int error_ = 0;
};

// What stood in the way of a save or an append: nothing, or the failure and the system's error
// number (ENOSPC for a full disk).
struct WriteResult {
    FileReplacement::Failure failure = FileReplacement::Failure::None;
    int error = 0;
    bool ok() const { return failure == FileReplacement::Failure::None; }
};
// "Impossible d'écrire le fichier <path> : disque plein." and its English form.
std::string writeFailureText(const std::string& path, const WriteResult& w, bool french);
// The reason alone ("disque plein"); empty when nothing failed.
std::string writeFailureReason(const WriteResult& w, bool french);

// Why a file could not be read or written: the file as named, what failed and the system's
// error number (0 when there is none to give).
struct FileProblem {
    enum class Action { Read, Write };
    Action action = Action::Write;
    std::string file;
    FileReplacement::Failure failure = FileReplacement::Failure::WriteFailed;
    int error = 0;
    bool operator==(const FileProblem&) const = default;
};
FileProblem writeProblem(const std::string& path, const WriteResult& w);
// Why readFile gave nothing for `path`: missing, not a regular file, or not readable.
FileProblem whyUnreadable(const std::string& path);
// The message of a problem in the language chosen, as writeFailureText words it;
// "Impossible de lire le fichier <path> : fichier introuvable." for a read.
std::string fileProblemText(const FileProblem& p, bool french);
std::string fileProblemReason(const FileProblem& p, bool french);

// An input/output failure left to the general error report: what() is the English text, and
// the windows show it in the language chosen.
class FileError : public std::runtime_error {
  public:
    explicit FileError(FileProblem p)
        : std::runtime_error(fileProblemText(p, false)), problem(std::move(p)) {}
    FileProblem problem;
};

// Why `directory` cannot take new files (a temporary is made and removed); nullopt when it can.
std::optional<FileProblem> directoryWriteProblem(const std::string& directory);

// A new empty file of a temporary's name beside `target` ("" when none can be made), for a
// caller that fills and removes it itself; a killed run's is removed at the next start-up.
std::string makeTemporaryBeside(const std::string& target);

// Writes the whole file through a FileReplacement; the old file is left whole on a failure.
WriteResult saveFile(const std::string& path, std::string_view bytes);
// The same, saying what stood in the way; nullopt when the file was written.
std::optional<FileProblem> replaceFile(const std::string& path, std::string_view bytes);

// Writes the whole file through a FileReplacement. False (the old file left whole) when it
// cannot be written, including a file the user may not write.
bool writeFileAtomic(const std::string& path, std::string_view bytes);

// Appends bytes, creating the file when missing: either all of them are added or the file is
// left exactly as it was, whatever moment the process is killed at. The old bytes and the new
// ones go to a FileReplacement renamed over the file, under the directory's lock, so that two
// writers both land; the same rules as a save apply (a read-only file is refused, also for the
// super-user; mode, owner and links are kept). Throws FileError naming the file and the reason
// when it fails.
void appendFile(const std::string& path, std::string_view bytes);
// The same, saying what failed instead of throwing.
WriteResult tryAppendFile(const std::string& path, std::string_view bytes);

// A file's bytes given piece by piece (a long export, never held whole): each call appends the
// next piece to `out`, which it finds empty, and returns false after the last one.
using ByteSource = std::function<bool(std::string& out)>;
// Saves (or appends, as tryAppendFile does) the bytes `next` gives, with the same guarantees.
WriteResult writeFileFrom(const std::string& path, bool append, const ByteSource& next);

// The bytes to add to a file, given its present content ("" when it is missing); nullopt adds
// nothing.
using AppendBuilder = std::function<std::optional<std::string>(std::string_view existing)>;
// An append whose addition depends on the file: `build` reads the file as it stands under the
// lock, so that no other writer changes it between the decision and the rename. False when
// `build` declined (the file untouched); throws as appendFile does.
bool appendFileWith(const std::string& path, const AppendBuilder& build);

// Whether a file name is one of this program's temporaries, and the process that made it.
std::optional<long> temporaryOwner(std::string_view fileName);
// Removes from `directory`, and from its subdirectories down to `depth` levels (links not
// followed), the temporaries left by runs of this program that no longer run: neither their
// process is seen running nor the temporary's lock held. Returns how many were removed.
int removeLeftoverTemporaries(const std::string& directory, int depth = 0);

}  // namespace taliven
