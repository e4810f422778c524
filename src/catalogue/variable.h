// SPDX-License-Identifier: GPL-3.0-or-later
// One catalogue star and the constellation table entry.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "catalogue/fixed_text.h"

namespace taliven {

// A value the catalogue does not give is 0. Epoch, period and year are unknown when not above 0;
// a magnitude is a value whenever the catalogue gives it, zero and negative ones included (alf Lyr
// -0.02), so the record says which magnitude fields were given (hasMagMax...).
// A southern declination has all three parts negative; at 0 whole degrees the degrees part is a
// negative zero, so the sign must be taken from the declination, never from DecD's value.
// The texts are kept in the record (see FixedText), with room beyond the catalogue's columns.
struct variable {
    std::int32_t Constel = 0;  // 1..88, index into the constellation table
    bool InList = false;       // member of the current list
    bool Updated = false;      // elements replaced from an outside source; saved at shutdown
    // Designation without constellation: 5 characters at most (2013), 6 (5.1); a VSX star's
    // whole designation when it names no constellation ("ASASSN-V J060000.76-310027.8", up to
    // 30 characters).
    FixedText<31> Name;
    // Component letter of a star the catalogue lists by parts ("EQ Peg A"), or a blank.
    char Component = ' ';
    std::uint8_t MagGiven = 0;   // kMaxGiven | kMinGiven | kMin2Given: the field held a number
    std::uint8_t MagLimits = 0;  // the catalogue's "<" and ">" marks of the magnitudes, below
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
    FixedText<22> SpType;           // 17 columns
    std::uint8_t PeriodMark = 0;    // PeriodQuality (catalogue/ephemeris.h) of Period
    std::uint8_t ElementsFrom = 0;  // ElementsSource of Epoch and Period

    static constexpr std::uint8_t kMaxGiven = 1, kMinGiven = 2, kMin2Given = 4;
    // A limit mark: the magnitude is fainter ("<" before a minimum: the star goes below it) or
    // brighter (">") than the value written.
    static constexpr std::uint8_t kMaxFainter = 1, kMaxBrighter = 2, kMinFainter = 4,
                                  kMinBrighter = 8, kMin2Fainter = 16, kMin2Brighter = 32;

    // Whether the magnitude is a value: its field held a number, or an outside source set one
    // (saved elements and bulletins write positive values without the marks).
    bool hasMagMax() const { return (MagGiven & kMaxGiven) || MagMax != 0; }
    bool hasMagMin() const { return (MagGiven & kMinGiven) || MagMin != 0; }
    bool hasMagMin2() const { return (MagGiven & kMin2Given) || MagMin2 != 0; }
    // The mark before each magnitude: '<', '>' or 0.
    char magMaxLimit() const { return limitMark(kMaxFainter, kMaxBrighter); }
    char magMinLimit() const { return limitMark(kMinFainter, kMinBrighter); }
    char magMin2Limit() const { return limitMark(kMin2Fainter, kMin2Brighter); }

  private:
    char limitMark(std::uint8_t fainter, std::uint8_t brighter) const {
        return (MagLimits & fainter) ? '<' : (MagLimits & brighter) ? '>' : 0;
    }
};
// The store moves and copies records as bytes, and the reader writes every byte of each: no
// padding between the members.
static_assert(std::is_trivially_copyable_v<variable>);
static_assert(sizeof(variable) == 4 + 2 + 31 + 3 + 15 * sizeof(double) + 16 + 22 + 2);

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
