// SPDX-License-Identifier: GPL-3.0-or-later
// A synthetic vsx.dat in the real layout, for the benchmarks: names mostly of the surveys
// (ASAS-SN, ZTF, Gaia, ATLAS, CSS, WISE, NSVS, OGLE), some of the GCVS and the NSV; the flags
// in their proportions; a crowd of stars towards the Galactic centre as the surveys find them;
// blank magnitudes, epochs and periods, limits, amplitudes, uncertain values; trailing blanks
// removed, LF line ends.
#pragma once

#include <fmt/format.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace bench {

// Builds a synthetic star catalogue as fixed-column text and compresses such a file. One seeded
// Random passes by reference from writeSyntheticVsx through syntheticLine to syntheticName, so a
// draw added, dropped or moved shifts the values that follow it. put lays each field at its
// column, and a field that is not drawn stays blank. writeGzipped works on its own, from a file
// already finished and closed.
class Random {
  public:
    explicit Random(std::uint64_t seed) : s_(seed) {}
    // SplitMix64: the state only advances by a fixed odd step and the output is a mixed copy of
    // it, so a seed of zero works as well as another.
    std::uint64_t next() {
        std::uint64_t z = (s_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // The top 53 bits fill a double exactly, so the result lies in [0, 1) and below(n) stays under
    // n for a positive n.
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    int below(int n) { return static_cast<int>(uniform() * n); }
    bool chance(double p) { return uniform() < p; }

  private:
    std::uint64_t s_;
};

// Writes `text` at 1-based column `first` of `line` (widened with blanks as needed).
inline void put(std::string& line, std::size_t first, std::string_view text) {
    // first must be at least 1, or the unsigned first - 1 wraps. Three characters at column 9 need
    // a line of 11; what stood there is overwritten, not pushed along.
    if (line.size() < first - 1 + text.size()) line.resize(first - 1 + text.size(), ' ');
    line.replace(first - 1, text.size(), text);
}

// Takes ra in [0, 360) and splits |dec|, writing the sign apart, so that -0.5 keeps its minus.
// With tenths, ra 266.4 and dec -29 give 17.76 h and the digits 174536.00-290000.0.
inline std::string sexagesimalName(const char* prefix, double ra, double dec, bool tenths) {
    const double h = ra / 15.0;
    const int hh = static_cast<int>(h);
    const int mm = static_cast<int>((h - hh) * 60);
    const double ss = ((h - hh) * 60 - mm) * 60;
    const double a = std::fabs(dec);
    const int dd = static_cast<int>(a);
    const int dm = static_cast<int>((a - dd) * 60);
    const double ds = ((a - dd) * 60 - dm) * 60;
    // The caps keep rounding from printing 60 seconds: 59.997 would otherwise come out as 60.00.
    if (tenths)
        return fmt::format("{}{:02d}{:02d}{:05.2f}{}{:02d}{:02d}{:04.1f}", prefix, hh, mm,
                           std::min(ss, 59.99), dec < 0 ? '-' : '+', dd, dm, std::min(ds, 59.9));
    return fmt::format("{}{:02d}{:02d}{:04.1f}{}{:02d}{:02d}{:02d}", prefix, hh, mm,
                       std::min(ss, 59.9), dec < 0 ? '-' : '+', dd, dm,
                       std::min(static_cast<int>(ds), 59));
}

inline const char* const kGcvsConstellations[] = {"Sgr", "Sco", "Oph", "Cyg", "Aql", "Cen",
                                                  "Car", "Cas", "Ori", "Tau", "Mon", "Pup"};

// The bounds on k are cumulative percentages: k < 40 after k < 22 is 18 names in 100, and the last
// 7 in 100 fall through to the GCVS forms.
inline std::string syntheticName(Random& r, double ra, double dec, std::uint32_t oid) {
    const int k = r.below(100);
    if (k < 22) return sexagesimalName("ASASSN-V J", ra, dec, true);
    if (k < 40) return sexagesimalName("ZTF J", ra, dec, true);
    // The sum stays below 10^19, so it has 19 digits throughout and fits 64 unsigned bits.
    if (k < 55)
        return fmt::format("Gaia DR3 {}",
                           1000000000000000000ull + r.next() % 8999999999999999999ull);
    if (k < 65) return sexagesimalName("ATO J", ra, dec, false);
    if (k < 72) return sexagesimalName("CSS_J", ra, dec, false);
    if (k < 78) return sexagesimalName("WISE J", ra, dec, false);
    if (k < 83) return fmt::format("NSVS {}", 1000000 + r.below(9000000));
    if (k < 90)
        return fmt::format("OGLE-BLG-{}-{:06d}", r.chance(0.5) ? "RRLYR" : "ECL", r.below(999999));
    if (k < 93) return fmt::format("NSV {}", 1 + r.below(26000));
    // GCVS names: letters or V numbers.
    const char* c = kGcvsConstellations[oid % std::size(kGcvsConstellations)];
    if (r.chance(0.2)) {
        // The second letter never precedes the first: after X only X, Y or Z can follow.
        const char a = static_cast<char>('R' + r.below(9));
        const char b = static_cast<char>(a + r.below('Z' - a + 1));
        return fmt::format("{}{} {}", a, b, c);
    }
    return fmt::format("V{} {}", 335 + r.below(5000), c);
}

// Repeated entries are weights, since the pick is uniform: EW stands three times among 41.
inline const char* const kTypes[] = {
    "EW",     "EW",   "EW",   "EA",  "EA",   "EB",  "RRAB", "RRAB", "RRC",  "SR",  "SR",
    "SRB",    "L",    "L",    "M",   "ROT",  "ROT", "ROT",  "DSCT", "HADS", "YSO", "VAR",
    "MISC",   "EA:",  "ROT:", "CEP", "DCEP", "UG",  "UGSU", "NL",   "BY",   "RS",  "EA+RS",
    "EW/ROT", "GDOR", "ELL",  "SR:", "CWA",  "RRD", "ACV",  "E|GS"};
inline const char* const kBands[] = {"V", "V", "V", "V", "G",    "G", "g",  "g", "CV", "CV",
                                     "R", "I", "p", "r", "TESS", "B", "Hp", "J", "W1", "O"};

// One star line of the real layout (columns as the CDS describes vsx.dat).
inline std::string syntheticLine(Random& r, std::uint32_t oid) {
    double ra, dec;
    // The sum of two uniforms less 1 peaks at 0 and stays within 1 of it, so the crowd thins out
    // towards 15 degrees in ra and 12 in dec.
    if (r.chance(0.3)) {
        // Towards the Galactic centre (17h45m, -29 deg).
        ra = 266.4 + (r.uniform() + r.uniform() - 1) * 15;
        dec = -29.0 + (r.uniform() + r.uniform() - 1) * 12;
    } else {
        ra = r.uniform() * 360;
        // The arcsine spreads stars evenly over the sphere; a uniform declination would crowd the
        // poles. A draw of 0.75 gives asin(0.5), 30 degrees.
        dec = std::asin(2 * r.uniform() - 1) * 180 / 3.141592653589793;
    }
    ra = std::fmod(ra + 360, 360);
    std::string line;
    line.reserve(160);
    put(line, 1, fmt::format("{:7d}", oid));
    put(line, 9, syntheticName(r, ra, dec, oid));
    const int v = r.below(100);
    put(line, 40, v < 90 ? "0" : v < 97 ? "1" : v < 99 ? "2" : "3");
    put(line, 42, fmt::format("{:9.5f}", ra));
    put(line, 52, fmt::format("{:+9.5f}", dec));
    put(line, 62, kTypes[r.below(static_cast<int>(std::size(kTypes)))]);
    const double max = 9 + r.uniform() * 10;
    const char* band = kBands[r.below(static_cast<int>(std::size(kBands)))];
    // The second magnitude is nested in the first, so a line never has a minimum or an amplitude
    // without a maximum.
    if (r.chance(0.85)) {
        if (r.chance(0.03)) put(line, 94, r.chance(0.5) ? "<" : ">");
        put(line, 95, r.chance(0.6) ? fmt::format("{:6.3f}", max) : fmt::format("{:5.2f}", max));
        if (r.chance(0.02)) put(line, 101, ":");
        put(line, 102, band);
        if (r.chance(0.8)) {
            const double amplitude = 0.02 + r.uniform() * r.uniform() * 3;
            // The "(" tells a reader that column 111 holds an amplitude and not a magnitude: for a
            // maximum of 12 and an amplitude of 0.5 the field is 0.500 with it, 12.500 without.
            if (r.chance(0.3)) {
                put(line, 109, "(");
                put(line, 111, fmt::format("{:6.3f}", amplitude));
            } else {
                if (r.chance(0.05)) put(line, 110, r.chance(0.5) ? "<" : ">");
                put(line, 111, fmt::format("{:6.3f}", max + amplitude));
            }
            if (r.chance(0.02)) put(line, 117, ":");
            put(line, 118, band);
        }
    }
    if (r.chance(0.6)) {
        put(line, 125, fmt::format("{:12.4f}", 2440000 + r.uniform() * 20000));
        if (r.chance(0.02)) put(line, 137, ":");
    }
    if (r.chance(0.7)) {
        if (r.chance(0.02)) put(line, 139, r.chance(0.5) ? "<" : "(");
        // Even in the logarithm, so short periods are as well covered as long ones: a draw of 0.5
        // gives the square root of 0.05 * 1000, about 7.07.
        const double period =
            std::exp(std::log(0.05) + r.uniform() * (std::log(1000.0) - std::log(0.05)));
        put(line, 140, fmt::format("{:16.{}f}", period, 3 + r.below(8)));
        if (r.chance(0.03)) put(line, 156, r.chance(0.5) ? ":" : "*");
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

// `lines` star lines (OIDs rising, with gaps) into `path`; the same for the same seed.
inline void writeSyntheticVsx(const std::string& path, std::size_t lines, std::uint64_t seed = 1) {
    Random r(seed);
    // Binary mode keeps the line ends as LF on every platform.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::string buffer;
    // The buffer is flushed once past 8 MiB, which it exceeds by less than a line, so the spare
    // MiB avoids a reallocation.
    buffer.reserve(9 << 20);
    std::uint32_t oid = 0;
    for (std::size_t i = 0; i < lines; ++i) {
        oid += 1 + static_cast<std::uint32_t>(r.below(3));
        buffer += syntheticLine(r, oid);
        buffer += '\n';
        if (buffer.size() > (8 << 20)) {
            std::fwrite(buffer.data(), 1, buffer.size(), f);
            buffer.clear();
        }
    }
    std::fwrite(buffer.data(), 1, buffer.size(), f);
    std::fclose(f);
}

// The file gzip-compressed at zlib's default level into `to`, in members of 32 MB compressed
// by a few threads at once (one gzip reads as one text).
inline void writeGzipped(const std::string& from, const std::string& to, unsigned threads = 4) {
    std::ifstream in(from, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t piece = 32u << 20;
    // Rounds up: 70 MiB makes three pieces, the last of 6 MiB. Empty text makes none.
    const std::size_t count = (text.size() + piece - 1) / piece;
    // Sized before the threads start, so each can fill its own elements without a lock.
    std::vector<std::string> members(count);
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            // Members are dealt out in turn, so no two threads share one: of six members among
            // four threads, thread 1 takes 1 and 5. threads must be at least 1.
            for (std::size_t m = t; m < count; m += threads) {
                z_stream z{};
                // Adding 16 to the window bits asks zlib for a gzip header and trailer, which
                // makes each piece a complete member.
                deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8,
                             Z_DEFAULT_STRATEGY);
                const std::size_t b = m * piece, n = std::min(piece, text.size() - b);
                std::string& out = members[m];
                // With room for the worst case, a single deflate call with Z_FINISH completes the
                // piece.
                out.resize(deflateBound(&z, n) + 64);
                z.next_in = reinterpret_cast<Bytef*>(text.data() + b);
                z.avail_in = static_cast<uInt>(n);
                z.next_out = reinterpret_cast<Bytef*>(out.data());
                z.avail_out = static_cast<uInt>(out.size());
                deflate(&z, Z_FINISH);
                out.resize(z.total_out);
                deflateEnd(&z);
            }
        });
    // The threads use the locals by reference, and members may be read only when all have ended.
    for (auto& t : pool) t.join();
    std::ofstream out(to, std::ios::binary);
    for (const std::string& m : members)
        out.write(m.data(), static_cast<std::streamsize>(m.size()));
}

}  // namespace bench
