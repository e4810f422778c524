// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/next_object.h"

#include "catalogue/row_name.h"
#include "catalogue/textutil.h"

namespace taliven {

namespace {

// Builds the object name written on the report sheet, and finds the name that follows it. The
// published functions turn a catalogue number or a list row into one of three forms: "sn" plus a
// designation, "Nova" plus host and name, or star name plus abbreviation. nextObject goes the
// other way: it recognises the form of the field, locates that object, and formats its successor.
// Both directions share the same helpers, so a name built here can be matched again when the sheet
// steps on. No state is kept between calls, and an object that cannot be named gives nullopt.
bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Both parts are trimmed because nextObject compares trimmed parts too. With an empty host the
// result holds two blanks after "Nova"; nextObject trims them away and again finds an empty host.
std::string novaName(const T_sn& n) {
    return "Nova " + trim(n.Host) + " " + trim(n.Name);
}

bool validRow(std::size_t size, int row) {
    return row >= 0 && static_cast<std::size_t>(row) < size;
}

}  // namespace

std::string supernovaDesignation(std::string_view name) {
    const std::string_view t = trimView(name);
    const std::size_t p = t.find(' ');
    if (p == std::string_view::npos || p == 0) return std::string(t);
    // Only a purely alphabetic first word can be a prefix. "SN 2011fe" passes with "SN", while a
    // first word holding a digit leaves the whole name unchanged.
    for (char c : t.substr(0, p))
        if (!isLetter(c)) return std::string(t);
    const std::string_view rest = trimView(t.substr(p + 1));
    // What follows the prefix must start with a digit, otherwise the first word is taken as part
    // of the name itself and kept.
    if (rest.empty() || !isDigit(rest.front())) return std::string(t);
    return std::string(rest);
}

std::optional<std::string> publishedStar(std::string_view row, const Catalogue& cat) {
    const int n = cat.lookup(columns(row, 8, 3), rowName(row));
    if (n <= 0) return std::nullopt;
    return cat.designation(n);
}

std::optional<std::string> publishedCurrentStar(const Catalogue& cat, int n) {
    // Catalogue numbers are 1-based, so CatalogueCount() itself is still a valid star.
    if (n < 1 || n > cat.CatalogueCount()) return std::nullopt;
    return cat.designation(n);
}

std::optional<std::string> publishedSupernova(const std::vector<T_sn>& supernovae, int row) {
    if (!validRow(supernovae.size(), row)) return std::nullopt;
    return "sn" + supernovaDesignation(supernovae[static_cast<std::size_t>(row)].Name);
}

std::optional<std::string> publishedNova(const std::vector<T_sn>& novae, int row) {
    if (!validRow(novae.size(), row)) return std::nullopt;
    return novaName(novae[static_cast<std::size_t>(row)]);
}

std::optional<std::string> nextObject(std::string_view field, const Catalogue& cat,
                                      const std::vector<T_sn>& supernovae,
                                      const std::vector<T_sn>& novae) {
    const std::string_view t = trimView(field);

    // The last entry of a table is never examined: it has no successor.
    if (t.substr(0, 3) == "sn2" && supernovae.size() > 1) {
        // Only "sn" is cut off, so "sn2011fe" becomes "2011fe", the form supernovaDesignation
        // gives for each table entry.
        const std::string_view name = trimView(t.substr(2));
        for (std::size_t i = 0; i + 1 < supernovae.size(); ++i)
            if (supernovaDesignation(supernovae[i].Name) == name)
                return "sn" + supernovaDesignation(supernovae[i + 1].Name);
        return std::nullopt;
    }

    if (t.substr(0, 4) == "Nova" && novae.size() > 1) {
        const std::string_view rest = trimView(t.substr(4));
        const std::size_t p = rest.find(' ');
        // Without a space the host is empty and the whole rest is the name, as the novae list
        // stores a nova whose marker line holds no space.
        const std::string_view host =
            p == std::string_view::npos ? std::string_view{} : rest.substr(0, p);
        const std::string_view name =
            p == std::string_view::npos ? rest : trimView(rest.substr(p + 1));
        for (std::size_t i = 0; i + 1 < novae.size(); ++i)
            if (trimView(novae[i].Name) == name && trimView(novae[i].Host) == host)
                return novaName(novae[i + 1]);
        return std::nullopt;
    }

    // The abbreviation is the last word: some catalogue names hold a space ("del 1 Aps").
    const std::size_t p = t.rfind(' ');
    if (p == std::string_view::npos) return std::nullopt;
    const int i = cat.lookup(t.substr(p + 1), t.substr(0, p));
    if (i <= 0) return std::nullopt;
    // The scan starts just after the found star and does not wrap round: after the last listed
    // star there is no next object.
    for (int j = i + 1; j <= cat.CatalogueCount(); ++j)
        if (cat[j].InList) return cat.designation(j);
    return std::nullopt;
}

}  // namespace taliven
