// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/download.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <type_traits>
#include <vector>

#include "catalogue/files.h"
#include "catalogue/textutil.h"

namespace taliven {

namespace {

// libcurl is opened on the first transfer, not linked: linked, it and the two dozen libraries it
// needs (TLS, Kerberos, LDAP, SSH...) would be loaded and resolved at every start, for a program
// that often downloads nothing. The functions below are libcurl's own, by their names.
struct CurlApi {
    bool loaded = false;
    CURL* (*easyInit)() = nullptr;
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyPerform)(CURL*) = nullptr;
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
    void (*easyCleanup)(CURL*) = nullptr;
    CURLcode (*globalInit)(long) = nullptr;
    CURLM* (*multiInit)() = nullptr;
    CURLMcode (*multiAddHandle)(CURLM*, CURL*) = nullptr;
    CURLMcode (*multiPerform)(CURLM*, int*) = nullptr;
    CURLMsg* (*multiInfoRead)(CURLM*, int*) = nullptr;
    CURLMcode (*multiPoll)(CURLM*, curl_waitfd[], unsigned int, int, int*) = nullptr;
    CURLMcode (*multiRemoveHandle)(CURLM*, CURL*) = nullptr;
    CURLMcode (*multiCleanup)(CURLM*) = nullptr;
};

// The stand-in while libcurl cannot be opened: no transfer starts, each fails as one that could
// not.
CURL* noEasyInit() {
    return nullptr;
}

const CurlApi& curlApi() {
    static const CurlApi api = [] {
        CurlApi a;
        a.easyInit = &noEasyInit;
        void* lib = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return a;
        const auto take = [lib](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(::dlsym(lib, name));
            return fn != nullptr;
        };
        CurlApi c;
        const bool all =
            take(c.easyInit, "curl_easy_init") && take(c.easySetopt, "curl_easy_setopt") &&
            take(c.easyPerform, "curl_easy_perform") && take(c.easyGetinfo, "curl_easy_getinfo") &&
            take(c.easyCleanup, "curl_easy_cleanup") && take(c.globalInit, "curl_global_init") &&
            take(c.multiInit, "curl_multi_init") &&
            take(c.multiAddHandle, "curl_multi_add_handle") &&
            take(c.multiPerform, "curl_multi_perform") &&
            take(c.multiInfoRead, "curl_multi_info_read") && take(c.multiPoll, "curl_multi_poll") &&
            take(c.multiRemoveHandle, "curl_multi_remove_handle") &&
            take(c.multiCleanup, "curl_multi_cleanup");
        if (!all) return a;
        c.loaded = true;
        c.globalInit(CURL_GLOBAL_DEFAULT);
        return c;
    }();
    return api;
}

}  // namespace

namespace {

// The body goes to a FileReplacement of the target (its own temporary name, the target's mode
// and links kept, a read-only target refused), which replaces the target only when the transfer
// has ended well.
// The start of a refusal's body kept for the caller (an API's error document is short).
constexpr std::size_t kRefusalBodyCap = 64 * 1024;

struct Transfer {
    FileReplacement* out = nullptr;
    TransferObserver* observer = nullptr;
    std::int64_t maxBytes = 0;  // of the stored body; 0 for no limit
    bool tooLarge = false;      // the body went beyond maxBytes: the transfer was stopped
    bool http = true;
    bool cancelled = false;
    bool writeFailed = false;  // the local file refused the bytes
    bool refusalBody = false;  // the body belongs to an answer with a status other than 2xx
    bool refusalBodyFull = false;
    int status = 0;      // status of the last HTTP status line or FTP reply seen
    std::string reason;  // its text
    int retryAfter = -1;
    std::string body;  // the refusal's body, up to kRefusalBodyCap
    std::int64_t received = 0;
    bool chunked = false;  // the answer's body comes in chunks, the last one saying it ended
};

std::size_t writeBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    t->received += static_cast<std::int64_t>(n);
    if (t->http && (t->status < 200 || t->status > 299)) t->refusalBody = true;
    if (t->refusalBody) {
        const std::size_t room = kRefusalBodyCap - t->body.size();
        t->body.append(data, std::min(n, room));
        if (n <= room) return n;
        // Enough to say what the server meant; the rest is not worth the wait.
        t->refusalBodyFull = true;
        return 0;
    }
    // Without a Content-Length the size is known only as the body comes in.
    if (t->maxBytes > 0 && t->received > t->maxBytes) {
        t->tooLarge = true;
        return 0;
    }
    if (t->out->write(data, n)) return n;
    t->writeFailed = true;
    return 0;
}

// Status lines ("HTTP/1.1 429 Too Many Requests"), Retry-After, and FTP replies ("550 No such
// file"). A redirect's status line starts a new answer, whose own lines replace the old ones.
std::size_t readHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    const std::string_view line = trimView(std::string_view(data, n));
    auto codeAt = [&](std::size_t pos) {
        if (line.size() < pos + 3) return -1;
        const auto code = tryReadInt(line.substr(pos, 3));
        if (!code || line.substr(pos, 3).find_first_not_of("0123456789") != std::string::npos)
            return -1;
        return static_cast<int>(*code);
    };
    if (t->http) {
        if (startsWithNoCase(line, "http/")) {
            const std::size_t sp = line.find(' ');
            const int code = sp == std::string_view::npos ? -1 : codeAt(sp + 1);
            if (code >= 0) {
                t->status = code;
                t->reason = std::string(trimView(line.substr(std::min(line.size(), sp + 4))));
                t->retryAfter = -1;
                t->chunked = false;
            }
        } else if (startsWithNoCase(line, "transfer-encoding:")) {
            t->chunked = lowerAscii(line).find("chunked") != std::string::npos;
        } else if (startsWithNoCase(line, "retry-after:")) {
            const auto seconds = tryReadInt(line.substr(12));
            if (seconds && *seconds >= 0)
                t->retryAfter = static_cast<int>(std::min<std::int64_t>(*seconds, 7 * 24 * 3600));
        }
    } else if (const int code = codeAt(0); code >= 0) {
        t->status = code;
        t->reason = std::string(trimView(line.substr(3)));
    }
    return n;
}

// Runs the transfer, telling the observer about it at least every 0.1 s even while the server
// sends nothing, so that the windows repaint and Cancel is answered at once.
CURLcode performTelling(CURL* h, Transfer& t) {
    if (!t.observer) return curlApi().easyPerform(h);
    CURLM* m = curlApi().multiInit();
    if (!m) return CURLE_OUT_OF_MEMORY;
    curlApi().multiAddHandle(m, h);
    CURLcode rc = CURLE_OK;
    for (;;) {
        int running = 0;
        if (curlApi().multiPerform(m, &running) != CURLM_OK) {
            rc = CURLE_RECV_ERROR;
            break;
        }
        int left = 0;
        bool done = false;
        while (CURLMsg* msg = curlApi().multiInfoRead(m, &left)) {
            if (msg->msg == CURLMSG_DONE) {
                rc = msg->data.result;
                done = true;
            }
        }
        done = done || running == 0;
        curl_off_t total = 0;
        curlApi().easyGetinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
        const bool goOn =
            t.observer->progress(t.received, total > 0 ? static_cast<std::int64_t>(total) : 0);
        if (done) break;
        if (!goOn) {
            t.cancelled = true;
            rc = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        curlApi().multiPoll(m, nullptr, 0, 100, nullptr);
    }
    curlApi().multiRemoveHandle(m, h);
    curlApi().multiCleanup(m);
    return rc;
}

// The user's proxy exceptions, plus the loopback address, which never goes through a proxy.
// HTTP and HTTPS only, redirections included, with the server's certificate checked.
void httpOnly(CURL* h, const std::string& caFile) {
    curlApi().easySetopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curlApi().easySetopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curlApi().easySetopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curlApi().easySetopt(h, CURLOPT_MAXREDIRS, 20L);
    curlApi().easySetopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curlApi().easySetopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.empty()) curlApi().easySetopt(h, CURLOPT_CAINFO, caFile.c_str());
}

std::string noProxyList() {
    std::string list;
    for (const char* name : {"no_proxy", "NO_PROXY"}) {
        if (const char* v = std::getenv(name); v && *v) {
            list = v;
            break;
        }
    }
    if (!list.empty()) list += ',';
    return list + "127.0.0.1,localhost,::1";
}

bool validHost(std::string_view host) {
    if (host.empty()) return false;
    if (host.front() == '[') {
        if (host.size() < 3 || host.back() != ']') return false;
        for (char c : host.substr(1, host.size() - 2))
            if (!(std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.'))
                return false;
        return true;
    }
    for (char c : host) {
        const auto u = static_cast<unsigned char>(c);
        if (!(std::isalnum(u) || c == '.' || c == '-' || c == '_')) return false;
    }
    return true;
}

}  // namespace

std::string cleanHttpUrl(std::string_view url) {
    url = trimView(url);
    if (!startsWithNoCase(url, "http://") && !startsWithNoCase(url, "https://")) return {};
    std::string out;
    out.reserve(url.size());
    for (char ch : url) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) return {};
        if (c == ' ' || c >= 0x80)
            appendPercentEscape(out, c);
        else
            out += ch;
    }
    return out;
}

std::string ftpUrl(std::string_view hostPort, std::string_view remotePath) {
    hostPort = trimView(hostPort);
    std::string_view host = hostPort;
    std::string_view port = "21";
    const std::size_t close = hostPort.rfind(']');
    const std::size_t colon = hostPort.rfind(':');
    if (colon != std::string_view::npos && (close == std::string_view::npos || colon > close)) {
        host = hostPort.substr(0, colon);
        port = hostPort.substr(colon + 1);
    }
    if (!validHost(host)) return {};
    const auto portNumber = tryReadInt(port);
    if (port.empty() || !portNumber || *portNumber < 1 || *portNumber > 65535 ||
        port.find_first_not_of("0123456789") != std::string_view::npos)
        return {};
    if (remotePath.empty()) return {};
    std::string out = "ftp://" + std::string(host) + ":" + std::string(port) + "/";
    std::size_t i = 0;
    // "%2F" makes the path absolute instead of relative to the login directory.
    if (remotePath.front() == '/') {
        out += "%2F";
        i = 1;
    }
    bool hasName = false;
    for (; i < remotePath.size(); ++i) {
        const auto c = static_cast<unsigned char>(remotePath[i]);
        // A line break would end the FTP command and start another.
        if (c < 0x20 || c == 0x7f) return {};
        if (c == '/' || isUrlUnreserved(c))
            out += static_cast<char>(c);
        else
            appendPercentEscape(out, c);
        hasName = hasName || c != '/';
    }
    if (!hasName || remotePath.back() == '/') return {};
    return out;
}

struct CurlDownloader::Request {
    std::string url;
    std::string file;
    std::string agent;
    std::string host;  // for the outcome
    bool ftp = false;
    std::string user;
    std::string password;
};

CurlDownloader::CurlDownloader(std::string agentName) : agent_(std::move(agentName)) {}

CurlDownloader::~CurlDownloader() = default;

TransferOutcome CurlDownloader::doFetchHttp(const std::string& url, const std::string& file,
                                            const HttpOptions& options) {
    Request r;
    r.url = cleanHttpUrl(url);
    r.file = file;
    r.agent = options.userAgent.empty() ? agent_ : options.userAgent;
    r.host = addressHost(trimView(url));
    if (r.url.empty()) return TransferOutcome::noAnswer(TransferOutcome::Why::BadAddress, r.host);
    // A user agent is one header line: a line break in it would start another header.
    for (unsigned char c : r.agent)
        if (c < 0x20 || c == 0x7f)
            return TransferOutcome::noAnswer(TransferOutcome::Why::BadAddress, r.host);
    return fetch(r);
}

TransferOutcome CurlDownloader::doFetchFtp(const std::string& hostPort,
                                           const std::string& remotePath,
                                           const std::string& localFile, const std::string& user,
                                           const std::string& password) {
    Request r;
    r.url = ftpUrl(hostPort, remotePath);
    r.file = localFile;
    r.ftp = true;
    r.user = user;
    r.password = password;
    r.agent = agent_;
    r.host = addressHost("ftp://" + std::string(trimView(hostPort)));
    if (r.url.empty()) {
        TransferOutcome o = TransferOutcome::noAnswer(TransferOutcome::Why::BadAddress, r.host);
        o.ftp = true;
        return o;
    }
    return fetch(r);
}

namespace {

TransferOutcome::Why whyOf(CURLcode rc, const char* error, std::int64_t received) {
    using Why = TransferOutcome::Why;
    switch (rc) {
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
            return Why::BadAddress;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return Why::HostNotFound;
        case CURLE_COULDNT_CONNECT:
            return Why::ConnectionRefused;
        case CURLE_OPERATION_TIMEDOUT:
            // The speed floor and the time limits end with the same code; only the text differs.
            return received > 0 && std::string_view(error).find("too slow") != std::string::npos
                       ? Why::TooSlow
                       : Why::TimedOut;
        case CURLE_FILESIZE_EXCEEDED:
            return Why::TooLarge;
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
        case CURLE_BAD_CONTENT_ENCODING:
            return Why::CutShort;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
            return Why::SecureChannel;
        default:
            return Why::Other;
    }
}

}  // namespace

TransferOutcome CurlDownloader::fetch(const Request& r) {
    FileReplacement out(r.file);
    if (!out.ok()) return TransferOutcome::notStored(r.file);
    CURL* h = curlApi().easyInit();
    if (!h) return TransferOutcome::noAnswer(TransferOutcome::Why::Other, r.host);
    Transfer t;
    t.out = &out;
    t.observer = observer_;
    t.http = !r.ftp;
    t.maxBytes = limits_.maxBytes;
    char error[CURL_ERROR_SIZE] = {};
    const std::string noProxy = noProxyList();

    curlApi().easySetopt(h, CURLOPT_URL, r.url.c_str());
    curlApi().easySetopt(h, CURLOPT_NOSIGNAL, 1L);
    curlApi().easySetopt(h, CURLOPT_USERAGENT, r.agent.c_str());
    curlApi().easySetopt(h, CURLOPT_ERRORBUFFER, error);
    curlApi().easySetopt(h, CURLOPT_HEADERFUNCTION, readHeader);
    curlApi().easySetopt(h, CURLOPT_HEADERDATA, &t);
    curlApi().easySetopt(h, CURLOPT_NOPROXY, noProxy.c_str());
    curlApi().easySetopt(h, CURLOPT_WRITEFUNCTION, writeBody);
    curlApi().easySetopt(h, CURLOPT_WRITEDATA, &t);
    curlApi().easySetopt(h, CURLOPT_CONNECTTIMEOUT, limits_.connectSeconds);
    // A server that trickles a few bytes a second is as good as silent.
    curlApi().easySetopt(h, CURLOPT_LOW_SPEED_LIMIT, limits_.lowSpeedBytes);
    curlApi().easySetopt(h, CURLOPT_LOW_SPEED_TIME, limits_.stallSeconds);
    if (limits_.maxBytes > 0)
        curlApi().easySetopt(h, CURLOPT_MAXFILESIZE_LARGE,
                             static_cast<curl_off_t>(limits_.maxBytes));
    curlApi().easySetopt(h, CURLOPT_TIMEOUT, limits_.totalSeconds);
    if (r.ftp) {
        curlApi().easySetopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
        curlApi().easySetopt(h, CURLOPT_USERNAME, r.user.c_str());
        curlApi().easySetopt(h, CURLOPT_PASSWORD, r.password.c_str());
        curlApi().easySetopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, limits_.stallSeconds);
    } else {
        httpOnly(h, caFile_);
    }
    if (observer_) observer_->started(r.url, r.file);
    const CURLcode rc = performTelling(h, t);
    // The length the answer announced (HTTP Content-Length, the FTP server's size of the file),
    // which libcurl holds the body to: a body that stops short of it is a failed transfer.
    curl_off_t announced = -1;
    curlApi().easyGetinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    if (!r.ftp && t.retryAfter < 0) {
        // Retry-After given as a date: curl turns it into seconds from now.
        curl_off_t after = 0;
        if (curlApi().easyGetinfo(h, CURLINFO_RETRY_AFTER, &after) == CURLE_OK && after > 0)
            t.retryAfter = static_cast<int>(std::min<curl_off_t>(after, 7 * 24 * 3600));
    }
    curlApi().easyCleanup(h);
    if (observer_) observer_->finished();

    using Result = TransferOutcome::Result;
    TransferOutcome o;
    o.ftp = r.ftp;
    o.host = r.host;
    o.status = t.status;
    if (t.cancelled) {
        o.result = Result::Cancelled;
    } else if (!r.ftp &&
               (t.status >= 400 || (rc == CURLE_OK && (t.status < 200 || t.status > 299)) ||
                t.refusalBodyFull)) {
        // The server answered, with something other than the answer asked for.
        o.result = Result::Refused;
        o.reason = t.reason;
        o.retryAfter = t.retryAfter;
        o.body = std::move(t.body);
    } else if (r.ftp && rc != CURLE_OK && t.status >= 400) {
        o.result = Result::Refused;
        o.reason = t.reason;
    } else if (t.tooLarge) {
        o.result = Result::NoAnswer;
        o.why = TransferOutcome::Why::TooLarge;
    } else if (t.writeFailed) {
        o.result = Result::NotStored;
        o.file = r.file;
    } else if (rc != CURLE_OK) {
        o.result = Result::NoAnswer;
        o.why = whyOf(rc, error, t.received);
    } else if (out.commit()) {
        o.result = Result::Made;
        o.bytes = t.received;
        o.endKnown = announced >= 0 || t.chunked;
    } else {
        o.result = Result::NotStored;
        o.file = r.file;
    }
    return o;
}

std::optional<std::int64_t> CurlDownloader::doRemoteLength(const std::string& url,
                                                           const HttpOptions& options) {
    const std::string clean = cleanHttpUrl(url);
    const std::string agent = options.userAgent.empty() ? agent_ : options.userAgent;
    if (clean.empty()) return std::nullopt;
    for (unsigned char c : agent)
        if (c < 0x20 || c == 0x7f) return std::nullopt;
    CURL* h = curlApi().easyInit();
    if (!h) return std::nullopt;
    const std::string noProxy = noProxyList();
    curlApi().easySetopt(h, CURLOPT_URL, clean.c_str());
    curlApi().easySetopt(h, CURLOPT_NOBODY, 1L);
    curlApi().easySetopt(h, CURLOPT_NOSIGNAL, 1L);
    curlApi().easySetopt(h, CURLOPT_USERAGENT, agent.c_str());
    curlApi().easySetopt(h, CURLOPT_NOPROXY, noProxy.c_str());
    curlApi().easySetopt(h, CURLOPT_CONNECTTIMEOUT, limits_.connectSeconds);
    curlApi().easySetopt(h, CURLOPT_TIMEOUT, limits_.connectSeconds + limits_.stallSeconds);
    httpOnly(h, caFile_);
    std::optional<std::int64_t> length;
    long status = 0;
    curl_off_t size = -1;
    if (curlApi().easyPerform(h) == CURLE_OK &&
        curlApi().easyGetinfo(h, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status >= 200 &&
        status <= 299 &&
        curlApi().easyGetinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size) == CURLE_OK &&
        size >= 0)
        length = static_cast<std::int64_t>(size);
    curlApi().easyCleanup(h);
    return length;
}

std::string timeLimitText(long totalSeconds, bool french) {
    if (totalSeconds <= 0) return {};
    const std::string amount = totalSeconds % 60 == 0 ? std::to_string(totalSeconds / 60) + " min"
                                                      : std::to_string(totalSeconds) + " s";
    return (french ? "Durée maximale : " : "Time limit: ") + amount;
}

std::string addressHost(std::string_view url) {
    std::size_t start = url.find("://");
    start = start == std::string_view::npos ? 0 : start + 3;
    std::string_view rest = url.substr(start);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (const std::size_t at = rest.rfind('@'); at != std::string_view::npos)
        rest.remove_prefix(at + 1);
    if (!rest.empty() && rest.front() == '[')
        return std::string(rest.substr(0, rest.find(']') + 1));
    return std::string(rest.substr(0, rest.find(':')));
}

}  // namespace taliven
