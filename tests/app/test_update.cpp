// SPDX-License-Identifier: GPL-3.0-or-later
// The update check: the first line of the version file against the program's version line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/update.h"
#include "support/servers.h"
#include "support/tempdir.h"

using namespace taliven;
using namespace taliven::test;

namespace {

// Checks how the first line of a version file becomes the message shown to the user, first from
// strings and then through a download from a local HTTP server. updateMessage compares that line
// with kVersionLine as text: an equal line gives the thanks, a different one is announced as
// available, even when it is older. checkForUpdate puts the download in front of this and gives no
// message when the transfer fails, with the reason in an optional outcome. The steps of the last
// test build on each other, because the downloaded file stays on disk between them.
TEST(UpdateCheck, FirstLineIsComparedExactly) {
    // Taken from the program's own constant, so the "same line" rows still hold after a version
    // change.
    const std::string v = kVersionLine;
    struct Case {
        const char* name;
        std::string file;
        std::string fr, en;
    };
    // Only the line end is removed before the comparison, so a trailing space counts as a
    // difference and shows as two blanks before "is available". The shown line is limited to 100
    // bytes: 100 times 'y' stays whole, a longer line is cut and gets three dots. In the UTF-8
    // row, 99 times 'x' is followed by two-byte characters; a cut at 100 would split the first of
    // them, so it moves back to 99.
    const std::vector<Case> cases = {
        {"same line", v, "Vous disposez de la dernière version. Merci.",
         "You are using the last version of taliven. Thank you."},
        {"same line, CR LF and more lines", v + "\r\nnotes\r\n",
         "Vous disposez de la dernière version. Merci.",
         "You are using the last version of taliven. Thank you."},
        {"same line, LF", v + "\n", "Vous disposez de la dernière version. Merci.",
         "You are using the last version of taliven. Thank you."},
        {"newer version", "Taliven Version 1.6.2 - 01/03/2022\r\n",
         "Taliven Version 1.6.2 - 01/03/2022 est disponible. Merci.",
         "Taliven Version 1.6.2 - 01/03/2022 is available. Thank You."},
        {"older version is announced too", "Taliven Version 1.5.0 - 01/01/2019",
         "Taliven Version 1.5.0 - 01/01/2019 est disponible. Merci.",
         "Taliven Version 1.5.0 - 01/01/2019 is available. Thank You."},
        {"trailing space differs", v + " \r\n", v + "  est disponible. Merci.",
         v + "  is available. Thank You."},
        {"empty file gives the suffix alone", "", " est disponible. Merci.",
         " is available. Thank You."},
        {"empty first line", "\r\n" + v, " est disponible. Merci.", " is available. Thank You."},
        {"a line of a megabyte is shown shortened", std::string(1 << 20, 'x'),
         std::string(100, 'x') + "... est disponible. Merci.",
         std::string(100, 'x') + "... is available. Thank You."},
        {"the cut keeps UTF-8 sequences whole", std::string(99, 'x') + "\xc3\xa9\xc3\xa9",
         std::string(99, 'x') + "... est disponible. Merci.",
         std::string(99, 'x') + "... is available. Thank You."},
        {"a line of the limit's length is whole", std::string(100, 'y') + "\r\n",
         std::string(100, 'y') + " est disponible. Merci.",
         std::string(100, 'y') + " is available. Thank You."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(updateMessage(c.file, messageTable("FR")), c.fr) << c.name;
        EXPECT_EQ(updateMessage(c.file, messageTable("EN")), c.en) << c.name;
    }
}

TEST(UpdateCheck, RequestsCarryTheProgramsNameAndVersion) {
    // The expected number is written out and has to follow a version change by hand. An empty name
    // falls back on the program's own.
    EXPECT_EQ(programUserAgent("taliven"), "taliven/1.6.1");
    EXPECT_EQ(programUserAgent(""), "taliven/1.6.1");
}

TEST(UpdateCheck, FetchesTheVersionFileAndLeavesIt) {
    TempWorkDir dir;
    LocalHttpServer http;
    // The handlers are registered before the server starts. A path without a handler is answered
    // with 404, which a later step uses.
    http.server().Get("/derniere_version.txt", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("Taliven Version 1.6.2 - 01/03/2022\r\n", "text/plain");
    });
    http.server().Get("/huge.txt", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(10 << 20, 'h'), "text/plain");
    });
    http.start();
    CurlDownloader dl("taliven");
    const auto msg = checkForUpdate(dl, http.url("/derniere_version.txt"), messageTable("FR"));
    // Stops the test here if there is no message, because reading an empty optional is undefined.
    ASSERT_TRUE(msg.has_value());
    EXPECT_EQ(*msg, "Taliven Version 1.6.2 - 01/03/2022 est disponible. Merci.");
    // The file is kept as served, with the CR LF that the message leaves out.
    EXPECT_EQ(dir.read("derniere_version.txt"), "Taliven Version 1.6.2 - 01/03/2022\r\n");

    // Ten megabytes without a line end: only the start is read, and shown shortened.
    const auto huge = checkForUpdate(dl, http.url("/huge.txt"), messageTable("EN"));
    ASSERT_TRUE(huge.has_value());
    EXPECT_EQ(*huge, std::string(100, 'h') + "... is available. Thank You.");
    // Fetches the short file once more after the huge one, so that the content on disk is known
    // before the failures below are tried.
    ASSERT_TRUE(checkForUpdate(dl, http.url("/derniere_version.txt"), messageTable("FR")));

    // No answer, or a missing version file (its error page is no version line): no news of a
    // version, the file of the last check stays, and the outcome says why.
    const std::string dead = "http://127.0.0.1:" + std::to_string(unusedPort()) + "/v.txt";
    // One outcome serves both failures: without an answer "why" tells the cause, and with a
    // refusal "status" holds the HTTP code.
    TransferOutcome o;
    EXPECT_FALSE(checkForUpdate(dl, dead, messageTable("FR"), &o).has_value());
    EXPECT_EQ(o.why, TransferOutcome::Why::ConnectionRefused);
    EXPECT_FALSE(checkForUpdate(dl, http.url("/moved/version.txt"), messageTable("FR"), &o));
    EXPECT_EQ(o.status, 404);
    EXPECT_EQ(dir.read("derniere_version.txt"), "Taliven Version 1.6.2 - 01/03/2022\r\n");
}

}  // namespace
