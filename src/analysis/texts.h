// SPDX-License-Identifier: GPL-3.0-or-later
// The texts the analysis window shows: peaks, timings, fits, and the note of the Variable sheet
// on adopted elements, in French or in English.
#pragma once

#include <string>

#include "analysis/adopted.h"
#include "analysis/extremum.h"
#include "analysis/oc.h"
#include "analysis/periodogram.h"

namespace taliven::analysis {

// "1  P = 0.566805 ± 0.000002 j  puissance 0.724  FAP 3e-120", then the alias it is, if any.
std::string peakText(const Peak& p, int index, PeriodMethod method, bool english);

// "Maximum : HJD 2460300.51234 ± 0.00081 (poly, degré 5, 42 points, V)" or why none.
std::string timingText(const Timing& t, TimeScale scale, const std::string& band, bool english);

// A row of the timings list: the time, its error, method, kind, band, points, E and O-C.
std::string timingRowText(const TimingRecord& r, const CycleElements& e, bool english);

std::string linearFitText(const LinearFit& f, bool english);
std::string quadraticFitText(const QuadraticFit& f, bool english);

// "4196 mesures sur 1017.3 j ; 46606 fréquences d'essai, pas 9.83e-05 c/j (suréchantillonnage 10)"
std::string gridText(std::size_t measures, double span, const FrequencyGrid& g, bool english);

// "O-C sur les éléments du catalogue : 2450000.50000 + 0.5668000 E", or that there are none.
std::string elementsText(const CycleElements& e, bool adopted, bool english);

// "Éléments adoptés : 3 instants sur 412 j, le 2026-12-21"; empty without adopted elements.
std::string adoptedNote(const AdoptedElements* e, bool english);

}  // namespace taliven::analysis
