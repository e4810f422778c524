// SPDX-License-Identifier: GPL-3.0-or-later
// The real catalogue beside the project, which every benchmark measures on.
#pragma once

#include <cstdio>
#include <string>

#include "catalogue/gcvs_reader.h"

inline const std::string kReferenceCatalogue = std::string(TALIVEN_SHARED_DATA) + "/gcvs2013.dat";

// The loaded catalogue; says so on stderr when the file is not there.
inline taliven::Catalogue loadReferenceCatalogue() {
    taliven::Catalogue c;
    if (taliven::loadGcvs(kReferenceCatalogue, c).status != taliven::LoadStatus::Loaded)
        std::fprintf(stderr, "reference catalogue not loaded: %s\n", kReferenceCatalogue.c_str());
    return c;
}
