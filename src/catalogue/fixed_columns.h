// SPDX-License-Identifier: GPL-3.0-or-later
// Fixed-column catalogue lines read through a table of columns: each entry names a field, the
// columns that hold it and how to read them. The GCVS editions and the VSX are such tables.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/variable.h"

namespace taliven {

// What a catalogue line may give. Positions either as decimal degrees (VSX) or as sexagesimal
// parts with a sign column (GCVS); the marks are the one-character flags beside a value.
enum class Field : std::uint8_t {
    Identifier,     // VSX record number
    Constellation,  // GCVS constellation number 1..88
    Name,
    Component,      // GCVS: the letter of a star listed by parts, after its number
    NameComponent,  // GCVS: the same letter after the constellation in the designation
    Variability,  // VSX: 0 variable, 1 suspected, 2 constant or not existing, 3 possible duplicate
    RaDegrees,
    DecDegrees,
    RaHours,
    RaMinutes,
    RaSeconds,
    DecSign,  // "-" for a southern declination, whose parts are then read unsigned
    DecDegreesPart,
    DecMinutes,
    DecSeconds,
    Type,
    MaxLimit,  // "<" brighter than, ">" fainter than
    Max,
    MaxUncertain,  // ":"
    MaxBand,       // passband; in the GCVS, the photometric system of every magnitude
    MinAmplitude,  // "(": the value is an amplitude, not a magnitude
    MinLimit,
    Min,
    MinUncertain,
    MinBand,
    Min2Amplitude,
    Min2Limit,
    Min2,
    Epoch,  // of maximum or minimum; see kFullJulianDay
    EpochUncertain,
    Year,         // outburst year of novae
    PeriodLimit,  // "<", ">", "(" for a mean cycle
    Period,       // days
    PeriodNote,   // VSX: ":", ")", "*", "/N", "2"; GCVS: the ":" after the period
    RiseOrEclipse,
    SpectralType,
};
inline constexpr std::size_t kFieldCount = static_cast<std::size_t>(Field::SpectralType) + 1;

enum class ColumnKind : std::uint8_t {
    Number,  // trimmed, then read whole as a decimal number
    Text,    // trimmed of blanks and control characters
    Mark,    // the columns as they stand (a flag's character, or blanks)
};

enum ColumnFlags : std::uint8_t {
    kNoColumnFlags = 0,
    kFullJulianDay = 1,  // an epoch as a full Julian day (VSX), not JD - 2400000 (GCVS)
};

struct Column {
    Field field;
    std::uint16_t first, last;  // 1-based, inclusive
    ColumnKind kind;
    std::uint8_t flags = kNoColumnFlags;
};

using ColumnTable = std::span<const Column>;

// The layouts known to the program.
ColumnTable gcvs2013Columns();
ColumnTable gcvs51Columns();
ColumnTable vsxColumns();

// What one line gives through a table. A field the table lacks is Absent; columns past the end
// of the line read as blanks.
struct LineFields {
    enum class State : std::uint8_t { Absent, Blank, Given, Unreadable };
    std::array<std::string_view, kFieldCount> text{};  // Number and Text trimmed, Mark raw
    std::array<double, kFieldCount> value{};           // Number: 0 unless Given
    std::array<State, kFieldCount> state{};
    std::array<std::uint8_t, kFieldCount> flags{};

    std::string_view operator[](Field f) const { return text[static_cast<std::size_t>(f)]; }
    double number(Field f) const { return value[static_cast<std::size_t>(f)]; }
    State stateOf(Field f) const { return state[static_cast<std::size_t>(f)]; }
    bool given(Field f) const { return stateOf(f) == State::Given; }
    // Whether a Mark field's columns hold c.
    bool marked(Field f, char c) const { return (*this)[f].find(c) != std::string_view::npos; }
};

// The columns of a file as the CDS describes them in the "Byte-by-byte Description of file:"
// table of its ReadMe (the VSX's labels: OID, Name, V, RAdeg, DEdeg, Type, l_max, max, u_max,
// n_max, f_min, l_min, min, u_min, n_min, Epoch, u_Epoch, l_Period, Period, u_Period; other
// labels are left aside). An error when the ReadMe has no such table for `file`, or when the
// table lacks a name or a position.
struct ReadMeColumns {
    std::vector<Column> columns;
    std::string error;  // "" when read
};
ReadMeColumns columnsFromReadMe(std::string_view readme, std::string_view file);

// Reads one line through the table into `out` (every field first made Absent).
void readLine(ColumnTable table, std::string_view line, LineFields& out);

// The record that a GCVS line's fields give, as the GCVS readers make it: the declination's
// parts signed by its sign column, an amplitude added to the maximum, a value not given as 0
// (and the magnitudes given marked as such), the GCVS limit marks ("<" fainter, ">" brighter).
variable gcvsRecord(const LineFields& fields);

// The record of one star line of the GCVS 2013 or 5.1 layout through its table, as
// gcvsRecord(readLine(...)) makes it, at the speed a whole catalogue needs; written whole into
// `out`, a record of the store.
void readGcvs2013Line(std::string_view line, variable& out);
void readGcvs51Line(std::string_view line, variable& out);

// How those readers find a line's blanks, digits and dots: with the widest instructions the
// processor has (AVX2's 32 columns a step where it has them), 16 columns a step (SSE2, on every
// x86-64 processor), or one column a step (any processor). The readers above take the widest;
// the others are there to be compared with it.
enum class LineScan : std::uint8_t { Widest, Sixteen, Bytes };
void readGcvs2013Line(std::string_view line, variable& out, LineScan scan);
void readGcvs51Line(std::string_view line, variable& out, LineScan scan);

}  // namespace taliven
