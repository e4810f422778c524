// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/fixed_columns.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TALIVEN_LINE_SCAN_AVX2 1
#endif

#include "catalogue/astro.h"
#include "catalogue/column_window.h"
#include "catalogue/ephemeris.h"
#include "catalogue/textutil.h"

namespace taliven {

namespace {

using F = Field;
using K = ColumnKind;

// The 2013 edition as its reader takes it (the marks beside the values are not read there).
constexpr Column kGcvs2013[] = {
    {F::Constellation, 1, 2, K::Number},
    {F::Component, 7, 7, K::Mark},
    {F::Name, 9, 13, K::Text},
    {F::NameComponent, 18, 18, K::Mark},
    {F::RaHours, 21, 22, K::Number},
    {F::RaMinutes, 23, 24, K::Number},
    {F::RaSeconds, 25, 28, K::Number},
    {F::DecSign, 29, 29, K::Mark},
    {F::DecDegreesPart, 30, 31, K::Number},
    {F::DecMinutes, 32, 33, K::Number},
    {F::DecSeconds, 34, 35, K::Number},
    {F::Type, 38, 47, K::Text},
    {F::MaxLimit, 49, 49, K::Mark},
    {F::Max, 50, 55, K::Number},
    {F::MinAmplitude, 59, 59, K::Mark},
    {F::MinLimit, 59, 59, K::Mark},
    {F::Min, 60, 65, K::Number},
    {F::Min2Amplitude, 72, 72, K::Mark},
    {F::Min2Limit, 72, 72, K::Mark},
    {F::Min2, 74, 79, K::Number},
    {F::Epoch, 88, 98, K::Number},
    {F::Year, 101, 104, K::Number},
    {F::PeriodLimit, 107, 107, K::Mark},
    {F::Period, 108, 123, K::Number},
    {F::PeriodNote, 124, 124, K::Mark},
    {F::RiseOrEclipse, 128, 130, K::Number},
    {F::SpectralType, 134, 150, K::Text},
};

// GCVS 5.1: the fields between the "|" separators; a minimum's limit and amplitude marks share
// two columns.
constexpr Column kGcvs51[] = {
    {F::Constellation, 1, 2, K::Number},
    {F::Component, 7, 7, K::Mark},
    {F::Name, 9, 14, K::Text},
    {F::NameComponent, 18, 18, K::Mark},
    {F::RaHours, 21, 22, K::Number},
    {F::RaMinutes, 23, 24, K::Number},
    {F::RaSeconds, 25, 29, K::Number},
    {F::DecSign, 31, 31, K::Mark},
    {F::DecDegreesPart, 32, 33, K::Number},
    {F::DecMinutes, 34, 35, K::Number},
    {F::DecSeconds, 36, 39, K::Number},
    {F::Type, 42, 51, K::Text},
    {F::MaxLimit, 53, 53, K::Mark},
    {F::Max, 54, 59, K::Number},
    {F::MaxUncertain, 60, 60, K::Mark},
    {F::MinAmplitude, 63, 64, K::Mark},
    {F::MinLimit, 63, 64, K::Mark},
    {F::Min, 65, 70, K::Number},
    {F::MinUncertain, 71, 71, K::Mark},
    {F::Min2Amplitude, 76, 77, K::Mark},
    {F::Min2Limit, 76, 77, K::Mark},
    {F::Min2, 78, 83, K::Number},
    {F::MaxBand, 89, 90, K::Text},
    {F::Epoch, 92, 102, K::Number},
    {F::EpochUncertain, 103, 103, K::Mark},
    {F::Year, 105, 108, K::Number},
    {F::PeriodLimit, 111, 111, K::Mark},
    {F::Period, 112, 127, K::Number},
    {F::PeriodNote, 128, 128, K::Mark},
    {F::RiseOrEclipse, 132, 134, K::Number},
    {F::SpectralType, 138, 154, K::Text},
};

// vsx.dat as the CDS describes it (catalogue B/vsx).
constexpr Column kVsx[] = {
    {F::Identifier, 1, 7, K::Number},       {F::Name, 9, 38, K::Text},
    {F::Variability, 40, 40, K::Number},    {F::RaDegrees, 42, 50, K::Number},
    {F::DecDegrees, 52, 60, K::Number},     {F::Type, 62, 91, K::Text},
    {F::MaxLimit, 94, 94, K::Mark},         {F::Max, 95, 100, K::Number},
    {F::MaxUncertain, 101, 101, K::Mark},   {F::MaxBand, 102, 107, K::Text},
    {F::MinAmplitude, 109, 109, K::Mark},   {F::MinLimit, 110, 110, K::Mark},
    {F::Min, 111, 116, K::Number},          {F::MinUncertain, 117, 117, K::Mark},
    {F::MinBand, 118, 123, K::Text},        {F::Epoch, 125, 136, K::Number, kFullJulianDay},
    {F::EpochUncertain, 137, 137, K::Mark}, {F::PeriodLimit, 139, 139, K::Mark},
    {F::Period, 140, 155, K::Number},       {F::PeriodNote, 156, 158, K::Text},
};

}  // namespace

ColumnTable gcvs2013Columns() {
    return kGcvs2013;
}
ColumnTable gcvs51Columns() {
    return kGcvs51;
}
ColumnTable vsxColumns() {
    return kVsx;
}

namespace {

using column_window::trimmed;

}  // namespace

namespace {

struct Label {
    const char* label;
    Field field;
};
constexpr Label kVsxLabels[] = {
    {"OID", F::Identifier},
    {"Name", F::Name},
    {"V", F::Variability},
    {"RAdeg", F::RaDegrees},
    {"DEdeg", F::DecDegrees},
    {"Type", F::Type},
    {"l_max", F::MaxLimit},
    {"max", F::Max},
    {"u_max", F::MaxUncertain},
    {"n_max", F::MaxBand},
    {"f_min", F::MinAmplitude},
    {"l_min", F::MinLimit},
    {"min", F::Min},
    {"u_min", F::MinUncertain},
    {"n_min", F::MinBand},
    {"Epoch", F::Epoch},
    {"u_Epoch", F::EpochUncertain},
    {"l_Period", F::PeriodLimit},
    {"Period", F::Period},
    {"u_Period", F::PeriodNote},
};

std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(static_cast<unsigned char>(line[i]))) ++i;
        const std::size_t b = i;
        while (i < line.size() && !isBlank(static_cast<unsigned char>(line[i]))) ++i;
        if (i > b) out.push_back(line.substr(b, i - b));
    }
    return out;
}

bool isRule(std::string_view line) {
    const std::string_view t = trimView(line);
    return t.size() >= 10 && t.find_first_not_of('-') == std::string_view::npos;
}

}  // namespace

ReadMeColumns columnsFromReadMe(std::string_view readme, std::string_view file) {
    ReadMeColumns out;
    const std::vector<std::string> lines = splitLines(readme);
    std::size_t i = 0;
    for (; i < lines.size(); ++i) {
        const std::string_view l = lines[i];
        if (!l.starts_with("Byte-by-byte Description of file")) continue;
        const auto colon = l.find(':');
        if (colon == std::string_view::npos) continue;
        bool named = false;
        for (std::string_view w : words(l.substr(colon + 1)))
            named = named || w == file || (w.ends_with(',') && w.substr(0, w.size() - 1) == file);
        if (named) break;
    }
    if (i == lines.size()) {
        out.error = "no description of " + std::string(file);
        return out;
    }
    // A rule, the column titles, a rule, then one row a field up to the closing rule; a row
    // goes on in lines of its explanation that begin with blanks and no column number.
    int rules = 0;
    for (++i; i < lines.size() && rules < 3; ++i) {
        const std::string_view l = lines[i];
        if (isRule(l)) {
            ++rules;
            continue;
        }
        if (rules != 2) continue;
        // "  1-  7  I7 ..." or "     40  I1 ...": the columns, maybe with blanks after "-".
        std::string row(l);
        for (std::size_t dash; (dash = row.find("- ")) != std::string::npos && dash < 12;)
            row.erase(dash + 1, 1);
        const std::vector<std::string_view> w = words(row);
        if (w.size() < 4) continue;
        const auto dash = w[0].find('-');
        const auto first = tryReadInt(w[0].substr(0, dash));
        const auto last =
            dash == std::string_view::npos ? first : tryReadInt(w[0].substr(dash + 1));
        if (!first || !last || *first < 1 || *last < *first || *last > 65535) continue;
        const std::string_view format = w[1], label = w[3];
        for (const Label& known : kVsxLabels) {
            if (label != known.label) continue;
            Column c{known.field, static_cast<std::uint16_t>(*first),
                     static_cast<std::uint16_t>(*last), ColumnKind::Text};
            // Flags: l_ limits, u_ uncertainties, f_ the amplitude mark (the period's u_ is a
            // note of up to three characters, kept as a text).
            const bool flag = label.size() > 2 && label[1] == '_' &&
                              (label[0] == 'l' || label[0] == 'u' || label[0] == 'f');
            if (flag && label != "u_Period")
                c.kind = ColumnKind::Mark;
            else if (format.starts_with("I") || format.starts_with("F") || format.starts_with("E"))
                c.kind = ColumnKind::Number;
            // The VSX's epochs are full Julian days unless the explanation says otherwise.
            if (c.field == F::Epoch && l.find("2400000") == std::string_view::npos)
                c.flags = kFullJulianDay;
            out.columns.push_back(c);
        }
    }
    bool name = false, ra = false, dec = false;
    for (const Column& c : out.columns) {
        name = name || c.field == F::Name;
        ra = ra || c.field == F::RaDegrees;
        dec = dec || c.field == F::DecDegrees;
    }
    if (!name || !ra || !dec) {
        out.columns.clear();
        out.error = "the description of " + std::string(file) + " lacks a name or a position";
    }
    return out;
}

void readLine(ColumnTable table, std::string_view line, LineFields& out) {
    out.state.fill(LineFields::State::Absent);
    const std::size_t size = line.size();
    for (const Column& c : table) {
        const auto f = static_cast<std::size_t>(c.field);
        const std::size_t first = c.first - 1u;
        const std::string_view raw =
            first < size ? line.substr(first, c.last - first) : std::string_view();
        out.flags[f] = c.flags;
        out.value[f] = 0;
        if (c.kind == ColumnKind::Mark) {
            out.text[f] = raw;
            out.state[f] =
                trimmed(raw).empty() ? LineFields::State::Blank : LineFields::State::Given;
            continue;
        }
        const std::string_view t = trimmed(raw);
        out.text[f] = t;
        if (t.empty())
            out.state[f] = LineFields::State::Blank;
        else if (c.kind == ColumnKind::Text)
            out.state[f] = LineFields::State::Given;
        else
            out.state[f] = readNumberInto(t, out.value[f]) ? LineFields::State::Given
                                                           : LineFields::State::Unreadable;
    }
}

namespace {

// The record from a line's fields, read through LineFields or through a table compiled in
// (CompiledFields): one composition for both, so that the two readings cannot drift apart.
template <class Fields>
[[gnu::always_inline]] inline void composeGcvs(const Fields& f, variable& v) {
    // Every member is written below, none twice: a store's record is fresh memory, which a
    // clearing first would walk once more.
    v.InList = false;
    v.Updated = false;
    v.ElementsFrom = 0;
    v.Constel = static_cast<std::int32_t>(std::clamp(f.number(F::Constellation), -1.0, 1000.0));
    v.Name = f[F::Name];
    // The letter after the number, else the one after the constellation (each field named
    // where it is read: a compiled table then reads its column in place).
    const auto letter = [](std::string_view c) {
        return c.size() == 1 && c[0] >= 'A' && c[0] <= 'Z' ? c[0] : '\0';
    };
    const char component = letter(f[F::Component]), nameComponent = letter(f[F::NameComponent]);
    v.Component = component ? component : nameComponent ? nameComponent : ' ';
    v.RAh = f.number(F::RaHours);
    v.RAm = f.number(F::RaMinutes);
    v.RAs = f.number(F::RaSeconds);
    v.DecD = f.number(F::DecDegreesPart);
    v.DecM = f.number(F::DecMinutes);
    v.DecS = f.number(F::DecSeconds);
    if (f.marked(F::DecSign, '-')) {
        v.DecD = -v.DecD;  // 0 becomes a negative zero, keeping the sign
        v.DecM = -v.DecM;
        v.DecS = -v.DecS;
    }
    v.VarType = f[F::Type];
    v.MagMax = f.number(F::Max);
    v.MagMin = f.number(F::Min);
    if (f.marked(F::MinAmplitude, '(')) v.MagMin += v.MagMax;
    v.MagMin2 = f.number(F::Min2);
    if (f.marked(F::Min2Amplitude, '(')) v.MagMin2 += v.MagMax;
    v.MagGiven = static_cast<std::uint8_t>((f.given(F::Max) ? variable::kMaxGiven : 0) |
                                           (f.given(F::Min) ? variable::kMinGiven : 0) |
                                           (f.given(F::Min2) ? variable::kMin2Given : 0));
    const auto limit = [&](Field mark, std::uint8_t fainter, std::uint8_t brighter) {
        return f.marked(mark, '<') ? fainter : f.marked(mark, '>') ? brighter : std::uint8_t{0};
    };
    v.MagLimits = static_cast<std::uint8_t>(
        limit(F::MaxLimit, variable::kMaxFainter, variable::kMaxBrighter) |
        limit(F::MinLimit, variable::kMinFainter, variable::kMinBrighter) |
        limit(F::Min2Limit, variable::kMin2Fainter, variable::kMin2Brighter));
    v.Epoch = f.number(F::Epoch);
    if (f.given(F::Epoch) && f.fullJulianDay(F::Epoch)) v.Epoch -= 2400000.0;
    v.Year = f.number(F::Year);
    v.Period = f.number(F::Period);
    const auto first = [&](Field mark) { return f[mark].empty() ? ' ' : f[mark][0]; };
    v.PeriodMark =
        static_cast<std::uint8_t>(periodQualityOf(first(F::PeriodLimit), first(F::PeriodNote)));
    v.RiseOrEclipse = f.number(F::RiseOrEclipse);
    v.SpType = f[F::SpectralType];
    v.RA = raToHours(v.RAh, v.RAm, v.RAs);
    v.Dec = decToDegrees(v.DecD, v.DecM, v.DecS);
}

// LineFields as composeGcvs reads fields.
struct ReadFields {
    const LineFields& f;
    double number(Field x) const { return f.number(x); }
    bool given(Field x) const { return f.given(x); }
    bool marked(Field x, char c) const { return f.marked(x, c); }
    std::string_view operator[](Field x) const { return f[x]; }
    bool fullJulianDay(Field x) const {
        return (f.flags[static_cast<std::size_t>(x)] & kFullJulianDay) != 0;
    }
};

// The blanks, digits and dots of a line's first kScanned columns, one bit a column (column
// i + 1 is bit i % 64 of word i / 64): found once a line, a whole register of columns a step,
// rather than by each field in a window of its own.
constexpr std::size_t kScanned = 160;
struct LineBits {
    std::uint64_t nonBlank[3], digit[3], dot[3];
};

// One column a step, on any processor.
struct ScanBytes {
    [[gnu::always_inline]] static void scan(const char* p, LineBits& b) {
        b = {};
        for (std::size_t i = 0; i < kScanned; ++i) {
            const auto c = static_cast<unsigned char>(p[i]);
            const std::uint64_t bit = std::uint64_t{1} << (i % 64);
            if (!isBlank(c)) b.nonBlank[i / 64] |= bit;
            if (static_cast<unsigned>(c) - '0' <= 9u) b.digit[i / 64] |= bit;
            if (c == '.') b.dot[i / 64] |= bit;
        }
    }
};

#if defined(__SSE2__)
// Sixteen columns a step (every x86-64 processor). Unsigned comparisons through min: a blank is
// a byte <= ' ', a digit a byte - '0' <= 9.
struct ScanSixteen {
    [[gnu::always_inline]] static void columns(const char* p, std::uint64_t& nonBlank,
                                               std::uint64_t& digit, std::uint64_t& dot,
                                               unsigned shift) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i blank = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(' ')), v);
        const __m128i d = _mm_sub_epi8(v, _mm_set1_epi8('0'));
        const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d);
        const __m128i isDot = _mm_cmpeq_epi8(v, _mm_set1_epi8('.'));
        const auto bits = [](__m128i m) {
            return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m)));
        };
        nonBlank |= (bits(blank) ^ 0xFFFFu) << shift;
        digit |= bits(isDigit) << shift;
        dot |= bits(isDot) << shift;
    }
    [[gnu::always_inline]] static void scan(const char* p, LineBits& b) {
        static_assert(kScanned == 10 * 16);
        b = {};
        for (unsigned k = 0; k < 10; ++k)
            columns(p + 16 * k, b.nonBlank[k / 4], b.digit[k / 4], b.dot[k / 4], 16 * (k % 4));
    }
};
#endif

#if defined(TALIVEN_LINE_SCAN_AVX2)
// Thirty-two columns a step, on a processor that has AVX2: the whole reading is compiled for it
// (readAvx2), so that the bits stay in registers.
struct ScanAvx2 {
    [[gnu::target("avx2"), gnu::always_inline]] static void columns(const char* p,
                                                                    std::uint64_t& nonBlank,
                                                                    std::uint64_t& digit,
                                                                    std::uint64_t& dot,
                                                                    unsigned shift) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i blank = _mm256_cmpeq_epi8(_mm256_min_epu8(v, _mm256_set1_epi8(' ')), v);
        const __m256i d = _mm256_sub_epi8(v, _mm256_set1_epi8('0'));
        const __m256i isDigit = _mm256_cmpeq_epi8(_mm256_min_epu8(d, _mm256_set1_epi8(9)), d);
        const __m256i isDot = _mm256_cmpeq_epi8(v, _mm256_set1_epi8('.'));
        nonBlank |=
            static_cast<std::uint64_t>(~static_cast<std::uint32_t>(_mm256_movemask_epi8(blank)))
            << shift;
        digit |=
            static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(isDigit)))
            << shift;
        dot |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(isDot)))
               << shift;
    }
    [[gnu::target("avx2"), gnu::always_inline]] static void scan(const char* p, LineBits& b) {
        static_assert(kScanned == 5 * 32);
        b = {};
        columns(p, b.nonBlank[0], b.digit[0], b.dot[0], 0);
        columns(p + 32, b.nonBlank[0], b.digit[0], b.dot[0], 32);
        columns(p + 64, b.nonBlank[1], b.digit[1], b.dot[1], 0);
        columns(p + 96, b.nonBlank[1], b.digit[1], b.dot[1], 32);
        columns(p + 128, b.nonBlank[2], b.digit[2], b.dot[2], 0);
    }
};

const bool kHasAvx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
#endif

// Columns F+1 .. F+W's bits of a mask.
template <unsigned F, unsigned W>
[[gnu::always_inline]] inline std::uint32_t bitsAt(const std::uint64_t (&m)[3]) {
    static_assert(W >= 1 && W <= 32 && F + W <= kScanned);
    constexpr unsigned word = F / 64, shift = F % 64;
    constexpr std::uint64_t mask = (std::uint64_t{1} << W) - 1;
    if constexpr (shift + W <= 64)
        return static_cast<std::uint32_t>((m[word] >> shift) & mask);
    else
        return static_cast<std::uint32_t>(((m[word] >> shift) | (m[word + 1] << (64 - shift))) &
                                          mask);
}

[[gnu::always_inline]] inline std::uint64_t load64(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// Eight bits as eight bytes: 0xFF for each bit set (bit k, byte k).
[[gnu::always_inline]] inline std::uint64_t bytesOf(unsigned bits) {
    const std::uint64_t m =
        (std::uint64_t{bits & 0xFFu} * 0x0101010101010101ull) & 0x8040201008040201ull;
    return ((((m + 0x7F7F7F7F7F7F7F7Full) | m) & 0x8080808080808080ull) >> 7) * 0xFF;
}

// A digit's byte with these bits flipped is its value, with no carry into its neighbours.
constexpr std::uint64_t kZeros = 0x3030303030303030ull;

// The numeric field of columns F+1 .. F+W, as column_window::numberRead reads it (tryReadNumber's
// rules), from the line's bits and its bytes: [sign] up to 15 digits with at most one "." read
// here, the digits moved together over the dot and converted eight at a time; the integer
// mantissa and the power of ten are exact, so one division gives the correctly rounded value.
// Anything else goes to tryReadNumber.
template <unsigned F, unsigned W>
[[gnu::always_inline]] inline column_window::Read numberAt(const char* p, const LineBits& b,
                                                           double& out) {
    using column_window::eightDigits;
    using column_window::Read;
    static_assert(W >= 1 && W <= 16 && F + std::max(W, 8u) <= kScanned);
    // The eight bytes ending at a field's last column start within the line.
    static_assert(W <= 8 || F >= 7, "a wide number after column 7");
    const unsigned used = bitsAt<F, W>(b.nonBlank);
    if (used == 0) {
        out = 0;
        return Read::Blank;
    }
    const unsigned digit = bitsAt<F, W>(b.digit);
    if constexpr (W <= 8) {
        // Most often every column is a digit ("0512", "25").
        if (digit == (1u << W) - 1) {
            out = static_cast<double>(eightDigits((load64(p + F) ^ kZeros) << (8 * (8 - W))));
            return Read::Given;
        }
        // Next most often, unsigned digits in one run with at most one dot and blanks around
        // them (" 5.8  ", "12.30"): read in place, each digit in its column's byte and those
        // before the dot moved over it, so that they stand over 10^(7 - the dot's column), or
        // 10^(7 - the last column) without a dot. Dividing by that power rounds the same exact
        // quotient as dividing the digits' integer by 10^(digits after the dot) does.
        const unsigned dots = bitsAt<F, W>(b.dot);
        const unsigned lowest = used & (0u - used);
        if (((digit | dots) == used) & (((used + lowest) & used) == 0) &
            ((dots & (dots - 1)) == 0) & (digit != 0)) {
            std::uint64_t v = (load64(p + F) ^ kZeros) & bytesOf(digit);
            unsigned at = 31u - static_cast<unsigned>(__builtin_clz(used));
            if (dots) {
                at = static_cast<unsigned>(__builtin_ctz(dots));
                const std::uint64_t before = (std::uint64_t{1} << (8 * at)) - 1;
                v = (v & ~before) | ((v & before) << 8);
            }
            out = static_cast<double>(eightDigits(v)) / kPow10[7 - at];
            return Read::Given;
        }
    }
    const unsigned first = static_cast<unsigned>(__builtin_ctz(used));
    const unsigned last = 31u - static_cast<unsigned>(__builtin_clz(used));
    const char lead = p[F + first];
    const bool neg = lead == '-';
    const unsigned from = first + (neg || lead == '+' ? 1 : 0);
    const unsigned body = (2u << last) - (1u << from);
    const unsigned digits = digit & body;
    const unsigned dots = bitsAt<F, W>(b.dot) & body;
    if ((digits | dots) != body || (dots & (dots - 1)) != 0 || digits == 0 ||
        (W == 16 && digits == 0xFFFFu)) [[unlikely]] {
        const auto v = tryReadNumber(std::string_view(p + F + first, last - first + 1));
        out = v ? *v : 0.0;
        return v ? Read::Given : Read::Unreadable;
    }
    const unsigned dot = dots ? static_cast<unsigned>(__builtin_ctz(dots)) : last;
    const unsigned fraction = last - dot;
    std::uint64_t mant = 0;
    if (W <= 8 || last - from < 8) {
        // The eight bytes ending at the last column, that one in the highest byte; the bytes
        // before the number cleared, the dot taken out.
        std::uint64_t word;
        if constexpr (F >= 7)
            word = load64(p + F + last - 7);
        else
            word = load64(p + F) << (8 * (7 - last));
        std::uint64_t v = (word ^ kZeros) & (~std::uint64_t{0} << (8 * (7 - (last - from))));
        if (dots) {
            const unsigned at = 7 - (last - dot);
            const std::uint64_t before = (std::uint64_t{1} << (8 * at)) - 1;
            v &= ~(std::uint64_t{0xFF} << (8 * at));
            v = (v & ~before) | ((v & before) << 8);
        }
        mant = eightDigits(v);
    } else if constexpr (W > 8) {
        // The sixteen ending at the last column, likewise.
        using column_window::u128;
        const u128 word =
            static_cast<u128>(load64(p + F + last - 7)) << 64 | load64(p + F + last - 15);
        const u128 all = ~static_cast<u128>(0);
        u128 v = (word ^ (static_cast<u128>(kZeros) << 64 | kZeros)) &
                 (all << (8 * (15 - (last - from))));
        if (dots) {
            const unsigned at = 15 - (last - dot);
            const u128 before = (static_cast<u128>(1) << (8 * at)) - 1;
            v &= ~(static_cast<u128>(0xFF) << (8 * at));
            v = (v & ~before) | ((v & before) << 8);
        }
        mant = eightDigits(static_cast<std::uint64_t>(v)) * 100000000ull +
               eightDigits(static_cast<std::uint64_t>(v >> 64));
    }
    const double v =
        fraction ? static_cast<double>(mant) / kPow10[fraction] : static_cast<double>(mant);
    out = neg ? -v : v;
    return Read::Given;
}

// A table known when compiling, read as readLine reads it: each column's reading is made for its
// place and width, on the bits of the line's blanks, digits and dots found once (LineBits), so
// that a whole catalogue reads at the speed of a reader written for its layout.
template <const auto& Table>
class CompiledFields {
    static constexpr std::size_t kColumns = std::size(Table);

    // Each field's column in the table, -1 when the table lacks it.
    static constexpr std::array<int, kFieldCount> kSlot = [] {
        std::array<int, kFieldCount> slot{};
        slot.fill(-1);
        for (std::size_t i = 0; i < kColumns; ++i)
            slot[static_cast<std::size_t>(Table[i].field)] = static_cast<int>(i);
        return slot;
    }();
    static_assert(
        [] {
            for (const Column& c : Table)
                if (c.last > kScanned) return false;
            return true;
        }(),
        "every column within the columns scanned");

  public:
    // The line's first kScanned columns at p, and their bits.
    [[gnu::always_inline]] CompiledFields(const char* p, const LineBits& bits) : p_(p) {
        readColumns(p, bits, std::make_index_sequence<kColumns>());
    }

    double number(Field x) const { return has(x) ? value_[slot(x)] : 0.0; }
    bool given(Field x) const { return has(x) && read_[slot(x)] == column_window::Read::Given; }
    // A mark is a column or two: looked at in place.
    bool marked(Field x, char c) const {
        if (!has(x)) return false;
        const Column& column = Table[slot(x)];
        for (std::size_t i = 0; i + column.first <= column.last; ++i)
            if (p_[column.first - 1 + i] == c) return true;
        return false;
    }
    std::string_view operator[](Field x) const {
        if (!has(x)) return {};
        const Column& column = Table[slot(x)];
        if (column.kind == ColumnKind::Mark)
            return {p_ + column.first - 1, column.last - column.first + 1u};
        return {text_[slot(x)], textSize_[slot(x)]};
    }
    bool fullJulianDay(Field x) const {
        return has(x) && (Table[slot(x)].flags & kFullJulianDay) != 0;
    }

  private:
    static constexpr bool has(Field x) { return kSlot[static_cast<std::size_t>(x)] >= 0; }
    static constexpr std::size_t slot(Field x) {
        return static_cast<std::size_t>(kSlot[static_cast<std::size_t>(x)]);
    }

    // A sexagesimal value (hours or degrees, minutes, seconds) in neighbouring columns, "hhmmss",
    // "hhmmss.s" or "hhmmss.ss", as both GCVS editions write positions: read at once when every
    // column holds its digit (or the seconds' dot), as nearly every star line has it.
    static constexpr bool sexagesimal(Field whole, Field minutes, Field seconds) {
        if (!has(whole) || !has(minutes) || !has(seconds)) return false;
        const Column &w = Table[slot(whole)], &m = Table[slot(minutes)], &s = Table[slot(seconds)];
        const unsigned width = s.last - s.first + 1u;
        return w.kind == ColumnKind::Number && m.kind == ColumnKind::Number &&
               s.kind == ColumnKind::Number && w.last == w.first + 1 && m.first == w.first + 2 &&
               m.last == m.first + 1 && s.first == m.first + 2 &&
               (width == 2 || width == 4 || width == 5);
    }
    static constexpr bool kRaAtOnce = sexagesimal(F::RaHours, F::RaMinutes, F::RaSeconds);
    static constexpr bool kDecAtOnce = sexagesimal(F::DecDegreesPart, F::DecMinutes, F::DecSeconds);
    static constexpr bool readAtOnce(Field f) {
        return ((f == F::RaHours || f == F::RaMinutes || f == F::RaSeconds) && kRaAtOnce) ||
               ((f == F::DecDegreesPart || f == F::DecMinutes || f == F::DecSeconds) && kDecAtOnce);
    }

    // The three fields from the columns at p (the whole part's first), or each on its own.
    template <Field Whole, Field Minutes, Field Seconds>
    [[gnu::always_inline]] void readSexagesimal(const char* p, const LineBits& bits) {
        using column_window::Read;
        constexpr Column w = Table[slot(Whole)], s = Table[slot(Seconds)];
        constexpr unsigned at = w.first - 1u;
        constexpr unsigned width = s.last - s.first + 1u;
        // Digits in columns 0-5 and after the dot, the dot at column 6.
        constexpr unsigned digits = width == 2 ? 0x3Fu : width == 4 ? 0xBFu : 0x1BFu;
        constexpr unsigned dots = width == 2 ? 0u : 0x40u;
        constexpr unsigned span = 4 + width;
        if ((bitsAt<at, span>(bits.digit) & digits) == digits &&
            (bitsAt<at, span>(bits.dot) & dots) == dots) [[likely]] {
            // Each byte k of `pairs` is the two-digit number of columns k and k + 1 (at most 99,
            // so no byte carries into the next); the dot's byte is cleared, so byte 6 is column
            // 7's.
            constexpr std::uint64_t kept =
                width == 2 ? 0x0000FFFFFFFFFFFFull : 0xFF00FFFFFFFFFFFFull;
            const std::uint64_t low = (load64(p + at) ^ kZeros) & kept;
            const std::uint64_t pairs = low * 10 + (low >> 8);
            const auto pair = [&](unsigned k) {
                return static_cast<unsigned>(static_cast<std::uint8_t>(pairs >> (8 * k)));
            };
            value_[slot(Whole)] = pair(0);
            value_[slot(Minutes)] = pair(2);
            const unsigned whole = pair(4);
            // As the number's reader has it: the digits as one integer over a power of ten.
            if constexpr (width == 2) {
                value_[slot(Seconds)] = whole;
            } else if constexpr (width == 4) {
                value_[slot(Seconds)] = static_cast<double>(whole * 10 + pair(6)) / 10.0;
            } else {
                const unsigned eighth = static_cast<unsigned char>(p[at + 8]) - '0';
                value_[slot(Seconds)] =
                    static_cast<double>(whole * 100 + pair(6) * 10 + eighth) / 100.0;
            }
            read_[slot(Whole)] = read_[slot(Minutes)] = read_[slot(Seconds)] = Read::Given;
            return;
        }
        read_[slot(Whole)] = numberAt<at, 2>(p, bits, value_[slot(Whole)]);
        read_[slot(Minutes)] = numberAt<at + 2, 2>(p, bits, value_[slot(Minutes)]);
        read_[slot(Seconds)] = numberAt<at + 4, width>(p, bits, value_[slot(Seconds)]);
    }

    template <std::size_t... I>
    [[gnu::always_inline]] void readColumns(const char* p, const LineBits& bits,
                                            std::index_sequence<I...>) {
        (readColumn<I>(p, bits), ...);
    }

    template <std::size_t I>
    [[gnu::always_inline]] void readColumn(const char* p, const LineBits& bits) {
        constexpr Column c = Table[I];
        constexpr unsigned at = c.first - 1u;
        constexpr unsigned width = c.last - c.first + 1u;
        if constexpr (readAtOnce(c.field)) {
            if constexpr (c.field == F::RaHours)
                readSexagesimal<F::RaHours, F::RaMinutes, F::RaSeconds>(p, bits);
            else if constexpr (c.field == F::DecDegreesPart)
                readSexagesimal<F::DecDegreesPart, F::DecMinutes, F::DecSeconds>(p, bits);
        } else if constexpr (c.kind == ColumnKind::Number) {
            static_assert(width <= 16, "a number within sixteen columns");
            read_[I] = numberAt<at, width>(p, bits, value_[I]);
        } else if constexpr (c.kind == ColumnKind::Text) {
            static_assert(width <= 32, "a text within 32 columns");
            const std::uint32_t used = bitsAt<at, width>(bits.nonBlank);
            if (used == 0) {
                text_[I] = p + at;
                textSize_[I] = 0;
            } else {
                const unsigned first = static_cast<unsigned>(__builtin_ctz(used));
                const unsigned last = 31u - static_cast<unsigned>(__builtin_clz(used));
                text_[I] = p + at + first;
                textSize_[I] = static_cast<std::uint8_t>(last - first + 1);
            }
        }
        // A mark is read in place (marked, operator[]).
    }

    // Left unset but for the columns read: the record reads no other.
    const char* p_;
    double value_[kColumns];
    const char* text_[kColumns];
    std::uint8_t textSize_[kColumns];
    column_window::Read read_[kColumns];
};

}  // namespace

variable gcvsRecord(const LineFields& f) {
    variable v;
    composeGcvs(ReadFields{f}, v);
    return v;
}

namespace {

// Where a line's first kScanned columns are read. A shorter line is read from a copy padded with
// blanks, which trimming removes again: a missing column reads as blank, as readLine has it.
[[gnu::always_inline]] inline const char* placed(std::string_view line, char (&padded)[kScanned]) {
    if (line.size() >= kScanned) return line.data();
    std::memset(padded, ' ', kScanned);
    std::memcpy(padded, line.data(), line.size());
    return padded;
}

// A line through a compiled table, its bits found by Scan.
template <const auto& Table, class Scan>
void readCompiled(std::string_view line, variable& out) {
    char padded[kScanned];
    const char* p = placed(line, padded);
    LineBits bits;
    Scan::scan(p, bits);
    composeGcvs(CompiledFields<Table>(p, bits), out);
}

#if defined(TALIVEN_LINE_SCAN_AVX2)
// The same, the whole reading compiled for AVX2 (each function that calls an AVX2 one inline must
// be).
template <const auto& Table>
[[gnu::target("avx2")]] void readAvx2(std::string_view line, variable& out) {
    char padded[kScanned];
    const char* p = placed(line, padded);
    LineBits bits;
    ScanAvx2::scan(p, bits);
    composeGcvs(CompiledFields<Table>(p, bits), out);
}
#endif

#if defined(__SSE2__)
using ScanPortable = ScanSixteen;
#else
using ScanPortable = ScanBytes;
#endif

template <const auto& Table>
void readWith(std::string_view line, variable& out, LineScan scan) {
    switch (scan) {
        case LineScan::Widest:
#if defined(TALIVEN_LINE_SCAN_AVX2)
            if (kHasAvx2) return readAvx2<Table>(line, out);
#endif
            [[fallthrough]];
        case LineScan::Sixteen:
            return readCompiled<Table, ScanPortable>(line, out);
        case LineScan::Bytes:
            break;
    }
    readCompiled<Table, ScanBytes>(line, out);
}

}  // namespace

void readGcvs2013Line(std::string_view line, variable& out) {
    readWith<kGcvs2013>(line, out, LineScan::Widest);
}

void readGcvs51Line(std::string_view line, variable& out) {
    readWith<kGcvs51>(line, out, LineScan::Widest);
}

void readGcvs2013Line(std::string_view line, variable& out, LineScan scan) {
    readWith<kGcvs2013>(line, out, scan);
}

void readGcvs51Line(std::string_view line, variable& out, LineScan scan) {
    readWith<kGcvs51>(line, out, scan);
}

}  // namespace taliven
