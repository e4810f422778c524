// SPDX-License-Identifier: GPL-3.0-or-later
// Fetching remote files into local files: HTTP/HTTPS bodies and anonymous FTP retrieval.
// Core code never opens a socket itself; everything goes through a Downloader.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/outcome.h"

namespace taliven {

// Sizes allowed for each kind of answer, far above any real one: an endless body stops there.
inline constexpr std::int64_t kCatalogueSizeLimit = 64LL << 20;
// The VSX: about 100 MB compressed today, up to 1.6 GB plain at 10 million stars.
inline constexpr std::int64_t kVsxSizeLimit = 4LL << 30;
inline constexpr std::int64_t kPictureSizeLimit = 32LL << 20;
inline constexpr std::int64_t kAnswerSizeLimit = 16LL << 20;  // pages, answers, lists
// A year of the AAVSO International Database's measures of its busiest stars: SS Cyg's 100,000
// a year take 21 MB in the 27 columns of its answer.
inline constexpr std::int64_t kDatabaseAnswerSizeLimit = 128LL << 20;

// The longest each kind of transfer may take as a whole (seconds): a body trickling just above
// the speed floor ends there rather than running for an hour. Each is its size limit at about
// 50 kB/s.
inline constexpr long kAnswerTimeLimit = 5 * 60;
inline constexpr long kPictureTimeLimit = 10 * 60;
inline constexpr long kCatalogueTimeLimit = 30 * 60;

// How long a transfer may wait and how much it may bring. Seconds; 0 for totalSeconds means no
// overall limit.
struct TransferLimits {
    long connectSeconds = 15;                  // to reach the server (TCP, TLS, FTP greeting)
    long stallSeconds = 30;                    // below lowSpeedBytes a second for this long
    long totalSeconds = kAnswerTimeLimit;      // the whole transfer
    long lowSpeedBytes = 10;                   // bytes a second
    std::int64_t maxBytes = kAnswerSizeLimit;  // the body; 0 for no limit
};

enum class TransferKind { Answer, Picture, Catalogue };

// The same limits with the size and the overall time of another kind of transfer.
inline TransferLimits forKind(TransferLimits l, TransferKind kind) {
    switch (kind) {
        case TransferKind::Answer:
            l.maxBytes = kAnswerSizeLimit;
            l.totalSeconds = kAnswerTimeLimit;
            break;
        case TransferKind::Picture:
            l.maxBytes = kPictureSizeLimit;
            l.totalSeconds = kPictureTimeLimit;
            break;
        case TransferKind::Catalogue:
            l.maxBytes = kCatalogueSizeLimit;
            l.totalSeconds = kCatalogueTimeLimit;
            break;
    }
    return l;
}

// The same limits with another bound on the body's size; the overall time grows with it at the
// same rate as the kinds above (about 50 kB/s), never below what the limits already allow.
inline TransferLimits withMaxBytes(TransferLimits l, std::int64_t maxBytes) {
    l.maxBytes = maxBytes;
    const long seconds = static_cast<long>(maxBytes / (50 * 1024));
    if (l.totalSeconds != 0 && seconds > l.totalSeconds) l.totalSeconds = seconds;
    return l;
}

// "Durée maximale : 5 min" / "Time limit: 5 min" for the transfer window; "" without a limit.
std::string timeLimitText(long totalSeconds, bool french);

// The start-up fetch of the observer list must not hold the start-up when the server is silent.
inline constexpr TransferLimits kStartupFetchLimits{5, 5, 10, 10, kAnswerSizeLimit};

// Told about each transfer while it runs (on the caller's thread, inside the transfer).
class TransferObserver {
  public:
    virtual ~TransferObserver() = default;
    // source: the address fetched; target: the local file it goes to.
    virtual void started(std::string_view source, std::string_view target) = 0;
    // Bytes received so far and the expected total (0 when unknown). Returning false cancels the
    // transfer, which then counts as failed.
    virtual bool progress(std::int64_t bytes, std::int64_t total) = 0;
    virtual void finished() = 0;
};

// What one HTTP request carries beyond its address.
struct HttpOptions {
    std::string userAgent;  // empty: the downloader's own (the program's name and version)
};

class Downloader {
  public:
    virtual ~Downloader() = default;

    // Copies the body of a 2xx answer of `url` into `file` and says what happened. An answer
    // with another status (a refusal, an error page) is a failed fetch: its body is not stored
    // (its start is kept in the outcome), and `file` stays as it was. The body goes to a
    // temporary file beside `file` that replaces it only when the transfer has ended well, so a
    // failed transfer never destroys an existing file of that name (and creates none).
    TransferOutcome fetchHttp(const std::string& url, const std::string& file,
                              const HttpOptions& options = {}) {
        return doFetchHttp(url, file, options);
    }
    // Retrieves one remote file by FTP in binary form, with the same replacement rule.
    // `hostPort` is "host" or "host:port" (port 21 by default); `remotePath` is the full path on
    // the server ("/pub/afoev/observer").
    TransferOutcome fetchFtp(const std::string& hostPort, const std::string& remotePath,
                             const std::string& localFile, const std::string& user,
                             const std::string& password) {
        return doFetchFtp(hostPort, remotePath, localFile, user, password);
    }

    // The length of the body `url` would give, as a second request (HEAD) states it; nullopt
    // when the server does not say, refuses, or cannot be reached.
    std::optional<std::int64_t> remoteLength(const std::string& url,
                                             const HttpOptions& options = {}) {
        return doRemoteLength(url, options);
    }

    // The same transfers reduced to made or not.
    bool DownloadFileHttp(const std::string& url, const std::string& file) {
        return fetchHttp(url, file).made();
    }
    bool ftpGet(const std::string& hostPort, const std::string& remotePath,
                const std::string& localFile, const std::string& user,
                const std::string& password) {
        return fetchFtp(hostPort, remotePath, localFile, user, password).made();
    }

    // Nullptr for none. The observer must outlive its installation.
    virtual void setObserver(TransferObserver*) {}
    virtual TransferLimits limits() const { return {}; }
    virtual void setLimits(const TransferLimits&) {}

  protected:
    virtual TransferOutcome doFetchHttp(const std::string& url, const std::string& file,
                                        const HttpOptions& options) = 0;
    virtual TransferOutcome doFetchFtp(const std::string& hostPort, const std::string& remotePath,
                                       const std::string& localFile, const std::string& user,
                                       const std::string& password) = 0;
    virtual std::optional<std::int64_t> doRemoteLength(const std::string&, const HttpOptions&) {
        return std::nullopt;
    }
};

// Other limits for the transfers of one scope, the previous ones restored at its end.
class ScopedTransferLimits {
  public:
    ScopedTransferLimits(Downloader& d, const TransferLimits& l) : d_(d), saved_(d.limits()) {
        d_.setLimits(l);
    }
    ~ScopedTransferLimits() { d_.setLimits(saved_); }
    ScopedTransferLimits(const ScopedTransferLimits&) = delete;
    ScopedTransferLimits& operator=(const ScopedTransferLimits&) = delete;

  private:
    Downloader& d_;
    TransferLimits saved_;
};

// libcurl implementation: certificates checked on HTTPS, redirects followed (HTTP and HTTPS
// only), the system's proxy settings honoured except for the loopback address.
class CurlDownloader : public Downloader {
  public:
    // agentName: sent as the user agent of every request that names none of its own.
    explicit CurlDownloader(std::string agentName);
    ~CurlDownloader() override;

    void setObserver(TransferObserver* o) override { observer_ = o; }
    TransferLimits limits() const override { return limits_; }
    void setLimits(const TransferLimits& l) override { limits_ = l; }
    void setConnectTimeoutSeconds(long s) { limits_.connectSeconds = s; }
    void setStallTimeoutSeconds(long s) { limits_.stallSeconds = s; }
    // Extra certificate authority file (tests); empty uses the system's.
    void setCaFile(std::string path) { caFile_ = std::move(path); }

  protected:
    TransferOutcome doFetchHttp(const std::string& url, const std::string& file,
                                const HttpOptions& options) override;
    TransferOutcome doFetchFtp(const std::string& hostPort, const std::string& remotePath,
                               const std::string& localFile, const std::string& user,
                               const std::string& password) override;
    std::optional<std::int64_t> doRemoteLength(const std::string& url,
                                               const HttpOptions& options) override;

  private:
    struct Request;
    TransferOutcome fetch(const Request& r);

    std::string agent_;
    TransferObserver* observer_ = nullptr;
    TransferLimits limits_;
    std::string caFile_;
};

// The checks and rewriting applied to addresses before a transfer, exposed for tests.
// An http(s) address with blanks around it trimmed and spaces and non-ASCII bytes
// percent-encoded; empty when it is not a usable http or https address.
std::string cleanHttpUrl(std::string_view url);
// "ftp://host:port/%2Fpath" for a full remote path; empty when the host, port or path is unusable.
std::string ftpUrl(std::string_view hostPort, std::string_view remotePath);
// The host of an address ("app.aavso.org" of "https://app.aavso.org/vsp/..."), for the messages;
// the port and any user part left out.
std::string addressHost(std::string_view url);

}  // namespace taliven
