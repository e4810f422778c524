// SPDX-License-Identifier: GPL-3.0-or-later
// One catalogue star and the constellation table entry.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "catalogue/fixed_text.h"

namespace taliven {

// A value the catalogue does not give is 0; every reader treats a value not above 0 as unknown.
// A southern declination has all three parts negative; at 0 whole degrees the degrees part is a
// negative zero, so the sign must be taken from the declination, never from DecD's value.
// The texts are kept in the record (see FixedText), with room beyond the catalogue's columns.
struct variable {
    std::int32_t Constel = 0;       // 1..88, index into the constellation table
    bool InList = false;            // member of the current list
    bool Updated = false;           // elements replaced from an outside source; saved at shutdown
    std::uint8_t PeriodMark = 0;    // PeriodQuality (catalogue/ephemeris.h) of Period
    std::uint8_t ElementsFrom = 0;  // ElementsSource of Epoch and Period
    // Designation without constellation: 5 characters at most (2013), 6 (5.1).
    FixedText<24> Name;
    double RAh = 0, RAm = 0, RAs = 0;
    double DecD = 0, DecM = 0, DecS = 0;         // signed parts
    double RA = 0;                               // decimal hours
    double Dec = 0;                              // decimal degrees
    FixedText<16> VarType;                       // 10 columns in both editions
    double MagMax = 0, MagMin = 0, MagMin2 = 0;  // magnitudes (never amplitudes)
    double Epoch = 0;                            // Julian day - 2400000
    double Period = 0;                           // days
    double Year = 0;  // outburst year of novae, shown when there is no epoch
    // Rising time (M-m) of a pulsating star or eclipse duration (D) of an eclipsing one, in
    // percent of the period.
    double RiseOrEclipse = 0;
    FixedText<24> SpType;  // 17 columns
};
// The store moves and copies records as bytes, and the reader writes every byte of each: no
// padding between the members.
static_assert(std::is_trivially_copyable_v<variable>);
static_assert(sizeof(variable) == 4 + 4 + 24 + 15 * sizeof(double) + 16 + 24);

struct T_Constellation {
    std::string Abbrev;
    bool Selected = true;
};

// A transient: a supernova (TNS) or an extragalactic nova.
struct T_sn {
    std::string Name, Host, Date, RA, Dec, Separation, MagText, Type, Discoverer;
    double Mag = 0;
};

}  // namespace taliven
