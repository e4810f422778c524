// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-file reading, replacing and appending (bytes), safe against full disks, killed runs and
// a second instance writing the same file.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace taliven {

// Why a file could not be read or written: the file as named and the system's error number
// (0 when there is none to give).
struct FileProblem {
    enum class Action { Read, Write };
    Action action = Action::Write;
    std::string file;
    int error = 0;
    bool notRegular = false;  // the name is a directory, a device or a FIFO
    bool operator==(const FileProblem&) const = default;
};

// "Impossible d'écrire le fichier "x" : permission refusée." and its English form; the reasons
// a user meets (permissions, a full disk, a read-only or missing directory) in the language
// chosen, any other in the system's words.
std::string fileProblemText(const FileProblem& p, bool french);
// The reason alone ("permission refusée"), empty when there is none.
std::string fileProblemReason(const FileProblem& p, bool french);

// An input/output failure left to the general error report: what() is the English text, and
// the windows show the text in the language chosen.
class FileError : public std::runtime_error {
  public:
    explicit FileError(FileProblem p)
        : std::runtime_error(fileProblemText(p, false)), problem(std::move(p)) {}
    FileProblem problem;
};

// Why readFile gave nothing for `path`: missing, not a regular file, or not readable.
FileProblem whyUnreadable(const std::string& path);

// Why `directory` cannot take new files (a test file is made and removed); nullopt when it can.
std::optional<FileProblem> directoryWriteProblem(const std::string& directory);

// Whether path names a regular file (after following links). A FIFO, a device or a directory
// is not one: reading it could block for ever or never end.
bool isRegularFile(const std::string& path);

// The bytes of a regular file; nullopt when it is missing, cannot be opened or is not a regular
// file.
std::optional<std::string> readFile(const std::string& path);
// The same, of at most the first maxBytes bytes.
std::optional<std::string> readFileStart(const std::string& path, std::size_t maxBytes);

// The new content of a file, written to a temporary file of its own beside the target
// ("<name>.taliven-<pid>-<random>") and renamed over the target by commit(), once flushed to
// disk. A link is written through to the file it names; the target's permission bits are kept.
// The temporary is removed on every path that does not commit.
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
    // The failure with the system's reason, for a message; meaningful when one happened.
    FileProblem problem() const;
    bool write(const char* data, std::size_t n);
    bool write(std::string_view bytes) { return write(bytes.data(), bytes.size()); }
    // Flushes, closes and renames over the target; false (the target as it was) on any failure.
    bool commit();
    // The file finally replaced: the target, or the file a link of that name leads to.
    const std::string& resolvedTarget() const { return target_; }
    const std::string& temporaryPath() const { return temp_; }

  private:
    void discard();

    std::string target_;
    std::string temp_;
    std::string named_;  // the target as the caller named it
    int fd_ = -1;
    int error_ = 0;
    Failure failure_ = Failure::None;
};

// Writes the whole file through a FileReplacement. False (the old file left whole) when it
// cannot be written, including a file the user may not write.
bool writeFileAtomic(const std::string& path, std::string_view bytes);
// The same, saying why it failed; nullopt when the file was written.
std::optional<FileProblem> replaceFile(const std::string& path, std::string_view bytes);

// Appends bytes, creating the file when missing: either all of them are added or the file is
// left exactly as it was (a failed write is cut back to the former size; a file created here
// is removed). Throws FileError naming the file and the reason when it fails.
void appendFile(const std::string& path, std::string_view bytes);

// Whether a file name is one of this program's temporaries, and the process that made it.
std::optional<long> temporaryOwner(std::string_view fileName);
// Removes from `directory` (not below it) the temporaries left by runs of this program that no
// longer run. Returns how many were removed.
int removeLeftoverTemporaries(const std::string& directory);

}  // namespace taliven
