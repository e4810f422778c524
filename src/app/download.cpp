#include "app/download.h"

namespace taliven {

CurlDownloader::CurlDownloader(std::string agentName) : agent_(std::move(agentName)) {}
CurlDownloader::~CurlDownloader() = default;

bool CurlDownloader::DownloadFileHttp(const std::string&, const std::string&) { return false; }

bool CurlDownloader::ftpGet(const std::string&, const std::string&, const std::string&,
                            const std::string&, const std::string&) {
    return false;
}

}  // namespace taliven
