// The configuration dialog's downloads: the catalogue file (replaced only by a real catalogue)
// and the MPC observatory codes.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/configuration.h"
#include "support/servers.h"
#include "support/tempdir.h"

using namespace taliven;
using namespace taliven::test;
namespace fs = std::filesystem;

namespace {

// "Min II" at columns 76-81 of the first line is what the reader checks.
std::string catalogueText() {
    std::string header(75, ' ');
    header.replace(0, 7, "NN Name");
    header += "Min II      Epoch\r\n";
    return header + std::string(120, '-') + "\r\n" + std::string(3000, '7') + "\r\n";
}

std::set<std::string> filesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

class ConfigDownloads : public ::testing::Test {
  protected:
    void SetUp() override {
        auto& s = http.server();
        s.Get("/iii.dat", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(catalogueText(), "text/plain");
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
        dl.setConnectTimeoutSeconds(2);
        dl.setStallTimeoutSeconds(2);
    }
    TempWorkDir dir;
    LocalHttpServer http;
    CurlDownloader dl{"taliven"};
};

TEST_F(ConfigDownloads, CatalogueIsReplacedOnlyByACatalogue) {
    struct Case {
        const char* name;
        std::string url;
        std::string file;
        bool ok;
    };
    const std::string dead = "http://127.0.0.1:" + std::to_string(unusedPort()) + "/iii.dat";
    const std::vector<Case> cases = {
        {"a catalogue replaces the file", http.url("/iii.dat"), "iii.csv", true},
        {"an HTML page is refused", http.url("/portal.html"), "iii.csv", false},
        {"an error page is refused", http.url("/gone.dat"), "iii.csv", false},
        {"an unreachable server fails", dead, "iii.csv", false},
        {"a malformed address fails", "iii.dat", "iii.csv", false},
        {"a file in a missing directory fails", http.url("/iii.dat"), "nodir/iii.csv", false},
        {"an empty file name fails", http.url("/iii.dat"), "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("iii.csv", "the old catalogue");
        EXPECT_EQ(fetchCatalogue(dl, c.url, c.file), c.ok);
        EXPECT_EQ(dir.read("iii.csv"), c.ok ? catalogueText() : "the old catalogue");
        EXPECT_EQ(filesIn(dir.path()), std::set<std::string>{"iii.csv"});
    }
}

TEST_F(ConfigDownloads, ObservatoryCodesAreSavedAsFetched) {
    const std::string base = "http://127.0.0.1:" + std::to_string(http.port());
    for (const std::string& b : {base, base + "/"}) {
        fs::remove("ObsCodes.txt");
        ASSERT_TRUE(fetchObservatoryCodes(dl, b)) << b;
        EXPECT_NE(dir.read("ObsCodes.txt").find("Greenwich"), std::string::npos);
    }
    EXPECT_FALSE(fetchObservatoryCodes(dl, "http://127.0.0.1:" + std::to_string(unusedPort())));
    EXPECT_FALSE(fetchObservatoryCodes(dl, ""));
    EXPECT_NE(dir.read("ObsCodes.txt").find("Greenwich"), std::string::npos);
}

TEST(ConfigTexts, MessagesAndTitlesFollowTheLanguageSetting) {
    EXPECT_EQ(catalogueFetchMessage(true, "FR"), "Fichier GCVS récupéré et enregistré");
    EXPECT_EQ(catalogueFetchMessage(false, "EN"), "Unable to download GCVS file. URL ?");
    EXPECT_EQ(obsCodesFetchMessage(false, "FR"),
              "Impossible de récupérer le fichier ObsCodes du MPC. Mauvais URL ???");
    EXPECT_EQ(obsCodesFetchMessage(true, "EN"), "ObsCodes file downloaded from MPC and stored.");
    const BrowseButton& b3 = browseButtons()[1];
    ASSERT_STREQ(b3.objectName, "BitBtn3");
    EXPECT_EQ(browseTitle(b3, "FR"), "Répertoire des images AAVSO");
    EXPECT_EQ(browseTitle(b3, "EN"), "AAVSO images Directory");
}

}  // namespace
