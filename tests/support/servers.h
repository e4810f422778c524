// SPDX-License-Identifier: GPL-3.0-or-later
// Real servers on the loopback address for tests: HTTP (cpp-httplib, in this process) and
// anonymous read-only FTP (pyftpdlib, a child process).
#pragma once

#include <httplib.h>

#include <sys/types.h>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace taliven::test {

class LocalHttpServer {
  public:
    LocalHttpServer();
    ~LocalHttpServer();
    httplib::Server& server() { return *server_; }
    // Binds 127.0.0.1 on a free port and serves in a thread; register handlers before.
    void start();
    int port() const { return port_; }
    std::string url(const std::string& path) const;  // http://127.0.0.1:port + path

  private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
};

class LocalFtpServer {
  public:
    // Serves `directory` anonymously, read-only, on 127.0.0.1 and a free port.
    explicit LocalFtpServer(const std::string& directory);
    ~LocalFtpServer();
    int port() const { return port_; }
    std::string hostPort() const;  // "127.0.0.1:port"
    bool running() const { return pid_ > 0; }

  private:
    void start(const std::string& directory);
    pid_t pid_ = -1;
    int port_ = 0;
};

// An HTTP server that misbehaves as told, on 127.0.0.1: each request gets the bytes `answer`
// returns for its method and path ("GET", "/x"), sent `trickleBytes` at a time with a pause of
// `trickleMs` between (0: at once), then the connection is closed. A body shorter than its
// Content-Length, a body cut without any length, a trickle: whatever the bytes say.
class RawHttpServer {
  public:
    using Answer = std::function<std::string(const std::string& method, const std::string& path)>;
    explicit RawHttpServer(Answer answer, int trickleMs = 0, std::size_t trickleBytes = 1);
    ~RawHttpServer();
    std::string url(const std::string& path) const;

  private:
    void serve();
    Answer answer_;
    int trickleMs_;
    std::size_t trickleBytes_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A TCP port on 127.0.0.1 that nothing listens on (for unreachable-host cases).
int unusedPort();

}  // namespace taliven::test
