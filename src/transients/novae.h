// SPDX-License-Identifier: GPL-3.0-or-later
// The extragalactic novae list: the scan of the novae web page into the novae table and the
// two-column list rows.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "catalogue/variable.h"
#include "transients/supernovae.h"

namespace taliven {

inline constexpr const char* kNovaeFile = "novae.html";

// "yyyy/mm/dd", the form of the page's discovery dates, compared as text.
std::string novaeDateText(int year, int month, int day);

struct NovaeCriteria {
    bool useStartDate = false;
    std::string startText;  // kept when the discovery date sorts strictly after it
    bool useMagLimit = false;
    double magLimit = 0;
};

// Scans the page from its first anchor line (`<a name="N`) on. Each nova is a line holding
// `">Nova ` (host galaxy, a space, the 8-character name), then later lines holding
// "discovered", ">R.A. =" and "/>Mag", in that order; a nova whose lines do not all follow
// is not kept. The result's firstColumn holds the discovery dates, rows the second column.
TransientList scanNovae(std::string_view page, const NovaeCriteria& c, std::size_t capacity);
std::string novaRow(const T_sn& nova);

}  // namespace taliven
