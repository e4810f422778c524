// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <mutex>

#include "app/download.h"
#include "rrlyrae/geos.h"
#include "stars.h"
#include "support/servers.h"
#include "support/tempdir.h"

using namespace taliven;
using namespace taliven::test;

namespace {

// A page yields elements only when marker, epoch, plus sign, non-zero period and closing E are all
// there. The E matters most: "0.5668" cut off mid-number would still read as a valid period, so a
// line without it counts as no elements.
TEST(GeosPage, ElementsLine) {
    const struct {
        const char* name;
        const char* page;
        bool found;
        double epoch, period;
    } cases[] = {
        {"line of the service", "Current elements:<B> 2457000.5432 + 0.566839 E", true,
         2457000.5432, 0.566839},
        {"inside a page",
         "<html>\r\n<p>RR Lyr</p>\r\n<TD>Current elements:<B> 2457000.5432 + "
         "0.566839 E</B></TD>\r\n</html>\r\n",
         true, 2457000.5432, 0.566839},
        {"no separators", "Current elements:<B>2457000.5432+1.566839E</B>", true, 2457000.5432,
         1.566839},
        {"bold text earlier on the line",
         "<B>RR Lyr</B> Current elements:<B> 2457000.5432 + 0.566839 E", true, 2457000.5432,
         0.566839},
        {"first elements line counts",
         "Current elements:<B> 2457000.5 + 0.5 E\nCurrent elements:<B> 2458000.5 + 0.6 E\n", true,
         2457000.5, 0.5},
        {"CR line ends", "<p>\rCurrent elements:<B> 2457000.5 + 0.25 E\r", true, 2457000.5, 0.25},
        {"star the database does not know", "<html><p>No star found</p></html>\n", false, 0, 0},
        {"empty page", "", false, 0, 0},
        {"line cut inside the period", "Current elements:<B> 2457000.5432 + 0.5668", false, 0, 0},
        {"line cut after the epoch", "Current elements:<B> 2457000.5432", false, 0, 0},
        {"no plus sign", "Current elements:<B> 2457000.5432 0.566839 E", false, 0, 0},
        {"non-numbers", "Current elements:<B> unknown + n/a E", false, 0, 0},
        {"zero period", "Current elements:<B> 2457000.5432 + 0 E", false, 0, 0},
        {"marker in other letter case", "current elements:<b> 2457000.5 + 0.5 E", false, 0, 0},
    };
    for (const auto& c : cases) {
        // The epoch comes back as the full Julian date printed on the page; shortening it to the
        // catalogue's form happens later, in the update run.
        auto e = parseGeosPage(c.page);
        ASSERT_EQ(e.has_value(), c.found) << c.name;
        // Rejected pages carry no value to compare, and reading an empty optional would be
        // undefined behaviour.
        if (!e) continue;
        EXPECT_DOUBLE_EQ(e->epoch, c.epoch) << c.name;
        EXPECT_DOUBLE_EQ(e->period, c.period) << c.name;
    }
}

// Star name and abbreviation are escaped, joined by an encoded blank and closed with "&". A "&",
// "#" or "%" inside a piece must become %26, %23 or %25, or it would split or cut the query. A
// base that already ends in "?" gets no second one.
TEST(GeosQuery, Address) {
    const std::string page = "http://127.0.0.1:1/dbrr/rrdb-V2.0_08.3.php";
    const struct {
        const char* name;
        std::string base, star, abbrev, url;
    } cases[] = {
        {"designation", page, "RR", "Lyr", page + "?RR%20Lyr&"},
        {"digits", page, "V1333", "Aql", page + "?V1333%20Aql&"},
        {"separators inside the pieces", page, "A&B#", "L r%", page + "?A%26B%23%20L%20r%25&"},
        {"page already ending the address", page + "?", "RR", "Lyr", page + "?RR%20Lyr&"},
    };
    for (const auto& c : cases) EXPECT_EQ(geosQueryUrl(c.base, c.star, c.abbrev), c.url) << c.name;
}

// Targets are read back from the rows of the displayed list. The closing count row contains the
// words "RR Lyr" too, yet must not turn into a query.
TEST(GeosQuery, TargetsAreTheStarRows) {
    const std::vector<std::string> rows = {"RR     Lyr     RRAB    7.06", "V1333  Aql     RRC",
                                           "     2 variables de type RR Lyr trouvée(s)."};
    auto t = geosTargets(rows);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].name + " " + t[0].abbrev, "RR Lyr");
    EXPECT_EQ(t[1].name + " " + t[1].abbrev, "V1333 Aql");
    EXPECT_TRUE(geosTargets({rows.back()}).empty());
    EXPECT_TRUE(geosTargets({}).empty());
}

// Runs the update against a local HTTP server whose answer depends on the star in the query. The
// directory is declared first, so it is destroyed last, after the server and the downloader.
class GeosUpdateTest : public ::testing::Test {
  protected:
    TempWorkDir dir;
    LocalHttpServer http;
    CurlDownloader curl{"taliven"};
    // Guards the query log, because httplib calls the handler on its own threads and not on the
    // one running the test.
    std::mutex mutex;
    std::vector<std::string> queries;
    // Epochs are stored as Julian date minus 2400000, so 45000.517 means 2445000.517. RR Lyr
    // becomes star 1 and XX And star 2.
    Catalogue cat = catalogueOf({rrStar(kLyr, "RR", "RRAB", 45000.517, 0.566806),
                                 rrStar(kAnd, "XX", "RRAB", 45000.304, 0.7227573)});
    // One target for each ordinary outcome: RR Lyr gets new elements, XX And gets a page without
    // any, and ZZ Cyg gets elements but is not in the catalogue.
    const std::vector<GeosTarget> targets = {{"RR", "Lyr"}, {"XX", "And"}, {"ZZ", "Cyg"}};

    void SetUp() override {
        curl.setConnectTimeoutSeconds(5);
        http.server().Get("/dbrr/rrdb-V2.0_08.3.php",
                          [this](const httplib::Request& req, httplib::Response& res) {
                              {
                                  std::lock_guard<std::mutex> lock(mutex);
                                  // The target is the raw request line with its query still
                                  // percent-encoded, so the tests can compare the exact escaping
                                  // that was sent.
                                  queries.push_back(req.target);
                              }
                              if (req.target.find("XX%20And") != std::string::npos) {
                                  res.set_content("<html>Unknown star</html>\n", "text/html");
                                  return;
                              }
                              if (req.target.find("YY%20Boo") != std::string::npos) {
                                  // The error carries a body on purpose: the failure has to be
                                  // recognised by the status, not by an empty answer.
                                  res.status = 500;
                                  res.set_content("<html>Server error</html>\n", "text/html");
                                  return;
                              }
                              // Every other star gets valid elements, including ZZ Cyg, so its
                              // result can only come from the catalogue lookup.
                              res.set_content(
                                  "<html>\n<TD>Current elements:<B> 2457000.5432 + 0.566839 "
                                  "E</B></TD>\n</html>\n",
                                  "text/html");
                          });
        // Started only after the route is registered, so the first request already finds its
        // handler.
        http.start();
    }

    GeosUpdateHooks hooks() {
        GeosUpdateHooks h;
        // The hook captures the fixture, so it must not outlive the test. The progress hook stays
        // unset here, and a run works without it.
        h.fetch = [this](const std::string& url, const std::string& file) {
            return curl.fetchHttp(url, file);
        };
        return h;
    }
};

TEST_F(GeosUpdateTest, OneQueryPerStarInListOrder) {
    const std::string page = http.url("/dbrr/rrdb-V2.0_08.3.php");
    const GeosUpdateReport r = runGeosUpdate(targets, page, cat, hooks());
    // Also fixes the order: queries follow the target list, and a star missing from the catalogue
    // is still asked for.
    EXPECT_EQ(queries, (std::vector<std::string>{"/dbrr/rrdb-V2.0_08.3.php?RR%20Lyr&",
                                                 "/dbrr/rrdb-V2.0_08.3.php?XX%20And&",
                                                 "/dbrr/rrdb-V2.0_08.3.php?ZZ%20Cyg&"}));
    EXPECT_EQ(r.queried, 3);
    EXPECT_EQ(r.updated, 1);
    EXPECT_EQ(r.withoutElements, 1);
    EXPECT_EQ(r.notInCatalogue, 1);
    // A tolerance is needed because doubles near 2457000 are about 4.7e-10 apart. Subtracting
    // 2400000 keeps that error, which is too coarse for EXPECT_DOUBLE_EQ at 57000.
    EXPECT_NEAR(cat[1].Epoch, 57000.5432, 1e-9);
    EXPECT_DOUBLE_EQ(cat[1].Period, 0.566839);
    EXPECT_TRUE(cat[1].Updated);
    // The star the database does not know keeps its elements.
    EXPECT_DOUBLE_EQ(cat[2].Epoch, 45000.304);
    EXPECT_DOUBLE_EQ(cat[2].Period, 0.7227573);
    EXPECT_FALSE(cat[2].Updated);
    EXPECT_TRUE(dir.exists(kGeosAnswerFile));
}

TEST_F(GeosUpdateTest, AnErrorStatusIsAFailedQueryThatKeepsTheStarsElements) {
    // A marker text that shows whether a refused transfer touches the answer file left by an
    // earlier run.
    dir.write(kGeosAnswerFile, "previous answer");
    const std::string page = http.url("/dbrr/rrdb-V2.0_08.3.php");
    runGeosUpdate({{"YY", "Boo"}}, page, cat, hooks());
    EXPECT_EQ(dir.read(kGeosAnswerFile), "previous answer");
    // The failing star comes first, to show that the run goes on to RR Lyr. A failed download is
    // counted apart from pages without elements.
    const GeosUpdateReport r = runGeosUpdate({{"YY", "Boo"}, {"RR", "Lyr"}}, page, cat, hooks());
    EXPECT_EQ(r.failedDownloads, 1);
    EXPECT_EQ(r.firstFailure.result, TransferOutcome::Result::Refused);
    EXPECT_EQ(r.firstFailure.status, 500);
    EXPECT_EQ(r.updated, 1);
    EXPECT_EQ(r.withoutElements, 0);
}

TEST_F(GeosUpdateTest, UnreachableServiceChangesNothing) {
    const std::string dead =
        "http://127.0.0.1:" + std::to_string(unusedPort()) + "/dbrr/rrdb-V2.0_08.3.php";
    const GeosUpdateReport r = runGeosUpdate(targets, dead, cat, hooks());
    // A refused connection does not end the run: all three targets are tried, and the first
    // failure is the one reported.
    EXPECT_EQ(r.failedDownloads, 3);
    EXPECT_EQ(r.firstFailure.why, TransferOutcome::Why::ConnectionRefused);
    EXPECT_EQ(r.updated, 0);
    EXPECT_FALSE(cat[1].Updated);
    EXPECT_DOUBLE_EQ(cat[1].Epoch, 45000.517);
}

TEST_F(GeosUpdateTest, CancelStopsBetweenStars) {
    std::vector<std::pair<int, int>> seen;
    GeosUpdateHooks h = hooks();
    h.progress = [&seen](int k, int n, const GeosTarget&) {
        seen.emplace_back(k, n);
        // The hook is called before each query with a 1-based position and the total. It returns
        // true for star 1, which is queried, and false for star 2, which stops the run. That
        // leaves two calls but one query.
        return k < 2;
    };
    const GeosUpdateReport r = runGeosUpdate(targets, http.url("/dbrr/rrdb-V2.0_08.3.php"), cat, h);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.queried, 1);
    EXPECT_EQ(queries.size(), 1u);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}}));
    // Cancelling does not roll back: the star finished before the stop keeps its new elements.
    EXPECT_TRUE(cat[1].Updated);
}

}  // namespace
