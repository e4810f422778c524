// SPDX-License-Identifier: GPL-3.0-or-later
// The object name of the report sheet: carried from the lists, and stepped to the next object of
// the same kind.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/variable.h"

namespace taliven {

// A supernova's name without the designation prefix of the service ("SN 2011fe" -> "2011fe"),
// so the report name keeps the "sn2011fe" form; a name without such a prefix stays as it is.
std::string supernovaDesignation(std::string_view name);

// "Name Abb" of the star of a GCVS list row (name in columns 1-6, abbreviation in 8-10), in the
// catalogue's spelling; nothing for a row the catalogue does not know (the count line).
std::optional<std::string> publishedStar(std::string_view row, const Catalogue& cat);
// "Name Abb" of the catalogue star n; nothing outside 1..CatalogueCount.
std::optional<std::string> publishedCurrentStar(const Catalogue& cat, int n);
// "sn" and the designation of the supernova of list row `row` (0-based, entry row + 1).
std::optional<std::string> publishedSupernova(const std::vector<T_sn>& supernovae, int row);
// "Nova ", the host galaxy, a space and the nova's name, for list row `row`.
std::optional<std::string> publishedNova(const std::vector<T_sn>& novae, int row);

// The object after the one named in `field`: the next supernova or nova of its table, or the
// next listed star in catalogue order. Nothing when there is none or the name is not found.
std::optional<std::string> nextObject(std::string_view field, const Catalogue& cat,
                                      const std::vector<T_sn>& supernovae,
                                      const std::vector<T_sn>& novae);

}  // namespace taliven
