// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/textutil.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace taliven {

// Trims, pads, case-folds, escapes, splits and converts byte strings, without consulting the C
// locale. Number reading enters through the header's readNumberInto, which settles plain numbers
// of up to 15 digits itself and hands the rest to readNumberSlow. Number writing goes through
// appendFixed or writeFixed: both scale the value, round in binary when it lies clear of a tie,
// and otherwise take the digits from roundedDigitsSlow. The two writers repeat the same tie test
// and point placement, so a change to one has to be made to the other to keep their texts equal.
std::string trim(std::string_view s) {
    return std::string(trimView(s));
}

std::string trimLeft(std::string_view s) {
    std::size_t b = 0;
    while (b < s.size() && isBlank(static_cast<unsigned char>(s[b]))) ++b;
    return std::string(s.substr(b));
}

std::string trimRight(std::string_view s) {
    std::size_t e = s.size();
    while (e > 0 && isBlank(static_cast<unsigned char>(s[e - 1]))) --e;
    return std::string(s.substr(0, e));
}

// The unsigned parameter keeps both table indexes in 0..15 for bytes above 127 too: byte 0xE9
// gives "%E9".
void appendPercentEscape(std::string& out, unsigned char c) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out.push_back('%');
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 15]);
}

// A "%" already in text is escaped as well unless keep lists it, so encoding twice turns a space
// into "%2520".
void appendPercentEncoded(std::string& out, std::string_view text, std::string_view keep) {
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (isUrlUnreserved(c) || keep.find(ch) != std::string_view::npos)
            out.push_back(ch);
        else
            appendPercentEscape(out, c);
    }
}

std::string upperAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
}

std::string lowerAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

// Both sides are folded a byte at a time, with no copy made. Accented UTF-8 letters have to match
// exactly.
bool sameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

// Only s is lowered, so a prefix holding a capital can never match. An empty prefix matches any
// text.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && lowerAscii(s.substr(0, prefix.size())) == prefix;
}

namespace {

// Checks the grammar: [sign] digits [. digits] [e|E [sign] digits], at least one mantissa digit.
bool isDecimalNumber(std::string_view t) {
    std::size_t i = 0, n = t.size();
    if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < n && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
    if (i < n && t[i] == '.') {
        ++i;
        while (i < n && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
    }
    // The count covers both sides of the point, so "5." and ".5" pass while "." and a lone sign
    // fail.
    if (digits == 0) return false;
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
        std::size_t ed = 0;
        while (i < n && t[i] >= '0' && t[i] <= '9') ++i, ++ed;
        if (ed == 0) return false;
    }
    // Text left over, as in "1.2.3" or "12 3", makes the whole text unreadable.
    return i == n;
}

}  // namespace

namespace detail {

// Kept out of line so that the common path needs no string and no stack frame.
[[gnu::noinline]] bool readNumberSlow(std::string_view t, double& out) {
    // The grammar is checked first because from_chars would accept "inf" and "nan" and stop
    // quietly before trailing text. It also ensures that t is not empty, which the reads of t[0]
    // below rely on.
    if (!isDecimalNumber(t)) return false;
    const bool neg = t[0] == '-';
    // The sign is taken off here and put back at the end, so that "-.5" can become "0.5" before
    // the conversion.
    std::string_view body = t.substr(t[0] == '+' || t[0] == '-' ? 1 : 0);
    // from_chars takes no leading "+" and no leading ".".
    std::string copy;
    if (!body.empty() && body[0] == '.') copy = "0";
    copy.append(body);
    double r = 0;
    auto res = std::from_chars(copy.data(), copy.data() + copy.size(), r);
    if (res.ec == std::errc::result_out_of_range) {
        // Too large or too small: the sign of the exponent tells which.
        auto epos = copy.find_first_of("eE");
        bool tiny = epos != std::string::npos && epos + 1 < copy.size() && copy[epos + 1] == '-';
        // "1e-400" reads as 0 and "1e400" as infinity, and both count as read. A caller that needs
        // a finite number has to test for it, as readElements does.
        r = tiny ? 0.0 : HUGE_VAL;
    } else if (res.ec != std::errc()) {
        return false;
    }
    out = neg ? -r : r;
    return true;
}

}  // namespace detail

std::optional<double> tryReadNumber(std::string_view s) {
    // No initial value is needed: v is read only after readNumberInto has returned true, and by
    // then it has been written.
    double v;
    if (readNumberInto(s, v)) return v;
    return std::nullopt;
}

double readNumber(std::string_view s) {
    double v = 0;
    return readNumberInto(s, v) ? v : 0.0;
}

std::optional<std::int64_t> tryReadInt(std::string_view s) {
    std::string_view t = trimView(s);
    if (t.empty()) return std::nullopt;
    bool neg = false;
    if (t[0] == '+' || t[0] == '-') {
        neg = t[0] == '-';
        t.remove_prefix(1);
    }
    // One sign only: from_chars would take a second "-".
    if (t.empty() || t[0] < '0' || t[0] > '9') return std::nullopt;
    std::int64_t v = 0;
    auto res = std::from_chars(t.data(), t.data() + t.size(), v);
    // Overflow gives nullopt, and so does text after the digits: "12.5" stops at the point, short
    // of the end.
    if (res.ec != std::errc() || res.ptr != t.data() + t.size()) return std::nullopt;
    return neg ? -v : v;
}

std::int64_t readInt(std::string_view s) {
    return tryReadInt(s).value_or(0);
}

namespace {

void padTo(std::string& out, std::size_t start, int width) {
    // Only the text from start on is measured and shifted, so whatever out held before the number
    // stays in place.
    std::size_t len = out.size() - start;
    if (width > 0 && len < static_cast<std::size_t>(width))
        out.insert(start, static_cast<std::size_t>(width) - len, ' ');
}

// Digits of the decimal value rounded to `decimals` places, from the shortest text of `a`
// (a >= 0, finite). Returns the digit string of round(a * 10^decimals), without leading zeros.
std::string roundedDigitsSlow(double a, int decimals) {
    char buf[64];
    // Without a precision, to_chars gives the fewest digits that read back as the same double:
    // 7.065 yields the digits 7065 and exponent 0.
    auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific);
    std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
    auto epos = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, epos))
        if (c != '.') digits.push_back(c);
    int exp10 = 0;
    std::from_chars(sci.data() + epos + 1 + (sci[epos + 1] == '+' ? 1 : 0), sci.data() + sci.size(),
                    exp10);
    // digits[i] has the place value 10^(exp10 - i); keep places down to 10^-decimals.
    long keep = static_cast<long>(exp10) + decimals + 1;
    std::string kept;
    bool roundUp = false;
    // The first digit lies at least two places below the last one kept, so it cannot round up:
    // 0.004 with one decimal has exponent -3, keep is -1 and the result is "0".
    if (keep < 0) {
        kept = "0";
    } else if (static_cast<std::size_t>(keep) >= digits.size()) {
        // All digits are kept and zeros fill the missing places: 1500 with two decimals has digits
        // "15" and keep 6, giving "150000".
        kept = digits + std::string(static_cast<std::size_t>(keep) - digits.size(), '0');
    } else {
        kept = digits.substr(0, static_cast<std::size_t>(keep));
        // The first dropped digit alone decides. For 7.065 with two decimals keep is 3, so "706"
        // is followed by 5 and becomes "707".
        roundUp = digits[static_cast<std::size_t>(keep)] >= '5';
        // When keep is 0 nothing is kept, yet the carry needs a digit to raise: 0.07 with one
        // decimal goes from "0" to "1", which is 0.1.
        if (kept.empty()) kept = "0";
    }
    if (roundUp) {
        // The carry runs left through the nines: 9.995 with two decimals keeps "999", which turns
        // to "000" and then gains a leading 1, "1000".
        int i = static_cast<int>(kept.size()) - 1;
        while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9')
            kept[static_cast<std::size_t>(i--)] = '0';
        if (i < 0)
            kept.insert(kept.begin(), '1');
        else
            ++kept[static_cast<std::size_t>(i)];
    }
    // The callers place the point by counting digits, so leading zeros must go. Zero itself keeps
    // one digit.
    std::size_t nz = kept.find_first_not_of('0');
    return nz == std::string::npos ? std::string("0") : kept.substr(nz);
}

}  // namespace

void appendFixed(std::string& out, double value, int width, int decimals) {
    // The offset lets padTo put the blanks before the sign once the length is known.
    const std::size_t start = out.size();
    if (decimals < 0) decimals = 0;
    if (!std::isfinite(value)) {
        out += std::isnan(value) ? "Nan" : (value < 0 ? "-Inf" : "+Inf");
        padTo(out, start, width);
        return;
    }
    const bool neg = value < 0;
    const double a = std::fabs(value);
    // The largest double has 309 digits before the point, which leaves room for 91 decimals.
    char digits[400];
    std::size_t nd = 0;
    bool done = false;
    // The first test guards the table index. The second keeps scaled near or below 1e15, where a
    // double still holds whole numbers exactly, so the floor and the fraction are exact.
    if (decimals <= 15 && a < 1e15 / kPow10[decimals]) {
        const double scaled = a * kPow10[decimals];
        const double fl = std::floor(scaled);
        // The tie margin below grows with scaled, as the error of the multiplication does. For
        // 7.065 with two decimals it is about 5.7e-12 around 706.5, so the value goes to the
        // decimal route and becomes 707.
        const double fr = scaled - fl;
        // Away from a tie the binary value rounds as its shortest decimal text does.
        if (std::fabs(fr - 0.5) > 1e-15 * (scaled + 1.0) * 8.0 + 1e-300) {
            std::uint64_t n = static_cast<std::uint64_t>(fl) + (fr > 0.5 ? 1u : 0u);
            char tmp[24] = {};
            auto r = std::to_chars(tmp, tmp + sizeof tmp, n);
            nd = static_cast<std::size_t>(r.ptr - tmp);
            std::copy(tmp, r.ptr, digits);
            done = true;
        }
    }
    // Reached for near ties, for large values and for more than 15 decimals.
    if (!done) {
        std::string d = roundedDigitsSlow(a, decimals);
        nd = std::min(d.size(), sizeof digits);
        std::copy(d.begin(), d.begin() + static_cast<long>(nd), digits);
    }
    // A negative value keeps its sign also when it rounds to zero: -0.02 with one decimal is
    // "-0.0", not the "0.0" that reads as an unknown value.
    if (neg) out.push_back('-');
    const std::size_t dec = static_cast<std::size_t>(decimals);
    // The digits are those of a whole number, with the point dec places from the right. 0.05 with
    // two decimals has the single digit "5", so a zero is filled in after "0.".
    if (nd <= dec) {
        out.push_back('0');
        if (dec > 0) {
            out.push_back('.');
            out.append(dec - nd, '0');
            out.append(digits, nd);
        }
    } else {
        // Here at least one digit stands before the point: "12345" with two decimals splits into
        // "123" and "45".
        out.append(digits, nd - dec);
        if (dec > 0) {
            out.push_back('.');
            out.append(digits + (nd - dec), dec);
        }
    }
    padTo(out, start, width);
}

// The range of value and decimals is the caller's to keep, since decimals indexes the table
// directly. No terminating zero is written.
char* writeFixed(char* p, double value, int width, int decimals) {
    const bool neg = value < 0;
    const double a = std::fabs(value);
    // The digits of the rounded value (at most 17: 1e9 - 1 rounded up, 7 decimals), as appendFixed
    // finds them.
    char digits[24];
    std::size_t nd = 0;
    const double scaled = a * kPow10[decimals];
    const double fl = std::floor(scaled);
    const double fr = scaled - fl;
    // With 7 decimals the limit is 1e8, so larger values take the decimal route even when they are
    // far from a tie.
    if (a < 1e15 / kPow10[decimals] &&
        std::fabs(fr - 0.5) > 1e-15 * (scaled + 1.0) * 8.0 + 1e-300) {
        const std::uint64_t n = static_cast<std::uint64_t>(fl) + (fr > 0.5 ? 1u : 0u);
        nd =
            static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, n).ptr - digits);
    } else {
        const std::string d = roundedDigitsSlow(a, decimals);
        nd = std::min(d.size(), sizeof digits);
        std::memcpy(digits, d.data(), nd);
    }
    const auto dec = static_cast<std::size_t>(decimals);
    const bool sign = neg;  // kept when rounding to zero, as appendFixed does
    // The length must be known first because the blanks are written before the number. dec + 1
    // counts the zero before the point: 0.05 with two decimals gives max(1, 3) + 1 = 4.
    const std::size_t len = (sign ? 1 : 0) + std::max(nd, dec + 1) + (dec > 0 ? 1 : 0);
    if (width > 0 && len < static_cast<std::size_t>(width)) {
        std::memset(p, ' ', static_cast<std::size_t>(width) - len);
        p += static_cast<std::size_t>(width) - len;
    }
    if (sign) *p++ = '-';
    if (nd <= dec) {
        *p++ = '0';
        if (dec > 0) {
            *p++ = '.';
            std::memset(p, '0', dec - nd);
            p += dec - nd;
            std::memcpy(p, digits, nd);
            p += nd;
        }
    } else {
        std::memcpy(p, digits, nd - dec);
        p += nd - dec;
        if (dec > 0) {
            *p++ = '.';
            std::memcpy(p, digits + (nd - dec), dec);
            p += dec;
        }
    }
    return p;
}

std::string fixed(double value, int width, int decimals) {
    std::string s;
    appendFixed(s, value, width, decimals);
    return s;
}

// Widths count bytes, so an accented letter in UTF-8 uses up more than one place.
std::string rightAligned(std::string_view s, std::size_t width) {
    std::string r;
    if (s.size() < width) r.assign(width - s.size(), ' ');
    r.append(s);
    return r;
}

std::string leftPadded(std::string_view s, std::size_t width) {
    std::string r(s);
    if (r.size() < width) r.append(width - r.size(), ' ');
    return r;
}

std::string padCut(std::string_view s, std::size_t width) {
    std::string r(s.substr(0, width));
    if (r.size() < width) r.append(width - r.size(), ' ');
    return r;
}

std::string intText(std::int64_t v, std::size_t width) {
    // The longest 64-bit value takes 20 characters with its sign, so the conversion always fits.
    char tmp[24];
    auto r = std::to_chars(tmp, tmp + sizeof tmp, v);
    return rightAligned(std::string_view(tmp, static_cast<std::size_t>(r.ptr - tmp)), width);
}

std::string zeroPadded(std::int64_t v, std::size_t width) {
    std::string s = intText(v);
    if (s.size() < width) s.insert(0, width - s.size(), '0');
    return s;
}

std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    // The views point into text, and copying them lets the result outlive it. Empty lines are
    // kept: "a", two LF, then "b" gives three lines.
    forEachLine(text, [&lines](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

}  // namespace taliven
