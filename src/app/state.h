// SPDX-License-Identifier: GPL-3.0-or-later
// The program's shared state, created once at start-up and passed by reference.
#pragma once

#include <string_view>
#include <vector>

#include "app/language.h"
#include "app/settings.h"
#include "catalogue/catalogue.h"
#include "catalogue/compact_store.h"
#include "catalogue/gcvs_reader.h"
#include "catalogue/variable.h"
#include "catalogue/vsx_star.h"

namespace taliven {

struct AppState {
    static constexpr int TransientCapacity = 10000;

    Settings settings;
    MessageTable messages;
    Catalogue catalogue;
    bool Agreed = false;
    bool catalogueLoaded = false;  // the catalogue loaded without failure in this run
    GcvsEdition catalogueEdition = GcvsEdition::Unknown;  // of the catalogue loaded
    bool sampleCatalogue = false;  // the catalogue loaded is the sample that comes with Taliven
    // The VSX, when it is the catalogue in use: every star in its columns; `catalogue` then
    // holds the records made of those a window has needed (vsxRecords says whose), and the
    // current list is `vsxList` (star numbers in the store, in file order).
    bool vsxInUse = false;
    CompactStore vsx;
    VsxRecords vsxRecords;
    std::vector<std::uint32_t> vsxList;
    // How many of the list's first stars are marked for Tonight and the list's archives (a test
    // lowers it to see a list go beyond).
    std::size_t vsxMarkedStars = kVsxMarkedStars;
    // The record of VSX star i (made when first asked for); 0 when none can be made.
    int vsxRecord(std::uint32_t i) { return vsxRecords.record(catalogue, vsx, i); }
    // The type of record n as the windows and files give it: a VSX star's whole one (its record
    // keeps 15 of its 30 characters).
    std::string_view wholeType(int n) const {
        if (vsxInUse && vsxRecords.has(n)) return vsx.type(vsxRecords.star(n));
        return catalogue[n].VarType;
    }
    std::vector<T_sn> supernovae;  // entries 1..count are supernovae[0..count-1]
    std::vector<T_sn> novae;
    std::vector<std::string> observers;  // items of the observer list
};

}  // namespace taliven
