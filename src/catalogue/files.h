// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-file reading, replacing and appending (bytes), safe against full disks, killed runs and
// a second instance writing the same file.
#pragma once

#include <cstddef>
#include <optional>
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
    int fd_ = -1;
    Failure failure_ = Failure::None;
};

// Writes the whole file through a FileReplacement. False (the old file left whole) when it
// cannot be written, including a file the user may not write.
bool writeFileAtomic(const std::string& path, std::string_view bytes);

// Appends bytes, creating the file when missing: either all of them are added or the file is
// left exactly as it was (a failed write is cut back to the former size; a file created here
// is removed). Throws std::runtime_error naming the file when it fails.
void appendFile(const std::string& path, std::string_view bytes);

// Whether a file name is one of this program's temporaries, and the process that made it.
std::optional<long> temporaryOwner(std::string_view fileName);
// Removes from `directory` (not below it) the temporaries left by runs of this program that no
// longer run. Returns how many were removed.
int removeLeftoverTemporaries(const std::string& directory);

}  // namespace taliven
