// SPDX-License-Identifier: GPL-3.0-or-later
// Sixteen columns of a fixed-column line seen at once (SSE2 where there is), and the numbers read
// from them without a loop: what the catalogue readers build each field's reading on.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "catalogue/textutil.h"

namespace taliven::column_window {

using u128 = unsigned __int128;

// 16 columns of a line seen at once: one bit per column (bit 0 = first column) for non-blanks,
// digits and dots, and the digit values one per byte (0 in every other column). Several fields
// share a window.
struct Window {
    const char* p;
    unsigned nonBlank, digit, dot;
    u128 values;
};

[[gnu::always_inline]] inline Window window(const char* p) {
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // Unsigned comparisons through min: a blank is a byte <= ' ', a digit a byte - '0' <= 9.
    const __m128i blank = _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_set1_epi8(' ')), v);
    const __m128i d = _mm_sub_epi8(v, _mm_set1_epi8('0'));
    const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d);
    const __m128i dot = _mm_cmpeq_epi8(v, _mm_set1_epi8('.'));
    const __m128i values = _mm_and_si128(d, digit);
    const auto lo = static_cast<std::uint64_t>(_mm_cvtsi128_si64(values));
    const auto hi =
        static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(values, values)));
    return {p, ~static_cast<unsigned>(_mm_movemask_epi8(blank)) & 0xFFFFu,
            static_cast<unsigned>(_mm_movemask_epi8(digit)),
            static_cast<unsigned>(_mm_movemask_epi8(dot)), static_cast<u128>(hi) << 64 | lo};
#else
    Window w{p, 0, 0, 0, 0};
    for (unsigned i = 0; i < 16; ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        if (!isBlank(c)) w.nonBlank |= 1u << i;
        if (c >= '0' && c <= '9') {
            w.digit |= 1u << i;
            w.values |= static_cast<u128>(c - '0') << (8 * i);
        }
        if (c == '.') w.dot |= 1u << i;
    }
    return w;
#endif
}

// Eight digit values, the first (most significant) in the lowest byte, as a number.
inline std::uint64_t eightDigits(std::uint64_t v) {
    v = (v * 10) + (v >> 8);
    return (((v & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
            (((v >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
           32;
}

// What a numeric field gave: nothing (blank), a number, or a text that is not one (a mark inside
// the field), which reads as 0.
enum class Read : std::uint8_t { Blank, Given, Unreadable };

// The numeric field of Width columns at offset At of the window, with tryReadNumber's rules. The
// usual form, [sign] up to 15 digits with at most one ".", is read here without a loop: the
// digits are moved together over the dot, up to the field's last column, and converted eight at
// a time. The integer mantissa and the power of ten are exact, so one division gives the
// correctly rounded value, as tryReadNumber's own reader does. Anything else goes to it.
template <unsigned At, unsigned Width>
[[gnu::always_inline]] inline Read numberRead(const Window& w, double& out) {
    static_assert(At + Width <= 16 && (Width <= 8 || At == 0));
    const unsigned used = w.nonBlank & (((1u << Width) - 1) << At);
    if (used == 0) {
        out = 0;
        return Read::Blank;
    }
    if constexpr (Width <= 8) {
        // Most often every column is a digit ("0512", "25").
        constexpr unsigned all = ((1u << Width) - 1) << At;
        if ((w.digit & all) == all) {
            const auto v = static_cast<std::uint64_t>(w.values >> (8 * At));
            out = static_cast<double>(eightDigits(v << (8 * (8 - Width))));
            return Read::Given;
        }
    }
    const unsigned first = static_cast<unsigned>(__builtin_ctz(used));
    const unsigned last = 31u - static_cast<unsigned>(__builtin_clz(used));
    unsigned body = (2u << last) - (1u << first);
    const bool neg = w.p[first] == '-';
    if (neg || w.p[first] == '+') body &= body - 1;
    const unsigned digits = w.digit & body;
    const unsigned dots = w.dot & body;
    if ((digits | dots) != body || (dots & (dots - 1)) != 0 || digits == 0 ||
        (Width == 16 && digits == 0xFFFFu)) [[unlikely]] {
        const auto v = tryReadNumber(std::string_view(w.p + first, last - first + 1));
        out = v ? *v : 0.0;
        return v ? Read::Given : Read::Unreadable;
    }
    const unsigned dot = dots ? static_cast<unsigned>(__builtin_ctz(dots)) : last;
    const unsigned fraction = last - dot;
    std::uint64_t mant;
    if constexpr (Width <= 8) {
        // The field's bytes alone; the columns before its first non-blank hold no digit.
        const auto v = static_cast<std::uint64_t>(w.values >> (8 * At));
        const std::uint64_t before = dots ? (std::uint64_t{1} << (8 * (dot - At))) - 1 : 0;
        const std::uint64_t joined = (v & ~before) | ((v & before) << 8);
        mant = eightDigits(joined << (8 * (7 - (last - At))));
    } else if (last - first < 8) {
        // Within eight columns, most often: the eight ending at the last, in one word (the
        // columns before the first non-blank hold no digit, nor do those before the field).
        const std::uint64_t word = last >= 7
                                       ? static_cast<std::uint64_t>(w.values >> (8 * (last - 7)))
                                       : static_cast<std::uint64_t>(w.values) << (8 * (7 - last));
        const std::uint64_t before = dots ? (std::uint64_t{1} << (8 * (dot + 7 - last))) - 1 : 0;
        mant = eightDigits((word & ~before) | ((word & before) << 8));
    } else {
        const u128 before = dots ? (u128{1} << (8 * dot)) - 1 : 0;
        const u128 joined = (w.values & ~before) | ((w.values & before) << 8);
        const u128 top = joined << (8 * (15 - last));
        mant = eightDigits(static_cast<std::uint64_t>(top)) * 100000000ull +
               eightDigits(static_cast<std::uint64_t>(top >> 64));
    }
    const double v =
        fraction ? static_cast<double>(mant) / kPow10[fraction] : static_cast<double>(mant);
    out = neg ? -v : v;
    return Read::Given;
}

// The value alone (0 for a blank or unreadable field).
template <unsigned At, unsigned Width>
[[gnu::always_inline]] inline double number(const Window& w) {
    double v;
    numberRead<At, Width>(w, v);
    return v;
}

// A field's columns without the blanks around them; wide text fields are mostly blank on the
// right, which goes eight columns at a time.
inline std::string_view trimmed(std::string_view s) {
    const char* b = s.data();
    const char* e = b + s.size();
    while (e - b >= 8) {
        std::uint64_t w;
        std::memcpy(&w, e - 8, 8);
        if (w != 0x2020202020202020ull) break;
        e -= 8;
    }
    while (e > b && isBlank(static_cast<unsigned char>(e[-1]))) --e;
    while (b < e && isBlank(static_cast<unsigned char>(*b))) ++b;
    return {b, static_cast<std::size_t>(e - b)};
}

}  // namespace taliven::column_window
