// SPDX-License-Identifier: GPL-3.0-or-later
// A short text kept inside its record: no heap block, so a catalogue of 48,000 stars is one
// block of records that copies as bytes. Holds up to N - 1 bytes; a longer text is cut there.
// The last byte holds the room left, which is zero (the terminating NUL) when the text is full.
#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

namespace taliven {

template <std::size_t N>
class FixedText {
    static_assert(N >= 2 && N <= 256);

  public:
    static constexpr std::size_t Capacity = N - 1;

    constexpr FixedText() { bytes_[N - 1] = static_cast<char>(Capacity); }
    FixedText(std::string_view s) { assign(s); }    // NOLINT: a text field takes any text
    FixedText(const char* s) { assign(s); }         // NOLINT
    FixedText(const std::string& s) { assign(s); }  // NOLINT

    FixedText& operator=(std::string_view s) { return assign(s); }
    FixedText& operator=(const char* s) { return assign(s); }
    FixedText& operator=(const std::string& s) { return assign(s); }

    FixedText& assign(const char* s, std::size_t n) {
        n = std::min(n, Capacity);
        // Cleared whole, then the text copied in overlapping pieces of fixed sizes: a catalogue's
        // short texts are written without a call for each (the readers write three a star).
        std::memset(bytes_, 0, N - 1);
        copyShort(bytes_, s, n);
        bytes_[N - 1] = static_cast<char>(Capacity - n);
        return *this;
    }
    FixedText& assign(std::string_view s) { return assign(s.data(), s.size()); }

    std::size_t size() const { return Capacity - static_cast<unsigned char>(bytes_[N - 1]); }
    std::size_t length() const { return size(); }
    bool empty() const { return size() == 0; }
    void clear() {
        std::memset(bytes_, 0, N - 1);
        bytes_[N - 1] = static_cast<char>(Capacity);
    }
    const char* data() const { return bytes_; }
    const char* c_str() const { return bytes_; }
    char operator[](std::size_t i) const { return bytes_[i]; }
    const char* begin() const { return bytes_; }
    const char* end() const { return bytes_ + size(); }
    char front() const { return bytes_[0]; }
    char back() const { return bytes_[size() - 1]; }

    std::string_view view() const { return {bytes_, size()}; }
    operator std::string_view() const { return view(); }  // NOLINT: reads as the text it holds
    std::string str() const { return std::string(view()); }

    bool starts_with(std::string_view s) const { return view().starts_with(s); }
    std::size_t find(std::string_view s, std::size_t pos = 0) const { return view().find(s, pos); }
    std::size_t find(char c, std::size_t pos = 0) const { return view().find(c, pos); }
    std::size_t rfind(std::string_view s, std::size_t pos = std::string_view::npos) const {
        return view().rfind(s, pos);
    }
    std::string_view substr(std::size_t pos, std::size_t n = std::string_view::npos) const {
        return view().substr(pos, n);
    }

    friend bool operator==(const FixedText& a, const FixedText& b) { return a.view() == b.view(); }
    friend bool operator==(const FixedText& a, std::string_view b) { return a.view() == b; }
    friend bool operator==(const FixedText& a, const char* b) { return a.view() == b; }
    friend bool operator==(const FixedText& a, const std::string& b) { return a.view() == b; }
    friend auto operator<=>(const FixedText& a, const FixedText& b) {
        return a.view() <=> b.view();
    }
    friend auto operator<=>(const FixedText& a, std::string_view b) { return a.view() <=> b; }

    friend std::string operator+(const FixedText& a, std::string_view b) {
        std::string s;
        s.reserve(a.size() + b.size());
        return s.append(a.view()).append(b);
    }
    friend std::string operator+(const FixedText& a, const char* b) {
        return a + std::string_view(b);
    }
    friend std::string operator+(const FixedText& a, const std::string& b) {
        return a + std::string_view(b);
    }
    friend std::string operator+(const FixedText& a, char b) { return a + std::string_view(&b, 1); }
    friend std::string operator+(std::string a, const FixedText& b) { return a.append(b.view()); }
    friend std::string operator+(const char* a, const FixedText& b) {
        return std::string(a).append(b.view());
    }
    friend std::string& operator+=(std::string& a, const FixedText& b) {
        return a.append(b.view());
    }
    friend std::ostream& operator<<(std::ostream& os, const FixedText& t) { return os << t.view(); }

  private:
    static void copyShort(char* d, const char* s, std::size_t n) {
        if (n > 32) {
            std::memcpy(d, s, n);
        } else if (n >= 16) {
            std::memcpy(d, s, 16);
            std::memcpy(d + n - 16, s + n - 16, 16);
        } else if (n >= 8) {
            std::memcpy(d, s, 8);
            std::memcpy(d + n - 8, s + n - 8, 8);
        } else if (n >= 4) {
            std::memcpy(d, s, 4);
            std::memcpy(d + n - 4, s + n - 4, 4);
        } else if (n > 0) {
            d[0] = s[0];
            d[n / 2] = s[n / 2];
            d[n - 1] = s[n - 1];
        }
    }

    char bytes_[N] = {};
};

}  // namespace taliven
