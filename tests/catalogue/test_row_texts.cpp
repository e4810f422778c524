// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "catalogue/row_texts.h"

using taliven::RowTexts;

// Rows written by both routes, across many growths of the buffer, read back whole; copies and
// moves keep them, and giving back the spare room changes nothing.
TEST(RowTexts, RowsReadBackAsWritten) {
    std::vector<std::string> expected;
    RowTexts rows;
    for (int i = 0; i < 3000; ++i) {
        std::string row(static_cast<std::size_t>(i % 7 == 0 ? 0 : 1 + i % 150), 'a' + i % 26);
        if (i % 2) {
            rows.push_back(row);
        } else {
            char* p = rows.room(200);
            std::memcpy(p, row.data(), row.size());
            rows.endRow(p + row.size());
        }
        expected.push_back(row);
    }
    ASSERT_EQ(rows.size(), expected.size());
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(rows.back(), expected.back());
    EXPECT_EQ(rows.strings(), expected);

    RowTexts copy = rows;
    rows.shrinkToFit();
    EXPECT_EQ(rows, copy);
    RowTexts moved = std::move(copy);
    EXPECT_EQ(moved, expected);
    EXPECT_TRUE(copy.empty());
    copy = moved;
    EXPECT_EQ(copy, expected);

    EXPECT_EQ(RowTexts(expected), rows);
    EXPECT_FALSE(RowTexts(std::vector<std::string>{"a", "b"}) ==
                 RowTexts(std::vector<std::string>{"ab", ""}));
    EXPECT_TRUE(RowTexts().empty());
    EXPECT_EQ(RowTexts(), std::vector<std::string>{});
}
