// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/servers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <csignal>

// Runs small servers on the loopback address so that tests can make real network requests.
// LocalHttpServer and RawHttpServer each answer from a thread in the test process, while
// LocalFtpServer starts a Python child that inherits this process's environment through environ.
// The kernel picks the ports, and the url() and hostPort() methods hand them to the tests.
// LocalHttpServer needs start() before its url() is of use; the other two start in their
// constructors. Each destructor stops its server and then waits for the thread or child to end.
extern char** environ;

namespace taliven::test {

LocalHttpServer::LocalHttpServer() : server_(std::make_unique<httplib::Server>()) {}

LocalHttpServer::~LocalHttpServer() {
    server_->stop();
    // The thread exists only after start(). Joining matters because destroying a std::thread that
    // is still joinable ends the process.
    if (thread_.joinable()) thread_.join();
}

void LocalHttpServer::start() {
    // Binding here rather than in the thread makes the port known before anyone can ask for it,
    // and the wait below holds the caller until the server reports that it is running.
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

std::string LocalHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

// Binds port 0 so that the kernel picks a free port, reads the number back with getsockname, then
// closes the socket. The number is not reserved afterwards, so another process may take it.
int unusedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    int port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

namespace {
// Readiness probe: a completed TCP connection is enough, and no bytes are sent.
bool canConnect(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}
}  // namespace

RawHttpServer::RawHttpServer(Answer answer, int trickleMs, std::size_t trickleBytes)
    : answer_(std::move(answer)), trickleMs_(trickleMs), trickleBytes_(trickleBytes) {
    // Close-on-exec keeps this socket out of spawned children, which could otherwise hold the port
    // open after this object is gone.
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    ::setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    ::listen(listen_, 16);
    // Started last, since serve() uses the listening socket at once. Clients may connect before
    // the first accept4, as the kernel queues them.
    thread_ = std::thread([this] { serve(); });
}

RawHttpServer::~RawHttpServer() {
    // The order matters: stop_ is set first so that serve(), woken from accept4 by the shutdown,
    // sees it and returns. The descriptor is closed only after the join, so its number cannot be
    // reused while the thread still holds it.
    stop_ = true;
    ::shutdown(listen_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    ::close(listen_);
}

std::string RawHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void RawHttpServer::serve() {
    while (!stop_) {
        const int c = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0) {
            if (stop_) return;
            continue;
        }
        std::string request;
        char buf[4096];
        // Reads up to the blank line that ends the headers; a request body is not waited for. A
        // client that hangs up early leaves whatever has arrived.
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, static_cast<std::size_t>(n));
        }
        // For "GET /x HTTP/1.1", sp1 is 3 and sp2 is 6, giving "GET" and the two characters "/x".
        // With no space at all, sp1 + 1 wraps to 0, the method is the whole text and the path is
        // empty.
        const std::size_t sp1 = request.find(' ');
        const std::size_t sp2 = request.find(' ', sp1 + 1);
        const std::string method = request.substr(0, sp1);
        const std::string path =
            sp2 == std::string::npos ? "" : request.substr(sp1 + 1, sp2 - sp1 - 1);
        const std::string bytes = answer_(method, path);
        // Ten bytes with trickleBytes 4 go out as 4, 4 and 2; without a pause the step is the
        // whole answer.
        const std::size_t step = trickleMs_ > 0 ? trickleBytes_ : bytes.size();
        for (std::size_t at = 0; at < bytes.size() && !stop_; at += step) {
            // MSG_NOSIGNAL turns a client's hang-up into an error return instead of a SIGPIPE that
            // would kill the test process.
            if (::send(c, bytes.data() + at, std::min(step, bytes.size() - at), MSG_NOSIGNAL) < 0)
                break;
            if (trickleMs_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(trickleMs_));
        }
        ::shutdown(c, SHUT_WR);
        ::close(c);
    }
}

LocalFtpServer::LocalFtpServer(const std::string& directory) {
    // The port is free when chosen but may be taken before the server binds it (tests run side
    // by side): a server that ends at once is started again on another port.
    for (int attempt = 0; attempt < 5 && !running(); ++attempt) start(directory);
}

void LocalFtpServer::start(const std::string& directory) {
    port_ = unusedPort();
    std::string portText = std::to_string(port_);
    std::string py = TALIVEN_PYTHON;
    const char* argv[] = {py.c_str(),       "-m", "pyftpdlib",       "-i",   "127.0.0.1", "-p",
                          portText.c_str(), "-d", directory.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, py.c_str(), &actions, nullptr, const_cast<char* const*>(argv), environ) !=
        0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    pid_ = pid;
    if (pid_ <= 0) return;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (canConnect(port_)) return;
        int status = 0;
        // A child that has already ended is reaped here. Setting pid_ to -1 makes running() false,
        // so the constructor tries another port and the destructor has nothing to signal.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

LocalFtpServer::~LocalFtpServer() {
    // The guard matters because kill() with -1 would signal every process this user may signal.
    // Waiting afterwards leaves no zombie.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

std::string LocalFtpServer::hostPort() const {
    return "127.0.0.1:" + std::to_string(port_);
}

}  // namespace taliven::test
