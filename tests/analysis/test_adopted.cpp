// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "analysis/adopted.h"
#include "catalogue/ephemeris.h"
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
    // The star's ephemeris says where its elements come from.
    EXPECT_EQ(Ephemeris::of(cat[1]).source(), ElementsSource::Adopted);
    // Adopting again keeps the catalogue's elements as the ones to go back to.
    t.adopt(cat, 1, fitted(60301.0, 0.56682));
    ASSERT_EQ(t.entries.size(), 1u);
    EXPECT_EQ(t.entries[0].formerEpoch, 50000.123);
    ASSERT_NE(t.find("RR", "Lyr"), nullptr);
    EXPECT_EQ(t.find("V0398", "Aql"), nullptr);
    EXPECT_TRUE(t.drop(cat, 1));
    EXPECT_EQ(cat[1].Epoch, 50000.123);
    EXPECT_EQ(cat[1].Period, 0.5668);
    EXPECT_EQ(Ephemeris::of(cat[1]).source(), ElementsSource::Catalogue);
    EXPECT_FALSE(t.drop(cat, 1));
    EXPECT_FALSE(t.drop(cat, 2));
    EXPECT_TRUE(t.entries.empty());
}

TEST(AdoptedElements, FileRoundTripAndOverlayAtStartUp) {
    taliven::test::TempWorkDir dir;
    Catalogue cat = twoStars();
    AdoptedTable t;
    AdoptedElements fit = fitted(60300.51, 2.1000123);
    fit.epochError = 0.0004, fit.periodError = 3e-7;
    t.adopt(cat, 2, fit);
    ASSERT_TRUE(saveAdopted(t));
    EXPECT_EQ(dir.read(kAdoptedElementsFile),
              "V0398;Aql;60300.51;2.1000123;3;412.5;2026-12-21;0.0004;3e-07\r\n");

    Catalogue fresh = twoStars();
    fresh[2].ElementsFrom = static_cast<std::uint8_t>(ElementsSource::Geos);  // saved GEOS ones
    auto back = loadAdopted();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->overlay(fresh), 1);
    EXPECT_EQ(fresh[2].Epoch, 60300.51);
    EXPECT_EQ(fresh[2].Period, 2.1000123);
    // Predictions take the fit's errors, not the half units of the last decimals (0.005 d and
    // 5e-8 d here): 1000 cycles on, sqrt(0.0004^2 + (1000 x 3e-7)^2) = 0.0005 d.
    EXPECT_NEAR(Ephemeris::of(fresh, 2).plusMinus(1000), 0.0005, 1e-12);
    EXPECT_NEAR(Ephemeris::of(fresh, 1).plusMinus(0), 0.0005, 1e-12);  // 50000.123
    // The saved GEOS elements must be written with the star's own.
    back->restoreAll(fresh);
    // ...and their errors are the decimals' again: half of 0.1 in 40000.5.
    EXPECT_NEAR(Ephemeris::of(fresh, 2).plusMinus(0), 0.05, 1e-12);
    EXPECT_EQ(fresh[2].Epoch, 40000.5);
    EXPECT_EQ(fresh[2].Period, 2.1);
    EXPECT_EQ(Ephemeris::of(fresh[2]).source(), ElementsSource::Geos);
    // Elements a GEOS update put in since are the star's own: they are kept, and the adoption
    // is no longer in use.
    back->overlay(fresh);
    EXPECT_NE(back->inUse(fresh, 2), nullptr);
    fresh[2].Epoch = 60400.25;
    EXPECT_EQ(back->inUse(fresh, 2), nullptr);
    back->restoreAll(fresh);
    EXPECT_EQ(fresh[2].Epoch, 60400.25);
}

TEST(AdoptedElements, DamagedLinesAndUnknownStars) {
    const AdoptedTable t = parseAdopted(
        "RR;Lyr;60300.5;0.5668;3;400;2026-12-21\r\n"
        "RR;Lyr;60300.5;0;3;400;2026-12-21\r\n"       // period 0
        "XX;Lyr;60300.5;0.5668;3;400\r\n"             // cut
        "T;Cyg;60300.5;0.5668x;3;400;2026-12-21\r\n"  // not a number
        "ZZ;Zzz;60300.5;1.5;3;400;2026-12-21\n"       // not in the catalogue: kept, unused
        "rr;LYR;60301.5;0.5669;4;420;2026-12-22\r\n"  // the same star again: the later wins
        ";Lyr;60300.5;0.5668;3;400;2026-12-21\r\n"    // no name
        // A VSX survey star: no constellation.
        "ASASSN-V J053012.34+102030.5;;60305.125;0.5823;4;120.0;2026-12-19\r\n"
        "T;Cyg;60300.5;0.5668;3;400;2026-12-21;0.001\r\n"        // one error only
        "T;Cyg;60300.5;0.5668;3;400;2026-12-21;-0.001;1e-6\r\n"  // a negative error
        "T;Cyg;60300.5;0.5668;3;400;2026-12-21;0.001;x\r\n");    // not a number
    ASSERT_EQ(t.entries.size(), 3u);
    EXPECT_EQ(t.entries[0].epochError, 0);  // written before the errors were kept
    EXPECT_EQ(t.entries[0].epoch, 60301.5);
    EXPECT_EQ(t.entries[2].name, "ASASSN-V J053012.34+102030.5");
    EXPECT_EQ(t.entries[2].abbrev, "");
    EXPECT_EQ(formatAdopted(parseAdopted(formatAdopted(t))), formatAdopted(t));
    Catalogue cat = twoStars();
    AdoptedTable copy = t;
    EXPECT_EQ(copy.overlay(cat), 1);
    taliven::test::TempWorkDir dir;
    EXPECT_FALSE(loadAdopted());
}

}  // namespace
