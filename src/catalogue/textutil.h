// SPDX-License-Identifier: GPL-3.0-or-later
// Text and number helpers shared by every subsystem.
//
// Texts are byte strings (the program's own texts are UTF-8, files are 8-bit). Numbers are read
// and written here only, independently of the C locale, so a French desktop still reads and
// writes "12.50".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/files.h"

namespace taliven {

// A blank is a space or a control character (bytes 0..32), as the catalogue and settings trim.
constexpr bool isBlank(unsigned char c) {
    return c <= ' ';
}

inline std::string_view trimView(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && isBlank(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && isBlank(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}
std::string trim(std::string_view s);
std::string trimLeft(std::string_view s);
std::string trimRight(std::string_view s);

constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Upper-cases the ASCII letters a-z only; other bytes (accented UTF-8 included) stay.
std::string upperAscii(std::string_view s);
std::string lowerAscii(std::string_view s);
// Whether s begins with prefix, ASCII letters compared without case; prefix is lower-case.
bool startsWithNoCase(std::string_view s, std::string_view prefix);
// Whether a and b are the same text, ASCII letters compared without case.
bool sameNoCase(std::string_view a, std::string_view b);
// A server address without the "/" that end it, so that a path starting with "/" can follow.
inline std::string_view withoutTrailingSlash(std::string_view s) {
    while (!s.empty() && s.back() == '/') s.remove_suffix(1);
    return s;
}

// 1-based, length-limited substring that never reads past the end (a range beyond the end
// yields a shorter or empty text), as fixed-column formats need.
inline std::string_view columns(std::string_view s, std::size_t first, std::size_t count) {
    if (first == 0 || first > s.size()) return {};
    return s.substr(first - 1, count);
}

inline constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

namespace detail {
// Exponents, long mantissas: the general reader, out of line (t is trimmed).
bool readNumberSlow(std::string_view t, double& out);
}  // namespace detail

// tryReadNumber into `out` (left as it was when false), inline for the readers' hot paths. One
// pass over the common form: blanks, [sign] digits [. digits], blanks. Up to 15 digits the integer
// mantissa and the power of ten are both exact, so one correctly rounded division gives the
// correctly rounded value; anything else goes to the general reader.
[[gnu::always_inline]] inline bool readNumberInto(std::string_view s, double& out) {
    const char* p = s.data();
    const char* const e = p + s.size();
    while (p < e && isBlank(static_cast<unsigned char>(*p))) ++p;
    if (p == e) return false;
    const char* const start = p;
    const bool neg = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    const char* const digits = p;
    const char* dot = nullptr;
    std::uint64_t mant = 0;
    for (; p < e; ++p) {
        const unsigned d = static_cast<unsigned char>(*p) - static_cast<unsigned>('0');
        if (d <= 9)
            mant = mant * 10 + d;
        else if (*p == '.' && !dot)
            dot = p;
        else
            break;
    }
    const char* const numberEnd = p;
    while (p < e && isBlank(static_cast<unsigned char>(*p))) ++p;
    const long count = (numberEnd - digits) - (dot ? 1 : 0);
    if (p != e || count == 0 || count > 15)
        return detail::readNumberSlow(
            trimView(std::string_view(start, static_cast<std::size_t>(e - start))), out);
    double v = static_cast<double>(mant);
    if (dot && numberEnd - dot > 1) v /= kPow10[numberEnd - dot - 1];
    out = neg ? -v : v;
    return true;
}

// Strict decimal reader: the whole text, trimmed of blanks, must be an optional sign, digits
// with an optional "." and an optional exponent. Anything else gives nullopt.
std::optional<double> tryReadNumber(std::string_view s);
// Lenient reader: a text that is not entirely a decimal number reads as 0.
double readNumber(std::string_view s);
// Whole-number reader: optional sign and digits only (after trimming); otherwise nullopt.
std::optional<std::int64_t> tryReadInt(std::string_view s);
std::int64_t readInt(std::string_view s);  // 0 when unreadable

// Fixed-point writer: `decimals` digits after ".", right-aligned in `width` (a wider number takes
// the room it needs). Rounds as a person does with the decimal value: the shortest decimal text
// of the double, rounded half away from zero (7.065 -> 7.07, 0.125 -> 0.13). A negative value
// keeps its "-" when it rounds to zero (-0.02 -> "-0.0"); a negative zero is written unsigned.
std::string fixed(double value, int width, int decimals);
void appendFixed(std::string& out, double value, int width, int decimals);
// The same text written at p, for the values rows hold: |value| below 1e9 and 0..7 decimals.
// Writes at most max(width, 20) bytes; returns the end.
char* writeFixed(char* p, double value, int width, int decimals);

// Whole number right-aligned in width (never cut).
std::string rightAligned(std::string_view s, std::size_t width);
std::string leftPadded(std::string_view s, std::size_t width);  // text then spaces, never cut
std::string padCut(std::string_view s, std::size_t width);      // text padded or cut to width
std::string intText(std::int64_t v, std::size_t width = 0);
// Whole number with zeros in front up to width ("07", "0987"); a wider number is not cut.
std::string zeroPadded(std::int64_t v, std::size_t width);

// Calls f(line) for every line of text, a view into it; accepts CR LF, LF and CR line ends. A
// last line without an end is kept; an empty text gives no lines.
template <class F>
void forEachLine(std::string_view text, F&& f) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        std::size_t e = i;
        while (e < n && text[e] != '\n' && text[e] != '\r') ++e;
        f(text.substr(i, e - i));
        if (e < n && text[e] == '\r' && e + 1 < n && text[e + 1] == '\n') ++e;
        i = e + 1;
    }
}
// The same lines, as texts.
std::vector<std::string> splitLines(std::string_view text);

// Request addresses: the bytes an address carries as they are anywhere (letters, digits, "-",
// ".", "_", "~"), and the "%XX" escape (upper-case hex) of any other byte.
constexpr bool isUrlUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}
void appendPercentEscape(std::string& out, unsigned char c);
// Appends text with every byte escaped but the unreserved ones and those listed in `keep`.
void appendPercentEncoded(std::string& out, std::string_view text, std::string_view keep = {});

inline constexpr std::string_view CRLF = "\r\n";

}  // namespace taliven
