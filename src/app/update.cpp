#include "app/update.h"

#include <stdexcept>

#include "catalogue/textutil.h"

namespace taliven {

std::string programUserAgent(std::string_view executableName) {
    const std::string_view line = kVersionLine;
    const std::string_view tag = "Version ";
    std::string_view version = line.substr(line.find(tag) + tag.size());
    version = version.substr(0, version.find(' '));
    const std::string_view name = trimView(executableName);
    return std::string(name.empty() ? std::string_view("taliven") : name) + "/" +
           std::string(version);
}

std::string updateMessage(std::string_view versionFileText, const MessageTable& m) {
    const std::vector<std::string> lines = splitLines(versionFileText);
    const std::string first = lines.empty() ? std::string() : lines.front();
    if (first == kVersionLine) return m.upToDate;
    return first + m.newVersionSuffix;
}

std::optional<std::string> checkForUpdate(Downloader& d, const std::string& url,
                                          const MessageTable& m, TransferOutcome* outcome) {
    const TransferOutcome o = d.fetchHttp(url, kVersionFile);
    if (outcome) *outcome = o;
    if (!o.made()) return std::nullopt;
    const std::optional<std::string> text = readFile(kVersionFile);
    if (!text)
        throw std::runtime_error(std::string("Unable to read the file ") + kVersionFile + ".");
    return updateMessage(*text, m);
}

}  // namespace taliven
