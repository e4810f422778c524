// SPDX-License-Identifier: GPL-3.0-or-later
#include "archives/afoev_archive.h"

#include <array>
#include <utility>

#include "app/download.h"
#include "catalogue/textutil.h"

namespace taliven {

namespace {

// Fetches the AFOEV measures of one star or of a list and turns their fixed-column lines into
// readable ones. starMeasures and listMeasures build the remote path, call the fetch function they
// are given and pass the text to measureLines, which decodes it line by line with the method table
// and the observer list. ftpMeasureFetch supplies the fetch function that uses the network; any
// other with the same signature will do.
struct Method {
    char code;
    const char* text;
};

// The texts are all padded to 12 characters so that the observer's name starts in the same column
// on every line; a new entry must keep that width.
constexpr std::array<Method, 20> kMethods{{
    {' ', "Visual      "}, {'A', "Photovisual "}, {'B', "Photographic"}, {'C', "panchro.film"},
    {'D', "color film  "}, {'E', "image intens"}, {'F', "PE  U-band  "}, {'G', "PE  B-band  "},
    {'H', "PE  V-band  "}, {'J', "PE  R-band  "}, {'K', "PE  I-band  "}, {'L', "CCD U-band  "},
    {'M', "CCD B-band  "}, {'N', "CCD V-band  "}, {'O', "CCD R-band  "}, {'P', "CCD I-band  "},
    {'Q', "CCD Clear   "}, {'R', "PE  Clear   "}, {'S', "CCD V est.  "}, {'X', "Mech.photom."},
}};

// As wide as the table's texts, so an unknown code leaves the columns aligned.
constexpr std::string_view kNoMethod = "            ";

// Replaces one for one, so widths do not change. The cast matters where char is signed: a byte
// such as 0xE9 would be negative there and be blanked as a control.
void blankControls(std::string& s) {
    for (char& c : s) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) c = ' ';
    }
}

// Anything but "EN" counts as French.
bool french(std::string_view langage) {
    return langage != "EN";
}

}  // namespace

std::string afoevRemotePath(std::string_view abbrev, std::string_view name) {
    return "/pub/afoev/" + lowerAscii(abbrev) + "/" + lowerAscii(name);
}

std::string_view methodDescription(char code) {
    for (const Method& m : kMethods)
        if (m.code == code) return m.text;
    return kNoMethod;
}

std::string observerName(const std::vector<std::string>& observers, std::string_view code) {
    // Searched from the end, so when a code is listed twice the later entry wins. The name lies in
    // columns 1 to 30 and the code in 31 to 33; a code not found is shown itself.
    for (auto it = observers.rbegin(); it != observers.rend(); ++it)
        if (columns(*it, 31, 3) == code) return trim(columns(*it, 1, 30));
    return std::string(code);
}

std::string measureLine(std::string_view line, const std::vector<std::string>& observers) {
    // The method code is the 14th character, read below as line[13]; a shorter line cannot be
    // decoded and is shown as it is, less its trailing blanks.
    if (line.size() < 14) {
        std::string shown = trimRight(line);
        blankControls(shown);
        return shown;
    }
    // The field at columns 15 to 20 may be cut short at the line's end: with three blanks added, a
    // line of 17 characters still fills all six.
    const std::string padded = std::string(line) + "   ";
    std::string out(columns(line, 4, 10));
    out += "  ";
    out += columns(padded, 15, 6);
    out += ' ';
    out += methodDescription(line[13]);
    out += ' ';
    out += observerName(observers, columns(line, 1, 3));
    blankControls(out);
    return out;
}

std::vector<std::string> measureLines(std::string_view fileText,
                                      const std::vector<std::string>& observers) {
    std::vector<std::string> shown;
    for (const std::string& line : splitLines(fileText))
        if (!trimView(line).empty()) shown.push_back(measureLine(line, observers));
    return shown;
}

MeasureFetch ftpMeasureFetch(Downloader& download, std::string hostPort, std::string email,
                             TransferOutcome* failure) {
    // The function returned keeps a reference to the downloader and the bare failure pointer, so
    // both must outlive it; the host and email are its own copies.
    return [&download, hostPort = std::move(hostPort), email = std::move(email),
            failure](const std::string& remotePath) -> std::optional<std::string> {
        const TransferOutcome o =
            download.fetchFtp(hostPort, remotePath, kMeasuresFile, "anonymous", email);
        if (!o.made()) {
            // Written only on a failure, so after several fetches it holds the last one that
            // failed, even if later ones succeeded.
            if (failure) *failure = o;
            return std::nullopt;
        }
        // Every fetch uses this same file, so its text is taken before the next one replaces it.
        return readFile(kMeasuresFile);
    };
}

StarMeasures starMeasures(const Catalogue& cat, int star, const std::vector<std::string>& observers,
                          std::string_view langage, std::string_view serverAddress,
                          const MeasureFetch& fetch) {
    StarMeasures result;
    // Stars are numbered from 1. A number out of range gives an empty result with no fetch and no
    // failure text.
    if (star < 1 || star > cat.CatalogueCount()) return result;
    const variable& v = cat[star];
    const std::string path = afoevRemotePath(cat.abbrev(v), v.Name);
    const std::optional<std::string> text = fetch(path);
    if (!text) {
        // The address serves only this message; the fetch function knows its own server.
        result.failure = path + " NOT downloaded from " + std::string(serverAddress);
        return result;
    }
    result.fetched = true;
    result.lines = measureLines(*text, observers);
    result.title = (french(langage) ? "Mesures AFOEV de " : "AFOEV Measures of ") + v.Name + " " +
                   cat.abbrev(v);
    return result;
}

std::vector<int> listedStars(const Catalogue& cat) {
    std::vector<int> stars;
    for (int n = 1; n <= cat.CatalogueCount(); ++n)
        if (cat[n].InList) stars.push_back(n);
    return stars;
}

std::optional<std::string> listConfirmation(int starCount, std::string_view langage) {
    // Five stars go ahead without a question; six are the first to ask.
    if (starCount <= 5) return std::nullopt;
    return intText(starCount, 5) + (french(langage)
                                        ? " variables à retrouver. Vous êtes sûr de continuer ?"
                                        : " variables to retrieve. Sure to continue ?");
}

ListMeasures listMeasures(const Catalogue& cat, const std::vector<int>& stars,
                          const std::vector<std::string>& observers, const MessageTable& messages,
                          const MeasureFetch& fetch, const ListProgress& progress) {
    ListMeasures result;
    result.title = messages.listMeasuresTitle;
    const int n = static_cast<int>(stars.size());
    for (int k = 1; k <= n; ++k) {
        const int star = stars[static_cast<std::size_t>(k - 1)];
        // A skipped number still counts in n, so the progress total is the length of the list
        // given.
        if (star < 1 || star > cat.CatalogueCount()) continue;
        const variable& v = cat[star];
        const std::string designation = v.Name + " " + cat.abbrev(v);
        // Asked before each fetch; on a refusal the lines already gathered are kept.
        if (progress && !progress(k, n, designation)) {
            result.cancelled = true;
            break;
        }
        const std::optional<std::string> text = fetch(afoevRemotePath(cat.abbrev(v), v.Name));
        // One star's failure does not stop the list, and leaves no line for it.
        if (!text) continue;
        ++result.found;
        result.lines.push_back(messages.measuresForPrefix + designation);
        result.lines.emplace_back();
        for (std::string& line : measureLines(*text, observers))
            result.lines.push_back(std::move(line));
        result.lines.emplace_back();
    }
    // Also reached after a cancel, so the result has at least one line even when nothing was
    // fetched.
    if (result.found == 0) result.lines.push_back(messages.noMeasure);
    return result;
}

}  // namespace taliven
