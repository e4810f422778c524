// SPDX-License-Identifier: GPL-3.0-or-later
// The update check: the first line of the version file published on the program's web site
// against this program's version line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/download.h"
#include "app/language.h"

namespace taliven {

inline constexpr const char* kVersionFile = "derniere_version.txt";
// Of the version file only the start is read, and of its first line this many bytes are shown.
inline constexpr std::size_t kVersionReadLimit = 4096;
inline constexpr std::size_t kVersionLineShown = 100;

// The User-Agent of the program's requests: its executable's name, "/", the version of the
// version line ("taliven/1.6.1"). The TNS alone gets its own marker instead.
std::string programUserAgent(std::string_view executableName);

// The message for a version file's text. A plain equality of the lines, not an ordering of
// version numbers: any other first line (an older one, one with a trailing space, none at all)
// is announced as available.
std::string updateMessage(std::string_view versionFileText, const MessageTable& m);

// Fetches `url` into derniere_version.txt (left there) and gives the message to show; nullopt
// when the download failed (an error status included: a missing version file is no news of a
// version), with what became of it in `outcome` when given. Throws std::runtime_error naming
// the file when the file of a made fetch cannot be read.
std::optional<std::string> checkForUpdate(Downloader& d, const std::string& url,
                                          const MessageTable& m,
                                          TransferOutcome* outcome = nullptr);

}  // namespace taliven
