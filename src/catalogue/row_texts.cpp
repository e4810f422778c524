// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/row_texts.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace taliven {

// Adds up the lengths first, so the buffer is allocated at most once and the second loop only
// copies.
RowTexts::RowTexts(const std::vector<std::string>& rows) {
    std::size_t total = 0;
    for (const std::string& r : rows) total += r.size();
    reserve(rows.size(), total);
    for (const std::string& r : rows) push_back(r);
}

RowTexts::RowTexts(const RowTexts& other) : ends_(other.ends_) {
    // No bytes does not mean no rows: ends_ is already copied, so rows that are all empty survive.
    if (other.size_ == 0) return;
    data_ = static_cast<char*>(std::malloc(other.size_));
    if (!data_) throw std::bad_alloc();
    std::memcpy(data_, other.data_, other.size_);
    size_ = capacity_ = other.size_;
}

RowTexts::RowTexts(RowTexts&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      ends_(std::move(other.ends_)) {
    // A moved-from vector has unspecified contents; clearing it keeps the row ends in step with
    // the zeroed size_.
    other.ends_.clear();
}

// The by-value parameter is copied or moved before the swap, so a failed allocation leaves this
// object untouched, and its old buffer is freed with `other`.
RowTexts& RowTexts::operator=(RowTexts other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
    ends_.swap(other.ends_);
    return *this;
}

RowTexts::~RowTexts() {
    std::free(data_);
}

void RowTexts::reserve(std::size_t rows, std::size_t bytes) {
    ends_.reserve(ends_.size() + rows);
    room(bytes);
}

// Grows the buffer by half again at least (realloc, so a shrink or a growth at the heap's end
// moves nothing).
char* RowTexts::room(std::size_t n) {
    if (capacity_ - size_ < n) {
        // With 90 of 100 bytes used, n = 20 gives max(110, 150) = 150; n = 100 gives 190.
        const std::size_t wanted = std::max(size_ + n, capacity_ + capacity_ / 2);
        char* grown = static_cast<char*>(std::realloc(data_, wanted));
        // A failed realloc leaves the old block valid, and data_ still points to it.
        if (!grown) throw std::bad_alloc();
        data_ = grown;
        capacity_ = wanted;
    }
    return data_ + size_;
}

// `end` must point into the current buffer, just past the bytes written after room(). Rows "ab",
// "" and "cde" record 2, 2, 5.
void RowTexts::endRow(const char* end) {
    size_ = static_cast<std::size_t>(end - data_);
    ends_.push_back(static_cast<std::uint32_t>(size_));
}

void RowTexts::push_back(std::string_view row) {
    char* p = room(row.size());
    if (!row.empty()) std::memcpy(p, row.data(), row.size());
    endRow(p + row.size());
}

void RowTexts::shrinkToFit() {
    ends_.shrink_to_fit();
    if (capacity_ == size_) return;
    // Handled apart because realloc to zero bytes has no dependable result.
    if (size_ == 0) {
        std::free(data_);
        data_ = nullptr;
        capacity_ = 0;
        return;
    }
    if (char* shrunk = static_cast<char*>(std::realloc(data_, size_))) {
        data_ = shrunk;
        capacity_ = size_;
    }
}

std::vector<std::string> RowTexts::strings() const {
    std::vector<std::string> out;
    out.reserve(size());
    for (std::size_t i = 0; i < size(); ++i) out.emplace_back((*this)[i]);
    return out;
}

bool operator==(const RowTexts& a, const RowTexts& b) {
    // Equal ends imply equal size_, which bounds the memcmp; they also tell "ab", "c" (2, 3) from
    // "a", "bc" (1, 3).
    return a.ends_ == b.ends_ && (a.size_ == 0 || std::memcmp(a.data_, b.data_, a.size_) == 0);
}

bool operator==(const RowTexts& a, const std::vector<std::string>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < b.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

}  // namespace taliven
