// SPDX-License-Identifier: GPL-3.0-or-later
// Rows of text held in one buffer, row i being the bytes between the ends of rows i-1 and i: a
// list of tens of thousands of rows costs one allocation instead of one per row, and the views
// read each row in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace taliven {

class RowTexts {
  public:
    RowTexts() = default;
    explicit RowTexts(const std::vector<std::string>& rows);
    RowTexts(const RowTexts& other);
    RowTexts(RowTexts&& other) noexcept;
    RowTexts& operator=(RowTexts other) noexcept;
    ~RowTexts();

    std::size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    std::string_view operator[](std::size_t i) const {
        const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
        return {data_ + begin, ends_[i] - begin};
    }
    std::string_view back() const { return (*this)[size() - 1]; }
    // Bytes of every row together.
    std::size_t bytes() const { return size_; }
    const char* data() const { return data_; }

    // Room for `rows` more rows of `bytes` bytes in all.
    void reserve(std::size_t rows, std::size_t bytes);
    void push_back(std::string_view row);
    // For a writer of its own: a place for at least n more bytes of the row being written, then
    // the row closed at the writer's end (which must lie within the room asked for).
    char* room(std::size_t n);
    void endRow(const char* end);
    // Gives back the room reserved beyond the last row.
    void shrinkToFit();

    std::vector<std::string> strings() const;
    friend bool operator==(const RowTexts& a, const RowTexts& b);
    friend bool operator==(const RowTexts& a, const std::vector<std::string>& b);

  private:
    char* data_ = nullptr;
    std::size_t size_ = 0, capacity_ = 0;
    std::vector<std::uint32_t> ends_;
};

}  // namespace taliven
