#include "app/download.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "catalogue/textutil.h"

namespace taliven {

namespace {

// The body of a transfer, written to "<target>.XXXXXX" in the target's directory and renamed over
// the target by commit(); removed when the transfer does not end well.
class PartFile {
  public:
    explicit PartFile(const std::string& target) : target_(target) {
        if (target.empty()) return;
        std::vector<char> name(target.begin(), target.end());
        for (char c : std::string_view(".XXXXXX")) name.push_back(c);
        name.push_back('\0');
        int fd = ::mkstemp(name.data());
        if (fd < 0) return;
        temp_.assign(name.data());
        // mkstemp gives 0600; the stored file gets the mode of the file it replaces, or the
        // usual one for a new file.
        struct stat st {};
        mode_t mode;
        if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            mode = st.st_mode & 07777;
        } else {
            const mode_t mask = ::umask(022);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        ::fchmod(fd, mode);
        file_ = ::fdopen(fd, "wb");
        if (!file_) {
            ::close(fd);
            ::unlink(temp_.c_str());
            temp_.clear();
        }
    }
    ~PartFile() {
        if (file_) std::fclose(file_);
        if (!temp_.empty()) ::unlink(temp_.c_str());
    }
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    bool ok() const { return file_ != nullptr; }
    bool write(const char* data, std::size_t n) {
        return n == 0 || std::fwrite(data, 1, n, file_) == n;
    }
    bool commit() {
        const bool written = std::fflush(file_) == 0 && !std::ferror(file_);
        const bool closed = std::fclose(file_) == 0;
        file_ = nullptr;
        if (!written || !closed) return false;
        if (::rename(temp_.c_str(), target_.c_str()) != 0) return false;
        temp_.clear();
        return true;
    }

  private:
    std::string target_;
    std::string temp_;
    std::FILE* file_ = nullptr;
};

struct Transfer {
    PartFile* out;
    TransferObserver* observer;
    bool cancelled = false;
};

std::size_t writeBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    return t->out->write(data, n) ? n : 0;
}

int onProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    if (!t->observer->progress(static_cast<std::int64_t>(dlnow),
                               static_cast<std::int64_t>(dltotal))) {
        t->cancelled = true;
        return 1;
    }
    return 0;
}

// The user's proxy exceptions, plus the loopback address, which never goes through a proxy.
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

void curlInitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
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
    bool ftp = false;
    std::string user;
    std::string password;
};

CurlDownloader::CurlDownloader(std::string agentName) : agent_(std::move(agentName)) {
    curlInitOnce();
}

CurlDownloader::~CurlDownloader() = default;

bool CurlDownloader::DownloadFileHttp(const std::string& url, const std::string& file) {
    Request r;
    r.url = cleanHttpUrl(url);
    r.file = file;
    if (r.url.empty()) return false;
    return fetch(r);
}

bool CurlDownloader::ftpGet(const std::string& hostPort, const std::string& remotePath,
                            const std::string& localFile, const std::string& user,
                            const std::string& password) {
    Request r;
    r.url = ftpUrl(hostPort, remotePath);
    r.file = localFile;
    r.ftp = true;
    r.user = user;
    r.password = password;
    if (r.url.empty()) return false;
    return fetch(r);
}

bool CurlDownloader::fetch(const Request& r) {
    PartFile out(r.file);
    if (!out.ok()) return false;
    CURL* h = curl_easy_init();
    if (!h) return false;
    Transfer t{&out, observer_};
    const std::string noProxy = noProxyList();

    curl_easy_setopt(h, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_USERAGENT, agent_.c_str());
    curl_easy_setopt(h, CURLOPT_NOPROXY, noProxy.c_str());
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, limits_.connectSeconds);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, limits_.stallSeconds);
    curl_easy_setopt(h, CURLOPT_TIMEOUT, limits_.totalSeconds);
    if (r.ftp) {
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
        curl_easy_setopt(h, CURLOPT_USERNAME, r.user.c_str());
        curl_easy_setopt(h, CURLOPT_PASSWORD, r.password.c_str());
        curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, limits_.stallSeconds);
    } else {
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(h, CURLOPT_MAXREDIRS, 20L);
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!caFile_.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, caFile_.c_str());
    }
    if (observer_) {
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
        observer_->started(r.url, r.file);
    }
    const CURLcode rc = curl_easy_perform(h);
    curl_easy_cleanup(h);
    if (observer_) observer_->finished();
    // Any answer of the server, error pages included, is a made fetch; only a transfer that
    // could not be made or did not end (refused, cut short, timed out, cancelled) fails.
    if (rc != CURLE_OK || t.cancelled) return false;
    return out.commit();
}

}  // namespace taliven
