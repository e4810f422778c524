// SPDX-License-Identifier: GPL-3.0-or-later
// The constellation of a sky position, from the IAU boundaries (Delporte 1930, as Roman 1987
// tabulated them), which run along right ascensions and declinations of the equinox B1875.0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace taliven {

// A position in degrees: right ascension 0..360, declination -90..90.
struct SkyPosition {
    double ra = 0;
    double dec = 0;
};

// A J2000 position carried to the mean equator and equinox of B1875.0 by the IAU 1976
// precession (Lieske 1977); the boundaries' own frame to well under an arcsecond.
SkyPosition precessJ2000ToB1875(SkyPosition j2000);

class ConstellationFinder {
  public:
    // The table of the boundaries' text: rows "RA low (h), RA high (h), Dec low (deg), Abbrev"
    // (lines starting with "#" are notes), in the order that decides, each row taking the
    // positions no earlier row took. A row naming no known constellation is an error.
    struct Built;
    static Built fromText(std::string_view text);

    // The table built into the program.
    static const ConstellationFinder& standard();

    // GCVS constellation number (1..88) holding a J2000 position in degrees.
    int at(SkyPosition j2000) const;
    // The same for a position already of the equinox B1875.0.
    int atB1875(SkyPosition b1875) const;
    // The constellation that at() gives for every J2000 position within `radius` degrees of
    // `centre`, or 0 when a boundary may pass within (or the circle comes near a pole or 0h of
    // B1875), so that a grid of such cells can stand in for at() where it is all one.
    int onlyOneWithin(SkyPosition centre, double radius) const;

  private:
    // The sky cut into declination bands; in each band the right ascension runs through pieces
    // of one constellation. A band reaches from its lower bound (included) to the next one.
    struct Piece {
        double raStart;  // hours, the piece reaches to the next piece's start (or 24)
        std::uint8_t constellation;
    };
    // The constellation in band k at B1875 right ascension ra (hours, 0..24).
    int inBand(std::size_t k, double ra) const;
    std::vector<double> bandFloor_;  // ascending, the first is -90
    std::vector<double> bandFloorSine_;
    std::vector<std::uint32_t> bandStart_;  // first piece of each band, then the end
    std::vector<Piece> pieces_;
};

struct ConstellationFinder::Built {
    ConstellationFinder finder;
    std::string error;  // "" when the table read whole
};

}  // namespace taliven
