// SPDX-License-Identifier: GPL-3.0-or-later
// The Transient Name Server as it answers today: the three CSV layouts read by their header
// names, the User-Agent marker, and the search read a page at a time from a loopback server.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <mutex>
#include <string>
#include <vector>

#include "catalogue/textutil.h"
#include "support/servers.h"
#include "support/tempdir.h"
#include "transients/supernovae.h"
#include "transients/tns.h"

using namespace taliven;
using namespace taliven::test;

namespace {

// Checks the exchange with the search service from the address and marker sent to the list stored
// on disk. Sample exports prove that columns are found by header name. The fixture then runs a
// small HTTP server whose answers are steered by its members: a test sets these first, calls
// fetchTnsSearch(), then looks at the pages asked for, the outcome and the stored file. A failed
// fetch must leave the earlier list as it was, and a finished one must leave no other file behind.
// Two processes fetching into the same file at once are tried as well.
std::string fixture(const std::string& name) {
    return readFile(sourcePath("tests/transients/data/" + name)).value();
}

// What one entry should hold, as text. The magnitude is written without padding, so the test trims
// the table's value before comparing.
struct Expected {
    std::string name, host, date, ra, dec, magText, type, discoverer;
};

TEST(TnsLayouts, EachLayoutIsReadByItsHeaderNames) {
    struct Case {
        const char* name;
        std::string file;
        std::size_t rows;
        Expected first;
    };
    // The layouts differ in column count, and the second puts extra columns after the type, so
    // reading the discoverer by a fixed position could not work for all three. The row count shows
    // that no record was lost or split.
    const std::vector<Case> cases = {
        {"2019 export, 23 columns",
         "tns-2019-layout.csv",
         5,
         {"AT 2019mvw", "", "2019-08-04", "00:00:40.008", "-02:54:34.57", "20.85", "",
          "Pan-STARRS1"}},
        {"2024 export, FRB columns after the type, 33 columns",
         "tns-2024-layout.csv",
         3,
         {"SN 2024abfl", "NGC1708", "2024-11-15", "04:55:56.310", "-21:22:03.53", "16.13", "SN II",
          "ATLAS"}},
        {"2026 export, 28 columns",
         "tns-2026-layout.csv",
         9,
         {"SN 2026aabq", "NGC7645", "2026-08-23", "23:23:45.523", "-29:23:36.22", "19.70", "SN IIb",
          "GOTO, ATLAS, Pan-STARRS"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TransientList l = buildSupernovae(fixture(c.file), SupernovaCriteria{}, 10000);
        ASSERT_EQ(l.table.size(), c.rows);
        // ASSERT_EQ above has to stop the test on a wrong count, since front() on an empty table
        // is undefined.
        const T_sn& sn = l.table.front();
        EXPECT_EQ(sn.Name, c.first.name);
        EXPECT_EQ(sn.Host, c.first.host);
        EXPECT_EQ(sn.Date, c.first.date);
        EXPECT_EQ(sn.RA, c.first.ra);
        EXPECT_EQ(sn.Dec, c.first.dec);
        EXPECT_EQ(trim(sn.MagText), c.first.magText);
        EXPECT_EQ(sn.Type, c.first.type);
        EXPECT_EQ(sn.Discoverer, c.first.discoverer);
    }
}

TEST(TnsLayouts, PositionsStandWhereTheHeaderNamesNoColumn) {
    // A header that names only some columns: the named ones are found, the others are read at
    // today's positions.
    std::string header = "\"x0\",\"Name\"";
    std::string row = "\"0\",\"SN 2026a\"";
    // Each value carries the number of its own column, so a result such as "v20" tells directly
    // which position was read.
    for (int i = 2; i < 28; ++i) {
        header += ",\"x" + std::to_string(i) + "\"";
        row += ",\"v" + std::to_string(i) + "\"";
    }
    // "Discovery Mag" is found by name at index 2. The name and the date are not in this header,
    // so they fall back to positions 1 and 20.
    const TnsColumns c = tnsColumns(std::vector<std::string>{"x0", "x1", "Discovery Mag"});
    EXPECT_EQ(c.name, 1u);
    EXPECT_EQ(c.mag, 2u);
    EXPECT_EQ(c.date, 20u);
    const TransientList l = buildSupernovae(header + "\n" + row + "\n", SupernovaCriteria{}, 10);
    ASSERT_EQ(l.table.size(), 1u);
    EXPECT_EQ(l.table[0].Name, "SN 2026a");
    // Host, date and discoverer have no matching header here, so they come from positions 6, 20
    // and 8.
    EXPECT_EQ(l.table[0].Host, "v6");
    EXPECT_EQ(l.table[0].Date, "v20");
    EXPECT_EQ(l.table[0].Discoverer, "v8");
}

TEST(TnsMarker, IsBuiltFromTheThreeSettingsOrRefused) {
    struct Case {
        const char* name;
        std::string id, type, botName;
        std::optional<std::string> marker;
    };
    // The id goes in as a bare number and must be digits once blanks are trimmed; the type is put
    // in lower case and must be "bot" or "user". Quotes and backslashes in the name are escaped to
    // keep the braces' content valid JSON. A line break is refused, because the marker is sent as
    // a header value, which a line break would end.
    const std::vector<Case> cases = {
        {"bot", "1234", "bot", "taliven_bot",
         R"(tns_marker{"tns_id":1234,"type":"bot","name":"taliven_bot"})"},
        {"user, blanks trimmed, type in capitals", " 42 ", "User", " Jean Dupont ",
         R"(tns_marker{"tns_id":42,"type":"user","name":"Jean Dupont"})"},
        {"quote and backslash escaped", "7", "bot", R"(a"b\c)",
         R"(tns_marker{"tns_id":7,"type":"bot","name":"a\"b\\c"})"},
        {"no id", "", "bot", "x", std::nullopt},
        {"id not a number", "12a", "bot", "x", std::nullopt},
        {"negative id", "-5", "bot", "x", std::nullopt},
        {"other type", "1", "robot", "x", std::nullopt},
        {"no name", "1", "bot", "  ", std::nullopt},
        {"line break in the name", "1", "bot", "x\r\nX-Other: y", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(tnsMarker(c.id, c.type, c.botName), c.marker) << c.name;
}

TEST(TnsAnswer, AServicePageIsNotTheCsv) {
    EXPECT_TRUE(looksLikeTnsCsv(fixture("tns-2019-layout.csv")));
    // An empty answer is accepted, unlike one of plain prose or HTML.
    EXPECT_TRUE(looksLikeTnsCsv(""));
    EXPECT_FALSE(looksLikeTnsCsv("<!DOCTYPE html><html><title>Just a moment...</title>"));
    // Blanks and line ends before the first tag must not hide that this is a page.
    EXPECT_FALSE(looksLikeTnsCsv("  \r\n<html>\n"));
    EXPECT_FALSE(looksLikeTnsCsv("Too many requests\n"));
    // The arguments are page, then size, while the address carries the size first.
    EXPECT_EQ(tnsPageUrl("https://h/search?&format=csv", 2, 50),
              "https://h/search?&format=csv&num_page=50&page=2");
}

// A search service on the loopback address: `total` objects, served `num_page` at a time.
class TnsSearchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        http.server().Get("/search", [this](const httplib::Request& req, httplib::Response& res) {
            // The handler runs on the server's threads, so the two logs are filled under the lock.
            // The tests read them after the fetch has returned, when no request of theirs is open.
            std::lock_guard<std::mutex> lock(mutex);
            agents.push_back(req.get_header_value("User-Agent"));
            pagesAsked.push_back(req.get_param_value("page"));
            // A refusal is logged like any other request but sends no rows, and only 429 names a
            // waiting time.
            if (status != 200) {
                res.status = status;
                if (status == 429) res.set_header("Retry-After", "60");
                res.set_content("<html>refused</html>", "text/html");
                return;
            }
            // Status 200 with HTML in it, so the status alone cannot tell this answer from a list.
            if (html) {
                res.set_content("<html><body>Checking your browser</body></html>", "text/html");
                return;
            }
            const int size = std::stoi(req.get_param_value("num_page"));
            const int asked = std::stoi(req.get_param_value("page"));
            // ignorePage wins over cycle. With a cycle of 3, page 3 is page 0 again and gives the
            // same rows.
            const int page = ignorePage ? 0 : cycle > 0 ? asked % cycle : asked;
            std::string body = "\"ID\",\"Name\",\"RA\",\"DEC\",\"Obj. Type\"\n";
            // With 7 objects and a size of 3, page 2 holds row 6 alone. Beyond the total the loop
            // does not run, and the answer is just the header line.
            for (int i = page * size; i < std::min(total, (page + 1) * size); ++i)
                body += "\"" + std::to_string(i) + "\",\"SN " + std::to_string(i) +
                        "\",\"01:00:00\",\"+01:00:00\",\"SN Ia" + padding + "\"\n";
            res.set_content(body, "text/csv");
        });
        http.start();
        curl.setConnectTimeoutSeconds(5);
    }

    // Reads the stored file back through the real reader, so a file that was cut or badly joined
    // shows up as wrong names.
    std::vector<std::string> storedNames() {
        const TransientList l = buildSupernovae(dir.read(kTnsFile), SupernovaCriteria{}, 10000);
        std::vector<std::string> out;
        for (const T_sn& sn : l.table) out.push_back(sn.Name);
        return out;
    }

    const std::string marker = R"(tns_marker{"tns_id":1,"type":"bot","name":"t"})";
    TempWorkDir dir;
    LocalHttpServer http;
    CurlDownloader curl{"taliven/1.6.1"};
    std::mutex mutex;
    std::vector<std::string> agents, pagesAsked;
    int total = 0;
    int status = 200;
    bool html = false;
    bool ignorePage = false;
    int cycle = 0;        // pages served round: page n is page n % cycle
    std::string padding;  // added to each row's type, for long rows
};

// Nothing but the fetch's own files stays: its pages go through temporaries of its own.
std::vector<std::string> filesIn(const TempWorkDir& dir) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        out.push_back(e.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(TnsSearchTest, AsksForTheNextPageWhileAPageComesBackFull) {
    struct Case {
        const char* name;
        int total;
        std::size_t capacity;
        std::vector<std::string> pages;
        int rows;
    };
    // A page shorter than three rows ends the search. With 6 objects both pages are full, so a
    // third request is needed to learn that nothing follows. The capacity of 5 is checked between
    // pages: after two pages 6 rows are there, and the whole second page is kept.
    const std::vector<Case> cases = {
        {"last page short", 7, 100, {"0", "1", "2"}, 7},
        {"last page full, then an empty one", 6, 100, {"0", "1", "2"}, 6},
        {"nothing found", 0, 100, {"0"}, 0},
        {"stops at the capacity", 50, 5, {"0", "1"}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        total = c.total;
        // The logs gather over the loop's turns and must be emptied before each fetch.
        pagesAsked.clear();
        agents.clear();
        const TnsFetch r =
            fetchTnsSearch(curl, http.url("/search?&format=csv"), marker, kTnsFile, c.capacity, 3);
        EXPECT_TRUE(r.outcome.made());
        EXPECT_EQ(pagesAsked, c.pages);
        EXPECT_EQ(r.rows, c.rows);
        EXPECT_EQ(storedNames().size(), static_cast<std::size_t>(c.rows));
        // The marker has to replace the downloader's own User-Agent on each page, not just on the
        // first.
        for (const std::string& a : agents) EXPECT_EQ(a, marker);
        EXPECT_EQ(filesIn(dir), std::vector<std::string>{kTnsFile});
    }
    total = 4;
    fetchTnsSearch(curl, http.url("/search?&format=csv"), marker, kTnsFile, 100, 3);
    // SN 3 comes from the second page. Had that page's header been stored too, an entry called
    // "Name" would stand before it.
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"SN 0", "SN 1", "SN 2", "SN 3"}));
}

TEST_F(TnsSearchTest, PagingStopsOnAPageAlreadySeenAndAtTheListsSize) {
    struct Case {
        const char* name;
        bool ignore;
        int cycle;
        std::size_t padding;
        std::size_t maxBytes;
        bool made;
        std::size_t pages, rows;
    };
    // An ignored page number is noticed at the second request, which brings the same three rows
    // again; they are not stored twice. Pages served round repeat at the fourth request, after 9
    // rows. In the last case each row is over 400 bytes, so three a page pass 12000 bytes by the
    // tenth page, though no single page comes near that.
    const std::vector<Case> cases = {
        {"the page number ignored", true, 0, 0, kAnswerSizeLimit, true, 2, 3},
        {"pages served round", false, 3, 0, kAnswerSizeLimit, true, 4, 9},
        {"an endless search beyond the list's size", false, 0, 400, 12000, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case, since a finished fetch replaces it. In the failing case it
        // proves that the stored list stays as it was.
        dir.write(kTnsFile, "\"ID\",\"Name\"\n\"1\",\"SN old\"\n");
        // The total and the capacity of 100000 are far out of reach, so neither can be what ends
        // the paging.
        total = 1000000;
        ignorePage = c.ignore;
        cycle = c.cycle;
        padding = std::string(c.padding, 'x');
        pagesAsked.clear();
        const TnsFetch r = fetchTnsSearch(curl, http.url("/search?&format=csv"), marker, kTnsFile,
                                          100000, 3, c.maxBytes);
        EXPECT_EQ(r.outcome.made(), c.made);
        if (c.made) {
            EXPECT_EQ(pagesAsked.size(), c.pages);
            EXPECT_EQ(storedNames().size(), c.rows);
        } else {
            EXPECT_EQ(r.outcome.why, TransferOutcome::Why::TooLarge);
            EXPECT_EQ(dir.read(kTnsFile), "\"ID\",\"Name\"\n\"1\",\"SN old\"\n");
        }
        EXPECT_EQ(filesIn(dir), std::vector<std::string>{kTnsFile});
    }
}

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer with a macro, Clang through __has_feature. That test sits in an #if
// of its own because a compiler without __has_feature could not parse the call, even after a check
// in the same condition.
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

TEST_F(TnsSearchTest, TwoInstancesFetchingAtOnceEachStoreTheWholeList) {
    // Under AddressSanitizer a child forked beside the server's threads now and then inherits
    // the sanitizer's own locks held and never ends; the plain build runs the trial.
    if (kAddressSanitizer) GTEST_SKIP() << "forked children under AddressSanitizer";
    total = 8;
    // A few in the suite, more by hand (TALIVEN_TRIALS=100).
    const char* more = std::getenv("TALIVEN_TRIALS");
    // atoi gives 0 for text that is not a number, so such a setting falls back to 15.
    const int kFetches = more && std::atoi(more) > 0 ? std::atoi(more) : 15;
    // Both are made before either asks anything: a process forked while the server's thread
    // is busy could inherit its locks held.
    int go[2];
    // The pipe serves as a starting gate: both children wait on it, so they begin fetching at
    // nearly the same time.
    ASSERT_EQ(::pipe(go), 0);
    auto instance = [this, kFetches, &go] {
        const pid_t pid = ::fork();
        if (pid == 0) {
            char x;
            // Blocks until the parent writes. Exit code 100 marks a failed start, apart from the
            // counts of bad fetches, which stop at 99.
            if (::read(go[0], &x, 1) != 1) ::_exit(100);
            int bad = 0;
            for (int i = 0; i < kFetches; ++i) {
                const TnsFetch r =
                    fetchTnsSearch(curl, http.url("/search?&format=csv"), marker, kTnsFile, 100, 3);
                // Eight objects in pages of three make pages of 3, 3 and 2 rows; other figures
                // would mean that this fetch mixed its pages with those of the other process.
                if (!r.outcome.made() || r.rows != 8 || r.pages != 3) ++bad;
            }
            ::_exit(std::min(bad, 99));
        }
        return pid;
    };
    const pid_t a = instance(), b = instance();
    // Two bytes, one for each child. The server's threads exist only in this process, which must
    // therefore stay alive until both children are done.
    ASSERT_EQ(::write(go[1], "xx", 2), 2);
    int sa = 0, sb = 0;
    ::waitpid(a, &sa, 0);
    ::waitpid(b, &sb, 0);
    EXPECT_TRUE(WIFEXITED(sa) && WIFEXITED(sb));
    // An exit status has just eight bits, which is why the children cap their count; the sum is 0
    // only if neither saw a bad fetch.
    EXPECT_EQ(WEXITSTATUS(sa) + WEXITSTATUS(sb), 0) << "fetches failed or cut of " << 2 * kFetches;
    ::close(go[0]);
    ::close(go[1]);
    // Whichever process stored last, the file must be one whole list and not a mix of two.
    EXPECT_EQ(storedNames().size(), 8u);
    EXPECT_EQ(filesIn(dir), std::vector<std::string>{kTnsFile});
}

TEST_F(TnsSearchTest, RefusalsAndServicePagesKeepTheStoredList) {
    struct Case {
        const char* name;
        int status;
        bool html;
        int retryAfter;
        bool notCsv;
    };
    // A missing Retry-After is reported as -1, which keeps it apart from a wait of 0 seconds. The
    // last case comes with status 200 and is recognised by its content, so it sets notCsv and its
    // outcome is not compared with a refusal.
    const std::vector<Case> cases = {
        {"403 without a valid marker", 403, false, -1, false},
        {"429 with Retry-After", 429, false, 60, false},
        {"500", 500, false, -1, false},
        {"a bot check in place of the CSV", 200, true, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write(kTnsFile, "\"ID\",\"Name\"\n\"1\",\"SN old\"\n");
        status = c.status;
        html = c.html;
        total = 3;
        const TnsFetch r =
            fetchTnsSearch(curl, http.url("/search?&format=csv"), marker, kTnsFile, 100, 3);
        EXPECT_EQ(r.notCsv, c.notCsv);
        if (!c.notCsv) {
            EXPECT_EQ(r.outcome.result, TransferOutcome::Result::Refused);
            EXPECT_EQ(r.outcome.status, c.status);
            EXPECT_EQ(r.outcome.retryAfter, c.retryAfter);
        }
        // Compared byte for byte, so a list rewritten with the same entries but another form would
        // fail as well.
        EXPECT_EQ(dir.read(kTnsFile), "\"ID\",\"Name\"\n\"1\",\"SN old\"\n");
        EXPECT_EQ(filesIn(dir), std::vector<std::string>{kTnsFile});
    }
}

}  // namespace
