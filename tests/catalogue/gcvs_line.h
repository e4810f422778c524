// SPDX-License-Identifier: GPL-3.0-or-later
// Builds catalogue lines field by field at their columns, for fixtures.
#pragma once

#include <string>
#include <string_view>

namespace taliven::test {

class GcvsLine {
  public:
    // Writes `text` starting at the 1-based column, widening the line as needed.
    GcvsLine& at(std::size_t column, std::string_view text) {
        if (line_.size() < column - 1 + text.size()) line_.resize(column - 1 + text.size(), ' ');
        line_.replace(column - 1, text.size(), text);
        return *this;
    }
    const std::string& str() const { return line_; }

  private:
    std::string line_;
};

// The first header line of the 2013 edition ("Min II" at columns 76-81).
inline std::string gcvsHeader() {
    return GcvsLine().at(1, "NN Name").at(50, "Max").at(60, "Min I").at(76, "Min II").str();
}

}  // namespace taliven::test
