// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "analysis/adopted.h"
#include "support/tempdir.h"

using namespace taliven;
using namespace taliven::analysis;

namespace {

constexpr int kLyr = 52, kAql = 5;

Catalogue twoStars() {
    Catalogue cat;
    variable rr;
    rr.Constel = kLyr, rr.Name = "RR", rr.VarType = "RRAB", rr.Epoch = 50000.123,
    rr.Period = 0.5668;
    variable v;
    v.Constel = kAql, v.Name = "V0398", v.VarType = "EA", v.Epoch = 40000.5, v.Period = 2.1;
    cat.add(rr);
    cat.add(v);
    cat.sortIndex();
    return cat;
}

AdoptedElements fitted(double epoch, double period) {
    AdoptedElements e;
    e.epoch = epoch, e.period = period, e.timings = 3, e.spanDays = 412.5, e.date = "2026-12-21";
    return e;
}

TEST(AdoptedElements, AdoptDropAndTheCataloguesOwnBack) {
    Catalogue cat = twoStars();
    AdoptedTable t;
    t.adopt(cat, 1, fitted(60300.51, 0.56681));
    EXPECT_EQ(cat[1].Epoch, 60300.51);
    EXPECT_EQ(cat[1].Period, 0.56681);
    // Adopting again keeps the catalogue's elements as the ones to go back to.
    t.adopt(cat, 1, fitted(60301.0, 0.56682));
    ASSERT_EQ(t.entries.size(), 1u);
    EXPECT_EQ(t.entries[0].formerEpoch, 50000.123);
    ASSERT_NE(t.find("RR", "Lyr"), nullptr);
    EXPECT_EQ(t.find("V0398", "Aql"), nullptr);
    EXPECT_TRUE(t.drop(cat, 1));
    EXPECT_EQ(cat[1].Epoch, 50000.123);
    EXPECT_EQ(cat[1].Period, 0.5668);
    EXPECT_FALSE(t.drop(cat, 1));
    EXPECT_FALSE(t.drop(cat, 2));
    EXPECT_TRUE(t.entries.empty());
}

TEST(AdoptedElements, FileRoundTripAndOverlayAtStartUp) {
    taliven::test::TempWorkDir dir;
    Catalogue cat = twoStars();
    AdoptedTable t;
    t.adopt(cat, 2, fitted(60300.51, 2.1000123));
    ASSERT_TRUE(saveAdopted(t));
    EXPECT_EQ(dir.read(kAdoptedElementsFile),
              "V0398;Aql;60300.510000;2.100012300;3;412.5;2026-12-21\r\n");

    Catalogue fresh = twoStars();
    auto back = loadAdopted();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->overlay(fresh), 1);
    EXPECT_EQ(fresh[2].Epoch, 60300.51);
    EXPECT_EQ(fresh[2].Period, 2.1000123);
    // The saved GEOS elements must be written with the star's own.
    back->restoreAll(fresh);
    EXPECT_EQ(fresh[2].Epoch, 40000.5);
    EXPECT_EQ(fresh[2].Period, 2.1);
}

TEST(AdoptedElements, DamagedLinesAndUnknownStars) {
    const AdoptedTable t = parseAdopted(
        "RR;Lyr;60300.5;0.5668;3;400;2026-12-21\r\n"
        "RR;Lyr;60300.5;0;3;400;2026-12-21\r\n"       // period 0
        "XX;Lyr;60300.5;0.5668;3;400\r\n"             // cut
        "T;Cyg;60300.5;0.5668x;3;400;2026-12-21\r\n"  // not a number
        "ZZ;Zzz;60300.5;1.5;3;400;2026-12-21\n");     // not in the catalogue: kept, unused
    ASSERT_EQ(t.entries.size(), 2u);
    Catalogue cat = twoStars();
    AdoptedTable copy = t;
    EXPECT_EQ(copy.overlay(cat), 1);
    taliven::test::TempWorkDir dir;
    EXPECT_FALSE(loadAdopted());
}

}  // namespace
