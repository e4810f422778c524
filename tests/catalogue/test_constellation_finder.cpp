// SPDX-License-Identifier: GPL-3.0-or-later
#include <erfa.h>
#include <erfam.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "catalogue/constellation_finder.h"
#include "catalogue/gcvs_reader.h"
#include "support/tempdir.h"

using namespace taliven;

namespace {

int numberOf(std::string_view abbrev) {
    for (std::size_t i = 0; i < kConstellationAbbrevs.size(); ++i)
        if (abbrev == kConstellationAbbrevs[i]) return static_cast<int>(i) + 1;
    return 0;
}

}  // namespace

// ERFA's own IAU 1976 precession matrix, J2000 to the date B1875.0, as the reference.
TEST(Precession, AgreesWithErfa) {
    double date1, date2, r[3][3];
    eraEpb2jd(1875.0, &date1, &date2);
    eraPmat76(date1, date2, r);
    struct Case {
        const char* name;
        double ra, dec;
    } cases[] = {{"equinox", 0, 0},
                 {"north of Orion", 88.79, 7.41},
                 {"near the pole", 37.95, 89.26},
                 {"south", 219.9, -60.83},
                 {"just below 360", 359.99, -0.5}};
    for (const Case& c : cases) {
        double v[3], w[3];
        eraS2c(c.ra * ERFA_DD2R, c.dec * ERFA_DD2R, v);
        eraRxp(r, v, w);
        double a, d;
        eraC2s(w, &a, &d);
        const SkyPosition got = precessJ2000ToB1875({c.ra, c.dec});
        EXPECT_NEAR(std::remainder(got.ra - eraAnp(a) * ERFA_DR2D, 360.0), 0, 1e-9) << c.name;
        EXPECT_NEAR(got.dec, d * ERFA_DR2D, 1e-9) << c.name;
    }
}

// Bright stars at their J2000 places (the Hipparcos catalogue), in their constellations.
TEST(ConstellationFinder, BrightStarsAndPoles) {
    struct Case {
        const char* name;
        double ra, dec;
        const char* constellation;
    } cases[] = {
        {"Polaris", 37.9546, 89.2641, "UMi"},
        {"north pole", 0, 90, "UMi"},
        {"south pole", 123.4, -90, "Oct"},
        {"Betelgeuse", 88.7929, 7.4071, "Ori"},
        {"Sirius", 101.2872, -16.7161, "CMa"},
        {"Vega", 279.2347, 38.7837, "Lyr"},
        {"alpha Centauri", 219.9021, -60.8340, "Cen"},
        {"Alpheratz", 2.0969, 29.0904, "And"},
        {"Unukalhai (Serpens Caput)", 236.0670, 6.4256, "Ser"},
        {"Alya (Serpens Cauda)", 284.0549, 4.2036, "Ser"},
        {"Fomalhaut", 344.4127, -29.6222, "PsA"},
        {"Deneb", 310.3580, 45.2803, "Cyg"},
        {"Acrux", 186.6496, -63.0991, "Cru"},
        {"Mira", 34.8366, -2.9776, "Cet"},
        {"Alpheratz a turn on", 362.0969, 29.0904, "And"},
    };
    const ConstellationFinder& f = ConstellationFinder::standard();
    for (const Case& c : cases) EXPECT_EQ(f.at({c.ra, c.dec}), numberOf(c.constellation)) << c.name;
}

TEST(ConstellationFinder, RefusesBrokenTables) {
    struct Case {
        const char* name;
        const char* text;
    } cases[] = {
        {"unknown abbreviation", " 0.0 24.0 -90.0 Xyz\n"},
        {"declinations rising", " 0.0 24.0 -90.0 Oct\n 0.0 24.0 0.0 And\n"},
        {"no south pole", " 0.0 24.0 0.0 And\n"},
        {"a row of three words", " 0.0 24.0 -90.0\n"},
        {"a gap in the sky", " 0.0 12.0 -90.0 Oct\n"},
    };
    for (const Case& c : cases)
        EXPECT_NE(ConstellationFinder::fromText(c.text).error, "") << c.name;
    const auto ok =
        ConstellationFinder::fromText("# note\n 0.0 12.0 0.0 And\n 0.0 24.0 -90.0 Oct\n");
    ASSERT_EQ(ok.error, "");
    EXPECT_EQ(ok.finder.atB1875({90, 10}), numberOf("And"));
    EXPECT_EQ(ok.finder.atB1875({270, 10}), numberOf("Oct"));
    EXPECT_EQ(ok.finder.atB1875({90, -10}), numberOf("Oct"));
}

// Every star of the real catalogue lies in the constellation that the catalogue names, but for
// three: one whose place, as the catalogue and the boundaries' table round them, falls on the
// other side of a boundary, and two that keep their names of Taurus though the catalogue puts
// them inside Auriga (a variable's name stays when its position is improved). Stars whose
// position the catalogue leaves blank (read as 0h 0m 0s, +0 0 0) are not placed.
TEST(ConstellationFinder, AgreesWithTheWholeCatalogue) {
    const std::string path = test::sharedData("gcvs2013.dat");
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "reference catalogue not present";
    Catalogue cat;
    ASSERT_EQ(loadGcvs(path, cat).status, LoadStatus::Loaded);
    const std::set<std::string> exceptions = {
        "CM Ind",  // B1875 RA 21h19m59.88s, 0.1 s west of the Indus/Pavo boundary at 21h20m
        "ER Tau",  // B1875 +29.48 deg, 0.98 deg above the Auriga boundary at +28.5 deg
        "ES Tau",  // B1875 +28.66 deg, 0.16 deg above it
    };
    const ConstellationFinder& f = ConstellationFinder::standard();
    std::set<std::string> differing;
    for (int i = 1; i <= cat.CatalogueCount(); ++i) {
        const variable& v = cat[i];
        if (v.RA == 0 && v.Dec == 0) continue;
        if (f.at({v.RA * 15.0, v.Dec}) != v.Constel) differing.insert(cat.designation(i));
    }
    EXPECT_EQ(differing, exceptions);
}
