// SPDX-License-Identifier: GPL-3.0-or-later
// Reader of the VSX catalogue file, vsx.dat, plain or gzip-compressed (vsx.dat.gz, as the CDS
// publishes it), into a compact store: one star a line, no header, no limit on the count.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/compact_store.h"
#include "catalogue/fixed_columns.h"

namespace taliven {

struct VsxReport {
    enum class Status { Loaded, Missing, Damaged };
    Status status = Status::Missing;
    bool compressed = false;  // the file was gzip-compressed
    std::size_t stars = 0;
    // Lines left out: without a readable position, a star cannot be placed (nor its
    // constellation found).
    std::size_t leftOut = 0;
    // Fields whose text is not a number where one is expected; the star keeps the field blank.
    std::size_t unreadableFields = 0;
    bool lastLineEnded = true;
    std::string error;  // what was damaged (Damaged)
};

// How lines are read: the fastest way for the table (the usual one: the built-in layout read
// where its columns stand, any other table compiled once into each field's place), through the
// table compiled (whatever it is), or through readLine, whole, line after line (the reference
// the others are checked against).
enum class VsxLineWay { Compiled, Table, General };

// The stars of a file's bytes, plain or gzip-compressed, in place of those of `store`.
// `threads` share the reading (0: one a processor, at most 8; 1: none besides the caller).
VsxReport parseVsx(std::string_view bytes, CompactStore& store, unsigned threads = 1,
                   ColumnTable columns = vsxColumns(), VsxLineWay way = VsxLineWay::Compiled);
// Told the share of the file read, 0..100, each time it changes (on the calling thread).
using VsxProgress = std::function<void(int)>;

// The same from a file; Missing when it cannot be opened.
VsxReport loadVsx(const std::string& path, CompactStore& store, unsigned threads = 0,
                  ColumnTable columns = vsxColumns(), const VsxProgress& progress = {});

// The columns of the VSX file at `path`: those of the CDS's ReadMe beside it (the file "ReadMe"
// in its directory) when there is one that describes the file, else the built-in ones.
struct VsxColumns {
    std::vector<Column> columns;
    bool fromReadMe = false;
    std::string readMeError;  // why a ReadMe beside the file was not used ("" when none is there)
    ColumnTable table() const { return columns; }
};
VsxColumns vsxColumnsBeside(const std::string& path);

}  // namespace taliven
