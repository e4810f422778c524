// SPDX-License-Identifier: GPL-3.0-or-later
// The download service against real servers on 127.0.0.1: cpp-httplib in this process, raw
// sockets for servers that misbehave, and pyftpdlib for FTP.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/download.h"
#include "support/servers.h"
#include "support/tempdir.h"

using namespace taliven;
using namespace taliven::test;
namespace fs = std::filesystem;

namespace {

// Bytes that show order and completeness, line ends and 8-bit bytes included.
std::string patternBody(std::size_t n) {
    // Bytes 6, 13, 20 and so on are newlines; the others step by 31 modulo 256, so byte 1 is 31
    // and byte 9 is 279 - 256 = 23. The term i / 251 shifts the sequence by one every 251 bytes,
    // so a block that is lost, doubled or out of place changes the result instead of matching its
    // neighbour.
    std::string s;
    s.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        s += static_cast<char>(i % 7 == 6 ? '\n' : (i * 31 + i / 251) % 256);
    return s;
}

// A listening socket on 127.0.0.1. With a reply, each connection is accepted, the request read,
// the reply written and the connection closed. Without one, nothing is ever accepted: the
// kernel completes the handshake, and the client waits for an answer that never comes.
class RawServer {
  public:
    // The port is left at 0, so the kernel picks a free one, and getsockname reads back which. The
    // socket already listens when the constructor returns, so a client may connect at once, even
    // before the thread reaches accept.
    explicit RawServer(std::optional<std::string> reply = std::nullopt) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(fd_, 8);
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // The reply is copied into the thread's function, because the parameter is gone once the
        // constructor returns.
        if (reply) thread_ = std::thread([this, r = *reply] { serve(r); });
    }
    // Shutting the socket down makes a blocked accept fail, which ends the loop in serve and lets
    // join return. Closing alone need not wake it, and join could then wait forever. Without a
    // reply there is no thread to join.
    ~RawServer() {
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        if (thread_.joinable()) thread_.join();
    }
    int port() const { return port_; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

  private:
    // Handles one connection at a time and ends when accept fails, which is how the destructor
    // stops it.
    void serve(const std::string& reply) {
        for (int c; (c = ::accept(fd_, nullptr, nullptr)) >= 0;) answer(c, reply);
    }
    static void answer(int c, const std::string& reply) {
        std::string request;
        char buf[1024];
        // Reads up to the blank line that ends the request's header, even if it arrives in pieces.
        // Closing a socket with unread input can reset the connection and cost the client the
        // reply. If the client closes early or recv fails, the loop ends as well.
        while (request.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, static_cast<std::size_t>(n));
        }
        ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
        ::close(c);
    }
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// The names in dir, without their paths and without descending. The tests compare the full set, so
// a leftover temporary file makes them fail.
std::set<std::string> filesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// Records what the downloader reports during a transfer, and can ask it to stop through the return
// value of progress.
class Recorder : public TransferObserver {
  public:
    void started(std::string_view source, std::string_view target) override {
        // Stored as strings, since the views need not stay valid after the call.
        sources.emplace_back(source);
        targets.emplace_back(target);
    }
    bool progress(std::int64_t bytes, std::int64_t) override {
        // Once the count has gone backwards the flag stays false, so a single check at the end
        // covers the entire transfer.
        monotonic = monotonic && bytes >= last;
        last = bytes;
        // Returning false cancels. The test for bytes > 0 lets reports made before any data pass,
        // so the cancellation falls within the body and not during the connection.
        return !(cancelAfterBytes && bytes > 0);
    }
    void finished() override { ++finishedCount; }

    bool cancelAfterBytes = false;
    std::vector<std::string> sources, targets;
    std::int64_t last = 0;
    bool monotonic = true;
    int finishedCount = 0;
};

// The routes shared by the HTTP tests; several tests add their own after the server has started,
// before they request them. Files are named relative to dir, the working directory.
class HttpDownload : public ::testing::Test {
  protected:
    void SetUp() override {
        auto& s = http.server();
        s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(patternBody(70000), "application/octet-stream");
        });
        s.Get("/short", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("new", "text/plain");
        });
        s.Get("/empty", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("", "text/plain");
        });
        s.Get("/moved",
              [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/big"); });
        s.Get("/agent", [](const httplib::Request& req, httplib::Response& res) {
            // Echoes the request target as it was sent, so a test can see the query and its
            // escapes unchanged.
            res.set_content(req.get_header_value("User-Agent") + "|" + req.target, "text/plain");
        });
        s.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            // Sends 200 pieces of 1024 bytes with 20 ms between them, so the transfer takes at
            // least 4 s without ever pausing for long. A failed write means that the client has
            // gone, and ends the handler early.
            res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
                for (int i = 0; i < 200; ++i) {
                    std::string chunk(1024, 'x');
                    if (!sink.write(chunk.data(), chunk.size())) return false;
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
                sink.done();
                return true;
            });
        });
        http.start();
        // Both limits are well below the waits some tests would otherwise face; tests that need
        // other values set them themselves.
        dl.setStallTimeoutSeconds(2);
        dl.setConnectTimeoutSeconds(2);
    }

    TempWorkDir dir;
    LocalHttpServer http;
    CurlDownloader dl{"taliven"};
};

// Covers the answers that count as made, a redirect followed to its target included. The status is
// that of the final answer: "/moved" reports 200.
TEST_F(HttpDownload, StoresTheBodyOfEveryAnswerAndReportsItMade) {
    struct Case {
        const char* name;
        std::string path;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"body over 1024 bytes, whole and in order", "/big", patternBody(70000)},
        {"shorter body replaces a longer file", "/short", "new"},
        {"empty body gives an empty file", "/empty", ""},
        {"redirect is followed", "/moved", patternBody(70000)},
        {"agent name and query sent", "/agent?a=1&b=x%20y", "taliven|/agent?a=1&b=x%20y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Longer than the largest body, 70000 bytes, so a store that overwrote the start without
        // shortening the file would leave a visible tail.
        dir.write("out.txt", std::string(100000, 'o'));
        const TransferOutcome o = dl.fetchHttp(http.url(c.path), "out.txt");
        EXPECT_TRUE(o.made());
        EXPECT_EQ(o.status, 200);
        EXPECT_EQ(dir.read("out.txt"), c.expected);
        EXPECT_EQ(filesIn(dir.path()), std::set<std::string>{"out.txt"});
    }
}

// Error statuses are failed fetches: the error page never takes the place of the stored file,
// and the outcome says what the server answered.
TEST_F(HttpDownload, ErrorStatusesAreRefusalsThatKeepTheOldFile) {
    // These routes are added to the running server, before the first request is made.
    auto& s = http.server();
    s.Get("/forbidden", [](const httplib::Request&, httplib::Response& res) {
        res.status = 403;
        res.set_content("<html>Forbidden</html>", "text/html");
    });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("<html>Not Found</html>", "text/html");
    });
    s.Get("/busy", [](const httplib::Request&, httplib::Response& res) {
        res.status = 429;
        // The number of seconds expected back in retryAfter; the rows without this header expect
        // -1.
        res.set_header("Retry-After", "37");
        res.set_content("slow down", "text/plain");
    });
    s.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("", "text/plain");
    });
    s.Get("/api-error", [](const httplib::Request&, httplib::Response& res) {
        res.status = 400;
        res.set_content(R"({"errors":{"fov":["too wide"]}})", "application/json");
    });
    s.Get("/moved-to-missing",
          [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/missing"); });
    s.Get("/huge-error", [](const httplib::Request&, httplib::Response& res) {
        res.status = 503;
        res.set_content(std::string(300000, 'e'), "text/html");
    });
    // A 304 carries no Location, so there is nothing to follow, and it must be reported as a
    // refusal like the 4xx and 5xx answers.
    RawServer notModified("HTTP/1.1 304 Not Modified\r\nContent-Length: 0\r\n\r\n");
    struct Case {
        const char* name;
        std::string url;
        int status;
        std::string reason;
        int retryAfter;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"403", http.url("/forbidden"), 403, "Forbidden", -1, "<html>Forbidden</html>"},
        {"404", http.url("/missing"), 404, "Not Found", -1, "<html>Not Found</html>"},
        {"429 with Retry-After", http.url("/busy"), 429, "Too Many Requests", 37, "slow down"},
        {"500 without a body", http.url("/broken"), 500, "Internal Server Error", -1, ""},
        {"the error document of an API", http.url("/api-error"), 400, "Bad Request", -1,
         R"({"errors":{"fov":["too wide"]}})"},
        {"redirect to a missing page", http.url("/moved-to-missing"), 404, "Not Found", -1,
         "<html>Not Found</html>"},
        {"3xx that is no redirect", notModified.url("/x"), 304, "Not Modified", -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("kept.txt", "old contents");
        // Each address is requested three times: through fetchHttp for the details, through
        // DownloadFileHttp over an existing file, and once more for a name that does not exist.
        // The last one must not create "absent.txt".
        const TransferOutcome o = dl.fetchHttp(c.url, "kept.txt");
        EXPECT_EQ(o.result, TransferOutcome::Result::Refused);
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(o.reason, c.reason);
        EXPECT_EQ(o.retryAfter, c.retryAfter);
        // The error page is handed to the caller in the outcome, where an API's explanation can be
        // read, instead of being written to the file.
        EXPECT_EQ(o.body, c.body);
        EXPECT_EQ(o.host, "127.0.0.1");
        EXPECT_FALSE(dl.DownloadFileHttp(c.url, "kept.txt"));
        EXPECT_EQ(dir.read("kept.txt"), "old contents");
        EXPECT_FALSE(dl.DownloadFileHttp(c.url, "absent.txt"));
        EXPECT_EQ(filesIn(dir.path()), std::set<std::string>{"kept.txt"});
    }
    // A long error page is cut: its start is all the caller needs.
    const TransferOutcome huge = dl.fetchHttp(http.url("/huge-error"), "kept.txt");
    EXPECT_EQ(huge.result, TransferOutcome::Result::Refused);
    EXPECT_EQ(huge.status, 503);
    // 65536 of the 300000 bytes sent are kept.
    EXPECT_EQ(huge.body.size(), 64u * 1024u);
    EXPECT_EQ(dir.read("kept.txt"), "old contents");
}

// An agent name given in the options holds for that request alone; the next one without options
// sends the downloader's own name again.
TEST_F(HttpDownload, EachRequestMayCarryItsOwnUserAgent) {
    HttpOptions marker;
    marker.userAgent = R"(tns_marker{"tns_id":1234,"type":"bot","name":"my_bot"})";
    ASSERT_TRUE(dl.fetchHttp(http.url("/agent"), "a.txt", marker).made());
    EXPECT_EQ(dir.read("a.txt"), marker.userAgent + "|/agent");
    ASSERT_TRUE(dl.fetchHttp(http.url("/agent"), "a.txt").made());
    EXPECT_EQ(dir.read("a.txt"), "taliven|/agent");
    HttpOptions injected;
    // A line break would end the User-Agent header and begin another one. The request is refused
    // before it is sent, and the reason is BadAddress although the address itself is in order.
    injected.userAgent = "bot\r\nX-Injected: 1";
    const TransferOutcome o = dl.fetchHttp(http.url("/agent"), "a.txt", injected);
    EXPECT_EQ(o.why, TransferOutcome::Why::BadAddress);
    // Still the answer to the previous request, so the refused one has stored nothing.
    EXPECT_EQ(dir.read("a.txt"), "taliven|/agent");
}

// None of these rows produces an HTTP answer that can be used, so the result is NoAnswer
// throughout and why tells them apart. The malformed addresses must fail the same way as the
// network errors do: old file kept, no new one created.
TEST_F(HttpDownload, FailedTransferKeepsTheOldFileAndCreatesNone) {
    // Announces 5000 bytes, sends 1500 and closes.
    RawServer cutShort("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n" + std::string(1500, 'c'));
    RawServer silent;
    // The chunk size 400 is hexadecimal, 1024 bytes, which matches the data. The one chunk is thus
    // complete, and what shows the cut is the missing final chunk of size 0.
    RawServer cutChunked("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n400\r\n" +
                         std::string(1024, 'k') + "\r\n");
    using Why = TransferOutcome::Why;
    struct Case {
        const char* name;
        std::string url;
        Why why;
    };
    const std::vector<Case> cases = {
        {"unreachable port", "http://127.0.0.1:" + std::to_string(unusedPort()) + "/x",
         Why::ConnectionRefused},
        {"server closes in the middle of the body", cutShort.url("/x"), Why::CutShort},
        {"chunked body never ended", cutChunked.url("/x"), Why::CutShort},
        {"server never answers", silent.url("/x"), Why::TimedOut},
        {"empty address", "", Why::BadAddress},
        {"no scheme", "127.0.0.1/x", Why::BadAddress},
        {"not http", "file:///etc/hostname", Why::BadAddress},
        {"scheme only", "http://", Why::BadAddress},
        {"port out of range", "http://127.0.0.1:99999/x", Why::BadAddress},
        {"line break inside", http.url("/short") + "\r\nX: y", Why::BadAddress},
    };
    // The silent server is asked three times in this test, twice in the loop and once after it,
    // and each time the whole limit runs out. The three connections stay in its queue, which has
    // room for eight.
    dl.setStallTimeoutSeconds(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("kept.txt", "old contents");
        const TransferOutcome o = dl.fetchHttp(c.url, "kept.txt");
        EXPECT_EQ(o.result, TransferOutcome::Result::NoAnswer);
        EXPECT_EQ(o.why, c.why);
        EXPECT_EQ(dir.read("kept.txt"), "old contents");
        EXPECT_FALSE(dl.DownloadFileHttp(c.url, "absent.txt"));
        EXPECT_EQ(filesIn(dir.path()), std::set<std::string>{"kept.txt"});
    }
    // The host is reported after a timeout too, so a message can name the server that did not
    // answer.
    EXPECT_EQ(dl.fetchHttp(silent.url("/x"), "kept.txt").host, "127.0.0.1");
}

// Four bodies against a limit of 256 KB: one without end, one that announces too much, one that is
// too slow and one that fits exactly.
TEST_F(HttpDownload, EndlessLargeAndTricklingBodiesFailAndKeepTheOldFile) {
    auto& s = http.server();
    s.Get("/endless", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
            const std::string chunk(64 * 1024, 'e');
            // Has no end of its own: write fails once the client has closed the connection, and
            // that stops the handler.
            while (sink.write(chunk.data(), chunk.size())) {
            }
            return false;
        });
    });
    s.Get("/declared", [](const httplib::Request&, httplib::Response& res) {
        // Announces 104857600 bytes, 400 times the limit set below.
        res.set_content_provider(100LL << 20, "text/plain",
                                 [](size_t, size_t, httplib::DataSink& sink) {
                                     const std::string chunk(64 * 1024, 'd');
                                     return sink.write(chunk.data(), chunk.size());
                                 });
    });
    s.Get("/trickle", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
            // Two bytes every half second, 20 s in all. The gaps are shorter than the 2 s stall
            // limit, so the server is never silent for that long; the transfer has to be ended for
            // its low rate.
            for (int i = 0; i < 40; ++i) {
                if (!sink.write("ab", 2)) return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
            }
            sink.done();
            return true;
        });
    });
    s.Get("/atlimit", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
            // Exactly maxBytes long: the limit itself is still allowed, one byte more would not
            // be.
            const std::string body(256 * 1024, 'l');
            sink.write(body.data(), body.size());
            sink.done();
            return true;
        });
    });
    // Starts from the limits in force, so the values not changed here stay as SetUp left them.
    TransferLimits l = dl.limits();
    l.maxBytes = 256 * 1024;
    l.stallSeconds = 2;
    // Puts the former limits back when the test ends.
    ScopedTransferLimits small(dl, l);
    using Why = TransferOutcome::Why;
    struct Case {
        const char* name;
        std::string path;
        bool made;
        Why why;  // what the failure says
    };
    const std::vector<Case> cases = {
        {"endless body without a length stops at the limit", "/endless", false, Why::TooLarge},
        {"declared length above the limit", "/declared", false, Why::TooLarge},
        {"two bytes a second", "/trickle", false, Why::TooSlow},
        {"a body of the limit's size is whole", "/atlimit", true, Why::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("kept.txt", "old contents");
        const TransferOutcome o = dl.fetchHttp(http.url(c.path), "kept.txt");
        EXPECT_EQ(o.made(), c.made);
        EXPECT_EQ(o.why, c.why);
        EXPECT_EQ(dir.read("kept.txt"), c.made ? std::string(256 * 1024, 'l') : "old contents");
        EXPECT_EQ(filesIn(dir.path()), std::set<std::string>{"kept.txt"});
    }
    // Every kind of answer has a limit of its own; none is unlimited by default.
    EXPECT_GT(TransferLimits{}.maxBytes, 0);
    // The floor must lie above a trickle of two bytes a second for the default limits to stop one.
    EXPECT_GT(TransferLimits{}.lowSpeedBytes, 2);
    EXPECT_LE(TransferLimits{}.stallSeconds, 30);
    // Nor without an overall time: a body trickling just above the floor ends there.
    for (TransferKind k : {TransferKind::Answer, TransferKind::Picture, TransferKind::Catalogue}) {
        // forKind adapts the default limits to the kind of file fetched. Each kind must have both
        // a size limit and a total time, the latter at most one hour.
        const TransferLimits kind = forKind(TransferLimits{}, k);
        EXPECT_GT(kind.totalSeconds, 0);
        EXPECT_LE(kind.totalSeconds, 3600);
        EXPECT_GT(kind.maxBytes, 0);
    }
}

TEST_F(HttpDownload, AStalledTransferStillTellsTheObserverOftenAndCanBeCancelled) {
    // The headers come at once, then nothing for a second and a half.
    http.server().Get("/pause", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
            // One byte is sent before the pause, so the client is in the middle of the body while
            // it waits. The pause of 1.5 s stays under the 2 s stall limit of SetUp, so the
            // transfer is quiet but must not fail.
            sink.write("a", 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            sink.write("b", 1);
            sink.done();
            return true;
        });
    });
    struct Counter : TransferObserver {
        void started(std::string_view, std::string_view) override {}
        // Counts the call first and compares afterwards: with cancelAt at 3, the first two calls
        // return true and the third returns false, which is why exactly 3 calls are expected
        // below.
        bool progress(std::int64_t, std::int64_t) override { return ++calls < cancelAt; }
        void finished() override {}
        int calls = 0;
        // Far more calls than a transfer of this length makes, so the first download is never
        // cancelled.
        int cancelAt = 1000000;
    } counter;
    dl.setObserver(&counter);
    EXPECT_TRUE(dl.DownloadFileHttp(http.url("/pause"), "out.txt"));
    EXPECT_EQ(dir.read("out.txt"), "ab");
    // At least every 0.1 s: the window repaints and answers Cancel while the server is silent.
    EXPECT_GE(counter.calls, 8);

    counter.calls = 0;
    counter.cancelAt = 3;
    EXPECT_FALSE(dl.DownloadFileHttp(http.url("/pause"), "out.txt"));
    EXPECT_EQ(counter.calls, 3);
    // Both bytes come from the first download; the cancelled one must not have replaced them.
    EXPECT_EQ(dir.read("out.txt"), "ab");
    // The counter is local to this test while the downloader belongs to the fixture and lives
    // longer, so the pointer is withdrawn here.
    dl.setObserver(nullptr);
}

TEST_F(HttpDownload, TheStoredFileKeepsItsModeAndLinksAsASaveDoes) {
    struct Case {
        const char* name;
        // Set on real.txt itself. Replacing a file by renaming needs write permission for the
        // directory alone, so the read-only row shows that the file's own mode is respected as
        // well.
        mode_t mode;  // of the file there before
        bool link;
        bool made;
    };
    const Case cases[] = {
        {"a private file stays private", 0600, false, true},
        {"a read-only file is kept", 0444, false, false},
        {"a link is written through", 0644, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempWorkDir here;
        here.write("real.txt", "old");
        ::chmod("real.txt", c.mode);
        const std::string name = c.link ? "link.txt" : "real.txt";
        if (c.link) fs::create_symlink("real.txt", "link.txt");
        EXPECT_EQ(dl.DownloadFileHttp(http.url("/short"), name), c.made);
        EXPECT_EQ(here.read("real.txt"), c.made ? "new" : "old");
        // The mode is compared after the download, whether or not the file was replaced; a fresh
        // temporary file with default permissions would show here.
        EXPECT_EQ(fs::status("real.txt").permissions(), static_cast<fs::perms>(c.mode));
        // Also holds for the rows without a link: is_symlink gives false for a name that does not
        // exist.
        EXPECT_EQ(fs::is_symlink("link.txt"), c.link);
    }
}

// The server's answer is good in all rows, so the failure lies with the local name. It must be
// reported as NotStored, with the name as it was given, and must touch neither the plain file nor
// the directory's contents.
TEST_F(HttpDownload, UnusableLocalNamesFailWithoutLosingAFile) {
    dir.write("plain", "a file, not a directory");
    fs::create_directory(dir.path() / "adir");
    dir.write("adir/inside", "x");
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"directory that does not exist", "nowhere/out.txt"},
        {"a file used as a directory", "plain/out.txt"},
        {"name of an existing directory", "adir"},
        {"empty name", ""},
    };
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        const TransferOutcome o = dl.fetchHttp(http.url("/short"), file);
        EXPECT_EQ(o.result, TransferOutcome::Result::NotStored);
        EXPECT_EQ(o.file, file);
        EXPECT_EQ(dir.read("plain"), "a file, not a directory");
        EXPECT_EQ(dir.read("adir/inside"), "x");
        // The extra parentheses keep the comma between the two names from splitting the macro's
        // arguments; the list with one name below does not need them.
        EXPECT_EQ(filesIn(dir.path()), (std::set<std::string>{"plain", "adir"}));
        EXPECT_EQ(filesIn(dir.path() / "adir"), std::set<std::string>{"inside"});
    }
}

// First a complete transfer, then a cancelled one. finished() is expected once in both cases, so
// an observer can rely on it to clean up after started().
TEST_F(HttpDownload, ObserverSeesTheTransferAndCanCancelIt) {
    Recorder r;
    dl.setObserver(&r);
    ASSERT_TRUE(dl.DownloadFileHttp(http.url("/big"), "out.txt"));
    EXPECT_EQ(r.sources, std::vector<std::string>{http.url("/big")});
    EXPECT_EQ(r.targets, std::vector<std::string>{"out.txt"});
    // The last report must give the full size, so a progress display ends at the end.
    EXPECT_EQ(r.last, 70000);
    EXPECT_TRUE(r.monotonic);
    EXPECT_EQ(r.finishedCount, 1);

    Recorder cancel;
    cancel.cancelAfterBytes = true;
    dl.setObserver(&cancel);
    dir.write("out.txt", "previous");
    // "/slow" takes at least 4 s, so most of the body is still to come when the observer says
    // stop.
    EXPECT_EQ(dl.fetchHttp(http.url("/slow"), "out.txt").result,
              TransferOutcome::Result::Cancelled);
    EXPECT_EQ(dir.read("out.txt"), "previous");
    EXPECT_EQ(cancel.finishedCount, 1);
    EXPECT_EQ(filesIn(dir.path()), std::set<std::string>{"out.txt"});
}

// The object saves the limits when it is made and puts them back when it goes out of scope; the
// inner block ends its life before the values are checked again.
TEST_F(HttpDownload, ScopedLimitsApplyAndAreRestored) {
    dl.setLimits({30, 30, 0});
    {
        // The server writes every 20 ms, so neither the connection nor a silence runs into a
        // limit; the total of 1 s, against at least 4 s for the body, does.
        ScopedTransferLimits quick(dl, {1, 1, 1});
        EXPECT_EQ(dl.limits().totalSeconds, 1);
        // The whole transfer takes about four seconds: the overall limit cuts it.
        EXPECT_FALSE(dl.DownloadFileHttp(http.url("/slow"), "out.txt"));
    }
    EXPECT_EQ(dl.limits().connectSeconds, 30);
    EXPECT_EQ(dl.limits().totalSeconds, 0);
    EXPECT_FALSE(dir.exists("out.txt"));
}

// An empty result means that the address is refused.
TEST(DownloadAddresses, HttpAddressesAreCheckedAndEncoded) {
    // Escapes already present stay as they are: "%2F" does not become "%252F". In the row with the
    // control byte the literal is split in two, because "\x01b" would be read as one hexadecimal
    // escape that takes in the b.
    const std::vector<std::tuple<const char*, std::string, std::string>> cases = {
        {"kept as given", "https://h.org/a?b=1&c=%2F", "https://h.org/a?b=1&c=%2F"},
        {"upper-case scheme", "HTTP://h.org/", "HTTP://h.org/"},
        {"blanks around trimmed", "  http://h.org/x \t", "http://h.org/x"},
        {"inner space encoded", "http://h.org/a b", "http://h.org/a%20b"},
        {"8-bit bytes encoded", "http://h.org/\xc3\xa9", "http://h.org/%C3%A9"},
        {"control byte refused",
         std::string("http://h.org/a\x01"
                     "b"),
         ""},
        {"ftp refused", "ftp://h.org/x", ""},
        {"empty", "", ""},
    };
    for (const auto& [name, in, out] : cases) EXPECT_EQ(cleanHttpUrl(in), out) << name;
}

// Builds the address from its parts and gives an empty string if one of them cannot be used.
TEST(DownloadAddresses, FtpHostPortAndPathAreChecked) {
    // In an FTP address the slash after the host merely separates it from the path, which is taken
    // from the login directory. An absolute path therefore has its leading slash encoded: "/pub/x"
    // becomes "%2Fpub/x" after the separator, while "pub/x" stays relative. Port 21 is written out
    // when none is given, and the ports 0 and 65536 fall outside the valid range.
    const std::vector<std::tuple<const char*, std::string, std::string, std::string>> cases = {
        {"host and port", "cds.example.org:2121", "/pub/afoev/observer",
         "ftp://cds.example.org:2121/%2Fpub/afoev/observer"},
        {"default port", "cds.example.org", "/pub/x", "ftp://cds.example.org:21/%2Fpub/x"},
        {"relative path", "h:21", "pub/x", "ftp://h:21/pub/x"},
        {"odd bytes encoded", "h", "/a b#c", "ftp://h:21/%2Fa%20b%23c"},
        {"IPv6 host", "[::1]:21", "/x", "ftp://[::1]:21/%2Fx"},
        {"empty host", ":21", "/x", ""},
        {"empty port", "h:", "/x", ""},
        {"port not a number", "h:ftp", "/x", ""},
        {"port zero", "h:0", "/x", ""},
        {"port too large", "h:65536", "/x", ""},
        {"host with a slash", "h/x:21", "/x", ""},
        {"user in the host", "u@h:21", "/x", ""},
        {"empty path", "h", "", ""},
        {"path to a directory", "h", "/pub/", ""},
        {"line break would start another command", "h", "/x\r\nDELE y", ""},
    };
    for (const auto& [name, hostPort, path, out] : cases)
        EXPECT_EQ(ftpUrl(hostPort, path), out) << name;
}

// Two directories are in play, and the order of the members counts: served must exist before the
// FTP server is given its path, and work comes after it so that it is the current directory when
// files are stored.
class FtpDownload : public ::testing::Test {
  protected:
    void SetUp() override {
        served.write("pub/afoev/observer", observers);
        // A fatal failure in SetUp skips the test body, so a server that did not start is reported
        // here and not as a series of failed downloads.
        ASSERT_TRUE(ftp.running());
        dl.setStallTimeoutSeconds(5);
    }

    // Contains newlines and 8-bit bytes, so a transfer that converted line ends or characters
    // would not compare equal.
    const std::string observers = patternBody(3000);
    TempWorkDir served;  // the server's directory; `work` below becomes the working directory
    LocalFtpServer ftp{served.path().string()};
    TempWorkDir work;
    CurlDownloader dl{"taliven"};
};

TEST_F(FtpDownload, FetchesAFileWholeAndReplacesTheOldOne) {
    work.write("observer.txt", "old list");
    const TransferOutcome o = dl.fetchFtp(ftp.hostPort(), "/pub/afoev/observer", "observer.txt",
                                          "anonymous", "observer@example.org");
    ASSERT_TRUE(o.made());
    EXPECT_EQ(o.host, "127.0.0.1");
    EXPECT_EQ(work.read("observer.txt"), observers);
    EXPECT_EQ(filesIn(work.path()), std::set<std::string>{"observer.txt"});
}

// Separates a server that answered with a refusal from one that was never reached: the first gives
// the FTP reply code 550 and no why, the second a why and status 0.
TEST_F(FtpDownload, FailuresKeepTheOldFileAndCreateNone) {
    using Result = TransferOutcome::Result;
    using Why = TransferOutcome::Why;
    struct Case {
        const char* name;
        std::string hostPort;
        std::string remote;
        Result result;
        Why why;
        int status;
    };
    const std::vector<Case> cases = {
        {"missing remote file", ftp.hostPort(), "/pub/afoev/nothing", Result::Refused, Why::None,
         550},
        {"missing remote directory", ftp.hostPort(), "/pub/none/observer", Result::Refused,
         Why::None, 550},
        {"unreachable port", "127.0.0.1:" + std::to_string(unusedPort()), "/pub/afoev/observer",
         Result::NoAnswer, Why::ConnectionRefused, 0},
        {"malformed host", "127.0.0.1:port", "/pub/afoev/observer", Result::NoAnswer,
         Why::BadAddress, 0},
        {"empty host", "", "/pub/afoev/observer", Result::NoAnswer, Why::BadAddress, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        work.write("kept.txt", "old");
        const TransferOutcome o = dl.fetchFtp(c.hostPort, c.remote, "kept.txt", "anonymous", "");
        EXPECT_EQ(o.result, c.result);
        EXPECT_EQ(o.why, c.why);
        EXPECT_EQ(o.status, c.status);
        // The wording is up to the server, so the test asks just that there is some.
        if (c.result == Result::Refused) EXPECT_FALSE(o.reason.empty());
        EXPECT_EQ(work.read("kept.txt"), "old");
        // Repeats the fetch through the plain yes-or-no call, with a name not yet in use, which
        // must not be created.
        EXPECT_FALSE(dl.ftpGet(c.hostPort, c.remote, "observer.txt", "anonymous", ""));
        EXPECT_EQ(filesIn(work.path()), std::set<std::string>{"kept.txt"});
    }
}

TEST_F(FtpDownload, StartupLimitsEndAFetchFromASilentServer) {
    // The connection is established but no greeting follows, so the client waits at the very first
    // step of the FTP exchange.
    RawServer silent;
    // Replaces the stall limit of 5 s from SetUp with the limits used at start-up.
    ScopedTransferLimits quick(dl, kStartupFetchLimits);
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(dl.ftpGet("127.0.0.1:" + std::to_string(silent.port()), "/pub/afoev/observer",
                           "observer.txt", "anonymous", ""));
    const auto waited = std::chrono::steady_clock::now() - t0;
    // The total time is the upper bound for the wait; the 3 s on top allow for a loaded machine.
    EXPECT_LT(waited, std::chrono::seconds(kStartupFetchLimits.totalSeconds + 3));
    EXPECT_FALSE(work.exists("observer.txt"));
}

}  // namespace
