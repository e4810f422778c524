// SPDX-License-Identifier: GPL-3.0-or-later
// AAVSO finding charts: the request addresses of the VSP chart API, the reading of its answers,
// and the names of the chart files in the chart directory.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "catalogue/variable.h"

namespace taliven {

inline constexpr const char* kChartAnswerFile = "variable.json";
inline constexpr const char* kZoneChartFile = "zone.png";

// What the chart and standards requests read from the Variable sheet.
struct ChartRequest {
    std::string shownName;   // LabeledEdit8: empty after "Efface", then the typed position is used
    std::string starName;    // Name of CurrentStar
    std::string starAbbrev;  // Abbrev of its constellation
    std::string ra;          // LabeledEdit14, as typed
    std::string dec;         // LabeledEdit15, as typed
    std::string fov;         // EditTailleChamp (arcminutes)
    std::string maglimit;    // EditMagLimit
    bool northUp = true;     // CheckBoxNord
    bool eastLeft = true;    // CheckBoxEst

    bool forStar() const { return !shownName.empty(); }
};

// Percent-encodes a text placed inside a query value: every byte but letters, digits, "-", ".",
// "_", "~" and ":" (kept so that sexagesimal positions stay readable). A "+" typed in a
// declination thus reaches the server as a plus sign rather than a space.
std::string percentEncode(std::string_view text);

// The VSP chart API request of the chart retrieval: for a star, format, the checked fov and
// maglimit and star=Name+Abbrev (no orientation); for a typed position, ra, dec, fov, maglimit,
// east, north and format in that order, fov and maglimit unchecked.
std::string chartRequestUrl(std::string_view vspApi, const ChartRequest& r);
// The request of the photometric standards: as the star request, or ra and dec in place of the
// star; never an orientation.
std::string standardsRequestUrl(std::string_view vspApi, const ChartRequest& r);

// The answer of the chart API, read from the first line of "variable.json".
struct ChartAnswer {
    enum class Kind {
        Picture,     // imageUri holds the picture's address
        Error,       // the service refused the request: the top-level object has "errors"
        NotJson,     // the line is no JSON at all (a service page, a bot check)
        Unreadable,  // empty, not a JSON object, or no usable "image_uri"
    };
    Kind kind = Kind::Unreadable;
    std::string imageUri;
    std::string detail;  // Error: what the "errors" member says, shortened
    bool html = false;   // NotJson: the line looks like a web page
    // The chart's id ("X28224JBK") for a picture, empty when the answer gives none that is made
    // of letters and digits only (at most 20), as the report files carry it.
    std::string chartId;
};
ChartAnswer readChartAnswer(std::string_view firstLine);
// What the "errors" member of the API's error document says ("star: Unknown star"), shortened;
// empty when `document` holds no top-level "errors". The body of a refused request is such a
// document.
std::string chartErrorsText(std::string_view document);
// Whether an answer that should be JSON is some other text (it opens neither an object nor an
// array), and whether it looks like a web page.
struct AnswerForm {
    bool json = true;
    bool html = false;
};
AnswerForm jsonAnswerForm(std::string_view firstLine);

// The chart API's request by position for the field of a supernova, which the older chart form
// (being shut down) served: its position with ":" between the parts, `fov` as it stands, the
// limiting magnitude 16 and the orientation of the sheet's boxes.
ChartRequest supernovaFieldRequest(const T_sn& sn, std::string_view fov, bool northUp,
                                   bool eastLeft);

// The message for an answer that gives no picture address (French or English).
std::string unreadableChartAnswerMessage(bool french);
// The message for an answer file that cannot be opened.
std::string answerFileUnavailableMessage(const std::string& file, bool french);
// The message for a downloaded chart that is not a PNG or JPEG picture (an error page, say).
std::string unreadablePictureMessage(const std::string& file, bool french);

// The first line of a file (without its end: CR LF, LF or CR), nullopt when the file cannot be
// opened. An empty file gives an empty line.
std::optional<std::string> readFirstLine(const std::string& path);

// A name that came from outside (a supernova name, a catalogue designation) made safe to name a
// file inside its directory: path separators, control bytes and the dots of ".." become "_".
std::string safeFileBase(std::string_view name);
// The chart directory joined with a file name.
std::string chartPath(const std::string& chartDir, const std::string& fileName);
// The chart file of a star ("RR Lyr.png") and of a supernova (trimmed name + ".png").
std::string starChartPath(const std::string& chartDir, const std::string& designation,
                          std::string_view extension = ".png");
std::string supernovaChartPath(const std::string& chartDir, const std::string& snName);

}  // namespace taliven
