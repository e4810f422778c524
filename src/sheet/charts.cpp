// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/charts.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/json_answer.h"
#include "catalogue/textutil.h"

namespace taliven {

namespace {

// "&fov=20" when the trimmed text reads as a number, nothing otherwise.
void appendCheckedNumber(std::string& url, const char* key, std::string_view text) {
    // The text is sent as typed, only trimmed and encoded, not rewritten from the number read;
    // `key` brings its own "&" and "=".
    const std::string_view t = trimView(text);
    if (!tryReadNumber(t)) return;
    url += key;
    url += percentEncode(t);
}

// The two halves of the designation are encoded apart and joined by a literal "+", which stands
// for a blank in a query: "SS" and "Cyg" give "&star=SS+Cyg".
void appendStarOrPosition(std::string& url, const ChartRequest& r) {
    if (r.forStar()) {
        url += "&star=";
        url += percentEncode(r.starName);
        url += '+';
        url += percentEncode(r.starAbbrev);
    } else {
        url += "&ra=";
        url += percentEncode(r.ra);
        url += "&dec=";
        url += percentEncode(r.dec);
    }
}

// An address the download service may fetch for a picture: http or https, a host, and no blank
// or control byte (a service answer must not make the program read a local file).
bool isPictureAddress(std::string_view uri) {
    std::size_t rest;
    if (startsWithNoCase(uri, "https://"))
        rest = 8;
    else if (startsWithNoCase(uri, "http://"))
        rest = 7;
    else
        return false;
    if (uri.size() <= rest || uri[rest] == '/') return false;
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and be
    // taken for control bytes.
    for (char c : uri)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F) return false;
    return true;
}

}  // namespace

std::string percentEncode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendPercentEncoded(out, text, ":");
    return out;
}

// A request by star leaves out a field or magnitude limit that is not a number. One by position
// sends both as they stand, even empty, and alone carries the orientation of the chart.
std::string chartRequestUrl(std::string_view vspApi, const ChartRequest& r) {
    std::string url(vspApi);
    if (r.forStar()) {
        url += "?format=json";
        appendCheckedNumber(url, "&fov=", r.fov);
        appendCheckedNumber(url, "&maglimit=", r.maglimit);
        appendStarOrPosition(url, r);
        return url;
    }
    url += "?ra=";
    url += percentEncode(r.ra);
    url += "&dec=";
    url += percentEncode(r.dec);
    url += "&fov=";
    url += percentEncode(trimView(r.fov));
    url += "&maglimit=";
    url += percentEncode(trimView(r.maglimit));
    url += r.eastLeft ? "&east=left" : "&east=right";
    url += r.northUp ? "&north=up" : "&north=down";
    url += "&format=json";
    return url;
}

// Star and position share one form here, and no orientation is sent.
std::string standardsRequestUrl(std::string_view vspApi, const ChartRequest& r) {
    std::string url(vspApi);
    url += "?format=json";
    appendCheckedNumber(url, "&fov=", r.fov);
    appendCheckedNumber(url, "&maglimit=", r.maglimit);
    appendStarOrPosition(url, r);
    return url;
}

namespace {

// The first texts of an "errors" member ({"star":["Unknown star"]} gives "star: Unknown star"),
// read a few levels deep only, and shortened.
void collectErrors(const nlohmann::json& j, int depth, std::string& out) {
    // Both limits are tested on entry, so deep or long documents end the walk early. One long text
    // may still be added whole; errorsText cuts it. Numbers, booleans and nulls add nothing.
    if (out.size() > 200 || depth > 3) return;
    if (j.is_string()) {
        // No separator after a blank, so that the first text follows its key directly:
        // {"star":["Unknown star","Check name"]} gives "star: Unknown star; Check name".
        if (!out.empty() && out.back() != ' ') out += "; ";
        out += j.get_ref<const std::string&>();
    } else if (j.is_object()) {
        for (auto it = j.begin(); it != j.end() && out.size() <= 200; ++it) {
            if (!out.empty()) out += "; ";
            out += it.key() + ": ";
            collectErrors(it.value(), depth + 1, out);
        }
    } else if (j.is_array()) {
        for (const nlohmann::json& e : j) {
            if (out.size() > 200) break;
            collectErrors(e, depth + 1, out);
        }
    }
}

std::string errorsText(const nlohmann::json& err) {
    std::string out;
    collectErrors(err, 0, out);
    // Line breaks and other control characters become blanks, so the message stays on one line.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    if (out.size() > 200) {
        // Steps back from byte 200 while it is a UTF-8 continuation byte, so that no character is
        // cut in two: a two-byte letter at 199 and 200 is dropped whole and 199 bytes remain
        // before the dots.
        std::size_t n = 200;
        while (n > 0 && (static_cast<unsigned char>(out[n]) & 0xC0) == 0x80) --n;
        out.resize(n);
        out += "...";
    }
    return out;
}

}  // namespace

AnswerForm jsonAnswerForm(std::string_view firstLine) {
    AnswerForm f;
    const std::string_view t = trimView(firstLine);
    // A JSON answer opens an object or an array; one that opens so but does not read whole is
    // a broken answer of the service, said by its reader.
    f.html = !t.empty() && t.front() == '<';
    // An empty line counts as JSON, so it is not reported as another kind of answer. Plain text
    // such as "Bad gateway" sets neither flag.
    f.json = t.empty() || t.front() == '{' || t.front() == '[';
    return f;
}

std::string chartErrorsText(std::string_view document) {
    const std::optional<nlohmann::json> parsed = parseJsonAnswer(document);
    // Text that does not parse, or is not an object, gives the same empty result as a document
    // without errors.
    if (!parsed || !parsed->is_object()) return {};
    const auto err = parsed->find("errors");
    return err == parsed->end() ? std::string() : errorsText(*err);
}

ChartRequest supernovaFieldRequest(const T_sn& sn, std::string_view fov, bool northUp,
                                   bool eastLeft) {
    // Each blank inside the trimmed coordinate becomes a colon: "12 34 56.7" gives "12:34:56.7".
    auto colons = [](std::string_view s) {
        std::string t = trim(s);
        for (char& c : t)
            if (c == ' ') c = ':';
        return t;
    };
    ChartRequest r;
    r.ra = colons(sn.RA);
    r.dec = colons(sn.Dec);
    r.fov = std::string(fov);
    r.maglimit = "16";
    r.northUp = northUp;
    r.eastLeft = eastLeft;
    return r;
}

// The kind changes only when something definite is recognised: an answer that is not JSON, a
// refusal, or a picture with an acceptable address. Every other return leaves the kind ChartAnswer
// starts with.
ChartAnswer readChartAnswer(std::string_view firstLine) {
    ChartAnswer a;
    const std::optional<nlohmann::json> parsed = parseJsonAnswer(firstLine);
    if (!parsed) {
        // A text that opens like JSON but does not parse keeps the initial kind; only another
        // opening makes it NotJson.
        const AnswerForm form = jsonAnswerForm(firstLine);
        if (!form.json) a.kind = ChartAnswer::Kind::NotJson;
        a.html = form.html;
        return a;
    }
    if (!parsed->is_object()) return a;
    const nlohmann::json& doc = *parsed;
    // Only the document's own "errors" member is a refusal: a comparison star's comment may
    // hold the word.
    if (const auto err = doc.find("errors"); err != doc.end()) {
        a.kind = ChartAnswer::Kind::Error;
        a.detail = errorsText(*err);
        return a;
    }
    const auto it = doc.find("image_uri");
    if (it == doc.end() || !it->is_string()) return a;
    const std::string& uri = it->get_ref<const std::string&>();
    if (!isPictureAddress(uri)) return a;
    a.kind = ChartAnswer::Kind::Picture;
    a.imageUri = uri;
    const auto id = doc.find("chartid");
    if (id != doc.end() && id->is_string()) {
        const std::string& text = id->get_ref<const std::string&>();
        // The identifier is kept only when it is 1 to 20 ASCII letters or digits. Otherwise it is
        // left unset, and the picture still counts.
        const bool plain =
            !text.empty() && text.size() <= 20 && std::all_of(text.begin(), text.end(), [](char c) {
                return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
            });
        if (plain) a.chartId = text;
    }
    return a;
}

std::string unreadableChartAnswerMessage(bool french) {
    return french ? "La réponse du service de cartes de l'AAVSO ne donne pas d'adresse de carte : "
                    "aucune carte n'a été chargée."
                  : "The answer of the AAVSO chart service gives no chart address: no chart was "
                    "loaded.";
}

std::string answerFileUnavailableMessage(const std::string& file, bool french) {
    return french ? "Impossible de lire la réponse du service AAVSO (" + file + ")."
                  : "Unable to read the answer of the AAVSO service (" + file + ").";
}

std::string unreadablePictureMessage(const std::string& file, bool french) {
    return french ? "La carte téléchargée n'est pas une image lisible (" + file + ")."
                  : "The downloaded chart is not a readable picture (" + file + ").";
}

// No value means that the file could not be opened as a regular file; an empty file gives an empty
// line instead.
std::optional<std::string> readFirstLine(const std::string& path) {
    if (!isRegularFile(path)) return std::nullopt;
    // Binary mode leaves the line ends as they are on every platform. The cut at the first
    // carriage return below then handles both CR LF and a lone CR.
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string line;
    std::getline(in, line, '\n');
    const auto cr = line.find('\r');
    if (cr != std::string::npos) line.resize(cr);
    return line;
}

std::string safeFileBase(std::string_view name) {
    std::string s(name);
    for (char& c : s)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < ' ' || c == 0x7F) c = '_';
    // A run of two or more dots becomes underscores, single dots stay: "a..b" gives "a__b". The
    // test on i + 1 also covers an empty name without wrapping.
    for (std::size_t i = 0; i + 1 < s.size(); ++i)
        if (s[i] == '.' && s[i + 1] == '.') {
            std::size_t j = i;
            while (j < s.size() && s[j] == '.') s[j++] = '_';
            // The loop's own step then passes over the character after the run, which is not a dot
            // and so cannot begin another.
            i = j;
        }
    // A name must remain: an empty one would leave the extension alone, and "." means the
    // directory itself.
    if (s.empty() || s == ".") s = "_";
    return s;
}

// The path operator discards the directory when the right side is absolute, so `fileName` has to
// be a bare name; the two callers below pass theirs through safeFileBase.
std::string chartPath(const std::string& chartDir, const std::string& fileName) {
    return (std::filesystem::path(chartDir) / fileName).string();
}

std::string starChartPath(const std::string& chartDir, const std::string& designation,
                          std::string_view extension) {
    // The extension is added after the name is cleaned and is used as given, so it must bring its
    // own dot.
    return chartPath(chartDir, safeFileBase(designation) + std::string(extension));
}

std::string supernovaChartPath(const std::string& chartDir, const std::string& snName) {
    // Trimmed first, since safeFileBase keeps blanks and they would end up in the file name.
    return chartPath(chartDir, safeFileBase(trimView(snName)) + ".png");
}

}  // namespace taliven
