// SPDX-License-Identifier: GPL-3.0-or-later
// The configuration dialog's downloads: the catalogue file (replaced only by a whole catalogue)
// and the MPC observatory codes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <zlib.h>

#include "app/configuration.h"
#include "catalogue/textutil.h"
#include "support/servers.h"
#include "support/tempdir.h"

using namespace taliven;
using namespace taliven::test;
namespace fs = std::filesystem;

namespace {

// The tests change the current directory, so the fixture is located through sourcePath instead of
// a relative name.
std::string fixture(const std::string& name) {
    return readFile(sourcePath("tests/catalogue/data/" + name)).value();
}

// A catalogue in each layout: the five real lines of the current edition under a header, and
// six stars in the 2013 layout.
std::string catalogue51() {
    // Takes the first line of the edges file with its newline as the header. Were there no
    // newline, npos + 1 would wrap to 0 and the catalogue would start without a header.
    const std::string edges = fixture("gcvs51-edges.txt");
    return edges.substr(0, edges.find('\n') + 1) + fixture("gcvs51-five-stars.txt");
}
std::string catalogue2013() {
    return fixture("gcvs2013-edges.dat");
}

// Lists the names directly inside dir, directories included, without descending into them.
// Comparing the whole set with the expected one reveals a temporary file left behind as well as a
// file that has vanished.
std::set<std::string> filesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// Gives each test a fresh working directory, a local server and a downloader. Members are
// destroyed in reverse order, so the downloader goes first and the directory last, after the
// server has stopped.
class ConfigDownloads : public ::testing::Test {
  protected:
    void SetUp() override {
        // The routes are registered before http.start(), so no request can arrive while one is
        // still missing. Their handlers capture nothing and build the body anew for each request.
        auto& s = http.server();
        s.Get("/gcvs5.txt", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(catalogue51(), "text/plain");
        });
        s.Get("/iii.dat", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(catalogue2013(), "text/plain");
        });
        s.Get("/cut.txt", [](const httplib::Request&, httplib::Response& res) {
            const std::string whole = catalogue51();
            // The Content-Length matches the shortened body, so the transfer itself succeeds. The
            // missing 100 bytes can be noticed just by checking the catalogue's contents.
            res.set_content(whole.substr(0, whole.size() - 100), "text/plain");
        });
        s.Get("/portal.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html><body>Maintenance</body></html>", "text/html");
        });
        s.Get("/gone.dat", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("Not Found", "text/plain");
        });
        s.Get("/iau/lists/ObsCodes.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(
                "<pre>Code  Long.   cos      sin    Name\n000   0.0000 0.62411 +0.77873 "
                "Greenwich\n</pre>",
                "text/html");
        });
        http.start();
        // Short limits keep the rows that fail from holding up the run.
        dl.setConnectTimeoutSeconds(2);
        dl.setStallTimeoutSeconds(2);
    }
    TempWorkDir dir;
    LocalHttpServer http;
    CurlDownloader dl{"taliven"};
};

// Whatever goes wrong, the file in use must keep its old contents byte for byte. UnknownLayout is
// expected both for a page that is no catalogue and for a transfer that failed, so the verdict
// alone does not tell these two apart.
TEST_F(ConfigDownloads, CatalogueIsReplacedOnlyByAWholeCatalogue) {
    using V = CatalogueFileVerdict;
    struct Case {
        const char* name;
        std::string url;
        std::string file;
        // Number of stars in the catalogue in use, the least a new one must hold. The five-star
        // file passes with 5 and is refused with 6; 0 sets no lower bound.
        int inUse;
        bool replaced;
        std::string content;  // of the catalogue file afterwards
        V verdict;
    };
    const std::string dead = "http://127.0.0.1:" + std::to_string(unusedPort()) + "/iii.dat";
    const std::string old = "the old catalogue";
    const std::vector<Case> cases = {
        {"the current edition replaces the file", http.url("/gcvs5.txt"), "iii.csv", 5, true,
         catalogue51(), V::Whole},
        {"the 2013 file replaces the file", http.url("/iii.dat"), "iii.csv", 0, true,
         catalogue2013(), V::Whole},
        {"a catalogue of fewer stars than the one in use is refused", http.url("/gcvs5.txt"),
         "iii.csv", 6, false, old, V::FewerStars},
        {"a file cut short is refused", http.url("/cut.txt"), "iii.csv", 0, false, old,
         V::Incomplete},
        {"an HTML page is refused", http.url("/portal.html"), "iii.csv", 0, false, old,
         V::UnknownLayout},
        {"an error page is refused", http.url("/gone.dat"), "iii.csv", 0, false, old,
         V::UnknownLayout},
        {"an unreachable server fails", dead, "iii.csv", 0, false, old, V::UnknownLayout},
        {"a malformed address fails", "iii.dat", "iii.csv", 0, false, old, V::UnknownLayout},
        {"a file in a missing directory fails", http.url("/iii.dat"), "nodir/iii.csv", 0, false,
         old, V::UnknownLayout},
        {"an empty file name fails", http.url("/iii.dat"), "", 0, false, old, V::UnknownLayout},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written again for each row, because an earlier row may have replaced it.
        dir.write("iii.csv", old);
        const CatalogueFetch f = fetchCatalogue(dl, c.url, c.file, c.inUse);
        EXPECT_EQ(f.replaced, c.replaced);
        EXPECT_EQ(f.check.verdict, c.verdict);
        // Reads iii.csv even in the rows that name another target, so a failed store under "nodir"
        // or an empty name is also shown to leave the catalogue alone.
        EXPECT_EQ(dir.read("iii.csv"), c.content);
        // No temporary file may remain, after success or failure.
        EXPECT_EQ(filesIn(dir.path()), std::set<std::string>{"iii.csv"});
    }
}

// A server that lies or closes early; the cut falls at a line end, so the lines read whole.
TEST(ConfigCatalogueServer, ABodyEndedEarlyIsRefusedAlsoAtTheFirstStart) {
    const std::string whole = catalogue2013();
    // Searches for a newline from the middle on and keeps it, so roughly half the stars are there
    // and no line is broken. Checking the lines one by one could not show that any are missing.
    const std::string cut = whole.substr(0, whole.find('\n', whole.size() / 2) + 1);
    // States the size of the whole catalogue, also in the rows whose body is the cut one. That
    // difference is what gives the early end away.
    const std::string length = "Content-Length: " + std::to_string(whole.size()) + "\r\n";
    struct Case {
        const char* name;
        std::string get;   // the answer to GET
        std::string head;  // the answer to HEAD
        bool replaced;
    };
    const std::string ok = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
    // Frames b as one HTTP chunk: the size in hexadecimal, CRLF, the data, CRLF. A body of 26
    // bytes starts with "1a". The empty chunk that ends a chunked body is not added here; the
    // whole-chunks row appends "0\r\n\r\n" itself.
    auto chunk = [](const std::string& b) {
        char size[16];
        std::snprintf(size, sizeof size, "%zx\r\n", b.size());
        return size + b + "\r\n";
    };
    // With "Connection: close" and no length, the end of the connection is also the regular end of
    // the body, so the first row looks complete to the client. The size given in answer to HEAD is
    // what exposes it. The fourth row has the same form with a full body and must be accepted.
    const std::vector<Case> cases = {
        {"no length, closed early, the length stated to a second request", ok + "\r\n" + cut,
         ok + length + "\r\n", false},
        {"a length announced, closed early", ok + length + "\r\n" + cut, ok + length + "\r\n",
         false},
        {"chunks without the last one", ok + "Transfer-Encoding: chunked\r\n\r\n" + chunk(cut),
         ok + "\r\n", false},
        {"no length, whole, the second request stating it", ok + "\r\n" + whole,
         ok + length + "\r\n", true},
        {"whole chunks", ok + "Transfer-Encoding: chunked\r\n\r\n" + chunk(whole) + "0\r\n\r\n",
         ok + "\r\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempWorkDir dir;
        // Captures the row by reference, which holds because the server is destroyed at the end of
        // the same iteration. The answer depends on the method alone; the path is ignored.
        RawHttpServer server([&c](const std::string& method, const std::string&) {
            return method == "HEAD" ? c.head : c.get;
        });
        CurlDownloader dl{"taliven"};
        dl.setConnectTimeoutSeconds(2);
        dl.setStallTimeoutSeconds(2);
        // With no old file and a star count of 0 there is nothing to compare the new catalogue
        // with, as at a first start. The cut has to be found from the transfer.
        const CatalogueFetch f = fetchCatalogue(dl, server.url("/iii.dat"), "iii.csv", 0);
        EXPECT_EQ(f.replaced, c.replaced);
        if (!c.replaced) EXPECT_EQ(f.transfer.why, TransferOutcome::Why::CutShort);
        // read() gives an empty string here when nothing was stored; the directory listing below
        // confirms that no empty file was created either.
        EXPECT_EQ(dir.read("iii.csv"), c.replaced ? whole : "");
        EXPECT_EQ(filesIn(dir.path()),
                  c.replaced ? std::set<std::string>{"iii.csv"} : std::set<std::string>{});
    }
}

// Each row prepares the directory with setUp, fetches the same valid catalogue and then runs its
// own check. The contents are good in all rows, so the outcome depends on the state of the target
// file.
TEST_F(ConfigDownloads, CatalogueReplacementKeepsModeAndLinksAndUsesATemporaryOfItsOwn) {
    struct Case {
        const char* name;
        // Runs with the row's own temporary directory as the current one, hence the relative names
        // in these functions.
        std::function<void()> setUp;
        bool replaced;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"the former fixed temporary name in the way",
         [] { fs::create_directory("iii.csv.download"); }, true, [] {}},
        {"a private catalogue stays private", [] { ::chmod("iii.csv", 0600); }, true,
         [] { EXPECT_EQ(fs::status("iii.csv").permissions(), fs::perms(0600)); }},
        {"a link is written through",
         [] {
             // Moves the catalogue to real/iii.csv and leaves a link in its place. A failing
             // ASSERT_TRUE returns from this lambda alone, not from the test, but still marks the
             // test as failed.
             fs::create_directory("real");
             ASSERT_TRUE(writeFileAtomic("real/iii.csv", "the old catalogue"));
             fs::remove("iii.csv");
             fs::create_symlink("real/iii.csv", "iii.csv");
         },
         true,
         [] {
             // Renaming a new file over the link would turn it into a regular file and leave
             // real/iii.csv with the old text, so both the link and its target are checked.
             EXPECT_TRUE(fs::is_symlink("iii.csv"));
             EXPECT_EQ(readFile("real/iii.csv"), catalogue2013());
         }},
        {"a read-only catalogue is kept", [] { ::chmod("iii.csv", 0444); }, false,
         [] { EXPECT_EQ(fs::status("iii.csv").permissions(), fs::perms(0444)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempWorkDir here;
        here.write("iii.csv", "the old catalogue");
        c.setUp();
        // Listed after setUp, so "iii.csv.download" or "real" counts as already there. The same
        // listing afterwards shows that nothing was added and that the directory in the way was
        // not removed.
        const auto before = filesIn(here.path());
        const CatalogueFetch f = fetchCatalogue(dl, http.url("/iii.dat"), "iii.csv", 0);
        EXPECT_EQ(f.replaced, c.replaced);
        EXPECT_EQ(here.read("iii.csv"), c.replaced ? catalogue2013() : "the old catalogue");
        // The download succeeded and the read-only target stopped it, so the failure is reported
        // as NotStored rather than as a network error.
        if (!c.replaced) EXPECT_EQ(f.transfer.result, TransferOutcome::Result::NotStored);
        c.check();
        EXPECT_EQ(filesIn(here.path()), before);
    }
}

// One CatalogueFetch is changed step by step, and fields not set again keep their values. The
// steps cover success, a refused catalogue and a failed transfer, in that order.
TEST(ConfigTexts, CatalogueFetchMessagesSayWhy) {
    const MessageTable fr = messageTable("FR"), en = messageTable("EN");
    CatalogueFetch f;
    f.transfer = TransferOutcome::madeWith(200);
    f.replaced = true;
    EXPECT_EQ(catalogueFetchMessage(f, fr, "FR"), "Fichier GCVS récupéré et enregistré");
    f.replaced = false;
    f.check.verdict = CatalogueFileVerdict::FewerStars;
    // The number must appear in the sentence, here as "holds 5 stars".
    f.check.stars = 5;
    EXPECT_EQ(
        catalogueFetchMessage(f, en, "EN"),
        serviceMessage(Service::Gcvs,
                       "the file received holds 5 stars, fewer than the catalogue in use", en) +
            ". The catalogue file was not replaced.");
    f.check.verdict = CatalogueFileVerdict::Incomplete;
    EXPECT_NE(catalogueFetchMessage(f, fr, "FR").find("incomplet"), std::string::npos);
    // The verdict is still Incomplete from the step before, yet the expected text speaks of the
    // transfer alone: a failed transfer takes precedence over the verdict.
    f.transfer = TransferOutcome::noAnswer(TransferOutcome::Why::HostNotFound, "www.sai.msu.su");
    const std::string failed = catalogueFetchMessage(f, fr, "FR");
    EXPECT_EQ(failed, "Impossible de récupérer le fichier GCVS. URL ?\n" +
                          transferFailure(Service::Gcvs, f.transfer, fr));
    EXPECT_NE(failed.find("www.sai.msu.su"), std::string::npos);
    EXPECT_EQ(catalogueDownloadOffer("http://h/gcvs5.txt", "FR"),
              "Télécharger maintenant le catalogue GCVS depuis\nhttp://h/gcvs5.txt ?");
    EXPECT_EQ(catalogueDownloadOffer("http://h/gcvs5.txt", "EN"),
              "Download the GCVS catalogue now from\nhttp://h/gcvs5.txt?");
}

TEST_F(ConfigDownloads, ObservatoryCodesAreSavedAsFetched) {
    const std::string base = "http://127.0.0.1:" + std::to_string(http.port());
    // The base address works with or without a trailing slash; both forms must reach
    // /iau/lists/ObsCodes.html.
    for (const std::string& b : {base, base + "/"}) {
        // Removed first, so the second round cannot pass on the file stored by the first.
        fs::remove("ObsCodes.txt");
        ASSERT_TRUE(fetchObservatoryCodes(dl, b)) << b;
        EXPECT_NE(dir.read("ObsCodes.txt").find("Greenwich"), std::string::npos);
    }
    EXPECT_FALSE(fetchObservatoryCodes(dl, "http://127.0.0.1:" + std::to_string(unusedPort())));
    EXPECT_FALSE(fetchObservatoryCodes(dl, ""));
    // The two failed fetches above must have left the earlier file in place.
    EXPECT_NE(dir.read("ObsCodes.txt").find("Greenwich"), std::string::npos);
}

// These overloads take a plain success flag instead of a CatalogueFetch, so the failure text is
// fixed and gives no cause.
TEST(ConfigTexts, MessagesAndTitlesFollowTheLanguageSetting) {
    EXPECT_EQ(catalogueFetchMessage(true, "FR"), "Fichier GCVS récupéré et enregistré");
    EXPECT_EQ(catalogueFetchMessage(false, "EN"), "Unable to download GCVS file. URL ?");
    EXPECT_EQ(obsCodesFetchMessage(false, "FR"),
              "Impossible de récupérer le fichier ObsCodes du MPC. Mauvais URL ???");
    EXPECT_EQ(obsCodesFetchMessage(true, "EN"), "ObsCodes file downloaded from MPC and stored.");
    const BrowseButton& b3 = browseButtons()[1];
    // The button is picked by position, so its name is checked first; if the order changed, the
    // titles below would be compared with those of another button.
    ASSERT_STREQ(b3.objectName, "BitBtn3");
    EXPECT_EQ(browseTitle(b3, "FR"), "Répertoire des images AAVSO");
    EXPECT_EQ(browseTitle(b3, "EN"), "AAVSO images Directory");
}

}  // namespace

namespace {

// Compresses text into a complete gzip file in memory. Adding 16 to the window bits makes zlib
// write a gzip header and trailer instead of its own format.
std::string gzipped(std::string_view text) {
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the largest size the result can have with these settings, so a single
    // deflate call with Z_FINISH can write everything.
    std::string out(deflateBound(&z, text.size()) + 64, '\0');
    // next_in is not a pointer to const by default in zlib, although deflate just reads from it.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    // total_out is the number of bytes really written; the rest of the buffer is dropped.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

}  // namespace

// The VSX (vsx.dat.gz, hundreds of megabytes) replaces the file only once it reads whole, as the
// start-up would read it.
TEST(ConfigVsxDownload, VsxFileIsReplacedOnlyByAWholeOne) {
    TempWorkDir dir;
    const std::string vsx = fixture("vsx-survey.dat");
    // Declared before the server, whose handlers refer to it, so it is still alive while requests
    // are answered. The stored file is compared with these very bytes: it is kept compressed, as
    // received.
    const std::string gz = gzipped(vsx);
    LocalHttpServer http;
    http.server().Get("/vsx.dat.gz", [&gz](const httplib::Request&, httplib::Response& res) {
        res.set_content(gz, "application/gzip");
    });
    http.server().Get("/cut.dat.gz", [&gz](const httplib::Request&, httplib::Response& res) {
        // Half the stream is sent with a matching Content-Length, so the transfer is made in full
        // and the damage shows when the data is unpacked.
        res.set_content(gz.substr(0, gz.size() / 2), "application/gzip");
    });
    http.server().Get("/page.html", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html><body>Moved</body></html>", "text/html");
    });
    http.server().Get("/gone",
                      [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    http.start();
    CurlDownloader dl{"taliven"};
    dl.setConnectTimeoutSeconds(2);
    struct Case {
        const char* name;
        std::string path;
        // The fixture holds 12 stars: 12 in use lets it through, 13 refuses it and 0 sets no
        // bound.
        std::size_t inUse;
        bool replaced;
    } const cases[] = {
        {"a whole gzip file replaces the old one", "/vsx.dat.gz", 0, true},
        {"as does one of as many stars as the VSX in use", "/vsx.dat.gz", 12, true},
        {"a file of fewer stars than the VSX in use is refused", "/vsx.dat.gz", 13, false},
        {"a gzip stream cut short is refused", "/cut.dat.gz", 0, false},
        {"a web page is refused", "/page.html", 0, false},
        {"an error status is refused", "/gone", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("vsx.dat.gz", "old");
        const VsxFetch f = fetchVsxCatalogue(dl, http.url(c.path), "vsx.dat.gz", c.inUse);
        EXPECT_EQ(f.replaced, c.replaced);
        EXPECT_EQ(dir.read("vsx.dat.gz"), c.replaced ? gz : "old");
        EXPECT_EQ(filesIn(dir.path()), std::set<std::string>{"vsx.dat.gz"});
        const std::string said = vsxFetchMessage(f, messageTable("EN"), "EN");
        // The message must contain "not replaced" exactly when the old file was kept.
        EXPECT_EQ(said.find("not replaced") == std::string::npos, c.replaced) << said;
        if (c.replaced) EXPECT_NE(said.find("12 stars"), std::string::npos) << said;
    }
}

// The VSX is far larger than a GCVS file: a plain file over the catalogues' 64 MB is taken.
TEST(ConfigVsxDownload, PlainFileLargerThanAGcvsIsTaken) {
    TempWorkDir dir;
    const std::string lines = fixture("vsx-survey.dat");
    std::string big;
    // Room for one copy more than the loop appends, so the string need not grow on the way. With a
    // limit of 100 and 30-byte lines it reserves 150, and the loop stops at 120, the first size
    // above the limit.
    big.reserve((kCatalogueSizeLimit / lines.size() + 2) * lines.size());
    while (static_cast<std::int64_t>(big.size()) <= kCatalogueSizeLimit) big += lines;
    LocalHttpServer http;
    http.server().Get("/vsx.dat", [&big](const httplib::Request&, httplib::Response& res) {
        res.set_content(big, "text/plain");
    });
    http.start();
    CurlDownloader dl{"taliven"};
    const VsxFetch f = fetchVsxCatalogue(dl, http.url("/vsx.dat"), "vsx.dat", 0);
    EXPECT_TRUE(f.replaced) << vsxFetchMessage(f, messageTable("EN"), "EN");
    // big consists of whole copies, so the division gives their exact number, and each adds 12
    // stars. Repeated stars are counted again.
    EXPECT_EQ(f.report.stars, big.size() / lines.size() * 12);
    EXPECT_EQ(fs::file_size(dir.path() / "vsx.dat"), big.size());
}
