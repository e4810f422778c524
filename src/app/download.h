// Fetching remote files into local files: HTTP/HTTPS bodies and anonymous FTP retrieval.
// Core code never opens a socket itself; everything goes through a Downloader.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace taliven {

class Downloader {
public:
    virtual ~Downloader() = default;
    // Copies the body of `url` into `file`. False when the address could not be opened (host
    // unknown or unreachable, malformed address, cancelled); true otherwise, also when the server
    // answered with an error page (whose body is then stored). A failed transfer never destroys
    // an existing file of that name.
    virtual bool DownloadFileHttp(const std::string& url, const std::string& file) = 0;
    // Retrieves one remote file by FTP in binary form. `hostPort` is "host" or "host:port"
    // (port 21 by default).
    virtual bool ftpGet(const std::string& hostPort, const std::string& remotePath,
                        const std::string& localFile, const std::string& user,
                        const std::string& password) = 0;
};

// Called during a transfer with what is fetched and the bytes received so far; returning false
// cancels the transfer (which then counts as failed).
using TransferProgressFn = std::function<bool(std::string_view what, std::int64_t bytes)>;

// libcurl implementation.
class CurlDownloader : public Downloader {
public:
    // agentName: the executable's file name, sent as the user agent.
    explicit CurlDownloader(std::string agentName);
    ~CurlDownloader() override;

    bool DownloadFileHttp(const std::string& url, const std::string& file) override;
    bool ftpGet(const std::string& hostPort, const std::string& remotePath,
                const std::string& localFile, const std::string& user,
                const std::string& password) override;

    void setProgress(TransferProgressFn fn) { progress_ = std::move(fn); }
    void setConnectTimeoutSeconds(long s) { connectTimeout_ = s; }
    // Longest time without any byte received before the transfer is abandoned.
    void setStallTimeoutSeconds(long s) { stallTimeout_ = s; }
    // Extra certificate authority file (tests); empty uses the system's.
    void setCaFile(std::string path) { caFile_ = std::move(path); }

private:
    std::string agent_;
    TransferProgressFn progress_;
    long connectTimeout_ = 15;
    long stallTimeout_ = 60;
    std::string caFile_;
};

}  // namespace taliven
