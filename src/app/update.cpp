// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/update.h"

#include <stdexcept>

#include "catalogue/textutil.h"

namespace taliven {

// Names the program in its requests and tells whether the published version line differs from its
// own. Both rest on kVersionLine: programUserAgent cuts out what lies between "Version " and the
// next space, so the line must keep that form, while updateMessage compares it whole.
// checkForUpdate fetches the file, reads its start and passes that to updateMessage.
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
    std::string_view first = versionFileText.substr(0, versionFileText.find_first_of("\r\n"));
    if (first == kVersionLine) return m.upToDate;
    // A version line is a few dozen characters; a longer one (an error page, a runaway file)
    // is shown shortened, never cutting a UTF-8 sequence.
    if (first.size() <= kVersionLineShown) return std::string(first) + m.newVersionSuffix;
    // first[n] is the first byte dropped. If a two-byte character fills bytes 99 and 100, n steps
    // back to 99 and the character is left out whole.
    std::size_t n = kVersionLineShown;
    while (n > 0 && (static_cast<unsigned char>(first[n]) & 0xC0) == 0x80) --n;
    return std::string(first.substr(0, n)) + "..." + m.newVersionSuffix;
}

std::optional<std::string> checkForUpdate(Downloader& d, const std::string& url,
                                          const MessageTable& m, TransferOutcome* outcome) {
    const TransferOutcome o = d.fetchHttp(url, kVersionFile);
    if (outcome) *outcome = o;
    // Must come before the read: a file left by an earlier check could otherwise be taken for the
    // answer.
    if (!o.made()) return std::nullopt;
    const std::optional<std::string> text = readFileStart(kVersionFile, kVersionReadLimit);
    if (!text) throw FileError(whyUnreadable(kVersionFile));
    return updateMessage(*text, m);
}

}  // namespace taliven
