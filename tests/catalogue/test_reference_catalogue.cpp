// SPDX-License-Identifier: GPL-3.0-or-later
// The real catalogue at full scale, from the reference data beside the project.
#include <gtest/gtest.h>

#include <filesystem>

#include "catalogue/gcvs_reader.h"
#include "support/tempdir.h"

using namespace taliven;

TEST(ReferenceCatalogue, LoadsEveryStarAndFindsKnownOnes) {
    const std::string path = test::sharedData("gcvs2013.dat");
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "reference catalogue not present";
    Catalogue cat;
    auto rep = loadGcvs(path, cat);
    ASSERT_EQ(rep.status, LoadStatus::Loaded);
    EXPECT_EQ(rep.count, 47969);
    EXPECT_EQ(rep.badConstellation, 0);
    for (const char* key : {"LYRRR ", "CETOMI ", "cetomi ", "AQLV1333 ", "ANDXX "}) {
        int n = cat.lookup(key);
        EXPECT_GT(n, 0) << key;
    }
    int rr = cat.lookup("LyrRR ");
    ASSERT_GT(rr, 0);
    EXPECT_EQ(cat[rr].Name, "RR");
    EXPECT_EQ(cat[rr].VarType.substr(0, 4), "RRAB");
    EXPECT_NEAR(cat[rr].Period, 0.5668, 1e-3);
    // Every star is found again through its own designation.
    int missing = 0;
    for (int i = 1; i <= cat.CatalogueCount(); ++i)
        if (cat.lookup(cat.abbrev(cat[i]), cat[i].Name) == 0) ++missing;
    EXPECT_EQ(missing, 0);
}
